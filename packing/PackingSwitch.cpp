#include "packing/PackingSwitch.h"

#include <QCheckBox>

#include "platform/db/Quote.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

void ShowSwitch(const QString& code, QCheckBox* box) {
  try {
    bool found = false;
    const QString value =
        ReadFirstValue(DM->adqRead, QStringLiteral("select Infor from InforCode where code=") + QuotedStr(code), &found);
    if (!found) return;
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
  try {
    ExecQueryOn(DM->adqedit, QStringLiteral("update inforCode set infor=") +
                                 QuotedStr(on ? QStringLiteral("1") : QStringLiteral("2")) +
                                 QStringLiteral(" where code=") + QuotedStr(code));
    return true;
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("WriteSwitch ") + code, QStringLiteral("开关没有保存"));
    MessageDlg(QStringLiteral("保存失败！"), MsgDlgType::Warning, MsgButtons::Yes);
    return false;
  }
}
