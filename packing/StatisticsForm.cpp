/*
 * Base of the tally statistics dialogs: it builds the tool bar, the date and picker criteria row
 * and a read-only grid listed through a DictionaryList over DM->qryOpenDs. A member answers the
 * where texts, table, widths and print through virtual hooks. The member calls FormCreate from its
 * own constructor because a virtual call made in this constructor would not reach the member's
 * override. A run button calls RunTally, which runs on DM->mainConnect over Range() and then
 * relists through ToolButton13Click. PrintGrid also relists after its preview. listShown_ records
 * whether the grid holds this form's list or what the combined query opened.
 */
#include "packing/StatisticsForm.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "packing/ListToolBar.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "shell/DictionaryList.h"
#include "shell/FormRegistry.h"
#include "shell/GridTemplate.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

namespace {
// The display format matches the text Start and End give the statements, so the shown date is the
// queried one.
QDateEdit* DatePicker(QWidget* parent, const QString& name) {
  auto* d = new QDateEdit(parent);
  d->setObjectName(name);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return d;
}

QLineEdit* NumberEdit(QWidget* parent, const QString& name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  // Its Enter is its own (to the other number), not the form's Enter-as-Tab.
  e->setProperty(kNoEnterAsTab, true);
  return e;
}

// Both the main Return key and the keypad Enter count.
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
}  // namespace

