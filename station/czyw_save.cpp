// The weighing screen's command layer: 保存 and 打印 one at a time (the unattended cycle's
// clicks among them), the save's results shown, and 删除 of the records chosen in today's list.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

namespace {

const QString kSaveLabel = QStringLiteral("Tfwczyw=>ToolButton8Click");
const QString kDeleteLabel = QStringLiteral("Tfwczyw=>ToolButton6Click");

// A click run from code: the button's handler runs to its end, whatever the button's
// state on the screen.
void RunClick(QAbstractButton* button) { emit button->clicked(false); }

using SaveEnd = UnattendedCycle::SaveEnd;

// A save the database refused: tried again only when it may succeed later (a lock held
// elsewhere, the connection lost, the server short of time or resources).
SaveEnd SaveEndOf(const std::exception& e, const QString& why) {
  if (const auto* db = dynamic_cast<const DbError*>(&e)) {
    switch (db->Failure()) {
      case DbFailure::Locked:
      case DbFailure::Disconnected:
      case DbFailure::TimedOut:
      case DbFailure::Resources:
        return {SaveEnd::Failed, why};
      default:
        break;
    }
  }
  return {SaveEnd::Refused, why};
}

}  // namespace

// 保存.
void Tfwczyw::ToolButton8Click() {
  const bool unattended = std::exchange(unattendedClick_, false);
  RunSaveCommand(SaveKind::Save, unattended, std::exchange(unattendedThen_, {}), std::exchange(unattendedTaken_, {}));
}

