#include "shell/UnitFrmLogin.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHostAddress>
#include <QKeyEvent>
#include <QNetworkInterface>
#include <QScreen>

#include "platform/cipher/PasswordHash.h"
#include "platform/db/Quote.h"
#include "platform/ui/EnterAsTab.h"
#include "platform/ui/MessageBox.h"
#include "shell/DatabaseRole.h"
#include "shell/LocPara.h"
#include "shell/Rights.h"
#include "shell/mdPublic.h"
#include "ui_UnitFrmLogin.h"

using namespace mdPublic;

namespace UnitFrmLogin {

int WrongPasswordCount = 0;

void ResetGlobals() { WrongPasswordCount = 0; }

namespace {

// The stored AdminPassword, read only from a file that was read whole: with a file that could
// not be read, or a line that could not be decoded (it may be the key or its section header),
// the changed password might not be seen, and the default must not come back in its place.
bool AdminPasswordSetting(QString* stored, QString* problem) {
  const IniSnapshot ini = LocParaIni().Load();
  if (ini.Status() == IniLoadStatus::kUnreadable) {
    *problem = ini.ErrorString();
    return false;
  }
  if (!ini.FullyDecoded()) {
    *problem = QStringLiteral("设置文件 %1 中有不是 GBK 编码的行，无法确认其中的 admin 口令设置。").arg(LocParaPath());
    return false;
  }
  *stored = ini.ReadString(QStringLiteral("Login"), QStringLiteral("AdminPassword"), QString());
  return true;
}

// Compares without an early exit, so the time taken does not tell how much of the text was right.
bool ConstantTimeEquals(const QString& a, const QString& b) {
  const QByteArray x = a.toUtf8();
  const QByteArray y = b.toUtf8();
  unsigned char diff = x.size() == y.size() ? 0 : 1;
  const qsizetype n = qMax(x.size(), y.size());
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char cx = i < x.size() ? static_cast<unsigned char>(x[i]) : 0;
    const unsigned char cy = i < y.size() ? static_cast<unsigned char>(y[i]) : 0;
    diff |= cx ^ cy;
  }
  return diff == 0;
}

}  // namespace

bool AdminPasswordMatches(const QString& typed, QString* problem) {
  QString stored, why;
  if (!AdminPasswordSetting(&stored, &why)) {
    if (problem) *problem = why;
    return false;
  }
  if (problem) problem->clear();
  return stored.isEmpty() ? ConstantTimeEquals(typed, kAdminDefaultPassword) : VerifyPassword(typed, stored);
}

QString AdminPasswordStored() {
  QString stored, why;
  if (!AdminPasswordSetting(&stored, &why)) return QString();
  return stored.isEmpty() ? HashPassword(kAdminDefaultPassword) : stored;
}

QString LoginIPAddress() {
  const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
  for (const QHostAddress& a : addresses)
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
  return QStringLiteral("0.0.0.0");
}

}  // namespace UnitFrmLogin

using namespace UnitFrmLogin;

TFrmLogin::TFrmLogin(QWidget* parent) : QDialog(parent), ui(new Ui::TFrmLogin) {
  ui->setupUi(this);
  // The name list and the password field keep Enter to themselves (see eventFilter).
  ui->edtName->setProperty(kNoEnterAsTab, true);
  ui->edtPass->setProperty(kNoEnterAsTab, true);
  EnterAsTabFilter::Install(this);
  ui->edtName->installEventFilter(this);
  ui->edtPass->installEventFilter(this);

  connect(ui->edtName, &QComboBox::editTextChanged, this, [this] { suitempedtNameChange(); });
  connect(ui->edtName, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this] { suitempedtNameChange(); });
  connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { suitempBitBtn1Click(); });
  connect(ui->BitBtn2, &QPushButton::clicked, this, [this] { suitempBitBtn2Click(); });
  FormCreate();
}

TFrmLogin::~TFrmLogin() { delete ui; }

void TFrmLogin::FormCreate() {
  ui->Label1->setText(QStringLiteral("欢迎使用") + ProductTitle());
  // The status line: what start-up found wrong with the database role, with its remedy.
  ui->statusLabel->setText(StartupRoleWarning());
  ui->statusLabel->setVisible(!StartupRoleWarning().isEmpty());
  ui->edtCode->clear();
  ui->edtName->clear();
  try {
    if (Query* q = SelectInfo(QStringLiteral("select * from Operator  order by OpNo"))) {
      for (q->First(); !q->Eof(); q->Next()) {
        ui->edtCode->addItem(q->FieldByName(QStringLiteral("OpNo")).AsString());
        ui->edtName->addItem(q->FieldByName(QStringLiteral("OpName")).AsString());
      }
    }
  } catch (...) {
    // The lists stay as far as they were filled.
  }
  // Nobody is chosen until a name is typed or picked.
  ui->edtName->setCurrentIndex(-1);
  ui->edtName->setEditText(QString());
  ui->edtCode->setCurrentIndex(-1);
}

void TFrmLogin::FormShow() { ui->edtName->setFocus(); }

void TFrmLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) {
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    FormShow();
  }
}

