// Printing and previewing the weighing ticket of the record last saved or picked.
#include <utility>

#include "platform/report/Report.h"
#include "platform/report/ReportRender.h"
#include "platform/ui/MessageBox.h"
#include "shell/Rights.h"
#include "shell/StationSettings.h"
#include "shell/TicketTemplate.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

bool Tfwczyw::LoadTicketTemplate(Report& report, bool forDesign) {
  // The unattended cycle logs what a box would say (SaveMessageBox).
  return ::LoadTicketTemplate(report, StationSettings::Current().ticketTemplatePath, this, forDesign, [this](const QString& text) {
    SaveMessageBox(text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning);
  });
}

// 打印: save, then print the saved record's ticket. A save that stored nothing prints
// nothing, so a refused or failed save never prints the previous vehicle's ticket.
void Tfwczyw::ToolButton9Click() {
  const bool unattended = std::exchange(unattendedClick_, false);
  RunSaveCommand(SaveKind::Print, unattended, std::exchange(unattendedThen_, {}), std::exchange(unattendedTaken_, {}));
}

void Tfwczyw::PrintTicket(const SaveOutcome& saved) {
  if (!PrintsTicket(saved.complete)) return;
  session_->SetCurTicketNo(saved.ticket);
  // The cameras' wait may have let a preview or a pick in today's list open another ticket.
  OpenTicketReport(&today_.Query(), saved.ticket);
  Report report;
  if (!LoadTicketTemplate(report)) return;
  PrepareTicket(report);
  if (unattended_) {
    // Nobody is there to answer a question: a ticket that cannot be printed is logged and
    // the cycle goes on.
    QString error;
    if (PrintReport(report, &error) != PrintOutcome::Printed)
      WriteErrorLog(nullptr, QStringLiteral("Tfwczyw=>ToolButton9Click"),
                    QStringLiteral("无人值守称重：磅单%1未打印：").arg(saved.ticket) + error);
    return;
  }
  if (StationSettings::Current().askPrint &&
      MessageBox(QStringLiteral("磅单！\r是否打印磅单?"), QStringLiteral("信息提示"), MsgButtons::OkCancel,
                 MsgIcon::Question, 0, this) != IDOK)
    return;
  PrintOrOfferPdf(report, this);
}

// 预览: the ticket of the record last saved or picked in today's list.
void Tfwczyw::ToolButton15Click() {
  session_->SetCurTicketNo(session_->LastTicketNo());
  OpenTicketReport(&today_.Query(), session_->CurTicketNo());
  if (!DM->adqreport->Active() || DM->adqreport->Eof()) {
    MessageBox(QStringLiteral("请先录入并保存磅单！或从下面的数据窗口中选一条记录。"), QStringLiteral("提示"), MsgButtons::Ok,
               MsgIcon::Information, 0, this);
    return;
  }
  Report report;
  if (!LoadTicketTemplate(report)) return;
  PrepareTicket(report);
  report.ShowReport(this);
}

// 磅单设置 (right 109): the ticket template in the designer, over the record's columns
// without a row (no ticket is numbered "0o"). Without the right nothing happens.
void Tfwczyw::ToolButton19Click() {
  if (!HasFunctionRight(QStringLiteral("109"))) return;
  OpenTicketReport(&today_.Query(), QStringLiteral("0o"));
  Report report;
  if (!LoadTicketTemplate(report, /*forDesign=*/true)) return;
  PrepareTicket(report);
  report.DesignReport(this);
}
