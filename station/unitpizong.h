#pragma once
// The register of stored tares (dict_pz, one row per vehicle): list, find, add, change and
// delete the tare a vehicle is weighed against when it comes back empty. The main window's
// hidden entry and the weighing screen's 皮重设置查询 open it modally through the form
// registry.
//
// Adding a row needs function right 102, changing or deleting one right 103, as the weighing
// screen's 存皮 does. The list shows the shown columns of dict_pz under their captions; a
// pick and a find go by the column bh whatever its caption is.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "shell/ListQuery.h"

namespace Ui {
class Tfmunitpizong;
}
class Query;
class QLineEdit;

class Tfmunitpizong : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate.
  explicit Tfmunitpizong(QWidget* parent = nullptr);
  ~Tfmunitpizong() override;

  Ui::Tfmunitpizong* ui;
  // The list (shown by suiDBGrid1) and the picked row.
  Query* ADOQuery11;
  Query* ADOQuery12;

  // Sets the register's list to dict_pz (key bh), lists the stored tares and captions the
  // three labels from dict_sz. A list that cannot be read is told (ShowDatabaseReadError).
  void FormCreate();
  // A click on a list row loads that vehicle's row into the entry fields: suiEdit1 and
  // suiEdit3 the vehicle, suiEdit2 the tare, suiEdit4 the stored time, dtpDateFr its date
  // (today when it has none).
  void suiDBGrid1CellClick();
  // 刷新: reopens the list with its columns, in the order the lists share.
  void ToolButton13Click();
  // 查找: shows the find panel, or hides it when shown.
  void ToolButton11Click();
  // Moves the list to the first row whose vehicle equals the trimmed text of suiEdit5,
  // ignoring letter case; no such row leaves the list where it is. Runs on every key
  // released in the field and on Enter in it.
  void suiEdit5KeyUp();
  // 筛选: the column chooser for dict_pz; the list keeps its columns until 刷新.
  void ToolButton12Click();
  // 新增(放弃): empties suiEdit1 to suiEdit5 and focuses suiEdit1; the date stays.
  void ToolButton4Click();
  // 保存: inserts the entered row (suiEdit3 empty; right 102) or changes the tare and date of
  // the picked row (right 103; its vehicle number stays). Checks first that a vehicle and a
  // tare are entered and that a new vehicle has no row yet. Reopens the list after a write;
  // a write that fails says so.
  void ToolButton8Click();
  // 删除: after a Yes, deletes the picked row (right 103) and empties the entry fields.
  void ToolButton6Click();
  // 关闭窗口.
  void suiButton8Click();
  // The form always closes.
  bool FormCloseQuery();
  // Centres the form on its screen.
  void FormResize();

  // Enter in the entry fields: suiEdit1, suiEdit3 and suiEdit5 go on to suiEdit2, suiEdit2 to
  // dtpDateFr, dtpDateFr and suiEdit4 run 保存. Other keys pass.
  void EntryKeyDown(QWidget* field, int key);

  // The texts of the form's messages (tests compare against them).
  static QString DeniedText();
  static QString DuplicateText(const QString& vehicle);
  // The register's list: dict_pz under its shown columns, keyed by bh.
  const ListQuery& List() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  ListQuery list_;
  // BuildCaptionSelect on the list, remembering which of its fields is bh.
  void OpenList();
  // The list's field that shows bh; -1 when bh is not among the shown columns.
  int KeyField() const;

  // The column names of the list as it was last opened, in field order.
  QStringList listCodes_;
};
