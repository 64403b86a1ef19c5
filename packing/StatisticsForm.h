#pragma once
// The tally statistics forms: a period of check-weighing days (two date pickers, today when
// the form opens), an optional range of picker numbers, the result list of one table in a
// read-only grid over the shared list query DM->qryOpenDs and one tool bar:
//   退出 打印 || 刷新 首项 前项 后项 末项 || 查找 (刷选) || the member's run buttons
//
// A member names its table and key, the where texts of the first listing and of 刷新, its
// column widths, its print, and adds its run buttons (AddRunButton) that call a run of
// packing/TallyRuns.h through RunTally. Everything else is here.
//
// The list is the shell's DictionaryList (the find and column-chooser state); it is selected
// with BuildCaptionSelectWhere under the member's where text, ordered by the key in the
// order direction the lists share (these lists inherit it). 刷新 lists the member's own table
// with its key and shown columns whatever a dialog opened from the form showed.
//
// Handlers keep the system's names and are public, so tests drive them directly.
#include <QDialog>
#include <QString>
#include <functional>

#include "packing/TallyRuns.h"
#include "platform/report/Report.h"

class DictionaryList;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class TDBGrid;

class StatisticsForm : public QDialog {
  Q_OBJECT
 public:
  // objectName: the form's component name ("fmlhgzl"); caption: the window's; table and key:
  // the list's (its DictionaryList's query).
  StatisticsForm(QWidget* parent, const QString& objectName, const QString& caption, const QString& table,
                 const QString& keyField);

  // --- the controls ---
  QToolButton* ToolButton1;   // 退出
  QToolButton* ToolButton9;   // 打印
  QToolButton* ToolButton13;  // 刷新
  QToolButton* ToolButton14;  // 首项
  QToolButton* ToolButton15;  // 前项
  QToolButton* ToolButton16;  // 后项
  QToolButton* ToolButton17;  // 末项
  QToolButton* ToolButton11;  // 查找
  QToolButton* ToolButton12;  // 刷选 (hidden)
  QGroupBox* GroupBox1;       // 验货日期
  QGroupBox* GroupBox2;       // 拣货人员 (hidden where the member has no picker range)
  QDateEdit* dtpDateFr;       // 起始时间
  QDateEdit* dtpDateTo;       // 截止时间
  QLineEdit* suiEdit1;        // 起始工号
  QLineEdit* suiEdit3;        // 截止工号
  TDBGrid* suiDBGrid1;
  DictionaryList* List() const { return list_; }

  // The period's dates as the statements hold them ("yyyy-mm-dd").
  QString Start() const;
  QString End() const;
  // The period and the trimmed picker numbers, as the runs take them.
  TallyRange Range() const;

  // --- handlers ---
  // Today's dates, the list state and the first listing under CreationWhere() (called by
  // the member's constructor).
  void FormCreate();
  void FormShow();
  void suiEdit1KeyDown(int key);  // Enter: to suiEdit3
  void suiEdit3KeyDown(int key);  // Enter: back to suiEdit1
  void suiDBGrid1CellClick() {}
  void ToolButton1Click();   // closes
  void ToolButton9Click();   // the member's print
  void ToolButton13Click();  // lists the member's table under RefreshWhere()
  void ToolButton14Click();  // first row
  void ToolButton15Click();  // previous row
  void ToolButton16Click();  // next row
  void ToolButton17Click();  // last row
  void ToolButton11Click();  // the combined query (Tfmzhcx); the grid shows what it opened
  void ToolButton12Click();  // the column chooser of the list table

  // The question of a print template that is missing or cannot be read.
  static QString MissingTemplateText() {
    return QStringLiteral("打印文件未找到或已被损坏 ！") + QStringLiteral("\r") + QStringLiteral("是否重新创建?");
  }

 protected:
  // --- hooks of the members ---
  // The list's table and key (a member listing one of two tables answers by its mode).
  virtual QString ListTableName() const { return table_; }
  virtual QString ListKeyField() const { return keyField_; }
  // The where texts of the first listing and of 刷新 (BuildCaptionSelectWhere's, "" for all).
  virtual QString CreationWhere() const = 0;
  virtual QString RefreshWhere() const = 0;
  // The column widths, after every listing.
  virtual void SetColumnWidths() {}
  // 打印.
  virtual void Print() {}
  // Showing the form (the focus).
  virtual void OnShow() {}

  // --- helpers for the members ---
  // "验货日期>='<start>' and 验货日期<='<end>'": the rows of the period; with "where " before it.
  QString PeriodCondition() const;
  QString PeriodWhere() const;
  // The grid templates' value kssj: the period and the trimmed picker range.
  Report::ValueCallback PeriodValue() const;
  // The row of the date and picker groups, ended by a stretch (a member adds its own
  // controls before it).
  QHBoxLayout* CriteriaRow() const { return criteria_; }
  // A run button at the end of the tool bar.
  QToolButton* AddRunButton(const QString& name, const QString& caption);
  // Lists ListTableName() under the where text (also setting the list's where to it), then sets
  // the column widths. A list whose captions cannot be read stays empty; the error is shown.
  void ListUnder(const QString& where);
  // Whether the grid shows this form's list (ListUnder) rather than what the combined query
  // opened since.
  bool ListShown() const { return listShown_; }
  // A column of the listed grid set to a width in pixels (0 hides it); nothing when the list
  // has fewer columns.
  void SetColumnWidth(int index, int width);
  // Runs a run on the central database over Range(); a refused run shows the database's
  // message (the previous result stays). Then lists as 刷新 does. True when the run wrote.
  bool RunTally(TallyResult (*run)(Connection*, const TallyRange&));
  // Prints the list through the grid template Report/<fileName> beside the program: a
  // missing or unreadable template asks MissingTemplateText() and, on OK, prints an empty
  // grid report that takes its file name (designing it saves it there); Cancel prints
  // nothing. The report reads DM->qryOpenDs (captions as field names); beforePrint sets
  // variables, value answers the template's values. After the preview the list is listed
  // as by 刷新.
  void PrintGrid(const QString& fileName, const QStringList& variables, std::function<void(Report&)> beforePrint,
                 Report::ValueCallback value);

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* AddTool(const QString& name, const QString& caption);

  QString table_, keyField_;
  QHBoxLayout* bar_;
  QHBoxLayout* criteria_;
  DictionaryList* list_;
  bool listShown_ = false;
};
