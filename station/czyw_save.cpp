// Saving and deleting the weighing record; ticket numbers and pictures.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <utility>

#include "platform/capture/CaptureCard.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/MessageBox.h"
#include "shell/PlanLedger.h"
#include "shell/RecordGuard.h"
#include "shell/WeighingRecordDelete.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/ImageLamp.h"
#include "station/TicketNo.h"
#include "station/WeighingSave.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

namespace {

const QString kSaveLabel = QStringLiteral("Tfwczyw=>ToolButton8Click");
const QString kDeleteLabel = QStringLiteral("Tfwczyw=>ToolButton6Click");

// The ticket number of a new record is stored already: the reservation is stale.
struct TicketTaken {};
// The record being completed is no longer in the table.
struct RecordGone {};
// The open record being completed was completed by another station meanwhile.
struct RecordCompleted {};

// The statements of one save, run one by one on the central connection; the one running
// is kept for the error log.
class SaveRun {
 public:
  int Exec(const QString& sql) {
    current_ = sql;
    Query* q = DM->qryExec;
    q->Close();
    q->SetSQL(sql);
    return q->ExecSQL();
  }
  // Opens a select on the edit query; false without a row.
  bool Read(const QString& sql) {
    current_ = sql;
    Query* q = DM->adqedit;
    q->Close();
    q->SetSQL(sql);
    q->Open();
    return !q->Eof();
  }
  const QString& Current() const { return current_; }

 private:
  QString current_;
};

// The ticket number a new record gets from the numbering scheme, as the vehicle lookup
// draws it.
QString DrawTicketNo() {
  QString scheme;
  return ReadInfor(QStringLiteral("0415"), &scheme) ? ReserveTicketNo(scheme) : QStringLiteral("1001");
}

}  // namespace

// 保存.
void Tfwczyw::ToolButton8Click() {
  const bool unattended = std::exchange(unattendedClick_, false);
  RunSaveCommand(SaveKind::Save, unattended, std::exchange(unattendedThen_, {}));
}

void Tfwczyw::RunSaveCommand(SaveKind kind, bool unattended, std::function<void()> then) {
  if (saveBusy_) {
    // A second click (a double click, a click during the cameras' wait) adds nothing to the
    // save under way; the unattended cycle's weighing is one of its own and waits its turn.
    if (unattended) saveQueue_.append([this, kind, then] { RunSaveCommand(kind, true, then); });
    return;
  }
  saveBusy_ = true;
  unattended_ = unattended;
  SaveOutcome saved;
  try {
    saved = SaveRecord();
  } catch (...) {
    EndSave();
    throw;
  }
  auto finish = [this, kind, saved, then] {
    try {
      if (kind == SaveKind::Print && saved.stored) PrintTicket(saved);
    } catch (...) {
      EndSave();
      throw;
    }
    EndSave();
    if (then) then();
  };
  // The capture card finishes writing its files meanwhile; the screen stays live.
  if (saved.pictures)
    After(200, this, finish);
  else
    finish();
}

void Tfwczyw::EndSave() {
  saveBusy_ = false;
  unattended_ = false;
  if (!saveQueue_.isEmpty()) QTimer::singleShot(0, this, saveQueue_.takeFirst());
}

int Tfwczyw::SaveMessageDlg(const QString& text, MsgDlgType type, MsgButtons buttons) {
  if (!unattended_) return MessageDlg(text, type, buttons);
  WriteErrorLog(nullptr, kSaveLabel, QStringLiteral("无人值守称重：") + text);
  return IDNO;
}

int Tfwczyw::SaveMessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon) {
  if (!unattended_) return MessageBox(text, caption, buttons, icon, 0, this);
  WriteErrorLog(nullptr, kSaveLabel, QStringLiteral("无人值守称重：") + text);
  return IDNO;
}

void Tfwczyw::HoldRecord(const QString& ticket, const QString& sfwc) {
  held_.valid = true;
  held_.ticket = ticket;
  held_.loadedTicket = ui->Edit42->text().trimmed();
  held_.sfwc = sfwc;
  held_.entries = ScreenEntries(this);
  weightTakenForRecord_ = false;
}