StatisticsForm::StatisticsForm(QWidget* parent, const QString& objectName, const QString& caption,
                               const QString& table, const QString& keyField)
    : QDialog(parent), table_(table), keyField_(keyField) {
  setObjectName(objectName);
  setWindowTitle(caption);
  // The table and key set here are replaced on each ListUnder by ListTableName and ListKeyField.
  resize(960, 600);

  auto* outer = new QVBoxLayout(this);
  bar_ = new QHBoxLayout;
  bar_->setSpacing(2);
  outer->addLayout(bar_);
  auto separator = [&] { AddToolSeparator(this, bar_); };
  ToolButton1 = AddTool(QStringLiteral("ToolButton1"), QStringLiteral("退出"));
  ToolButton9 = AddTool(QStringLiteral("ToolButton9"), QStringLiteral("打印"));
  separator();
  ToolButton13 = AddTool(QStringLiteral("ToolButton13"), QStringLiteral("刷新"));
  ToolButton14 = AddTool(QStringLiteral("ToolButton14"), QStringLiteral("首项"));
  ToolButton15 = AddTool(QStringLiteral("ToolButton15"), QStringLiteral("前项"));
  ToolButton16 = AddTool(QStringLiteral("ToolButton16"), QStringLiteral("后项"));
  ToolButton17 = AddTool(QStringLiteral("ToolButton17"), QStringLiteral("末项"));
  separator();
  ToolButton11 = AddTool(QStringLiteral("ToolButton11"), QStringLiteral("查找"));
  ToolButton12 = AddTool(QStringLiteral("ToolButton12"), QStringLiteral("刷选"));
  // 刷选 stays wired while hidden, so ToolButton12Click still works when called directly.
  ToolButton12->hide();
  separator();
  // The stretch must stay the last item of the bar, because AddRunButton inserts in front of it.
  bar_->addStretch(1);

  criteria_ = new QHBoxLayout;
  outer->addLayout(criteria_);
  GroupBox1 = new QGroupBox(QStringLiteral("验货日期"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* dates = new QHBoxLayout(GroupBox1);
  dtpDateFr = DatePicker(GroupBox1, QStringLiteral("dtpDateFr"));
  dtpDateTo = DatePicker(GroupBox1, QStringLiteral("dtpDateTo"));
  dates->addWidget(new QLabel(QStringLiteral("起始时间："), GroupBox1));
  dates->addWidget(dtpDateFr);
  dates->addWidget(new QLabel(QStringLiteral("截止时间："), GroupBox1));
  dates->addWidget(dtpDateTo);
  criteria_->addWidget(GroupBox1);
  GroupBox2 = new QGroupBox(QStringLiteral("拣货人员"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* pickers = new QHBoxLayout(GroupBox2);
  suiEdit1 = NumberEdit(GroupBox2, QStringLiteral("suiEdit1"));
  suiEdit3 = NumberEdit(GroupBox2, QStringLiteral("suiEdit3"));
  pickers->addWidget(new QLabel(QStringLiteral("起始工号："), GroupBox2));
  pickers->addWidget(suiEdit1);
  pickers->addWidget(new QLabel(QStringLiteral("截止工号："), GroupBox2));
  pickers->addWidget(suiEdit3);
  criteria_->addWidget(GroupBox2);
  criteria_->addStretch(1);
  // The filter routes Enter in the two picker edits to eventFilter, which moves between them
  // instead of tabbing.
  suiEdit1->installEventFilter(this);
  suiEdit3->installEventFilter(this);

  suiDBGrid1 = new TDBGrid(this);
  suiDBGrid1->setObjectName(QStringLiteral("suiDBGrid1"));
  suiDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  suiDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  outer->addWidget(suiDBGrid1, 1);

  list_ = new DictionaryList(this, suiDBGrid1, nullptr);
  list_->SetTable(table_, keyField_);
  // The picker edits opt out through kNoEnterAsTab, so this filter leaves their Enter alone.
  EnterAsTabFilter::Install(this);

  // Each lambda calls a plain public handler, so a test calling the handler takes the same path as
  // a click.
  connect(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
  connect(ToolButton9, &QToolButton::clicked, this, [this] { ToolButton9Click(); });
  connect(ToolButton13, &QToolButton::clicked, this, [this] { ToolButton13Click(); });
  connect(ToolButton14, &QToolButton::clicked, this, [this] { ToolButton14Click(); });
  connect(ToolButton15, &QToolButton::clicked, this, [this] { ToolButton15Click(); });
  connect(ToolButton16, &QToolButton::clicked, this, [this] { ToolButton16Click(); });
  connect(ToolButton17, &QToolButton::clicked, this, [this] { ToolButton17Click(); });
  connect(ToolButton11, &QToolButton::clicked, this, [this] { ToolButton11Click(); });
  connect(ToolButton12, &QToolButton::clicked, this, [this] { ToolButton12Click(); });
}

QToolButton* StatisticsForm::AddTool(const QString& name, const QString& caption) {
  QToolButton* b = NewToolButton(this, name, caption);
  bar_->addWidget(b);
  return b;
}

// AddTool appends after the stretch. Removing the button and inserting it at count()-1 puts it
// just before the stretch, so run buttons line up left in the order they are added.
QToolButton* StatisticsForm::AddRunButton(const QString& name, const QString& caption) {
  QToolButton* b = AddTool(name, caption);
  // Before the stretch that closes the bar.
  bar_->removeWidget(b);
  bar_->insertWidget(bar_->count() - 1, b);
  return b;
}

// ISO dates compare in the same order as the days, which the quoted comparisons of PeriodCondition
// rely on.
QString StatisticsForm::Start() const { return dtpDateFr->date().toString(QStringLiteral("yyyy-MM-dd")); }
QString StatisticsForm::End() const { return dtpDateTo->date().toString(QStringLiteral("yyyy-MM-dd")); }

TallyRange StatisticsForm::Range() const {
  TallyRange r;
  r.start = dtpDateFr->date();
  r.end = dtpDateTo->date();
  // Picker numbers are trimmed and may be empty; the run decides what an empty end means.
  r.fromPicker = suiEdit1->text().trimmed();
  r.toPicker = suiEdit3->text().trimmed();
  return r;
}

// Both ends are inclusive; a start after the end matches no row.
QString StatisticsForm::PeriodCondition() const {
  return QStringLiteral("验货日期>=") + QuotedStr(Start()) + QStringLiteral(" and 验货日期<=") + QuotedStr(End());
}

QString StatisticsForm::PeriodWhere() const { return QStringLiteral("where ") + PeriodCondition(); }

// The period text is captured when PeriodValue is called, so later edits to the criteria do not
// change a report already set up. Names other than kssj return false and are left to the report.
Report::ValueCallback StatisticsForm::PeriodValue() const {
  const QString period = Start() + QStringLiteral(" - ") + End() + QStringLiteral("               拣货人员:") +
                         suiEdit1->text().trimmed() + QStringLiteral(" - ") + suiEdit3->text().trimmed();
  return [period](const QString& name, QString* value) {
    if (name != QLatin1String("kssj")) return false;
    *value = period;
    return true;
  };
}

// Both pickers start at today, so a CreationWhere built from PeriodWhere first lists a single day.
void StatisticsForm::FormCreate() {
  const QDate today = Today();
  dtpDateFr->setDate(today);
  dtpDateTo->setDate(today);
  ListUnder(CreationWhere());
}

// The list's table is reset on every call, so 刷新 restores this form's own table after the combined
// query showed another.
void StatisticsForm::ListUnder(const QString& where) {
  const QString table = ListTableName();
  list_->SetTable(table, ListKeyField());
  ListQuery& list = list_->List();
  list.where = where;
  // listShown_ becomes true even when loading fails; the grid then shows nothing, because the
  // shared query is closed.
  listShown_ = true;
  try {
    LoadVisibleFields(table, &list);
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("StatisticsForm=>ListUnder ") + table, &e, QStringLiteral("列表没有读出。"));
    DM->qryOpenDs->Close();
    return;
  }
  // The order direction is the one the lists share: these lists inherit it.
  InheritListOrder(&list);
  // The widths come after the query opens, because the grid has columns only then.
  BuildCaptionSelectWhere(&list, DM->qryOpenDs);
  SetColumnWidths();
}

void StatisticsForm::SetColumnWidth(int index, int width) {
  // Before the first listing or with fewer columns, SetColumnWidth does nothing, so a member may
  // set widths for every layout it can show.
  if (!suiDBGrid1->model() || index >= suiDBGrid1->model()->columnCount()) return;
  suiDBGrid1->setColumnWidth(index, width);
}

void StatisticsForm::FormShow() { OnShow(); }

void StatisticsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events, such as a restore by the window system, do not run OnShow again.
  if (!event->spontaneous()) FormShow();
}

bool StatisticsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter in either picker edit is consumed here; other keys and widgets go on to QDialog.
    if (IsEnter(key) && (watched == suiEdit1 || watched == suiEdit3)) {
      if (watched == suiEdit1)
        suiEdit1KeyDown(key);
      else
        suiEdit3KeyDown(key);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void StatisticsForm::suiEdit1KeyDown(int key) {
  if (IsEnter(key)) suiEdit3->setFocus();
}

// Enter moves the focus back and forth between the two picker edits.
void StatisticsForm::suiEdit3KeyDown(int key) {
  if (IsEnter(key)) suiEdit1->setFocus();
}

void StatisticsForm::ToolButton1Click() { close(); }

void StatisticsForm::ToolButton9Click() { Print(); }

void StatisticsForm::ToolButton13Click() { ListUnder(RefreshWhere()); }

void StatisticsForm::ToolButton14Click() { MoveListRow(ListMove::First); }
void StatisticsForm::ToolButton15Click() { MoveListRow(ListMove::Prior); }
void StatisticsForm::ToolButton16Click() { MoveListRow(ListMove::Next); }
void StatisticsForm::ToolButton17Click() { MoveListRow(ListMove::Last); }

void StatisticsForm::ToolButton11Click() {
  // The flag is cleared before the modal, since the combined query may open another data set in
  // the shared grid.
  listShown_ = false;
  ShowModalForm(QStringLiteral("Tfmzhcx"), this);
}

void StatisticsForm::ToolButton12Click() { list_->ChooseColumns(); }

bool StatisticsForm::RunTally(TallyResult (*run)(Connection*, const TallyRange&)) {
  const TallyResult result = run(DM->mainConnect, Range());
  if (!result.ok)
    ShowErrorMessage(result.error.isEmpty() ? QStringLiteral("统计没有完成，原来的结果保留。") : result.error);
  // The list is refreshed whatever the outcome, so the grid shows what is stored.
  ToolButton13Click();
  return result.ok;
}

void StatisticsForm::PrintGrid(const QString& fileName, const QStringList& variables,
                               std::function<void(Report&)> beforePrint, Report::ValueCallback value) {
  Report report;
  switch (LoadGridTemplate(report, ProgramPath(QStringLiteral("Report/") + fileName), MissingTemplateText(), this)) {
    // Cancel returns without relisting.
    case GridTemplateLoad::Cancelled:
      return;
    case GridTemplateLoad::Created:
      // The empty report knows the names it is given values for, so its designer offers them.
      report.SetVariableNames(variables);
      break;
    case GridTemplateLoad::Loaded:
      break;
  }
  report.SetDataSet(DM->qryOpenDs);
  report.SetBeforePrint(std::move(beforePrint));
  report.SetValueCallback(std::move(value));
  report.SetOpenExcelAfterExport(true);
  try {
    report.PrepareReport();
  } catch (const ReportError& e) {
    // A report that fails to prepare shows its message and skips the relist.
    ShowErrorMessage(e.Message());
    return;
  }
  report.ShowReport(this);
  // The list is refreshed after the preview, as 刷新 would do.
  ToolButton13Click();
}
