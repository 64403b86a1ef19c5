#pragma once
// The find dialog of the list forms: the operator picks one of the list's shown columns by
// its caption, types a text and how it must match, and the shared list query DM->qryOpenDs
// is reopened on the rows of the list's table that match, so the opener's grid shows only
// those. The opener gives its list, with the shown columns loaded (LoadVisibleFields).
#include <QDialog>
#include <QString>
#include <QStringList>

#include "platform/db/SqlDialect.h"
#include "shell/ListQuery.h"

namespace Ui {
class Tunit_find;
}

class Tunit_find : public QDialog {
  Q_OBJECT
 public:
  // Runs FormCreate on the opener's list, which the dialog reads until it closes.
  explicit Tunit_find(const ListQuery& list, QWidget* parent = nullptr);
  ~Tunit_find() override;

  // The match modes, in the order the list offers them.
  static const QStringList& MatchModes();

  // Fills the caption list (sc_col) and its hidden twin of column names (sc_colm) from
  // the list's captions and codes and shows the first entry of each.
  void FormCreate();
  // A caption chosen from the list selects the column name at the same position.
  void sc_colSelect(int index);
  // 查找: checks the text and the column, reopens DM->qryOpenDs with the matching rows and
  // says so when there are none. A search that cannot read the database is told
  // (ShowDatabaseReadError). The dialog stays open.
  void suiButton1Click();
  // 關閉.
  void suiButton2Click();

  // The condition for a column, a text and a match mode (all trimmed by the caller), on the
  // engine the statement runs on:
  //  ""/"与项目内任何部分匹配"  where col like '%text%' escape '\'
  //  "匹配整个项目"            where col = 'text'  (SQLite: or col like 'text' escape '\')
  //  "从项目开始匹配"          where col like '%text' escape '\'   (values that END with the text)
  //  "从尾部开始匹配"          where col like 'text%' escape '\'   (values that BEGIN with the text)
  //  anything else            no condition: every row.
  // Every typed character stands for itself (%, _ and \ escaped, as 包含 does: LikeCondition);
  // letters match without regard to case, every alphabet alike on both engines.
  static QString MatchCondition(const QString& column, const QString& text, const QString& mode, DbEngine engine);
  // "select <code> as <caption>,... from <table> " followed by MatchCondition.
  static QString FindStatement(const QStringList& codes, const QStringList& captions, const QString& table,
                               const QString& column, const QString& text, const QString& mode, DbEngine engine);

  Ui::Tunit_find* ui;
  // The opener's list the dialog searches.
  const ListQuery& List() const { return *list_; }

 private:
  const ListQuery* list_;
};