bool Tfwczyw::ScreenChanged() const {
  return !held_.valid || weightTakenForRecord_ || ui->Edit42->text().trimmed() != held_.loadedTicket ||
         ScreenEntries(this) != held_.entries;
}

Tfwczyw::SaveOutcome Tfwczyw::SaveRecord() {
  DictTable = QStringLiteral("DICT_CZJL");
  LastSaveStored = false;
  DM->adqreport->Close();
  // The vehicle must be in position on the side being weighed.
  if (UseInfrared == QLatin1String("1") &&
      ((CurrentScale == QLatin1String("1") && cycle_.Blocked(1)) ||
       (CurrentScale == QLatin1String("2") && cycle_.Blocked(2))))
    return {};

  if (vehicleLookupFailed_) {
    SaveMessageDlg(QStringLiteral("车号查询没有成功，记录未保存！请重新输入车号，查询成功后再称重保存。"), MsgDlgType::Warning,
                   MsgButtons::Yes);
    return {};
  }
  SaveOutcome saved;
  // The screen shows a stored record as it is (just saved, or picked in today's list): a save
  // writes nothing, so a second 保存 stores no second record and a reprint moves nothing; the
  // ticket stays the one a print shows.
  if (!ScreenChanged()) {
    const QString ticket = held_.ticket;
    Query* q = DM->adqRead;
    if (!OpenQueryOn(q, QStringLiteral("select sfwc from DICT_CZJL where bdh=") + QuotedStr(ticket))) return {};
    if (q->Eof()) {
      SaveMessageDlg(QStringLiteral("保存失败：磅单号%1的称重记录已不存在（可能已被删除）。").arg(ticket), MsgDlgType::Warning,
                     MsgButtons::Yes);
      return {};
    }
    saved.complete = q->FieldByName(QStringLiteral("sfwc")).AsString().trimmed() == QStringLiteral("是");
    saved.ticket = ticket;
    saved.stored = true;
    WeighingNo = saved.complete ? QStringLiteral("2") : QStringLiteral("1");
    LastTicketNo = ticket;
    LastSaveStored = true;
    OpenTicketReport(ticket);
    return saved;
  }

  WeighingEntries entries = ScreenEntries(this);
  // The card number is the weighing's own (read with its card, or loaded with its record),
  // never one typed into the field or left from another weighing.
  entries.by9 = weighingCard_;
  WeighingNumbers numbers;
  const QString notNumber = ParseWeighingNumbers(entries, &numbers);
  if (!notNumber.isEmpty()) {
    SaveMessageDlg(notNumber + QStringLiteral("必须是数字，记录未保存！"), MsgDlgType::Warning, MsgButtons::Yes);
    return {};
  }
  WeighingNo = numbers.Complete() ? QStringLiteral("2") : QStringLiteral("1");
  const QString storedTicket = ui->Edit42->text().trimmed();
  const bool insert = storedTicket.isEmpty();
  const QString ticket = insert ? CurTicketNo : storedTicket;
  // The pictures and the print go by the ticket of the record saved, also when a record
  // picked in today's list is saved while another one is being weighed.
  LastTicketNo = ticket;
  if (insert && ticket.trimmed().isEmpty()) {
    // Without a number the record could never be found again (a later save would update
    // every record without one).
    SaveMessageDlg(QStringLiteral("没有磅单号，记录未保存！请重新输入车号取号后再保存。"), MsgDlgType::Warning, MsgButtons::Yes);
    return {};
  }
  // A loaded record keeps its day and weighing times unless a weight was taken for it here.
  const bool weighed =
      weightTakenForRecord_ && (LastWeightIsGross == QLatin1String("1") || LastWeightIsGross == QLatin1String("0"));
  // The record was loaded from the table (open for its second weighing, or picked in today's
  // list): another station or user may have changed it since.
  const bool loaded = !insert && loadedTicket_ == storedTicket;
  const bool loadedOpen = loaded && loadedSfwc_.trimmed() == QStringLiteral("否");
  NextSysInfoCounter(QStringLiteral("5"));
  WeighingFormats formats;
  formats.weightDecimals = DecimalsSetting(WeightDecimals);
  formats.priceDecimals = DecimalsSetting(PriceDecimals);
  formats.amountDecimals = DecimalsSetting(AmountPrecision);
  formats.weightUnit = WeightUnit;
  const QDateTime now = Now();
  const PlanLedger::RecordCredit after{numbers.Complete() ? QStringLiteral("是") : QStringLiteral("否"), entries.rwh,
                                       RoundHalfAway(numbers.jz, formats.weightDecimals)};

  Connection* c = DM->mainConnect;
  SaveRun run;
  try {
    // Rolled back when anything below fails, also a refused commit.
    Transaction save(c, Transaction::Write);
    PlanLedger::RecordCredit before;  // a new record has credited nothing yet
    if (insert) {
      if (run.Read(QStringLiteral("select bdh from DICT_CZJL where bdh=") + QuotedStr(ticket))) throw TicketTaken{};
      run.Exec(WeighingInsertSql(entries, numbers, formats, ticket, now));
      run.Exec(PictureRowSql(ticket));
    } else {
      if (!run.Read(RecordGuard::LockSql(c, QStringLiteral("bdh=") + QuotedStr(ticket)))) throw RecordGone{};
      Query* q = DM->adqedit;
      before = RecordGuard::Credit(q);
      if (loadedOpen && before.sfwc.trimmed() == QStringLiteral("是")) throw RecordCompleted{};
      // The screen's weights are those it loaded: written over weights changed since, they
      // would store a net that is no longer the record's.
      if (loaded) loadedRecord_.Check(q);
      q->Close();
      run.Exec(WeighingUpdateSql(entries, numbers, formats, ticket, now, weighed));
      if (weighed) run.Exec(WeighingTimeSql(LastWeightIsGross == QLatin1String("1"), ticket, now));
    }
    // The plan's completion is decided by the ledger from the stored quantities.
    PlanLedger::Apply([&run](const QString& sql) { run.Exec(sql); }, before, after);
    save.Commit();
  } catch (const TicketTaken&) {
    // The reserved number was stored by another record (a counter set back, a database
    // restored): the record gets a new one and is saved with the next 保存.
    ::ReleaseTicketNo();
    CurTicketNo = DrawTicketNo();
    LastTicketNo = CurTicketNo;
    ui->db_by10->setText(CurTicketNo);
    WriteErrorLog(nullptr, kSaveLabel, QStringLiteral("磅单号 %1 已被其他记录使用，改用 %2").arg(ticket, CurTicketNo));
    SaveMessageDlg(QStringLiteral("磅单号%1已被使用，已改用新磅单号%2，记录未保存，请再次保存。").arg(ticket, CurTicketNo),
                   MsgDlgType::Warning, MsgButtons::Yes);
    return {};
  } catch (const RecordGone&) {
    WriteErrorLog(nullptr, kSaveLabel, QStringLiteral("磅单号 %1 的称重记录已不存在，未保存").arg(ticket));
    SaveMessageDlg(QStringLiteral("保存失败：磅单号%1的称重记录已不存在（可能已被删除）。").arg(ticket), MsgDlgType::Warning,
                   MsgButtons::Yes);
    return {};
  } catch (const RecordCompleted&) {
    WriteErrorLog(nullptr, kSaveLabel, QStringLiteral("磅单号 %1 的称重记录已被其他磅房完成，本次称重未保存").arg(ticket));
    SaveMessageDlg(
        QStringLiteral("保存失败：磅单号%1的称重记录已被其他磅房完成二次称重，本次称重未保存。请核对后取消本次称重。").arg(ticket),
        MsgDlgType::Warning, MsgButtons::Yes);
    return {};
  } catch (const RecordGuard::RecordChanged&) {
    WriteErrorLog(nullptr, kSaveLabel, QStringLiteral("磅单号 %1 的称重记录已被其他磅房或用户修改，本次称重未保存").arg(ticket));
    SaveMessageDlg(RecordGuard::ChangedText(), MsgDlgType::Warning, MsgButtons::Yes);
    return {};
  } catch (const std::exception& e) {
    const bool logged =
        WriteErrorLog(&e, kSaveLabel, QStringLiteral("称重记录（磅单号 %1）保存失败：").arg(ticket) + run.Current());
    // The cause is said here: on a full disk or a read-only file the error log stays empty.
    const QString cause = FailureCauseText(e, logged);
    SaveMessageDlg(cause.isEmpty()
                       ? QStringLiteral("保存失败！称重数据仍在屏幕上，磅单号不变；请检查数据库后再次保存（原因见错误日志）。")
                       : QStringLiteral("保存失败！称重数据仍在屏幕上，磅单号不变；请排除以下原因后再次保存：\n") + cause,
                   MsgDlgType::Error, MsgButtons::Ok);
    return {};
  }
  if (insert) ReleaseTicketNo();
  LastSaveStored = true;
  saved.stored = true;
  saved.ticket = ticket;
  saved.complete = numbers.Complete();
  saved.pictures = CapturePictures();

  // The screen is ready for the next vehicle.
  LastWeightIsGross = QStringLiteral("0");
  // The plan panel's reach belongs to the record just saved; the next one computes its own.
  PlanReached.clear();
  PlanDoneQuantity = PlanWillBeDone;
  ui->ed_jwc->clear();
  ui->ed_ywc->setText(PlanDoneQuantity);
  // The saved record is the one a ticket print shows.
  OpenTicketReport(ticket);
  DictOrderDir = QStringLiteral("  DESC");
  DictWhere = TodayWhere();
  BuildCaptionSelectWhere(DM->qryOpenDs);
  ToolButton5Click();
  ui->db_by10->setText(LastTicketNo);
  WeightTakenState = QStringLiteral("2");
  const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
  ui->Image4->FillEllipse(1, 1, 15, 15, highlight);
  ui->Image5->FillEllipse(1, 1, 15, 15, highlight);
  ui->db_jhdh->clear();
  ui->db_ranwuhao->clear();
  try {
    LoadEntryCombos();
  } catch (const std::exception& e) {
    // The record is stored; only the lists of the next entries are short.
    WriteErrorLog(&e, QStringLiteral("Tfwczyw=>LoadEntryCombos"), QString());
  }
  // Until something is entered the screen holds the stored ticket: 保存 again writes nothing
  // and 打印 prints it.
  loadedTicket_.clear();
  loadedSfwc_.clear();
  HoldRecord(ticket, saved.complete ? QStringLiteral("是") : QStringLiteral("否"));
  return saved;
}

