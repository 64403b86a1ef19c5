#include "records/RecordBrowser.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <exception>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "records/zhacx.h"
#include "shell/DictionaryList.h"
#include "shell/GridTemplate.h"
#include "shell/PlanLedger.h"
#include "shell/Rights.h"
#include "shell/TicketTemplate.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "shell/unitbrush.h"

using namespace mdPublic;

namespace {
const QString kTable = QStringLiteral("DICT_CZJL");
const QString kGridReportFile = QStringLiteral("Report/车号--毛皮净称重记录明细报表.rls");

// A right that cannot be read is not granted.
bool Allowed(const QString& code) {
  try {
    return HasFunctionRight(code);
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("RecordBrowser=>HasFunctionRight ") + code, QString());
    return false;
  }
}

// Whether dict_sz shows a DICT_CZJL column (bz '√'); no row, or a failed read, is not shown.
bool ColumnShown(const QString& code) {
  const QString sql = QStringLiteral("select bz from Dict_sz  where bm='DICT_CZJL'   and  jdywmc=") + QuotedStr(code);
  if (!OpenQueryOn(DM->adqRead, sql) || DM->adqRead->Eof()) return false;
  return DM->adqRead->FieldByName(QStringLiteral("bz")).AsString().trimmed() == QStringLiteral("√");
}

// A weight cell as the recalculation reads it: blank is 0; anything else must be a number.
double CellNumber(Query* q, const QString& caption) {
  const QString t = q->FieldByName(caption).AsString().trimmed();
  return t.isEmpty() ? 0 : StrToFloat(t);
}

// Rounded to three decimals the way "%8.3f" prints it.
double ThreeDecimals(double v) { return StrToFloat(Format(QStringLiteral("%8.3f"), {v}).trimmed()); }
}  // namespace

QStringList NumberColumnCaptions() {
  QStringList captions;
  Query* q = DM->adqRead;
  OpenQueryOn(q, QStringLiteral("select jdzwmc from dict_sz where bm='DICT_CZJL' and lb='n'"));
  if (q->Active())
    for (q->First(); !q->Eof(); q->Next()) captions << q->FieldByName(QStringLiteral("jdzwmc")).AsString().trimmed();
  return captions;
}

RecordBrowser::RecordBrowser(QWidget* parent) : QDialog(parent) {
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &RecordBrowser::Timer1Timer);
  EnterAsTabFilter::Install(this);
}

RecordBrowser::~RecordBrowser() = default;

void RecordBrowser::Setup(const Controls& c) {
  controls_ = c;
  TDBGrid* grid = c.grid;
  grid->SetDataSet(DM->qryOpenDs);
  grid->SetMultiSelect(true);
  grid->SetTitleSort(false);  // the browser sorts itself: ascending, descending, ascending
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordBrowser::TitleClick);
  connect(grid, &TDBGrid::enterPressed, this, [this] { RecalcEditedWeights(); });
  grid->SetCellCheck([this](int column, const QString& text) { return CheckCell(column, text); });
  auto bind = [this](QAbstractButton* b, void (RecordBrowser::*handler)()) {
    if (b) connect(b, &QAbstractButton::clicked, this, handler);
  };
  bind(c.find, &RecordBrowser::FindClick);
  bind(c.refresh, &RecordBrowser::RefreshClick);
  bind(c.chooser, &RecordBrowser::ChooseColumnsClick);
  bind(c.sortHint, &RecordBrowser::SortHintClick);
  bind(c.exportButton, &RecordBrowser::ExportClick);
  bind(c.deleteButton, &RecordBrowser::DeleteSelectedRecords);
  bind(c.modify, &RecordBrowser::ModifyClick);
  bind(c.save, &RecordBrowser::SaveClick);
  if (c.n1) connect(c.n1, &QAction::triggered, this, &RecordBrowser::N1Click);
  if (c.n2) connect(c.n2, &QAction::triggered, this, &RecordBrowser::N2Click);
  if (c.n5) connect(c.n5, &QAction::triggered, this, &RecordBrowser::N5Click);
  FormCreate();
}

void RecordBrowser::FormCreate() {
  lastSortField_.clear();
  DictKeyField = QStringLiteral("lsh");
  DictOrderDir = QStringLiteral("  DESC ");
  DictWhere = QStringLiteral("  where  1=2  ");
  DictTable = kTable;
  try {
    LoadVisibleFields(kTable);
    numberCaptions_ = NumberColumnCaptions();
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("RecordBrowser=>FormCreate"), &e);
  }
  BuildCaptionSelectWhere(DM->qryOpenDs);
  BrowserState = QStringLiteral("1");
  timer1_->start();
}

