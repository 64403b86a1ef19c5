#include "records/RecordBrowser.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/report/Report.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "records/QueryMemory.h"
#include "records/zhacx.h"
#include "shell/DictionaryList.h"
#include "shell/GridTemplate.h"
#include "shell/NumberRules.h"
#include "shell/PlanLedger.h"
#include "shell/RecordGuard.h"
#include "shell/StationSettings.h"
#include "shell/Rights.h"
#include "shell/TicketTemplate.h"
#include "shell/UnitDM.h"
#include "shell/WeighingRecalc.h"
#include "shell/WeighingRecordDelete.h"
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
}  // namespace

QList<QPair<QString, QString>> NumberColumns() {
  QList<QPair<QString, QString>> columns;
  Query* q = DM->adqRead;
  OpenQueryOn(q, QStringLiteral("select jdzwmc, jdywmc from dict_sz where bm='DICT_CZJL' and lb='n'"));
  if (q->Active())
    for (q->First(); !q->Eof(); q->Next())
      columns << qMakePair(q->FieldByName(QStringLiteral("jdzwmc")).AsString().trimmed(),
                           q->FieldByName(QStringLiteral("jdywmc")).AsString().trimmed());
  return columns;
}

RecordBrowser::RecordBrowser(QWidget* parent) : QDialog(parent) {
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &RecordBrowser::Timer1Timer);
  EnterAsTabFilter::Install(this);
}

RecordBrowser::~RecordBrowser() {
  if (hookedQuery_) hookedQuery_->SetUpdateHooks(previousHooks_);
}

void RecordBrowser::Setup(const Controls& c) {
  controls_ = c;
  TDBGrid* grid = c.grid;
  grid->SetDataSet(DM->qryOpenDs);
  grid->SetMultiSelect(true);
  grid->SetTitleSort(false);  // the browser sorts itself: ascending, descending, ascending
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordBrowser::TitleClick);
  connect(grid, &TDBGrid::enterPressed, this, [this] { RecalcEditedWeights(); });
  // An edit the database refused when its row was left is dropped, as after Enter and 保存:
  // told once, it is not posted (and told) again by the next move, Enter or 保存.
  connect(grid, &TDBGrid::rowLeaveRefused, this, [grid] {
    Query* q = grid->DataSet();
    if (q && q->State() == DataSetState::Edit) q->Cancel();
  });
  grid->SetCellCheck([this](int column, const QString& text) { return CheckCell(column, text); });
  // The list says how many records it holds, after every query, refresh and delete.
  if (QLabel* count = c.count) {
    const auto showCount = [grid, count] {
      const Query* q = grid->DataSet();
      count->setText(QStringLiteral("共%1条记录").arg(q && q->Active() ? q->RecordCount() : 0));
    };
    connect(grid->model(), &QAbstractItemModel::modelReset, count, showCount);
    connect(grid->model(), &QAbstractItemModel::rowsInserted, count, showCount);
    connect(grid->model(), &QAbstractItemModel::rowsRemoved, count, showCount);
    showCount();
  }
  InstallUpdateHooks();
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
  list_.keyField = QStringLiteral("lsh");
  InheritListOrder(&list_);
  SetListOrder(&list_, QStringLiteral("  DESC "));
  list_.where = QStringLiteral("  where  1=2  ");
  list_.table = kTable;
  try {
    LoadVisibleFields(kTable, &list_);
    numberColumns_ = NumberColumns();
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("RecordBrowser=>FormCreate"), &e);
  }
  BuildCaptionSelectWhere(&list_, DM->qryOpenDs);
  browserState_ = QStringLiteral("1");
  timer1_->start();
}