void Tfwczyw::RunSaveCommand(SaveKind kind, bool unattended, SaveEnded then, TakenWeighing taken) {
  if (saveBusy_) {
    // A second click (a double click, a click during the cameras' wait) adds nothing to the
    // save under way; the unattended cycle's weighing is one of its own and waits its turn.
    if (unattended) saveQueue_.append([this, kind, then, taken] { RunSaveCommand(kind, true, then, taken); });
    return;
  }
  saveBusy_ = true;
  unattended_ = unattended;
  savingTaken_ = unattended ? taken : nullptr;
  SaveOutcome saved;
  try {
    saved = SaveRecord();
  } catch (const std::exception& e) {
    if (!unattended) {
      EndSave();
      throw;
    }
    // Nobody is there to see it: the cycle hears how the save ended and logs it, with the
    // error's message.
    saved.stored = LastSaveStored;
    saved.end = LastSaveStored ? SaveEnd{SaveEnd::Stored, QString()} : SaveEndOf(e, CauseText(e));
    if (!LastSaveStored) saved.end.detail = ExceptionMessage(e);
  } catch (...) {
    EndSave();
    throw;
  }
  auto finish = [this, kind, saved, then, unattended] {
    try {
      if (kind == SaveKind::Print && saved.stored) PrintTicket(saved);
    } catch (const std::exception& e) {
      if (!unattended) {
        EndSave();
        throw;
      }
      // The record is stored: the vehicle goes on without its ticket.
      WriteErrorLog(&e, QStringLiteral("Tfwczyw=>ToolButton9Click"),
                    QStringLiteral("无人值守称重：磅单%1未打印").arg(saved.ticket));
    } catch (...) {
      EndSave();
      throw;
    }
    EndSave();
    if (then) then(saved.end);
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
  savingTaken_.reset();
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

Tfwczyw::SaveOutcome Tfwczyw::SaveRecord() {
  today_.NameRecordsTable();
  LastSaveStored = false;
  DM->adqreport->Close();
  WeighingSession::SaveResult r;
  try {
    const auto inPosition = [this](WeighingSession::Side side) { return unattendedCycle_->InPosition(side); };
    // The cycle's pass writes what it took, within its time limit; the operator's 保存 what
    // the screen shows.
    if (savingTaken_) {
      struct Deadline {
        Connection* c;
        ~Deadline() { c->SetWorkDeadline(std::nullopt); }
      } deadline{DM->mainConnect};
      DM->mainConnect->SetWorkDeadline(std::chrono::steady_clock::now() +
                                       std::chrono::milliseconds(UnattendedCycle::kSaveLimitMs));
      r = session_->SaveTaken(DM->mainConnect, *savingTaken_, inPosition);
    } else {
      r = session_->Save(DM->mainConnect, inPosition);
    }
  } catch (const DataSetError& e) {
    // Unattended, nobody is there to read a box: the cycle logs the end.
    if (!unattended_) ShowMessage(e.Message());
    SaveOutcome refused;
    refused.end = {SaveEnd::Refused, e.Message()};
    return refused;
  }
  WriteErrorLogLines(r.log);
  const QString& ticket = r.ticket;
  // A refusal: the box; unattended, the end the cycle logs (one entry for the refusal, with
  // the text of the box). The cycle tries again only what may succeed later.
  auto refuse = [this](const QString& text, MsgDlgType type = MsgDlgType::Warning, MsgButtons buttons = MsgButtons::Yes,
                       SaveEnd::Kind kind = SaveEnd::Refused) {
    if (!unattended_) MessageDlg(text, type, buttons);
    SaveOutcome refused;
    refused.end = {kind, text};
    return refused;
  };
  // What the log keeps beside the box: written here for the operator's save; unattended, it
  // goes with the end into the cycle's entry.
  auto logLine = [this](SaveOutcome refused, const QString& line) {
    if (unattended_)
      refused.end.detail = line;
    else
      WriteErrorLog(nullptr, kSaveLabel, line);
    return refused;
  };
  using Result = WeighingSession::SaveResult;
  switch (r.status) {
    case Result::NotInPosition: {
      // The vehicle may yet stand in position: said nowhere, tried again.
      SaveOutcome waiting;
      waiting.end = {SaveEnd::Failed, QStringLiteral("车辆没有停到位")};
      return waiting;
    }
    case Result::LookupFailed:
      return refuse(LookupFailedText(true));
    case Result::NotANumber:
      return refuse(r.what + QStringLiteral("，记录未保存！"));
    case Result::NoTicket:
      return refuse(QStringLiteral("没有磅单号，记录未保存！请重新输入车号取号后再保存。"));
    case Result::TicketTaken:
      ui->db_by10->setText(r.newTicket);
      if (r.newTicket.isEmpty())
        return logLine(refuse(QStringLiteral("磅单号%1已被使用，记录未保存！").arg(ticket) + r.ticketFailure),
                       QStringLiteral("磅单号 %1 已被其他记录使用，新磅单号没有取到").arg(ticket));
      // With its new number the next save stores the record.
      return logLine(refuse(QStringLiteral("磅单号%1已被使用，已改用新磅单号%2，记录未保存，请再次保存。").arg(ticket, r.newTicket),
                            MsgDlgType::Warning, MsgButtons::Yes, SaveEnd::Failed),
                     QStringLiteral("磅单号 %1 已被其他记录使用，改用 %2").arg(ticket, r.newTicket));
    case Result::RecordGone: {
      SaveOutcome gone = refuse(QStringLiteral("保存失败：磅单号%1的称重记录已不存在（可能已被删除）。").arg(ticket));
      return r.held ? gone : logLine(gone, QStringLiteral("磅单号 %1 的称重记录已不存在，未保存").arg(ticket));
    }
    case Result::CompletedElsewhere:
      return logLine(
          refuse(QStringLiteral("保存失败：磅单号%1的称重记录已被其他磅房完成二次称重，本次称重未保存。请核对后取消本次称重。").arg(ticket)),
          QStringLiteral("磅单号 %1 的称重记录已被其他磅房完成，本次称重未保存").arg(ticket));
    case Result::Changed:
      return logLine(refuse(RecordGuard::ChangedText()),
                     QStringLiteral("磅单号 %1 的称重记录已被其他磅房或用户修改，本次称重未保存").arg(ticket));
    case Result::DatabaseFailure:
      try {
        std::rethrow_exception(r.error);
      } catch (const std::exception& e) {
        const QString line = QStringLiteral("称重记录（磅单号 %1）保存失败：").arg(ticket) + r.statement;
        // Unattended, the cycle's entry of the end carries the statement and the error.
        const bool logged = !unattended_ && WriteErrorLog(&e, kSaveLabel, line);
        // The cause is said here: on a full disk or a read-only file the error log stays empty.
        const QString cause = FailureCauseText(e, logged);
        SaveOutcome failed = refuse(
            cause.isEmpty() ? QStringLiteral("保存失败！称重数据仍在屏幕上，磅单号不变；请检查数据库后再次保存（原因见错误日志）。")
                            : QStringLiteral("保存失败！称重数据仍在屏幕上，磅单号不变；请排除以下原因后再次保存：\n") + cause,
            MsgDlgType::Error, MsgButtons::Ok);
        failed.end = SaveEndOf(e, cause.isEmpty() ? QStringLiteral("数据库保存失败") : cause);
        // Without the database's answer the record may be in the table: looked up first.
        if (r.unknown) failed.end.kind = SaveEnd::Unknown;
        // The error's own words, unless the cause above is already them.
        if (unattended_)
          failed.end.detail = cause == MaskSecrets(ExceptionMessage(e)) ? line : line + QStringLiteral("；") + ExceptionMessage(e);
        return failed;
      }
      return {};
    case Result::Unchanged:
      LastSaveStored = true;
      OpenTicketReport(&today_.Query(), ticket);
      return {true, r.complete, false, ticket, {SaveEnd::Stored, QString()}};
    case Result::Stored:
      break;
  }
  LastSaveStored = true;
  SaveOutcome saved{true, r.complete,
                    PicturePanels::Capture(session_->LastTicketNo(), WeighingSession::PassText(session_->WeighingNo())),
                    ticket, {SaveEnd::Stored, QString()}};
  saved.end.found = r.found;
  // Unattended, the cycle's line says it.
  if (r.found && !unattended_)
    WriteErrorLog(nullptr, kSaveLabel,
                  QStringLiteral("称重记录（磅单号 %1）上次保存时数据库的答复丢失，这次查到它已经保存，没有再次保存").arg(ticket) +
                      (r.unsavedEdit ? QStringLiteral("；之后在屏幕上的修改没有保存，仍留在屏幕上") : QString()));
  // The operator changed the entries after the answer was lost: the record stored is the
  // earlier one, and nothing may pass for saved that was not.
  if (r.unsavedEdit)
    SaveMessageBox(QStringLiteral("磅单号 %1 的称重记录在上次保存时已经存入数据库（当时没有收到数据库的答复）。"
                                  "之后在屏幕上所做的修改没有保存，仍留在屏幕上；请核对后再点“保存”，修改将写入这张磅单。")
                       .arg(ticket),
                   QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);

  // The session is ready for the next vehicle; the screen follows.
  // The saved record is the one a ticket print shows.
  OpenTicketReport(&today_.Query(), ticket);
  today_.ShowToday();
  ApplyNewRecordRights();
  const QColor highlight = QApplication::palette().color(QPalette::HighlightedText);
  ui->Image4->FillEllipse(1, 1, 15, 15, highlight);
  ui->Image5->FillEllipse(1, 1, 15, 15, highlight);
  try {
    LoadEntryCombos();
  } catch (const std::exception& e) {
    // The record is stored; only the lists of the next entries are short.
    WriteErrorLog(&e, QStringLiteral("Tfwczyw=>LoadEntryCombos"), QString());
  }
  return saved;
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

  const WeighingSession::DeletedRecords done = session_->DeleteRecords(DM->mainConnect, records, any);
  const QStringList& deleted = done.deleted;
  int failed = 0;
  QString cause;  // of a failure, for the screen
  for (const WeighingRecordDeletion& d : done.done) {
    switch (d.outcome) {
      case WeighingRecordDeletion::Outcome::Deleted:
        AddOperateLog(QStringLiteral("0402"), QStringLiteral("删除："), d.ticket);
        break;
      case WeighingRecordDeletion::Outcome::Gone:
      case WeighingRecordDeletion::Outcome::Complete:
        break;  // not a record the operator may delete (any more): nothing to say
      case WeighingRecordDeletion::Outcome::Changed:
        cause = RecordGuard::ChangedText();
        ++failed;
        break;
      case WeighingRecordDeletion::Outcome::Failed:
        cause = FailureCauseText(*d.error, WriteErrorLog(&*d.error, kDeleteLabel, QStringLiteral("称重记录删除失败：") + d.statement));
        ++failed;
        break;
    }
  }

  today_.ShowToday();
  // The record on the screen went with them (the session cleared it): the rights of a new
  // record and no pictures.
  if (done.screenRecordDeleted) {
    ApplyNewRecordRights();
    pictures_->Clear();
  }

  QString text = deleted.isEmpty()
                     ? QStringLiteral("没有符合条件的记录，未删除任何记录。")
                     : QStringLiteral("已删除%1条称重记录（磅单号：%2）。").arg(deleted.size()).arg(deleted.join(QStringLiteral("、")));
  if (failed > 0)
    text += cause.isEmpty() ? QStringLiteral("\n%1条记录删除失败，原因见错误日志。").arg(failed)
                            : QStringLiteral("\n%1条记录删除失败：").arg(failed) + cause;
  MessageBox(text, QString(), MsgButtons::Ok, failed > 0 ? MsgIcon::Warning : MsgIcon::Information);
}

void Tfwczyw::ClickUnattended(QAbstractButton* button, TakenWeighing taken, SaveEnded then) {
  // What follows the save runs after the click has ended (every handler of the click has
  // seen the record saved and nothing after it), or once the save has ended when it waits.
  // The end travels with this click: a save queued behind it, or ending before it, has its
  // own.
  struct State {
    bool clicking = true;
    std::optional<SaveEnd> end;
  };
  auto state = std::make_shared<State>();
  unattendedClick_ = true;
  unattendedTaken_ = std::move(taken);
  unattendedThen_ = [state, then](const SaveEnd& end) {
    if (state->clicking)
      state->end = end;
    else if (then)
      then(end);
  };
  RunClick(button);
  state->clicking = false;
  // A click that reached no save (the button bound to nothing) leaves nothing behind.
  if (unattendedClick_) {
    unattendedClick_ = false;
    unattendedThen_ = {};
    unattendedTaken_.reset();
    state->end = SaveEnd{SaveEnd::Refused, QStringLiteral("保存命令没有执行")};
  }
  if (state->end && then) then(*state->end);
}