void RecordBrowser::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

bool RecordBrowser::ModifyAllowed() const { return Allowed(QStringLiteral("105")); }

void RecordBrowser::FormShow() {
  const bool modify = ModifyAllowed();
  if (controls_.modify) controls_.modify->setVisible(modify);
  if (controls_.save) controls_.save->setVisible(modify);
  if (controls_.deleteButton) controls_.deleteButton->setVisible(Allowed(QStringLiteral("107")));
}

void RecordBrowser::Timer1Timer() {
  // A tick inside a command's pause (the form is disabled then) waits for the next one.
  if (BrowserState != QLatin1String("1") || !isEnabled()) return;
  BrowserState = QStringLiteral("2");
  if (controls_.find)
    controls_.find->click();
  else
    FindClick();
}

void RecordBrowser::FindClick() {
  auto* dialog = new Tfmzhacx(this);
  ShowModal(dialog);
  delete dialog;
}

void RecordBrowser::RefreshClick() {
  BuildCaptionSelect(DM->qryOpenDs);
  QueryDone = QStringLiteral("2");
}

void RecordBrowser::ChooseColumnsClick() {
  DictTable = kTable;
  DictKeyField = QStringLiteral("lsh");
  Tfmbrush chooser(this);
  ShowModal(&chooser);
}

void RecordBrowser::SortHintClick() {
  MessageBox(QStringLiteral("  点击每一列的字段的汉字标题可以进行排序 ！\r点一下为正序，再点一下为反序."), QStringLiteral("信息提示"),
             MsgButtons::Ok, MsgIcon::Information, 0, this);
}

void RecordBrowser::TitleClick(int column) {
  Query* q = DM->qryOpenDs;
  if (!q->Active() || column < 0 || column >= q->FieldCount()) return;
  const QString field = q->FieldNames().at(column);
  if (field == lastSortField_) {
    controls_.grid->SortByColumn(column, false);
    lastSortField_.clear();
  } else {
    controls_.grid->SortByColumn(column, true);
    lastSortField_ = field;
  }
}

void RecordBrowser::ExportClick() {
  DictionaryList list(this, controls_.grid, nullptr);
  list.Export();
}

QStringList RecordBrowser::CaptionsOf(const QStringList& codes) {
  QStringList captions;
  for (int i = 0; i < codes.size(); i += 3) {
    LookupTable = kTable;
    LookupCodeField = codes.value(i);
    LookupNameField = codes.value(i + 1);
    LookupMnemonicField = codes.value(i + 2);
    LookupCaptions();
    captions << LookupCodeField;
    if (i + 1 < codes.size()) captions << LookupNameField;
    if (i + 2 < codes.size()) captions << LookupMnemonicField;
  }
  return captions;
}

QStringList RecordBrowser::ReadOnlyCaptions() const { return CaptionsOf({QStringLiteral("lsh"), QStringLiteral("bdh")}); }

QStringList RecordBrowser::WeightCaptions() const {
  return {QStringLiteral("毛重"), QStringLiteral("皮重"), QStringLiteral("净重"),
          QStringLiteral("包装物重量"), QStringLiteral("另扣量"), QStringLiteral("结算重量")};
}

bool RecordBrowser::CheckCell(int column, const QString& text) {
  Query* q = DM->qryOpenDs;
  if (!q->Active() || column < 0 || column >= q->FieldCount()) return true;
  const QString caption = q->FieldNames().at(column);
  if (!numberCaptions_.contains(caption, Qt::CaseInsensitive)) return true;
  double v = 0;
  const QString t = text.trimmed();
  if (t.isEmpty() || TryStrToFloat(t, v)) return true;
  MessageBox(caption + QStringLiteral("“") + text + QStringLiteral("”不是有效的数字！"), QStringLiteral("提示"), MsgButtons::Ok,
             MsgIcon::Warning, 0, this);
  return false;
}