void Tfwczyw::ClearDeletedRecord() {
  LastWeightIsGross = QStringLiteral("0");
  PlanReached.clear();
  // Without the 0409 setting a save leaves the entries; the deleted record's vehicle and
  // weights go all the same.
  if (KeepScreenInfo != QLatin1String("1") && KeepScreenInfo != QLatin1String("2")) ClearEntries(false);
  ToolButton5Click();
  ui->db_by10->clear();
  ui->db_jhdh->clear();
  ui->db_ranwuhao->clear();
  ui->ed_rwh->clear();
  // Neither 打印 nor 预览 may show the deleted record's ticket.
  LastTicketNo.clear();
  CurTicketNo.clear();
  for (TImage* image : {ui->Image6, ui->Image7, ui->Image8, ui->Image9, ui->Image10, ui->Image11, ui->Image12, ui->Image13})
    image->SetPicture(QPixmap());
}

void Tfwczyw::ReleaseTicketNo() { ::ReleaseTicketNo(); }

bool Tfwczyw::CapturePictures() {
  CaptureCard& card = StationCaptureCard();
  if (!card.HasDevice()) return false;
  // The ticket number names files inside photo/; one that would lead out of it names none.
  if (LastTicketNo.contains(QLatin1Char('/')) || LastTicketNo.contains(QLatin1Char('\\')) ||
      LastTicketNo.contains(QChar(0))) {
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>CapturePictures"),
                  QStringLiteral("磅单号“%1”含路径分隔符，未抓拍").arg(LastTicketNo));
    return false;
  }
  const QString common = ProgramPath(QStringLiteral("photo/")) + LastTicketNo + WeighingNo + QLatin1Char('_') +
                         FormatDateTime(QStringLiteral("yyyymmddhhnnss"), Now());
  for (int channel = 0; channel < 4; ++channel)
    card.CapturePicture(channel, common + QLatin1Char('_') + QString::number(channel) + QStringLiteral(".jpg"));
  return true;
}

