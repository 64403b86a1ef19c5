#pragma once
// The packing-check list forms: a read-only list of one table on the left (the shell's
// DictionaryList over the shared list query DM->qryOpenDs), an edit panel for one row on
// the right and one tool bar of thirteen commands:
//   退出 | 导入 (or 导出) | 打印 || 刷新 首项 前项 后项 末项 || 查找 刷选 || 添加 删除 保存
//
// A member is a subclass that builds its panel into Panel() and fills in the hooks: how a
// clicked row is loaded, what 添加 empties, how 保存 checks and writes, what 删除 asks and
// runs, and optionally how the list is selected (a filtered list), what the third button
// opens and what showing does. Everything else is here.
//
// The panel tells a new row from a stored one by its never-visible edit key (KeyEdit()):
// empty while the panel holds a new row, the stored key after a row click. 保存 inserts
// while it is empty and otherwise updates the loaded row; it never changes the mode, so a
// second 保存 of a new code is refused as a duplicate where the member tests for one.
//
// The list keeps the shared order the earlier forms left (mdPublic::ListOrder): these lists
// inherit it. No command checks a right. A statement the database refuses is
// logged by ExecSQLStr and said ("保存失败！", "删除失败！"); an update that finds no row says
// NoRowToUpdateText(). Deletions write no operation-log row; inserts "0409", updates "0410".
//
// Handlers keep the system's names and are public, so tests drive them directly.
#include <QDialog>
#include <QString>

class DictionaryList;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TDBGrid;
class TWNNumberEdit;

class SettingsTableForm : public QDialog {
  Q_OBJECT
 public:
  // objectName: the form's component name ("fmhgyy"); caption: the window's; table and key:
  // the list's (its DictionaryList's query); keyEditName: the edit key's name.
  SettingsTableForm(QWidget* parent, const QString& objectName, const QString& caption, const QString& table,
                    const QString& keyField, const QString& keyEditName);

  // --- the tool bar, the list, the panel ---
  QToolButton* ToolButton1;   // 退出
  QToolButton* ToolButton3;   // 导入 / 导出 (hidden unless the member shows it)
  QToolButton* ToolButton9;   // 打印 (hidden on every member)
  QToolButton* ToolButton13;  // 刷新
  QToolButton* ToolButton14;  // 首项
  QToolButton* ToolButton15;  // 前项
  QToolButton* ToolButton16;  // 后项
  QToolButton* ToolButton17;  // 末项
  QToolButton* ToolButton11;  // 查找
  QToolButton* ToolButton12;  // 刷选
  QToolButton* ToolButton4;   // 添加
  QToolButton* ToolButton6;   // 删除
  QToolButton* ToolButton8;   // 保存
  TDBGrid* suiDBGrid1;
  QWidget* Panel() const { return panel_; }
  QLineEdit* KeyEdit() const { return keyEdit_; }
  DictionaryList* List() const { return list_; }

  // --- handlers ---
  // Sets the list state, loads the shown columns and lists the table (called by the member's
  // constructor once its panel stands).
  void FormCreate();
  // Showing: the member's OnShow (switches, focus).
  void FormShow();
  // A click on a list row: loads the row whose key the list shows under the key column's
  // name (a blank key loads nothing).
  void suiDBGrid1CellClick();
  void ToolButton1Click();   // closes
  void ToolButton3Click();   // the member's import
  void ToolButton9Click();   // the shared list print (no control reaches it)
  void ToolButton13Click();  // lists the table again
  void ToolButton14Click();  // first row (the panel keeps what the last click loaded)
  void ToolButton15Click();  // previous row
  void ToolButton16Click();  // next row
  void ToolButton17Click();  // last row
  void ToolButton11Click();  // the find dialog, or the combined query
  void ToolButton12Click();  // the column chooser
  void ToolButton4Click();   // empties the panel for a new row
  void ToolButton6Click();   // deletes the loaded row after a question
  void ToolButton8Click();   // checks, then inserts or updates, then lists again

  // The messages of a failed write.
  static QString SaveFailedText() { return QStringLiteral("保存失败！"); }
  static QString DeleteFailedText() { return QStringLiteral("删除失败！"); }

 protected:
  // --- hooks of the members ---
  // Lists the table: the caption select of the whole table by default.
  virtual void ListTable();
  // Fills the panel from the stored row of that key (as the list holds it).
  virtual void LoadRow(const QString& key) = 0;
  // 添加: empties what the member empties, focus where it puts it.
  virtual void ClearForAdd() = 0;
  // 保存: the checks and the statement. Returns false when a check refused (the list is not
  // listed again), true when a statement ran, whatever its outcome.
  virtual bool Save() = 0;
  // 删除: the texts, the statement and what a successful delete empties.
  virtual QString NothingLoadedText() const { return QStringLiteral("对不起，请您先选中要删除的记录！"); }
  virtual QString DeleteQuestion() const = 0;
  virtual QString DeleteSql() const = 0;
  virtual void ClearAfterDelete() = 0;
  // The third button (导入 or 导出); nothing by default.
  virtual void Import() {}
  // Showing the form: switches, the focus.
  virtual void OnShow() {}
  // 查找 through the combined-query dialog instead of the find dialog.
  virtual bool FindByCombinedQuery() const { return false; }
  // A click on the list, before its key is read (also when the row has no key).
  virtual void OnRowClick() {}

  // --- helpers for the members ---
  // A labelled control in the panel, the label named labelName (no label when caption is empty).
  QLabel* AddField(const QString& labelName, const QString& caption, QWidget* field);
  // A line edit in the panel taking at most maxLength characters (0: no limit).
  QLineEdit* AddEdit(const QString& name, const QString& labelName, const QString& caption, int maxLength);
  // A weight or tolerance edit in the panel: four decimals, up to 99999999.9999, a text that is
  // not a number refused with the label's name ("重量“1,5”不是有效的数字！").
  TWNNumberEdit* AddNumberEdit(const QString& name, const QString& labelName, const QString& caption);
  // The stored row of the select on DM->adqbrush; false (and nothing to read) when it has none.
  static bool OpenRow(const QString& sql);
  // A field of the row OpenRow opened, as text.
  static QString RowText(const QString& field);
  // True after refusing the edit's text when it is no weight by the weights' rule (NumberRules:
  // "重量必须是不小于 0 的数，最多 14 位整数、4 位小数", the focus back to the edit). A save must
  // say it: clicking a tool button does not take the focus from the edit, and a pasted or
  // loaded text ("-0", "1e3") never passed the edit's own check.
  static bool RefusedNotANumber(TWNNumberEdit* edit);
  // A warning with a single 是 button, then the focus to the control (may be null).
  static void Warn(const QString& text, QWidget* focus);
  // Runs an insert: "保存失败！" when refused, "0409" in the operation log when it ran.
  static bool RunInsert(const QString& sql);
  // Runs an update of the loaded row: "保存失败！" when refused, NoRowToUpdateText() when it
  // changed no row, "0410" in the operation log when it changed the row.
  static bool RunUpdate(const QString& sql);
  // The edit key as a quoted SQL value, and as a bare number (identity keys): the number is
  // parsed, so a key that is no whole number gives no statement (empty text).
  QString QuotedKey() const;
  QString NumberKey() const;

  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The list takes the order texts the lists share now.
  void RestoreListState();

  QString table_, keyField_;
  QWidget* panel_;
  QLineEdit* keyEdit_;
  DictionaryList* list_;
};