bool TFrmLogin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->edtName && event->type() == QEvent::FocusOut) {
    // Opening the list or switching to another window does not leave the field; closing
    // the dialog does not either.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    const QWidget* to = QApplication::focusWidget();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible() && to &&
        to->window() == this)
      suitempedtNameExit();
  } else if (event->type() == QEvent::KeyPress && (watched == ui->edtName || watched == ui->edtPass)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter in the password field goes on to 确定; in the name list it does nothing (and
      // must not press a default button of the dialog).
      if (watched == ui->edtPass) ui->BitBtn1->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFrmLogin::suitempedtNameChange() {
  const QString text = ui->edtName->currentText();
  int index = ui->edtName->currentIndex();
  if (index < 0 || ui->edtName->itemText(index) != text)
    index = ui->edtName->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ui->edtCode->setCurrentIndex(index);
}

void TFrmLogin::suitempedtNameExit() {
  if (QApplication::focusWidget() == ui->BitBtn2) return;
  if (ui->edtName->currentText() == kAdminName) {
    CurOp.CurOpNo = kAdminName;
    CurOp.CurOpName = kAdminName;
    CurOp.CurOpPwd = AdminPasswordStored();
    return;
  }
  const QString label = QStringLiteral("TLogIN_FORM.edtCodeExit");
  const QString analysis = QStringLiteral("取操作员信息行异常");
  try {
    Query* q = SelectInfo(QStringLiteral("select * from operator where OpNo = ") +
                          QuotedStr(ui->edtCode->currentText()));
    if (!q) {
      WriteErrorLog(nullptr, label, analysis);
      return;
    }
    if (q->IsEmpty()) {
      MessageBox(QStringLiteral("指定操作员不存在，请重新输入！"), QStringLiteral("提示"), MsgButtons::Ok,
                 MsgIcon::None);
      return;
    }
    const QString no = q->FieldByName(QStringLiteral("OpNo")).AsString();
    const QString name = q->FieldByName(QStringLiteral("OpName")).AsString();
    const QString pwd = q->FieldByName(QStringLiteral("OpPwd")).AsString();
    CurOp.CurOpNo = no;
    CurOp.CurOpName = name;
    CurOp.CurOpPwd = pwd;
  } catch (const std::exception& e) {
    WriteErrorLog(&e, label, analysis);
  }
}

void TFrmLogin::suitempBitBtn1Click() {
  const QString typed = ui->edtPass->text();

  // Nobody chosen yet: a listed name the field was never left with is chosen now; a text
  // that names nobody is said to, and is no wrong password.
  if (CurOp.CurOpNo.isEmpty()) {
    if (ui->edtCode->currentIndex() >= 0) suitempedtNameExit();
    if (CurOp.CurOpNo.isEmpty()) {
      MessageBox(QStringLiteral("没有这个操作员：") + ui->edtName->currentText(), QStringLiteral("提示"),
                 MsgButtons::Ok, MsgIcon::None);
      ui->edtName->setFocus();
      return;
    }
  }

  if (CurOp.CurOpNo == kAdminName) {
    QString problem;
    if (AdminPasswordMatches(typed, &problem)) {
      LoginOK = true;
      CurOp.LoggedIn = true;
      CurOp.CurRights = FixedRightsList();
    } else if (!problem.isEmpty()) {
      WriteErrorLog(nullptr, QStringLiteral("TLogIN_FORM.BitBtn1Click"), QStringLiteral("admin 不能登录：") + problem);
      MessageBox(QStringLiteral("内置账户 admin 的口令设置无法读取，不能登录：\n") + problem, QStringLiteral("提示"),
                 MsgButtons::Ok, MsgIcon::Warning);
      LoginOK = false;
    } else {
      MessageBox(QStringLiteral("操作员口令输入错误！"), QStringLiteral("提示"), MsgButtons::Ok,
                 MsgIcon::None);
      LoginOK = false;
    }
    FinishCheck();
    return;
  }

  if (!VerifyPassword(typed, CurOp.CurOpPwd)) {
    ++WrongPasswordCount;
    if (WrongPasswordCount >= 3) {
      if (CurOp.LoginMode != QStringLiteral("2")) ShowMessage(QStringLiteral("口令输入错误且已经超过3次，系统关闭！"));
      MessageBox(QStringLiteral("操作员口令输入错误！"), QStringLiteral("提示"), MsgButtons::Ok,
                 MsgIcon::None);
      LoginOK = false;
      FinishCheck();
    } else {
      MessageBox(QStringLiteral("操作员口令输入错误，请重新输入！"), QStringLiteral("提示"), MsgButtons::Ok,
                 MsgIcon::None);
      ui->edtPass->setFocus();
    }
    return;
  }

  if (CurOp.CurOpNo == QStringLiteral("0000")) {
    CurOp.CurRights = FixedRightsList();
  } else {
    CurOp.CurRights.clear();
    Query* q = SelectInfo(QStringLiteral("Select * from t_meun_t  where 允许='√' and 操作员代码=") +
                          QuotedStr(CurOp.CurOpNo) + QStringLiteral(" order by  序号"));
    // A failed read has been logged; nobody is logged in.
    if (!q) return;
    if (q->IsEmpty()) {
      ShowMessage(QStringLiteral("该用户在本系统中不具备操作权限！"));
      return;
    }
    QString rights;
    for (q->First(); !q->Eof(); q->Next())
      rights += QLatin1Char(',') + q->FieldByName(QStringLiteral("代码")).AsString();
    CurOp.CurRights = rights;
  }
  LoginOK = true;
  CurOp.LoggedIn = true;
  AddOperateLog(QStringLiteral("0401"), QStringLiteral("登陆IP：") + LoginIPAddress(), QString());
  FinishCheck();
}

void TFrmLogin::suitempBitBtn2Click() { reject(); }

void TFrmLogin::FinishCheck() {
  emit loginChecked(LoginOK);
  done(LoginOK ? QDialog::Accepted : QDialog::Rejected);
}
