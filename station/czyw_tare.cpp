// 存皮: the screen's tare stored for its vehicle.
#include <QComboBox>
#include <cmath>
#include <QLineEdit>
#include <QToolButton>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "ui_czyw.h"

using namespace czyw;
using namespace mdPublic;
using namespace WeighingRecalc;

// A vehicle without a stored tare gets one with right 102; a stored one is replaced with right
// 103. The screen is emptied for the next vehicle only once the tare is stored: a denied right
// or a failed write says so and leaves the weighing on the screen.
void Tfwczyw::ToolButton3Click() {
  const QString vehicle = ui->db_biahao->currentText().trimmed();
  if (vehicle.isEmpty()) {
    MessageDlg(QStringLiteral("车号不能为空，请输入!"), MsgDlgType::Warning, MsgButtons::Yes);
    ui->db_biahao->setFocus();
    return;
  }
  const QString typed = ui->db_pizhong->text().trimmed();
  if (typed.isEmpty()) {
    MessageDlg(QStringLiteral("皮重重量不能为空，请输入!"), MsgDlgType::Warning, MsgButtons::Yes);
    ui->db_pizhong->setFocus();
    return;
  }
  // The stored tare becomes the tare of the vehicle's next weighings: a text that is no
  // number ("12,3", "12.3吨") is refused as the save refuses it.
  const QString tare = StoredTareText(typed);
  if (tare.isEmpty()) {
    MessageDlg(QStringLiteral("空车重量“%1”不是有效的数字，皮重没有保存！").arg(typed), MsgDlgType::Warning,
               MsgButtons::Yes);
    ui->db_pizhong->setFocus();
    ui->db_pizhong->selectAll();
    return;
  }
  bool stored = false;
  try {
    Query* q = DM->adqRead;
    if (!OpenQueryOn(q, QStringLiteral("  SELECT *  FROM dict_pz   WHERE  bh=") + QuotedStr(vehicle))) return;
    const bool exists = q->Active() && !q->IsEmpty();
    if (!Allowed(exists ? QStringLiteral("103") : QStringLiteral("102"))) {
      MessageDlg(QStringLiteral("对不起，您没有此项操作的权限！"), MsgDlgType::Warning, MsgButtons::Yes);
      return;
    }
    const QString now = QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Now()));
    stored = ExecSQLStr(exists ? QStringLiteral("update   dict_pz set  pz=") + QuotedStr(tare) +
                                     QStringLiteral(",jlsj=") + now + QStringLiteral("  where bh=") +
                                     QuotedStr(vehicle)
                               : QStringLiteral("insert into  dict_pz(bh,pz,jlsj)  values(") + QuotedStr(vehicle) +
                                     QLatin1Char(',') + QuotedStr(tare) + QLatin1Char(',') + now +
                                     QLatin1Char(')'));
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("Tfwczyw=>ToolButton3Click"), &e, QStringLiteral("皮重没有保存。"));
    return;
  }
  if (!stored) {
    // The reason is in the error log (ExecSQLStr).
    MessageDlg(QStringLiteral("存皮失败！"), MsgDlgType::Error, MsgButtons::Ok);
    return;
  }
  ToolButton5Click();
}
