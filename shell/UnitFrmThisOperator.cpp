#include "shell/UnitFrmThisOperator.h"

#include "platform/text/Format.h"
#include "platform/ini/IniFile.h"
#include "shell/LocPara.h"
#include "shell/UnitFrmLogin.h"
#include "shell/WriteFailure.h"

#include <QKeyEvent>

#include "platform/cipher/PasswordHash.h"
#include "platform/db/Quote.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "shell/DictionaryList.h"
#include "shell/mdPublic.h"
#include "ui_UnitFrmThisOperator.h"

using namespace mdPublic;

namespace {

// A warning with the single button 是.
void Warn(const QString& text) { MessageDlg(text, MsgDlgType::Warning, MsgButtons::Yes); }

}  // namespace

TfrmThisOperator::TfrmThisOperator(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmThisOperator) {
  ui->setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  EnterAsTabFilter::Install(this);
  // Enter on the focused 确认 presses it, as Enter reaches it from the last field.
  ui->Button1->installEventFilter(this);
  connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  FormCreate();
}

TfrmThisOperator::~TfrmThisOperator() { delete ui; }

void TfrmThisOperator::FormCreate() {
  ui->edtNo->setText(CurOp.CurOpNo);
  ui->edtName->setText(CurOp.CurOpName);
}

bool TfrmThisOperator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->Button1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ui->Button1->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmThisOperator::Button1Click() {
  try {
    if (!VerifyPassword(ui->edtOldPwd->text(), CurOp.CurOpPwd)) {
      Warn(QStringLiteral("原口令输入不正确，当前用户信息不能修改!"));
      ui->edtOldPwd->setFocus();
      return;
    }
    if (Trim(ui->edtName->text()).isEmpty()) {
      Warn(QStringLiteral("用户名称不能为空，请输入!"));
      ui->edtName->setFocus();
      return;
    }
    const QString pwd = Trim(ui->edtPwd->text());
    if (pwd.isEmpty()) {
      Warn(QStringLiteral("用户口令不能为空，请输入!"));
      ui->edtPwd->setFocus();
      return;
    }
    if (pwd != Trim(ui->edtPwdAgain->text())) {
      Warn(QStringLiteral("两次输入口令不一致，请重新输入!"));
      ui->edtPwd->clear();
      ui->edtPwdAgain->clear();
      ui->edtPwd->setFocus();
      return;
    }
    const QString stored = HashPassword(pwd);
    // No hash (no random salt to be had) must never replace a working password.
    if (stored.isEmpty()) {
      WriteErrorLog(nullptr, QStringLiteral("TfrmThisOperator=>Button1Click"),
                    QStringLiteral("口令无法加密（没有可用的随机数），口令没有修改"));
      Warn(NotChangedText() + QStringLiteral("：口令无法加密（系统没有可用的随机数）。"));
      return;
    }
    if (ui->edtNo->text() == UnitFrmLogin::kAdminName) {
      // The built-in account has no Operator row: its password lives in the
      // station's setting, so the change is stored there (an update of the table
      // would change nothing and still report success).
      IniFile ini = LocParaIni();
      if (!ini.WriteString(QStringLiteral("Login"), QStringLiteral("AdminPassword"), stored)) {
        WriteErrorLog(nullptr, QStringLiteral("TfrmThisOperator=>Button1Click"),
                      QStringLiteral("admin 口令没有保存：") + ini.ErrorString());
        Warn(QStringLiteral("用户口令没有修改：\n") + ini.ErrorString());
        return;
      }
    } else {
      const int changed = ExecSQLRowsTold(QStringLiteral("update Operator set OpName =") +
                                              QuotedStr(ui->edtName->text()) + QStringLiteral(",OpPwd = ") +
                                              QuotedStr(stored) + QStringLiteral(" where OpNo=") +
                                              QuotedStr(ui->edtNo->text()),
                                          QStringLiteral("TfrmThisOperator=>Button1Click"), NotChangedText());
      if (changed < 0) return;  // said, with its cause
      if (changed == 0) {
        // The operator was deleted (or renumbered) since logging in: nothing was changed.
        WriteErrorLog(nullptr, QStringLiteral("TfrmThisOperator=>Button1Click"),
                      QStringLiteral("操作员 %1 已不存在，口令没有修改").arg(ui->edtNo->text()));
        Warn(QStringLiteral("用户口令没有修改：操作员%1已不存在（可能已被删除）。").arg(ui->edtNo->text()));
        return;
      }
    }
    CurOp.CurOpPwd = stored;
    AddOperateLog(QStringLiteral("0414"), QString(), QString());
    ShowMessage(QStringLiteral("用户口令修改成功!"));
    accept();
  } catch (const std::exception& e) {
    // Nothing after the update can throw: whatever failed, the password in force is the old one.
    ShowWriteFailure(QStringLiteral("TfrmThisOperator=>Button1Click"), NotChangedText(), e, QString());
  }
}

QString TfrmThisOperator::NotChangedText() { return QStringLiteral("用户口令没有修改"); }
