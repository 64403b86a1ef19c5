// The record on the weighing screen: the vehicle lookup, new and cancel, today's list and
// the record view.

#include "platform/db/Quote.h"
#include "platform/text/Format.h"
#include "platform/ui/MessageBox.h"
#include "shell/StationSettings.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;
using namespace WeighingRecalc;

// --- the weighing's lookup ---

void Tfwczyw::db_biahaoKeyDown(int key) {
  today_.NameRecordsTable();
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const QString vehicle = Trim(ui->db_biahao->currentText());
  if (LookUpWeighing(vehicle, session_->CardOfVehicle(vehicle), LookupSource::VehicleEnter) == WeighingFound::Failed)
    return;
  // The focus leaves the vehicle field here; that exit would only look the same vehicle up
  // again, with the same result.
  if (ui->db_maozhong->isVisible()) {
    enterLookupRunning_ = true;
    ui->db_maozhong->setFocus();
    enterLookupRunning_ = false;
  }
}

void Tfwczyw::db_biahaoExit() {
  today_.NameRecordsTable();
  if (enterLookupRunning_) return;
  const QString vehicle = Trim(ui->db_biahao->currentText());
  LookUpWeighing(vehicle, session_->CardOfVehicle(vehicle), LookupSource::VehicleExit);
}