void Tfwczyw::ToolButton6Click() {
  TDBGrid* grid = ui->suiDBGrid2;
  Query* list = DM->qryOpenDs;
  QList<int> rows;
  if (grid->MultiSelect())
    rows = grid->SelectedRows();
  else if (list->Active() && list->CurrentRow() >= 0)
    rows << list->CurrentRow();
  if (rows.isEmpty()) {
    MessageDlg(QStringLiteral("请选择称重数据记录！"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  std::optional<Field> numberField = list->FindField(QStringLiteral("流水号"));
  if (!numberField) numberField = list->FindField(QStringLiteral("lsh"));
  if (!numberField) {
    MessageDlg(QStringLiteral("列表中没有“流水号”列，无法删除。请先在列设置中显示流水号。"), MsgDlgType::Warning,
               MsgButtons::Yes);
    return;
  }
  // Right 107 deletes any record, right 108 only records still waiting for their second
  // weighing. A record goes together with its pictures.
  const bool any = Allowed(QStringLiteral("107"));
  const bool open = Allowed(QStringLiteral("108"));
  if (!any && !open) {
    MessageDlg(QStringLiteral("你没有删除称重记录的权限！"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  // Each record with what the list showed of it: it is deleted only as it was shown.
  QList<QPair<qint64, RecordGuard::Loaded>> records;
  for (int row : rows) {
    list->SetRecNo(row + 1);
    qint64 n = 0;
    if (TryStrToInt64(list->Fields(numberField->Index()).AsString().trimmed(), n))
      records << qMakePair(n, RecordGuard::Loaded::FromRow(list, row));
  }
  if (MessageDlg(QStringLiteral("确定删除所选的%1条称重记录吗？").arg(records.size()), MsgDlgType::Confirmation,
                 MsgButtons::YesNo) != IDYES)
    return;

  QStringList deleted;
  int failed = 0;
  QString cause;  // of a failure, for the screen
  for (const auto& record : records) {
    const qint64 n = record.first;
    const WeighingRecordDeletion done = DeleteWeighingRecord(DM->mainConnect, n, record.second,
                                                             any ? DeleteScope::AnyRecord : DeleteScope::OpenOnly);
    switch (done.outcome) {
      case WeighingRecordDeletion::Outcome::Deleted:
        AddOperateLog(QStringLiteral("0402"), QStringLiteral("删除："), done.ticket);
        deleted << (done.ticket.trimmed().isEmpty() ? QStringLiteral("流水号") + SqlInt(n) : done.ticket.trimmed());
        break;
      case WeighingRecordDeletion::Outcome::Gone:
      case WeighingRecordDeletion::Outcome::Complete:
        break;  // not a record the operator may delete (any more): nothing to say
      case WeighingRecordDeletion::Outcome::Changed:
        cause = RecordGuard::ChangedText();
        ++failed;
        break;
      case WeighingRecordDeletion::Outcome::Failed:
        cause = FailureCauseText(*done.error, WriteErrorLog(&*done.error, kDeleteLabel,
                                                            QStringLiteral("称重记录删除失败：") + done.statement));
        ++failed;
        break;
    }
  }

  DictOrderDir = QStringLiteral("  DESC");
  DictWhere = TodayWhere();
  BuildCaptionSelectWhere(list);
  // The record on the screen is gone: its fields are cleared as after a save, so that a
  // 保存 cannot store it again as a new record.
  const QString onScreen = ui->Edit42->text().trimmed();
  if (!onScreen.isEmpty() && deleted.contains(onScreen)) ClearDeletedRecord();

  QString text = deleted.isEmpty()
                     ? QStringLiteral("没有符合条件的记录，未删除任何记录。")
                     : QStringLiteral("已删除%1条称重记录（磅单号：%2）。").arg(deleted.size()).arg(deleted.join(QStringLiteral("、")));
  if (failed > 0)
    text += cause.isEmpty() ? QStringLiteral("\n%1条记录删除失败，原因见错误日志。").arg(failed)
                            : QStringLiteral("\n%1条记录删除失败：").arg(failed) + cause;
  MessageBox(text, QString(), MsgButtons::Ok, failed > 0 ? MsgIcon::Warning : MsgIcon::Information);
}
