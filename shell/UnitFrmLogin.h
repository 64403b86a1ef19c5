#pragma once
// The login dialog: picks an operator from the Operator table (or the built-in account
// "admin"), checks the password, builds the menu rights string and fills the logged-in
// state of mdPublic. The main window runs it at start-up and for a re-login and acts on
// loginChecked; the dialog itself knows no main window.
#include <QDialog>
#include <QString>

namespace Ui {
class TFrmLogin;
}

namespace UnitFrmLogin {
// Wrong passwords of operators from the table in this run of the program. Never reset by a
// login, so the limit of three counts across re-logins.
extern int WrongPasswordCount;
// Back to the start of a run (tests).
void ResetGlobals();

// The built-in account: its number and name. It has no Operator row; its password lives in
// LocPara.ini [Login] AdminPassword as a HashPassword() hash. While that key is missing or
// empty the built-in default kAdminDefaultPassword is in force, so a new station can be
// logged into before anyone has set a password — but only in a file that was read whole:
// while LocPara.ini exists and cannot be read, or holds a line that is not GBK, the account
// cannot log in at all.
inline const QString kAdminName = QStringLiteral("admin");
inline const QString kAdminDefaultPassword = QStringLiteral("Quilt");
// Whether typed is the built-in account's password, exactly as typed. False with *problem
// (Chinese, naming the file) when the setting cannot be read; *problem is empty otherwise.
bool AdminPasswordMatches(const QString& typed, QString* problem = nullptr);
// The built-in account's password in stored form: the setting, or a fresh hash of the
// default; empty (verifies nothing) when the setting cannot be read.
QString AdminPasswordStored();

// The machine's address for the login's operation-log row: the first IPv4 address of an
// interface that is up and not the loopback; "0.0.0.0" when there is none.
QString LoginIPAddress();
}  // namespace UnitFrmLogin

class TFrmLogin : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmLogin(QWidget* parent = nullptr);
  ~TFrmLogin() override;

  // True after a successful check; the main window reads it after the first login.
  bool LoginOK = false;

  // Welcome line and the two parallel operator lists (names shown, numbers hidden).
  void FormCreate();
  // Focus to the name list.
  void FormShow();
  // The hidden number list follows the entry of the name list that matches its text.
  void suitempedtNameChange();
  // Leaving the name list chooses the operator (built-in account, or the table row).
  void suitempedtNameExit();
  // 确定: checks the password and, on success, logs the operator in.
  void suitempBitBtn1Click();
  // 退出: closes the dialog.
  void suitempBitBtn2Click();

 signals:
  // Emitted whenever the check of 确定 closes the dialog (a successful login, or the end of
  // the tries): loggedIn tells which. The main window applies the rights and, after a login,
  // shows the operator.
  void loginChecked(bool loggedIn);

 public:
  Ui::TFrmLogin* ui;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Reports the check (loginChecked) and closes the dialog.
  void FinishCheck();
};
