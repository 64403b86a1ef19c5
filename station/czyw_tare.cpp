// 存皮: the screen's tare stored for its vehicle.

#include "platform/ui/MessageBox.h"
#include "shell/NumberRules.h"
#include "shell/StationSettings.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;

// A vehicle without a stored tare gets one with right 102; a stored one is replaced with right
// 103. The screen is emptied for the next vehicle only once the tare is stored: a denied right
// or a failed write says so and leaves the weighing on the screen.
void Tfwczyw::ToolButton3Click() {
  using Result = WeighingSession::TareResult;
  Result r;
  try {
    r = session_->StoreTare([](const QString& right) { return Allowed(right); });
  } catch (const DataSetError& e) {
    ShowMessage(e.Message());
    return;
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfwczyw=>ToolButton3Click"), &e, QStringLiteral("皮重没有保存。"));
    return;
  }
  WriteErrorLogLines(r.log);
  switch (r.status) {
    case Result::NoVehicle:
      MessageDlg(QStringLiteral("车号不能为空，请输入!"), MsgDlgType::Warning, MsgButtons::Yes);
      ui->db_biahao->setFocus();
      return;
    case Result::NoTare:
      MessageDlg(QStringLiteral("皮重重量不能为空，请输入!"), MsgDlgType::Warning, MsgButtons::Yes);
      ui->db_pizhong->setFocus();
      return;
    case Result::NotANumber:
      MessageDlg(NumberRules::Message(NumberRules::Kind::Weight, QStringLiteral("空车重量"),
                                     StationSettings::Current().WeightDecimalPlaces()) +
                     QStringLiteral("，皮重没有保存！"),
                 MsgDlgType::Warning, MsgButtons::Yes);
      ui->db_pizhong->setFocus();
      ui->db_pizhong->selectAll();
      return;
    case Result::NoRight:
      MessageDlg(QStringLiteral("对不起，您没有此项操作的权限！"), MsgDlgType::Warning, MsgButtons::Yes);
      return;
    case Result::NotStored:
      // The reason is in the error log.
      MessageDlg(QStringLiteral("存皮失败！"), MsgDlgType::Error, MsgButtons::Ok);
      return;
    case Result::Stored:
      ToolButton5Click();
      return;
  }
}