void RecordBrowser::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    // An open cell editor takes Escape itself while it has the focus; one that lost the focus
    // (to a message box, say) is left here.
    if (TDBGrid* grid = controls_.grid)
      if (QWidget* editor = grid->indexWidget(grid->currentIndex())) QCoreApplication::sendEvent(editor, event);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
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
  if (browserState_ != QLatin1String("1") || !isEnabled()) return;
  browserState_ = QStringLiteral("2");
  if (controls_.find)
    controls_.find->click();
  else
    FindClick();
}

void RecordBrowser::FindClick() {
  auto* dialog = new Tfmzhacx(this);
  dialog->setProperty(kListQueryProperty, QVariant::fromValue(list_));
  ShowModal(dialog);
  delete dialog;
}

void RecordBrowser::RefreshClick() {
  BuildCaptionSelect(&list_, DM->qryOpenDs);
  RecordQueries().done = QStringLiteral("2");
}

void RecordBrowser::ChooseColumnsClick() {
  list_.table = kTable;
  list_.keyField = QStringLiteral("lsh");
  Tfmbrush chooser(&list_, this);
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
    LookupRequest three;
    three.table = kTable;
    three.codeField = codes.value(i);
    three.nameField = codes.value(i + 1);
    three.mnemonicField = codes.value(i + 2);
    LookupCaptions(&three);
    captions << three.codeField;
    if (i + 1 < codes.size()) captions << three.nameField;
    if (i + 2 < codes.size()) captions << three.mnemonicField;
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
  for (const auto& number : numberColumns_) {
    if (number.first.compare(caption, Qt::CaseInsensitive) != 0) continue;
    if (text.trimmed().isEmpty()) return true;
    // Each number by the rule of its kind: a weight, a price or a count that fits its column;
    // the weighing's weights with no more decimals than the station stores and prints them.
    const int decimals = NumberRules::IsRecordWeightColumn(number.second) ? StationSettings::ReadWeightDecimalPlaces()
                                                                           : NumberRules::kDecimals;
    const NumberRules::Checked n = NumberRules::Check(
        NumberRules::RecordColumnKind(number.second).value_or(NumberRules::Kind::Weight), text, caption, decimals);
    if (n.ok) return true;
    MessageBox(n.message, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, 0, this);
    return false;
  }
  return true;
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
    ShowErrorMessage(ErrorBoxText(e));
  }
  RecordQueries().gridEditing = QStringLiteral("1");
  for (const QString& caption : ReadOnlyCaptions()) controls_.grid->SetColumnReadOnly(caption, true);
  // A post that leaving the row starts recalculates an edited weight too.
  ReadRecalcSettings();
}