Tfwczyw::WeighingFound Tfwczyw::LookUpWeighing(const QString& vehicle, const QString& card, LookupSource source) {
  // Leaving an empty vehicle field looks nothing up; the ticket number follows the record
  // on the screen.
  const WeighingSession::LookupResult r =
      session_->LookUp(WeighingSession::LookupKey::OfField(vehicle, card, source == LookupSource::VehicleExit));
  WriteErrorLogLines(r.log);
  if (r.noTicket) {
    // Unattended, nobody answers a box: the card's weighing fails (logged once, the driver
    // told by the cycle) and the lane goes on.
    const bool unattendedCard = source == LookupSource::CardReader &&
                                StationSettings::Current().weighMode == StationSettings::WeighMode::Automatic;
    WriteErrorLog(nullptr, QStringLiteral("Tfwczyw.ShowTicketNo"),
                  unattendedCard ? QStringLiteral("磅单号预留失败，卡号%1的车辆不能过磅：%2").arg(card, r.ticketFailure)
                                 : QStringLiteral("磅单号预留失败，新记录没有磅单号。"));
    if (unattendedCard) {
      session_->FailLookup(WeighingSession::LookupBy::Card);
      return WeighingFound::Failed;
    }
    MessageBox(r.ticketFailure, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
  }
  if (r.found != WeighingFound::Failed) return r.found;
  try {
    std::rethrow_exception(r.error);
  } catch (const DataSetError& e) {
    // A misused dataset is shown as it is; the database was not asked.
    ShowMessage(e.Message());
    WeighingLookupFailed(vehicle, card, source, nullptr);
  } catch (const std::exception& e) {
    WeighingLookupFailed(vehicle, card, source, &e);
  }
  return WeighingFound::Failed;
}

void Tfwczyw::WeighingLookupFailed(const QString& vehicle, const QString& card, LookupSource source,
                                   const std::exception* e) {
  // Nothing is weighed or saved for the vehicle until a lookup succeeds (the session's own
  // lookup has already guarded it; a card's plan lookup has not).
  const bool byCard = source == LookupSource::CardReader;
  session_->FailLookup(byCard ? WeighingSession::LookupBy::Card : WeighingSession::LookupBy::Vehicle);
  if (byCard) {
    const QString label = QStringLiteral("Tfwczyw=>FillFromCardPlan");
    const QString consequence =
        QStringLiteral("卡号%1的称重记录没有查到：查询成功以前不取重量，也不保存。请稍后重新刷卡。").arg(card);
    // Unattended, nobody need be at the screen: the error log says it, no box waits. The
    // operator of an attended station is told as for a vehicle typed.
    if (e && StationSettings::Current().weighMode != StationSettings::WeighMode::Automatic)
      ShowDatabaseReadError(label, e, consequence);
    else
      WriteErrorLog(e, label, consequence);
  } else if (e) {
    ShowDatabaseReadError(QStringLiteral("Tfwczyw=>db_biahaoExit"), e,
                          QStringLiteral("车号%1的称重记录没有查到：查询成功以前不取重量，也不保存。请稍后重新输入车号。").arg(vehicle));
  }
}

QString Tfwczyw::LookupFailedText(bool save) const {
  const bool byCard = session_->LookupFailedBy() == WeighingSession::LookupBy::Card;
  if (save)
    return byCard ? QStringLiteral("刷卡查询没有成功，记录未保存！请重新刷卡，查询成功后再称重保存。")
                  : QStringLiteral("车号查询没有成功，记录未保存！请重新输入车号，查询成功后再称重保存。");
  return byCard ? QStringLiteral("刷卡查询没有成功，不能取重量！请重新刷卡，查询成功后再称重。")
                : QStringLiteral("车号查询没有成功，不能取重量！请重新输入车号，查询成功后再称重。");
}

void Tfwczyw::ShowTicketNo(const QString& vehicle) {
  QString failure;
  ErrorLogLines log;
  try {
    const bool reserved = session_->ShowTicketNo(vehicle, &failure, &log);
    WriteErrorLogLines(log);
    if (reserved) return;
  } catch (const DataSetError& e) {
    ShowMessage(e.Message());
    return;
  }
  WriteErrorLog(nullptr, QStringLiteral("Tfwczyw.ShowTicketNo"), QStringLiteral("磅单号预留失败，新记录没有磅单号。"));
  MessageBox(failure, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
}

// --- new and cancel ---

void Tfwczyw::ToolButton5Click() {
  session_->NewRecord();
  ApplyNewRecordRights();
}

void Tfwczyw::ApplyNewRecordRights() {
  ui->ToolButton6->setVisible(Allowed(QStringLiteral("107")));
  // Right 105 opens the derived weights; gross and tare follow right 101 alone, so that a
  // new record never makes them editable for an operator without it.
  if (Allowed(QStringLiteral("105"))) {
    for (QLineEdit* e : {ui->db_baozhuang, ui->db_lingkou, ui->db_jinzhong, ui->db_jgzl}) e->setReadOnly(false);
  } else {
    for (QLineEdit* e : {ui->db_jinzhong, ui->db_jgzl}) e->setReadOnly(true);
  }
  // A text the last record's recalculation found is said again should the next one hold it.
  recalcProblemSaid_.clear();
  ui->db_biahao->setFocus();
}

// --- today's list ---

void Tfwczyw::ShowTodaysRecords() {
  using Filter = TodayList::Filter;
  today_.Show(ui->rb_one->isChecked() ? Filter::FirstOnly : ui->rb_two2->isChecked() ? Filter::CompleteOnly : Filter::All);
}

// --- record view ---

void Tfwczyw::suiDBGrid2CellClick() {
  Query* list = DM->qryOpenDs;
  const QString ticket = list->Active() && !list->IsEmpty()
                             ? list->FieldByName(QStringLiteral("磅单号")).AsString()
                             : QString();
  try {
    // A row of the list whose record is gone (deleted at another station since the list was
    // read) loads nothing: the screen keeps what it showed, and that is said.
    if (!session_->ViewRecord(ticket) && !Trim(ticket).isEmpty())
      MessageDlg(RecordGoneText(ticket), MsgDlgType::Warning, MsgButtons::Ok);
  } catch (const DataSetError& e) {
    ShowMessage(e.Message());
    return;
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfwczyw=>suiDBGrid2CellClick"), &e,
                          QStringLiteral("磅单号%1的称重记录没有读出。").arg(ticket));
    return;
  }
  pictures_->ShowRecord(ticket);
}

QString Tfwczyw::RecordGoneText(const QString& ticket) {
  return QStringLiteral("磅单号%1的称重记录已不存在（可能已被其他站点或用户删除），没有读出。").arg(ticket);
}
