#pragma once
// The column chooser: which columns the opener's list (of its table) shows and in which
// order. It edits the shown flag bz and the position xh of the table's rows in the caption
// dictionary dict_sz; every change is written at once. The opener gives its list (table and
// key column set), shows the dialog modally and frees it.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "shell/ListQuery.h"

namespace Ui {
class Tfmbrush;
}
class Query;

class Tfmbrush : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate on the opener's list, which 确定 changes.
  explicit Tfmbrush(ListQuery* list, QWidget* parent = nullptr);
  ~Tfmbrush() override;

  Ui::Tfmbrush* ui;
  // The dict_sz rows of the list's table in list order, shown by DBGrid1.
  Query* ADOQuery1;

  // Opens the list and shows its row count on suiPanel1 ("共N条"); a failed read is
  // told (ShowDatabaseReadError), the list stays closed and the panel keeps its text.
  void FormCreate();
  // Flips the current row's shown flag (√ to ×, anything else to √) and writes it
  // at once, unless its caption is a protected name (ProtectedCaptions).
  void DBGrid1DblClick();
  // Moves the current field one place up / down by exchanging its position with
  // the neighbour's number (n - 1 / n + 1); nothing when it is first / last. The
  // cursor ends on the moved field.
  void BitBtn1Click();
  void BitBtn2Click();
  // Passes the choice to the opener's list: its codes and captions reloaded for its table,
  // its where "  where 1=2" and DM->qryOpenDs reopened with the new columns and no rows.
  // The dialog stays open.
  void BitBtn3Click();
  // Closes the dialog.
  void BitBtn4Click();

  // The captions a double click never hides or shows: the captions that the
  // weighing record (DICT_CZJL) gives the fields named 称重日期, 称重时间2, 称重时间1,
  // 磅单号, 流水号 and 备用字段9 (the name itself when it has none), and the list's key
  // column. Looked up through LookupCaptions, three at a time.
  QStringList ProtectedCaptions();
  // The opener's list the dialog chooses the columns of.
  const ListQuery& List() const { return *list_; }

 private:
  ListQuery* list_;
  void OpenList();
  void MoveField(bool up);
};