void RecordBrowser::ModifyClick() {
  if (controls_.grid->SelectedRows().isEmpty()) {
    MessageDlg(QStringLiteral("请选择修改记录数据!！"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  Query* q = DM->qryOpenDs;
  controls_.grid->SetEditable(true);
  try {
    if (q->Active() && !q->IsEmpty()) q->Edit();
  } catch (const std::exception& e) {
    ShowErrorMessage(ExceptionMessage(e));
  }
  GridEditing = QStringLiteral("1");
  for (const QString& caption : ReadOnlyCaptions()) controls_.grid->SetColumnReadOnly(caption, true);
}

namespace {
// What the stored record credits its plan, read (and locked) inside the caller's transaction;
// false when the record is gone.
bool ReadCredit(Connection* c, qint64 lsh, PlanLedger::RecordCredit* credit) {
  Query read(c);
  read.SetSQL(PlanLedger::StoredCreditSql(c, QStringLiteral("lsh=") + SqlInt(lsh)));
  read.Open();
  if (read.Eof()) return false;
  *credit = {read.FieldByName(QStringLiteral("sfwc")).AsString(), read.FieldByName(QStringLiteral("rwh")).AsString(),
             read.FieldByName(QStringLiteral("jz")).AsFloat()};
  return true;
}

// The lsh of the list's current record; false when the list does not show 流水号.
bool CurrentLsh(Query* q, qint64* lsh) {
  const std::optional<Field> f = q->FindField(QStringLiteral("流水号"));
  return f && TryStrToInt64(f->AsString().trimmed(), *lsh);
}
}  // namespace

bool RecordBrowser::PostCurrent() {
  Query* q = DM->qryOpenDs;
  if (!q->Active() || q->IsEmpty()) return false;
  try {
    if (q->State() != DataSetState::Edit) q->Edit();
    // The record and its plan change together: a changed net (or completion, or task number)
    // moves the plan's done quantity by the difference, under the record's lock.
    Connection* c = DM->mainConnect;
    Transaction t(c, Transaction::Write);
    qint64 lsh = 0;
    PlanLedger::RecordCredit before, after;
    const bool keyed = CurrentLsh(q, &lsh) && ReadCredit(c, lsh, &before);
    q->Post();
    if (keyed && ReadCredit(c, lsh, &after))
      PlanLedger::Apply([c](const QString& sql) { c->Execute(sql); }, before, after);
    t.Commit();
    return true;
  } catch (const std::exception& e) {
    if (q->State() == DataSetState::Edit) q->Cancel();
    ShowErrorMessage(ExceptionMessage(e));
    return false;
  }
}

void RecordBrowser::SaveClick() {
  PostCurrent();
  controls_.grid->SetEditable(false);
}

void RecordBrowser::RecalcEditedWeights() {
  if (GridEditing != QLatin1String("1") || !ModifyAllowed()) return;
  Query* q = DM->qryOpenDs;
  if (!q->Active() || q->IsEmpty()) return;
  if (!PostCurrent()) return;
  const QStringList caps = WeightCaptions();
  try {
    const double gross = ThreeDecimals(CellNumber(q, caps[0]));
    const double tare = ThreeDecimals(CellNumber(q, caps[1]));
    const double net = StrToFloat(FloatToStr(gross - tare));
    if (net < 0) return;  // the typed cell stays stored; net and settlement are left alone
    q->Edit();
    q->FieldByName(caps[2]).SetAsString(FloatToStr(net));
    const double packaging = ColumnShown(QStringLiteral("bzwzl")) ? CellNumber(q, caps[3]) : 0;
    const double deduction = ColumnShown(QStringLiteral("nkl")) ? CellNumber(q, caps[4]) : 0;
    const double settlement = StrToFloat(FloatToStr(net - packaging - deduction));
    if (ColumnShown(QStringLiteral("jszl")))
      q->FieldByName(caps[5]).SetAsString(settlement < 0 ? QStringLiteral("0") : FloatToStr(settlement));
  } catch (const std::exception& e) {
    if (q->State() == DataSetState::Edit) q->Cancel();
    ShowErrorMessage(ExceptionMessage(e));
    return;
  }
  PostCurrent();
}

bool RecordBrowser::DeleteRecord(qint64 lsh) {
  Connection* c = DM->mainConnect;
  const QString sql = QStringLiteral("delete from DICT_CZJL where lsh=") + SqlInt(lsh);
  try {
    Transaction t(c, Transaction::Write);
    PlanLedger::RecordCredit credited;
    if (!ReadCredit(c, lsh, &credited) || c->Execute(sql) != 1) {
      WriteErrorLog(nullptr, objectName() + QStringLiteral("=>删除"), sql + QStringLiteral("：记录已不存在"));
      return false;
    }
    // A complete record takes its net weight back from its plan.
    PlanLedger::Apply([c](const QString& credit) { c->Execute(credit); }, credited, {});
    t.Commit();
    return true;
  } catch (const std::exception& e) {
    WriteErrorLog(&e, objectName() + QStringLiteral("=>删除"), sql);
    return false;
  }
}

void RecordBrowser::DeleteSelectedRecords() {
  GridEditing = QStringLiteral("2");
  const QList<int> rows = controls_.grid->SelectedRows();
  if (rows.isEmpty()) {
    MessageDlg(QStringLiteral("请选择称重数据记录！"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  Query* q = DM->qryOpenDs;
  QStringList keys;
  try {
    const int column = q->FieldByName(QStringLiteral("流水号")).Index();
    for (int row : rows) keys << q->CellText(row, column).trimmed();
  } catch (const std::exception& e) {
    ShowErrorMessage(ExceptionMessage(e));
    return;
  }
  if (q->State() == DataSetState::Edit) q->Cancel();
  const bool any = Allowed(QStringLiteral("107"));
  const bool incomplete = Allowed(QStringLiteral("108"));
  int failed = 0;
  for (const QString& key : keys) {
    qint64 lsh = 0;
    if (!TryStrToInt64(key, lsh)) {
      WriteErrorLog(nullptr, objectName() + QStringLiteral("=>删除"), QStringLiteral("流水号“%1”不是整数").arg(key));
      ++failed;
      continue;
    }
    bool deleted = any && DeleteRecord(lsh);
    if (!deleted && incomplete) {
      try {
        const QString check = QStringLiteral("select * from dict_czjl where sfwc='否' and lsh=") + SqlInt(lsh);
        if (OpenQueryOn(DM->adqedit, check) && !DM->adqedit->Eof()) deleted = DeleteRecord(lsh);
      } catch (const std::exception& e) {
        WriteErrorLog(&e, objectName() + QStringLiteral("=>删除"), key);
      }
    }
    if (deleted && LogsDeletions()) AddOperateLog(QStringLiteral("0402"), QStringLiteral("删除："), SqlInt(lsh));
    if (!deleted) ++failed;
  }
  try {
    if (QueryDone == QLatin1String("1"))
      OpenQueryOn(q, QuerySql);
    else
      BuildCaptionSelect(q);
  } catch (const std::exception& e) {
    WriteErrorLog(&e, objectName() + QStringLiteral("=>删除"), QuerySql);
  }
  if (failed == 0)
    MessageBox(QStringLiteral("数据删除成功！"), QString(), MsgButtons::Ok, MsgIcon::Information, 0, this);
  else
    MessageBox(QStringLiteral("有 %1 条记录未能删除，原因见错误日志。").arg(failed), QString(), MsgButtons::Ok,
               MsgIcon::Warning, 0, this);
}

bool RecordBrowser::LoadGridReport(Report& report) {
  if (LoadGridTemplate(report, ProgramPath(kGridReportFile), QStringLiteral("磅单元格式档未找到或已被损坏 ！\r是否重新创建?"),
                       this) == GridTemplateLoad::Cancelled)
    return false;
  report.SetDataSet(DM->qryOpenDs);
  return true;
}

void RecordBrowser::N1Click() {
  Report report;
  if (!LoadGridReport(report)) return;
  report.PrepareReport();
  report.ShowReport(this);
}

void RecordBrowser::N2Click() {
  Report report;
  if (!LoadGridReport(report)) return;
  report.DesignReport(this);
}

void RecordBrowser::N5Click() {
  Query* q = DM->qryOpenDs;
  if (!q->Active() || q->IsEmpty() || q->CurrentRow() < 0) return;  // no current record, nothing to print
  qint64 lsh = 0;
  try {
    if (!TryStrToInt64(q->FieldByName(QStringLiteral("流水号")).AsString().trimmed(), lsh)) return;
  } catch (const std::exception& e) {
    ShowErrorMessage(ExceptionMessage(e));
    return;
  }
  const QString configured = ReadTicketTemplatePath();
  if (!configured.isEmpty()) TicketTemplatePath = configured;
  DictOrderDir = QStringLiteral("  DESC");
  DictWhere = QStringLiteral(" where  lsh=") + SqlInt(lsh);
  BuildCaptionSelectWhere(DM->adqreport);
  Report report;
  if (!LoadTicketTemplate(report, configured, this)) return;
  report.SetDataSet(DM->adqreport);
  report.PrepareReport();
  report.ShowReport(this);
}