namespace {
// The field of a dataset that stands for a column (its base column), or -1.
int FieldOfColumn(Query* q, const QString& column) {
  for (int i = 0; i < q->FieldCount(); ++i)
    if (q->BaseColumn(i).compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The lsh of a row of the list; false when the list does not show it.
bool RowLsh(Query* q, int row, qint64* lsh) {
  const int field = FieldOfColumn(q, QStringLiteral("lsh"));
  return field >= 0 && row >= 0 && TryStrToInt64(q->CellText(row, field).trimmed(), *lsh);
}

// Opens the stored record's guarded columns on the query, its row locked (inside the caller's
// write transaction).
void ReadLocked(Query* stored, qint64 lsh) {
  stored->SetSQL(RecordGuard::LockSql(stored->GetConnection(), QStringLiteral("lsh=") + SqlInt(lsh)));
  stored->Open();
}

// An edit the number rules refuse (a weight that does not fit, a net below 0), with its message.
class EditRefused : public DataSetError {
 public:
  explicit EditRefused(const QString& text) : DataSetError(text) {}
};

void ShowChanged(QWidget* parent) {
  MessageBox(RecordGuard::ChangedText(), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, 0, parent);
}
}  // namespace

void RecordBrowser::InstallUpdateHooks() {
  hookedQuery_ = DM->qryOpenDs;
  previousHooks_ = hookedQuery_->GetUpdateHooks();
  hookedQuery_->SetUpdateHooks({[this] { BeforeRecordUpdate(); }, [this] { AfterRecordUpdate(); }});
}

// Runs inside the write of the edited row, under its lock: the row must still hold what the
// list showed of it; the recalculation (Enter) takes gross and tare as typed or, where the
// list does not show them, as stored, never as the list cached them.
void RecordBrowser::BeforeRecordUpdate() {
  update_ = {};
  Query* q = hookedQuery_;
  if (q->BaseTable().compare(kTable, Qt::CaseInsensitive) != 0) return;  // another list on the shared query
  qint64 lsh = 0;
  // Without lsh the dataset finds the row by all its values, which is the same check.
  if (!RowLsh(q, q->CurrentRow(), &lsh)) return;
  Query stored(q->GetConnection());
  ReadLocked(&stored, lsh);
  RecordGuard::Loaded::FromRow(q, q->CurrentRow()).Check(&stored);
  update_.active = true;
  update_.lsh = lsh;
  update_.before = RecordGuard::Credit(&stored);

  const QStringList& caps = recalcCaptions_;
  const QStringList columns{QStringLiteral("mz"),    QStringLiteral("pz"),  QStringLiteral("jz"),
                            QStringLiteral("bzwzl"), QStringLiteral("nkl"), QStringLiteral("jszl")};
  // Every edit of a weight or a deduction recalculates, by Enter or not, so that the stored
  // net is always gross - tare: an edited weight is one the row shows other than stored.
  bool edited = false;
  for (int i = 0; i < columns.size() && !edited; ++i) {
    const std::optional<Field> shown = q->FindField(caps.value(i));
    if (!shown) continue;
    const QString typed = shown->AsString().trimmed(), before = stored.FieldByName(columns[i]).AsString().trimmed();
    double a = 0, b = 0;
    edited = typed != before && !(TryStrToFloat(typed.isEmpty() ? QStringLiteral("0") : typed, a) &&
                                  TryStrToFloat(before.isEmpty() ? QStringLiteral("0") : before, b) && a == b);
  }
  if (!recalculate_ && !edited) return;
  // A weight as typed (by the weights' rule) or stored: blank is 0.
  auto weight = [&](int i) {
    if (const std::optional<Field> shown = q->FindField(caps.value(i))) {
      const QString t = shown->AsString().trimmed();
      if (t.isEmpty()) return 0.0;
      const NumberRules::Checked n = NumberRules::Weight(t, caps.value(i), weightDecimals_);
      if (!n.ok) throw EditRefused(n.message);
      return n.value;
    }
    const QString t = stored.FieldByName(columns[i]).AsString().trimmed();
    return t.isEmpty() ? 0.0 : StrToFloat(t);
  };
  // Into the edited row where the list shows the column, else written after it.
  auto set = [&](int i, double value) {
    if (std::optional<Field> shown = q->FindField(caps.value(i)))
      shown->SetAsString(FloatToStr(value));
    else
      update_.unshown << QPair<QString, double>(columns[i], value);
  };
  // The weighing's own arithmetic, with the browser's rules: gross and tare at three
  // decimals (more when the weight decimals allow more, so that no typed weight is rounded),
  // packaging and deduction as they stand (and only where the list shows them), no
  // percentages, and the settlement not rounded.
  const double gross = weight(0);
  const double tare = weight(1);
  const double net = WeighingRecalc::Net(gross, tare, std::max(3, weightDecimals_));
  // A tare above the gross is refused: nothing of the edit is stored (a stored net is never
  // anything but gross - tare). A settlement below 0 is stored as 0.
  if (net < 0) throw EditRefused(NumberRules::NegativeNetText());
  set(2, net);
  WeighingRecalc::Deductions taken;
  if (shown_.packaging) taken.packaging = weight(3);
  if (shown_.deduction) taken.deduction = weight(4);
  const double settlement = WeighingRecalc::Settlement(net, taken, std::nullopt);
  if (shown_.settlement) set(5, settlement < 0 ? 0 : settlement);
}

// Runs once the edited row is written, in the same transaction: the weights the list does not
// show, and the plan by what the record credited before and credits now as stored.
void RecordBrowser::AfterRecordUpdate() {
  if (!update_.active) return;
  const Update done = std::exchange(update_, {});
  Connection* c = hookedQuery_->GetConnection();
  for (const auto& w : done.unshown)
    if (c->Execute(QStringLiteral("update DICT_CZJL set ") + w.first + QLatin1Char('=') + SqlFloat(w.second) +
                   QStringLiteral(" where lsh=") + SqlInt(done.lsh)) != 1)
      throw RecordGuard::RecordChanged();
  Query stored(c);
  ReadLocked(&stored, done.lsh);
  if (stored.Eof()) throw RecordGuard::RecordChanged();
  PlanLedger::Apply(c, done.before, RecordGuard::Credit(&stored));
}

bool RecordBrowser::PostCurrent(bool recalculate) {
  Query* q = DM->qryOpenDs;
  if (!q->Active() || q->IsEmpty()) return false;
  // Nothing typed and nothing to recalculate: nothing to write, and no row to lock (the lock
  // needs the right to change the row, which a refused edit may have lacked).
  if (!recalculate && q->State() != DataSetState::Edit) return true;
  recalculate_ = recalculate;
  try {
    if (q->State() != DataSetState::Edit) q->Edit();
    q->Post();
    recalculate_ = false;
    return true;
  } catch (const RecordGuard::RecordChanged&) {
    recalculate_ = false;
    // What was typed rests on values that are gone: it is dropped, the operator refreshes.
    q->Cancel();
    ShowChanged(this);
  } catch (const EditRefused& refused) {
    // Nothing of the edit is stored; the row shows the stored values again.
    recalculate_ = false;
    if (q->State() == DataSetState::Edit) q->Cancel();
    MessageBox(refused.Message(), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, 0, this);
  } catch (const std::exception& e) {
    recalculate_ = false;
    if (q->State() == DataSetState::Edit) q->Cancel();
    ShowErrorMessage(ErrorBoxText(e));
  }
  return false;
}

void RecordBrowser::SaveClick() {
  if (ReadRecalcSettings()) PostCurrent(false);
  controls_.grid->SetEditable(false);
}

bool RecordBrowser::ReadRecalcSettings() {
  // The captions and settings are read before the row is locked.
  try {
    recalcCaptions_ = WeightCaptions();
    weightDecimals_ = StationSettings::ReadWeightDecimalPlaces();
    shown_ = {ColumnShown(QStringLiteral("bzwzl")), ColumnShown(QStringLiteral("nkl")),
              ColumnShown(QStringLiteral("jszl"))};
    return true;
  } catch (const std::exception& e) {
    ShowErrorMessage(ErrorBoxText(e));
    return false;
  }
}

void RecordBrowser::RecalcEditedWeights() {
  if (RecordQueries().gridEditing != QLatin1String("1") || !ModifyAllowed()) return;
  Query* q = DM->qryOpenDs;
  if (!q->Active() || q->IsEmpty()) return;
  if (ReadRecalcSettings()) PostCurrent(true);
}

RecordBrowser::Removal RecordBrowser::DeleteRecord(qint64 lsh, const RecordGuard::Loaded& loaded, bool anyRecord,
                                                   QString* cause) {
  using Outcome = WeighingRecordDeletion::Outcome;
  const QString label = objectName() + QStringLiteral("=>删除");
  const WeighingRecordDeletion done =
      DeleteWeighingRecord(DM->mainConnect, lsh, loaded, anyRecord ? DeleteScope::AnyRecord : DeleteScope::OpenOnly);
  switch (done.outcome) {
    case Outcome::Deleted:
      return Removal::Deleted;
    case Outcome::Gone:
    case Outcome::Changed:
      return Removal::Changed;
    case Outcome::Complete:
      WriteErrorLog(nullptr, label, QStringLiteral("流水号 %1 的记录已完成，只有删除未完成记录的权限").arg(lsh));
      return Removal::Refused;
    case Outcome::Failed:
      break;
  }
  const DbError& error = *done.error;
  *cause = FailureCauseText(error, WriteErrorLog(&error, label, done.statement));
  return Removal::Refused;
}

void RecordBrowser::DeleteSelectedRecords() {
  RecordQueries().gridEditing = QStringLiteral("2");
  const QList<int> rows = controls_.grid->SelectedRows();
  if (rows.isEmpty()) {
    MessageDlg(QStringLiteral("请选择称重数据记录！"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  Query* q = DM->qryOpenDs;
  if (q->State() == DataSetState::Edit) q->Cancel();
  // Each record with what the list showed of it: it is deleted only as it was shown.
  QList<QPair<qint64, RecordGuard::Loaded>> records;
  int refused = 0;
  for (int row : rows) {
    qint64 lsh = 0;
    if (!RowLsh(q, row, &lsh)) {
      WriteErrorLog(nullptr, objectName() + QStringLiteral("=>删除"),
                    QStringLiteral("第%1行没有可用的流水号").arg(row + 1));
      ++refused;
      continue;
    }
    records << qMakePair(lsh, RecordGuard::Loaded::FromRow(q, row));
  }
  const bool any = Allowed(QStringLiteral("107"));
  const bool incomplete = Allowed(QStringLiteral("108"));
  if (!any && !incomplete && !records.isEmpty()) {
    WriteErrorLog(nullptr, objectName() + QStringLiteral("=>删除"), QStringLiteral("没有删除称重记录的权限"));
    refused += records.size();
    records.clear();
  }
  int changed = 0;
  QString cause;
  for (const auto& record : records) {
    const qint64 lsh = record.first;
    switch (DeleteRecord(lsh, record.second, any, &cause)) {
      case Removal::Deleted:
        if (LogsDeletions()) AddOperateLog(QStringLiteral("0402"), QStringLiteral("删除："), SqlInt(lsh));
        break;
      case Removal::Changed:
        ++changed;
        break;
      case Removal::Refused:
        ++refused;
        break;
    }
  }
  try {
    if (RecordQueries().done == QLatin1String("1"))
      OpenQueryOn(q, RecordQueries().sql);
    else
      BuildCaptionSelect(&list_, q);
  } catch (const std::exception& e) {
    WriteErrorLog(&e, objectName() + QStringLiteral("=>删除"), RecordQueries().sql);
  }
  if (changed == 0 && refused == 0) {
    MessageBox(QStringLiteral("数据删除成功！"), QString(), MsgButtons::Ok, MsgIcon::Information, 0, this);
    return;
  }
  QStringList text;
  if (changed > 0) text << RecordGuard::ChangedText();
  if (refused > 0)
    text << (cause.isEmpty() ? QStringLiteral("有 %1 条记录未能删除，原因见错误日志。").arg(refused)
                             : QStringLiteral("有 %1 条记录未能删除：").arg(refused) + cause);
  MessageBox(text.join(QLatin1Char('\n')), QString(), MsgButtons::Ok, MsgIcon::Warning, 0, this);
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
    ShowErrorMessage(ErrorBoxText(e));
    return;
  }
  const QString configured = StationSettings::ReloadTicketTemplatePath();
  SetListOrder(&list_, QStringLiteral("  DESC"));
  list_.where = QStringLiteral(" where  lsh=") + SqlInt(lsh);
  BuildCaptionSelectWhere(&list_, DM->adqreport);
  Report report;
  if (!LoadTicketTemplate(report, configured, this)) return;
  report.SetDataSet(DM->adqreport);
  report.PrepareReport();
  report.ShowReport(this);
}
