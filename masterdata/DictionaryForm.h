#pragma once
// The dictionary forms: a table's rows listed on top (the shell's DictionaryList), an edit
// panel of labelled edits below, a button bar at the bottom (导出, 刷新, 查找, 筛选,
// 新增(放弃), 删除, 修改, 保存, 打印, 关闭窗口). One form serves every dictionary; what differs
// between them is data, a DictionaryDescriptor: the table and its key, the right, the edits
// with their labels and limits, the checks of 保存 in their order, what 新增 and 删除 clear,
// the delete question, the Enter chain and whether changes are written to the operation log.
//
// The panel tells a new row from a stored one by the never-visible edit suiEdit3 (the key of
// the row picked from the list): 保存 inserts while it is empty and otherwise updates that
// row, never its key. Texts are stored as typed (only the checks trim), through QuotedStr;
// numbers are written from the parsed number.
#include <QDialog>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "shell/NumberRules.h"

namespace Ui {
class DictionaryForm;
}
class DictionaryList;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

struct DictColumn {
  QString column;       // the table's column
  QString edit;         // the edit's objectName ("suiEdit2"; "Memo1" is a text of several lines)
  QString label;        // the label's objectName ("Label2")
  QString caption;      // the label's designed text ("运货单位：")
  int maxBytes = 0;     // most GBK bytes the edit takes; 0: no limit
  bool number = false;  // written bare, from the parsed number
  int panelColumn = 0;  // 0, 1, 2: left, middle, right column of the panel
};

enum class DictCheckKind {
  Required,   // the edit's trimmed text must not be empty
  Duplicate,  // a new row's trimmed value must not be stored yet
  Number,     // the edit's trimmed text must fit its number kind (empty: 0 or refused)
};

struct DictCheck {
  DictCheckKind kind;
  QString edit;
  QString message;  // Required: the warning; Number: the field's name in the rule's warning
  bool emptyIsZero = false;
  NumberRules::Kind number = NumberRules::Kind::Weight;  // Number: the rule
};

// How a click in the list finds the row's key.
enum class DictPickBy {
  Caption,            // under pickCaption
  KeyCaption,         // under the key column's dict_sz caption (LookupCaptions), else its name
  FirstShownCaption,  // under the first shown dict_sz caption of the key column; none: no pick
};

struct DictionaryDescriptor {
  QString table, key;
  QString duplicateColumn;   // the column the duplicate test looks up; empty: the key
  bool keyIsNumber = false;  // the key is an identity, written bare (the voice prompts)
  QString right;             // function code of the edit buttons; empty: always shown
  QString caption;           // window caption
  QSize size;
  bool maximise = true;      // the window offers a maximise button
  std::vector<DictColumn> columns;  // in panel order; insert and update name them in this order
  bool captionLabels = true;        // labels from dict_sz
  DictPickBy pickBy = DictPickBy::Caption;
  QString pickCaption;
  std::vector<DictCheck> checks;    // 保存's checks in their order
  QStringList newClears;            // edits 新增 clears (then the focus goes to suiEdit1)
  QString deleteQuestion;           // "%1" is the text of deleteEdit
  QString deleteEdit;
  QStringList deleteClears;
  bool deleteFocusesCode = false;   // after a delete, the focus to suiEdit1
  std::vector<std::pair<QString, QString>> enter;  // Enter in an edit: the next edit; "" 保存, "-" nothing
  bool operationLog = false;        // "0409" after an insert, "0410" after an update
  bool hasFind = true;
  bool printShown = false;          // 打印 shown whatever the right (the supplier list)
  QString modifyButton = QStringLiteral("ToolButton5");
  QString newCaption = QStringLiteral("新增(放弃)");
  QString excelDescription = QStringLiteral("Excel 文檔");
};

// Helpers of the members' descriptors.
// Enter moves from each edit to the next; Enter in the last one saves. The loaded-key edit
// shares the first edit's step.
std::vector<std::pair<QString, QString>> EnterChain(const QStringList& edits);
// "suiEdit1", "suiEdit2", ... of the numbers.
QStringList SuiEdits(std::initializer_list<int> numbers);
DictCheck RequiredCheck(const QString& edit, const QString& message);
DictCheck DuplicateCheck(const QString& edit = QStringLiteral("suiEdit1"));
// The edit holds a number of the kind (NumberRules), refused with the rule's message naming what.
DictCheck NumberCheck(const QString& edit, NumberRules::Kind kind, const QString& what, bool emptyIsZero);

class DictionaryForm : public QDialog {
  Q_OBJECT
 public:
  // Builds the panel from the descriptor and runs FormCreate.
  DictionaryForm(const DictionaryDescriptor& descriptor, QWidget* parent = nullptr);
  ~DictionaryForm() override;

  Ui::DictionaryForm* ui;
  DictionaryList* List;

  // The panel's widgets by objectName (null when the form has none of that name).
  QWidget* EditWidget(const QString& name) const;
  QLineEdit* Edit(const QString& name) const;
  QLabel* Label(const QString& name) const;
  QString Text(const QString& edit) const;
  void SetText(const QString& edit, const QString& text);

  // The list state and the list, the labels' captions from dict_sz.
  void FormCreate();
  // Shows or hides 新增(放弃), 修改, 删除 and 保存 by the right (each time the form is shown).
  void FormShow();
  // A click in the list: loads the clicked row into the panel.
  void suiDBGrid1CellClick();
  void ToolButton3Click();   // 导出
  void ToolButton13Click();  // 刷新
  void ToolButton11Click();  // 查找
  void ToolButton12Click();  // 筛选
  void ToolButton4Click();   // 新增(放弃)
  void ToolButton5Click();   // 修改
  void ToolButton6Click();   // 删除
  void ToolButton8Click();   // 保存
  void ToolButton9Click();   // 打印
  void suiButton8Click();    // 关闭窗口
  // Enter in an edit of the panel: moves along the chain; at its end 保存 when 保存 is shown.
  void EditKeyDown(QWidget* edit, int key);

  static QString DuplicateText(const QString& value);
  static QString SelectFirstText();

 protected:
  // Hooks of the members with something of their own.
  virtual void Print() {}
  // After a pick read the clicked row (found or not).
  virtual void RowPicked() {}
  // A widget beside the edits (the goods' grade panel).
  void AddSidePanel(QWidget* panel);
  // Enter in a widget of a member's own moves the focus to target ("" 保存, "-" nothing).
  void AddEnterStep(QWidget* from, const QString& target);

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanel();
  bool Shown(QWidget* button) const;
  QString KeyLiteral(const QString& key) const;
  void ClearEdits(const QStringList& edits);
  void Focus(const QString& edit);
  std::optional<QString> PickKey();

  DictionaryDescriptor d_;
  QHash<QString, QWidget*> edits_;
  QHash<QString, QLabel*> labels_;
  QHash<QWidget*, QString> enter_;
};
