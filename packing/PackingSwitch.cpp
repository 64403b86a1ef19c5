/*
 * Mirrors the InforCode switches in check boxes. ShowSwitch only reads and displays. WriteSwitch
 * stores the box's state after a click, and puts the box back when no row was stored.
 */
#include "packing/PackingSwitch.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "platform/db/Quote.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

void ShowSwitch(const QString& code, QCheckBox* box) {
  try {
    bool found = false;
    const QString value =
        ReadFirstValue(DM->adqRead, QStringLiteral("select Infor from InforCode where code=") + QuotedStr(code), &found);
    if (!found) return;
    // Only the exact text "1" is on: "3", " 1" or an empty value all show unchecked and 暂停.
    const bool on = value == QStringLiteral("1");
    box->setChecked(on);
    box->setText(on ? QStringLiteral("启用") : QStringLiteral("暂停"));
  } catch (const std::exception& e) {
    ShowDatabaseReadError(QStringLiteral("ShowSwitch ") + code, &e, QStringLiteral("开关显示的不是保存的值。"));
  }
}

bool WriteSwitch(const QString& code, QCheckBox* box) {
  const bool on = box->isChecked();
  box->setText(on ? QStringLiteral("启用") : QStringLiteral("暂停"));
  const QString failed = SwitchNotSavedText(code);
  // The caption changes before the write, so a failed write has to undo the caption as well as the
  // check.
  const int rows = ExecSQLRowsTold(QStringLiteral("update inforCode set infor=") +
                                       QuotedStr(on ? QStringLiteral("1") : QStringLiteral("2")) +
                                       QStringLiteral(" where code=") + QuotedStr(code),
                                   QStringLiteral("WriteSwitch ") + code, failed);
  // Zero rows means no InforCode row has this code; it is logged and said here. A negative count
  // skips this message and goes straight to the revert below.
  if (rows == 0) {
    WriteErrorLog(nullptr, QStringLiteral("WriteSwitch ") + code, QStringLiteral("设置表中没有这一行，开关没有保存"));
    MessageDlg(failed + QStringLiteral("：设置表（InforCode）中没有%1这一行。").arg(code), MsgDlgType::Warning,
               MsgButtons::Ok);
  }
  if (rows > 0) return true;
  // The box goes back to what it showed: a switch that was not stored must not look switched.
  const QSignalBlocker still(box);
  box->setChecked(!on);
  box->setText(!on ? QStringLiteral("启用") : QStringLiteral("暂停"));
  return false;
}

QString SwitchNotSavedText(const QString& code) { return QStringLiteral("开关%1没有保存").arg(code); }
