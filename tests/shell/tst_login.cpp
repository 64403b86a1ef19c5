// The login dialog and the rights tests: choosing the operator, the built-in account and its
// password setting, the rights string, the wrong-password limit across re-logins, the login's
// operation-log row, the function-right and menu-right tests.
#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <sys/stat.h>

#include "platform/cipher/PasswordHash.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "platform/ui/ModalHost.h"
#include "shell/LocPara.h"
#include "shell/Rights.h"
#include "shell/UnitFrmLogin.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {

// The message texts the dialog shows, compared with the boxes the fixture records.
const QString kWrong = QStringLiteral("操作员口令输入错误！");
// The retry text comes with a wrong password while the dialog stays open. kWrong is used for the
// built-in account and when a wrong password closes the dialog.
const QString kWrongRetry = QStringLiteral("操作员口令输入错误，请重新输入！");
// Shown, before kWrong, only on a first login once the wrong-password count reaches the limit.
const QString kLimit = QStringLiteral("口令输入错误且已经超过3次，系统关闭！");
const QString kNoRights = QStringLiteral("该用户在本系统中不具备操作权限！");
const QString kNotFound = QStringLiteral("指定操作员不存在，请重新输入！");

// Operators and rights rows of a case. One hash iteration keeps the tests quick; the stored
// form carries its count, so verification is the same.
void AddOperator(TestFixture& fx, const QString& no, const QString& name, const QString& password) {
  // The password is stored hashed with one iteration, and every value goes through QuotedStr.
  fx.Exec(QStringLiteral("insert into Operator (OpNo, OpName, OpPwd, CreateTime) values (") + QuotedStr(no) +
          ", " + QuotedStr(name) + ", " + QuotedStr(HashPassword(password, 1)) + ", '2026-01-01')");
}

// The table name is joined into the statement unquoted, so only the fixed names t_meun_t (menu
// rights) and t_meun_gn_t (function rights) are passed.
void AddRight(TestFixture& fx, const QString& table, const QString& opNo, const QString& code,
              const QString& allowed) {
  fx.Exec(QStringLiteral("insert into ") + table + QStringLiteral(" (允许, 代码, 操作员代码) values (") +
          QuotedStr(allowed) + ", " + QuotedStr(code) + ", " + QuotedStr(opNo) + ")");
}

// The dialog's controls by their names.
template <typename T>
T* Child(QObject* form, const char* name) {
  // Finds the control by object name. Q_ASSERT only checks in debug builds; otherwise a missing
  // name gives nullptr.
  T* w = form->findChild<T*>(QLatin1String(name));
  Q_ASSERT(w);
  return w;
}

// Looks the controls up again each time it is built and owns none of them, so short-lived
// instances are used freely.
struct LoginUi {
  explicit LoginUi(QObject* d)
      : Label1(Child<QLabel>(d, "Label1")),
        edtName(Child<QComboBox>(d, "edtName")),
        edtCode(Child<QComboBox>(d, "edtCode")),
        edtPass(Child<QLineEdit>(d, "edtPass")),
        BitBtn1(Child<QPushButton>(d, "BitBtn1")),
        BitBtn2(Child<QPushButton>(d, "BitBtn2")) {}
  QLabel* Label1;
  QComboBox* edtName;
  QComboBox* edtCode;
  QLineEdit* edtPass;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
};

void ChooseName(TFrmLogin& d, const QString& name) {
  // Sets the text and then calls the field's exit handler directly, as leaving the field would;
  // that handler is what sets CurOp.
  LoginUi(&d).edtName->setEditText(name);
  d.suitempedtNameExit();
}

void TryPassword(TFrmLogin& d, const QString& password) {
  LoginUi(&d).edtPass->setText(password);
  // Calls the 确定 handler directly, so no key or focus handling is involved.
  d.suitempBitBtn1Click();
}

}  // namespace

class TstLogin : public QObject {
  Q_OBJECT

 private slots:
  // Tells the fixture that these two tests run without a database; they only check the rights
  // string.
  void initTestCase() { fx.FunctionsWithoutDatabase({"menuRightAllowed", "fixedListAllowsEveryTestedMenu"}); }
  void init() {
    if (!fx.Init()) return;
    // Module state such as WrongPasswordCount outlives each dialog, as wrongPasswordLimit shows,
    // so it is reset before every test.
    UnitFrmLogin::ResetGlobals();
    // The station number appears as SoftNo in the login's log row, and the version in Label1's
    // text.
    ThisStation.ThisSoftNo = QStringLiteral("1");
    ThisStation.VersionNo = QStringLiteral("v4.05");
  }
  void cleanup() {
    // Drops the modal hooks set by the key tests.
    ResetModalHost();
    fx.Cleanup();
  }

  void formCreateFillsParallelLists();
  void nameListDrivesNumberList_data();
  void nameListDrivesNumberList();

  void builtInAccount_data();
  void builtInAccount();
  void nameLikeAdminIsLookedUp();
  void builtInAccountRefusedWhenSettingUnread_data();
  void builtInAccountRefusedWhenSettingUnread();

  void rightsString_data();
  void rightsString();
  void noAllowedMenuRowStaysLoggedOut();
  void loginWritesOperateLog();

  void wrongPasswordLimit_data();
  void wrongPasswordLimit();
  void nameNotFoundKeepsPreviousOperator();
  void unknownOperatorIsNoWrongPassword();
  void operatorReadFailureIsLogged();

  void keysAndFocus();
  void enterLogsInThroughTheWindow();

  void hasFunctionRight_data();
  void hasFunctionRight();
  void menuRightAllowed_data();
  void menuRightAllowed();
  void fixedListAllowsEveryTestedMenu();

 private:
  int LogRows() { return fx.Scalar(QStringLiteral("select count(*) from OperateLog")).toInt(); }
  TestFixture fx;
};

// --- choosing the operator --------------------------------------------------

void TstLogin::formCreateFillsParallelLists() {
  // Operators are inserted in reverse number order. The lists come out ordered by number, with the
  // built-in 0000 entry first, and index i of one list matches index i of the other.
  AddOperator(fx, QStringLiteral("0002"), QStringLiteral("李四"), QStringLiteral("x"));
  AddOperator(fx, QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("x"));
  TFrmLogin d;
  const LoginUi ui(&d);
  QCOMPARE(ui.Label1->text(), QStringLiteral("欢迎使用Morvane v4.05"));
  QCOMPARE(d.windowTitle(), QStringLiteral("用戶登陸"));
  const QStringList names{QStringLiteral("系统管理员"), QStringLiteral("张三"), QStringLiteral("李四")};
  const QStringList numbers{QStringLiteral("0000"), QStringLiteral("0001"), QStringLiteral("0002")};
  QStringList shownNames, shownNumbers;
  for (int i = 0; i < ui.edtName->count(); ++i) shownNames << ui.edtName->itemText(i);
  for (int i = 0; i < ui.edtCode->count(); ++i) shownNumbers << ui.edtCode->itemText(i);
  QCOMPARE(shownNames, names);
  QCOMPARE(shownNumbers, numbers);
  // Nobody is chosen before a name is typed or picked.
  QCOMPARE(ui.edtName->currentText(), QString());
  QCOMPARE(ui.edtCode->currentIndex(), -1);
  // The number list is hidden; it only follows the name list.
  QVERIFY(ui.edtCode->isHidden());
  QCOMPARE(ui.edtPass->echoMode(), QLineEdit::Password);
  // At most 8 characters can be typed, as keysAndFocus shows.
  QCOMPARE(ui.edtPass->maxLength(), 8);
  QVERIFY(!d.LoginOK);
}

void TstLogin::nameListDrivesNumberList_data() {
  // Index 0 is the 0000 entry, so "#2" picks 0002 and "#3" picks the second 李四 row, 0003.
  QTest::addColumn<QString>("typed");  // typed text, or "#n" to pick entry n
  QTest::addColumn<QString>("number");
  QTest::newRow("typed name") << "张三"
                              << "0001";
  QTest::newRow("picked entry") << "#2"
                                << "0002";
  QTest::newRow("second of two equal names picked") << "#3"
                                                    << "0003";
  // A typed name takes its first match, 0002, even though 0003 has the same name.
  QTest::newRow("typed equal name takes the first") << "李四"
                                                    << "0002";
  // Matching is on the whole name and is case sensitive: a partial name or "Wang" against "WANG"
  // gives no number.
  QTest::newRow("no match") << "张"
                            << "";
  QTest::newRow("other letter case") << "Wang"
                                     << "";
}

void TstLogin::nameListDrivesNumberList() {
  QFETCH(QString, typed);
  QFETCH(QString, number);
  AddOperator(fx, QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("x"));
  AddOperator(fx, QStringLiteral("0002"), QStringLiteral("李四"), QStringLiteral("x"));
  AddOperator(fx, QStringLiteral("0003"), QStringLiteral("李四"), QStringLiteral("x"));
  AddOperator(fx, QStringLiteral("0004"), QStringLiteral("WANG"), QStringLiteral("x"));
  TFrmLogin d;
  const LoginUi ui(&d);
  // The exit handler is not called, so the number list follows the name list only by the change of
  // text or index.
  if (typed.startsWith(QLatin1Char('#')))
    ui.edtName->setCurrentIndex(typed.mid(1).toInt());
  else
    ui.edtName->setEditText(typed);
  QCOMPARE(ui.edtCode->currentText(), number);
}

void TstLogin::builtInAccount_data() {
  // "-" writes no key, an empty key keeps the default, and a stored hash replaces the default
  // password entirely.
  QTest::addColumn<QString>("setting");  // stored AdminPassword; "-" no key
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("inForce");  // the password CurOp.CurOpPwd must verify
  const QString stored = HashPassword(QStringLiteral("Seal2"), 1);
  QTest::newRow("default, right") << "-"
                                  << "Quilt" << true << "Quilt";
  // The typed text must equal the password exactly: a different letter case or a trailing blank
  // fails.
  QTest::newRow("default, letter case") << "-"
                                        << "quilt" << false << "Quilt";
  QTest::newRow("default, trailing blank") << "-"
                                           << "Quilt " << false << "Quilt";
  QTest::newRow("empty key keeps the default") << ""
                                               << "Quilt" << true << "Quilt";
  QTest::newRow("setting, right") << stored << "Seal2" << true << "Seal2";
  QTest::newRow("setting replaces the default") << stored << "Quilt" << false << "Seal2";
}

void TstLogin::builtInAccount() {
  QFETCH(QString, setting);
  QFETCH(QString, typed);
  QFETCH(bool, ok);
  QFETCH(QString, inForce);
  // The setting goes under [Login] AdminPassword, and only when the row asks for a key.
  if (setting != QStringLiteral("-"))
    IniFile(LocParaPath()).WriteString(QStringLiteral("Login"), QStringLiteral("AdminPassword"), setting);
  // The account needs no row anywhere.
  fx.Exec(QStringLiteral("delete from Operator"));
  const int logRows = LogRows();

  TFrmLogin d;
  // "admin" selects the built-in account without any Operator row; its number and name are both
  // "admin".
  ChooseName(d, QStringLiteral("admin"));
  QCOMPARE(CurOp.CurOpNo, QStringLiteral("admin"));
  QCOMPARE(CurOp.CurOpName, QStringLiteral("admin"));
  // CurOpPwd holds a hash of the password in force, never the plain text.
  QVERIFY(CurOp.CurOpPwd != inForce);
  QVERIFY(VerifyPassword(inForce, CurOp.CurOpPwd));
  TryPassword(d, typed);

  QCOMPARE(d.LoginOK, ok);
  QCOMPARE(CurOp.LoggedIn, ok);
  // A successful built-in login gets the fixed rights list; a failed one gets no rights.
  QCOMPARE(CurOp.CurRights, ok ? FixedRightsList() : QString());
  QCOMPARE(fx.Boxes().Texts(), ok ? QStringList() : QStringList{kWrong});
  if (!ok) QCOMPARE(fx.Boxes().Records().first().caption, QStringLiteral("提示"));
  // Either way the dialog closes at once, and the account never counts wrong passwords.
  QCOMPARE(d.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
  // The built-in account neither counts wrong passwords nor writes a log row.
  QCOMPARE(UnitFrmLogin::WrongPasswordCount, 0);
  QCOMPARE(LogRows(), logRows);
}

void TstLogin::builtInAccountRefusedWhenSettingUnread_data() {
  // Each row keeps a changed admin password in the file, but the login cannot read it.
  QTest::addColumn<QByteArray>("file");  // LocPara.ini; "fifo" for a FIFO in its place
  QTest::addColumn<bool>("readFails");
  const QByteArray changed = "AdminPassword=" + HashPassword(QStringLiteral("Seal2"), 1).toLatin1() + "\r\n";
  QTest::newRow("file cannot be read") << QByteArray("[Login]\r\n" + changed) << true;
  // 0xFF is not valid GBK. The three rows place it on the section line, on the key line, and in
  // another section; in each case the file cannot be read as settings.
  QTest::newRow("byte not GBK on the section line") << QByteArray("[Login]\xFF\r\n" + changed) << false;
  QTest::newRow("byte not GBK on the key line")
      << QByteArray("[Login]\r\n" + changed.left(changed.size() - 2) + "\xFF\r\n") << false;
  QTest::newRow("byte not GBK elsewhere") << QByteArray("[DB]\r\nx=\xFF\r\n") << false;
  // A FIFO at the path is not a regular file, and the login must refuse it.
  QTest::newRow("fifo") << QByteArray("fifo") << false;
}

void TstLogin::builtInAccountRefusedWhenSettingUnread() {
  QFETCH(QByteArray, file);
  QFETCH(bool, readFails);
  QFile::remove(LocParaPath());
  if (file == "fifo") {
    // Creates the FIFO after removing the file, so the path is free.
    QCOMPARE(::mkfifo(QFile::encodeName(LocParaPath()).constData(), 0600), 0);
  } else {
    QFile f(LocParaPath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
  }
  if (readFails)  // stands for a file without read permission, also for a test run as root
    SetFileReadFault([](const QString& path, QString* error) {
      *error = QStringLiteral("Permission denied");
      return path == LocParaPath();
    });
  // No Operator rows remain, so only the built-in account can be chosen.
  fx.Exec(QStringLiteral("delete from Operator"));

  // Neither the default nor the changed password lets the account in.
  for (const QString& typed : {QStringLiteral("Quilt"), QStringLiteral("Seal2")}) {
    // Clears the boxes so each password try is checked on its own.
    fx.Boxes().Reset();
    TFrmLogin d;
    ChooseName(d, QStringLiteral("admin"));
    // When the setting cannot be read, the default password is not put in force either.
    QVERIFY(!VerifyPassword(QStringLiteral("Quilt"), CurOp.CurOpPwd));
    TryPassword(d, typed);
    QVERIFY(!d.LoginOK);
    QVERIFY(!CurOp.LoggedIn);
    QCOMPARE(CurOp.CurRights, QString());
    QCOMPARE(fx.Boxes().Records().size(), 1);
    // Each refusal shows one warning box whose text names LocPara.ini.
    QVERIFY2(fx.Boxes().Texts().first().contains(LocParaPath()), qPrintable(fx.Boxes().Texts().first()));
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
  }
  SetFileReadFault(nullptr);
  // The fault is cleared before the log is read; the error log also names the file.
  QVERIFY(ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))).contains(LocParaPath()));
}

// Only the exact "admin" is the built-in account. "ADMIN" is looked up in the table and not found,
// because name matching is case sensitive. The operator named "Admin" logs in with its own
// password, not the default one.
void TstLogin::nameLikeAdminIsLookedUp() {
  AddOperator(fx, QStringLiteral("0005"), QStringLiteral("Admin"), QStringLiteral("own5"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0005"), QStringLiteral("B1"), QStringLiteral("√"));
  {
    TFrmLogin d;
    ChooseName(d, QStringLiteral("ADMIN"));
    QCOMPARE(fx.Boxes().Texts(), QStringList{kNotFound});
    QCOMPARE(CurOp.CurOpNo, QString());
  }
  fx.Boxes().Reset();
  TFrmLogin d;
  ChooseName(d, QStringLiteral("Admin"));
  QCOMPARE(CurOp.CurOpNo, QStringLiteral("0005"));
  TryPassword(d, QStringLiteral("Quilt"));
  // The default password counts as a wrong password for an ordinary operator.
  QCOMPARE(fx.Boxes().Texts(), QStringList{kWrongRetry});
  TryPassword(d, QStringLiteral("own5"));
  QVERIFY(d.LoginOK);
  // The rights come only from this operator's allowed menu row.
  QCOMPARE(CurOp.CurRights, QStringLiteral(",B1"));
}

// --- rights string and logging in -------------------------------------------

void TstLogin::rightsString_data() {
  QTest::addColumn<QString>("opNo");
  // The first character is the 允许 flag and the rest is the code, so "√C2" means code C2, allowed.
  QTest::addColumn<QStringList>("rows");  // "√C2": allowed flag and code, in 序号 order
  QTest::addColumn<QString>("rights");
  // Operator 0000 gets the fixed list even though its menu rows are set to ×.
  QTest::newRow("0000 gets the fixed list whatever its rows say")
      << "0000" << QStringList{"×A"} << FixedRightsList();
  // Each allowed code is added after a comma in row order and × rows are skipped: √C2, ×C3, √B1,
  // √A gives ",C2,B1,A".
  QTest::newRow("allowed codes in row order, each after a comma")
      << "0007" << QStringList{"√C2", "×C3", "√B1", "√A"} << ",C2,B1,A";
  QTest::newRow("one code") << "0007" << QStringList{"√C2"} << ",C2";
}

void TstLogin::rightsString() {
  QFETCH(QString, opNo);
  QFETCH(QStringList, rows);
  QFETCH(QString, rights);
  if (opNo == QStringLiteral("0000"))
    fx.Exec(QStringLiteral("update t_meun_t set 允许='×' where 操作员代码='0000'"));
  else
    AddOperator(fx, opNo, QStringLiteral("王五"), QStringLiteral("pw7"));
  for (const QString& r : rows) AddRight(fx, QStringLiteral("t_meun_t"), opNo, r.mid(1), r.left(1));
  // A value set beforehand, to show that logging in replaces CurRights instead of appending to it.
  CurOp.CurRights = QStringLiteral("previous");

  TFrmLogin d;
  ChooseName(d, opNo == QStringLiteral("0000") ? QStringLiteral("系统管理员") : QStringLiteral("王五"));
  QCOMPARE(CurOp.CurOpNo, opNo);
  TryPassword(d, opNo == QStringLiteral("0000") ? QStringLiteral("0000") : QStringLiteral("pw7"));
  QVERIFY(fx.Boxes().Texts().isEmpty());
  QVERIFY(d.LoginOK);
  QVERIFY(CurOp.LoggedIn);
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QCOMPARE(CurOp.CurRights, rights);
}

// An operator whose menu rows are all × gets the no-rights message. CurRights is cleared, the
// dialog stays open (result 0) and no log row is written.
void TstLogin::noAllowedMenuRowStaysLoggedOut() {
  AddOperator(fx, QStringLiteral("0008"), QStringLiteral("赵六"), QStringLiteral("pw8"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0008"), QStringLiteral("B1"), QStringLiteral("×"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0008"), QStringLiteral("C2"), QStringLiteral("×"));
  CurOp.CurRights = QStringLiteral(",A1");
  const int logRows = LogRows();
  TFrmLogin d;
  ChooseName(d, QStringLiteral("赵六"));
  TryPassword(d, QStringLiteral("pw8"));
  QCOMPARE(fx.Boxes().Texts(), QStringList{kNoRights});
  QVERIFY(!d.LoginOK);
  QVERIFY(!CurOp.LoggedIn);
  QCOMPARE(CurOp.CurRights, QString());
  QCOMPARE(d.result(), 0);  // still open
  QCOMPARE(LogRows(), logRows);
}

void TstLogin::loginWritesOperateLog() {
  AddOperator(fx, QStringLiteral("0007"), QStringLiteral("王五"), QStringLiteral("pw7"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0007"), QStringLiteral("C2"), QStringLiteral("√"));
  // Empties the log so the one new row is the login's.
  fx.Exec(QStringLiteral("delete from OperateLog"));
  TFrmLogin d;
  ChooseName(d, QStringLiteral("王五"));
  TryPassword(d, QStringLiteral("pw7"));
  QVERIFY(d.LoginOK);

  // The address logged must be an IPv4 address that is not loopback.
  const QString ip = UnitFrmLogin::LoginIPAddress();
  const QHostAddress address(ip);
  QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
  QVERIFY(!address.isLoopback());
  QCOMPARE(LogRows(), 1);
  // The row's columns are joined with '|': operator number, type, time, a remark holding the IP,
  // station number "1" from init, and an empty account number.
  QCOMPARE(
      fx.Scalar(QStringLiteral("select OpNo || '|' || TypeNo || '|' || DealTime || '|' || Remark || '|' || "
                               "SoftNo || '|' || AccountNo from OperateLog")),
      QStringLiteral("0007|登陆|2026-12-13 08:00:00|登陆IP：") + ip + QStringLiteral("|1|"));
}

// --- wrong passwords ---------------------------------------------------------

void TstLogin::wrongPasswordLimit_data() {
  // "2" stands for a re-login and "" for a first login. Only a first login adds the limit box
  // before kWrong.
  QTest::addColumn<QString>("loginMode");  // of the second dialog
  QTest::addColumn<QStringList>("boxesAtThird");
  QTest::newRow("re-login") << "2" << QStringList{kWrong};
  QTest::newRow("first login") << "" << QStringList{kLimit, kWrong};
}

void TstLogin::wrongPasswordLimit() {
  QFETCH(QString, loginMode);
  QFETCH(QStringList, boxesAtThird);
  AddOperator(fx, QStringLiteral("0007"), QStringLiteral("王五"), QStringLiteral("pw7"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0007"), QStringLiteral("C2"), QStringLiteral("√"));
  {
    // Two wrong passwords keep the dialog open; the right one logs in but leaves the count.
    TFrmLogin d;
    // The first dialog gets two wrong passwords, the second differing from the right one only in
    // letter case.
    ChooseName(d, QStringLiteral("王五"));
    TryPassword(d, QStringLiteral("bad"));
    TryPassword(d, QStringLiteral("PW7"));
    QCOMPARE(d.result(), 0);
    QCOMPARE(fx.Boxes().Texts(), (QStringList{kWrongRetry, kWrongRetry}));
    TryPassword(d, QStringLiteral("pw7"));
    QVERIFY(d.LoginOK);
    // The later right password logs in but does not reset the count, so the next dialog starts at
    // 2.
    QCOMPARE(UnitFrmLogin::WrongPasswordCount, 2);
  }
  fx.Boxes().Reset();
  // The second dialog begins logged out, in the given mode.
  CurOp.LoginMode = loginMode;
  CurOp.LoggedIn = false;
  // The count keeps rising past 3 (3, then 4), and each further wrong password closes its dialog
  // with Rejected.
  for (int round = 0; round < 2; ++round) {
    // The third wrong password closes the dialog, and so does every further one.
    TFrmLogin d;
    ChooseName(d, QStringLiteral("王五"));
    TryPassword(d, QStringLiteral("bad"));
    QCOMPARE(fx.Boxes().Texts(), boxesAtThird);
    QCOMPARE(fx.Boxes().Records().last().caption, QStringLiteral("提示"));
    QVERIFY(!d.LoginOK);
    QVERIFY(!CurOp.LoggedIn);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(UnitFrmLogin::WrongPasswordCount, 3 + round);
    fx.Boxes().Reset();
  }
}

// After a successful login, a re-login with an unknown name shows one plain OK box with no icon.
// The previous operator stays chosen, and its password logs in again.
void TstLogin::nameNotFoundKeepsPreviousOperator() {
  AddOperator(fx, QStringLiteral("0007"), QStringLiteral("王五"), QStringLiteral("pw7"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0007"), QStringLiteral("C2"), QStringLiteral("√"));
  {
    TFrmLogin d;
    ChooseName(d, QStringLiteral("王五"));
    TryPassword(d, QStringLiteral("pw7"));
    QVERIFY(d.LoginOK);
  }
  // A re-login: a name that is not in the table leaves the previous operator chosen.
  CurOp.LoginMode = QStringLiteral("2");
  CurOp.LoggedIn = false;
  TFrmLogin d;
  ChooseName(d, QStringLiteral("无此人"));
  QCOMPARE(fx.Boxes().Records().size(), 1);
  const MessageBoxRecord box = fx.Boxes().Records().first();
  QCOMPARE(box.text, kNotFound);
  QCOMPARE(box.caption, QStringLiteral("提示"));
  QCOMPARE(box.buttons, MsgButtons::Ok);
  QCOMPARE(box.icon, MsgIcon::None);
  QCOMPARE(CurOp.CurOpNo, QStringLiteral("0007"));
  TryPassword(d, QStringLiteral("pw7"));
  QVERIFY(d.LoginOK);
  QVERIFY(CurOp.LoggedIn);
  QCOMPARE(CurOp.CurOpName, QStringLiteral("王五"));
}

// With nobody chosen, 确定 on a text that names no operator (an operator number, say) says
// so and counts no wrong password; a listed name the field was never left with is chosen.
void TstLogin::unknownOperatorIsNoWrongPassword() {
  AddOperator(fx, QStringLiteral("0007"), QStringLiteral("王五"), QStringLiteral("pw7"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0007"), QStringLiteral("C2"), QStringLiteral("√"));
  TFrmLogin d;
  // A number typed in the name field names no operator, so the exit handler shows the not-found
  // box.
  ChooseName(d, QStringLiteral("0007"));
  TryPassword(d, QStringLiteral("pw7"));
  // 确定 then adds a second box naming the typed text, without counting a wrong password, and the
  // dialog stays open.
  QCOMPARE(fx.Boxes().Texts(), (QStringList{kNotFound, QStringLiteral("没有这个操作员：0007")}));
  QCOMPARE(fx.Boxes().Records().last().caption, QStringLiteral("提示"));
  QCOMPARE(UnitFrmLogin::WrongPasswordCount, 0);
  QVERIFY(!d.LoginOK);
  QCOMPARE(d.result(), 0);
  fx.Boxes().Reset();
  // Only the text is set, without calling the exit handler, yet 确定 still chooses that listed name
  // and logs in.
  LoginUi(&d).edtName->setEditText(QStringLiteral("王五"));
  TryPassword(d, QStringLiteral("pw7"));
  QCOMPARE(fx.Boxes().Texts(), QStringList());
  QVERIFY(d.LoginOK);
  QCOMPARE(CurOp.CurOpNo, QStringLiteral("0007"));
}

void TstLogin::operatorReadFailureIsLogged() {
  // The dialog is built while the Operator table still exists, so its lists are filled; dropping
  // the table afterwards makes the lookup fail.
  TFrmLogin d;
  fx.Exec(QStringLiteral("drop table Operator"));
  ChooseName(d, QStringLiteral("系统管理员"));
  // The failed lookup shows no box but writes a block to the error log, and chooses nobody.
  QVERIFY(fx.Boxes().Records().isEmpty());
  const QString log = ReadGbkFile(fx.Path(QStringLiteral("ErrorLog.txt")));
  // The log block gives the function name and the reason, with CRLF line ends.
  QVERIFY2(log.contains(QStringLiteral(
               "[出错函数]\r\nTLogIN_FORM.edtCodeExit\r\n[错误分析]\r\n取操作员信息行异常\r\n")),
           qPrintable(log));
  QCOMPARE(CurOp.CurOpNo, QString());
}

// --- keys and focus on the shown dialog --------------------------------------

void TstLogin::keysAndFocus() {
  AddOperator(fx, QStringLiteral("0007"), QStringLiteral("Wang"), QStringLiteral("pw7"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0007"), QStringLiteral("C2"), QStringLiteral("√"));
  bool ran = false;
  // The hook runs while ShowModal shows the dialog, so focus and key handling work as on screen.
  SetModalHook(QStringLiteral("TFrmLogin"), [&](QDialog* form) {
    auto* d = static_cast<TFrmLogin*>(form);
    const LoginUi ui(d);
    QCOMPARE(QApplication::focusWidget(), ui.edtName);
    // The operator name differs from the one in the name test, so typing it exactly finds the row.
    QTest::keyClicks(ui.edtName, QStringLiteral("Wang"));
    // Enter in the name list does nothing: no check, no leaving.
    QTest::keyClick(ui.edtName, Qt::Key_Return);
    // Lets any queued handling of Enter run before the dialog's visibility is checked.
    QCoreApplication::processEvents();
    QVERIFY(d->isVisible());
    QCOMPARE(CurOp.CurOpNo, QString());
    // Leaving for 退出 chooses nobody; leaving for the password field chooses the operator.
    ui.BitBtn2->setFocus(Qt::TabFocusReason);
    // Moving focus to 退出 does not run the name check.
    QCOMPARE(CurOp.CurOpNo, QString());
    // Focus is put back on the name field first, so Tab leaves it for the password field.
    ui.edtName->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui.edtName, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.edtPass);
    QCOMPARE(CurOp.CurOpNo, QStringLiteral("0007"));
    // At most 8 characters; a wrong one brings the focus back here.
    QTest::keyClicks(ui.edtPass, QStringLiteral("123456789"));
    // The ninth character is dropped by the 8-character limit.
    QCOMPARE(ui.edtPass->text(), QStringLiteral("12345678"));
    // Enter in the password field moves focus to 确定 instead of logging in.
    QTest::keyClick(ui.edtPass, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ui.BitBtn1);
    QTest::keyClick(ui.BitBtn1, Qt::Key_Return);
    QCOMPARE(fx.Boxes().Texts(), QStringList{kWrongRetry});
    // After the retry box, focus goes back to the password field.
    QCOMPARE(QApplication::focusWidget(), ui.edtPass);
    // Enter in the password field, then on 确定, logs in.
    ui.edtPass->setText(QStringLiteral("pw7"));
    QTest::keyClick(ui.edtPass, Qt::Key_Return);
    // The first Enter moves focus to 确定, and the second one, sent to whatever has focus, logs in.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(d->LoginOK);
    // A successful login hides the dialog, and ShowModal returns Accepted.
    QVERIFY(!d->isVisible());
    ran = true;
  });
  TFrmLogin d;
  QCOMPARE(ShowModal(&d), int(QDialog::Accepted));
  QVERIFY(ran);
}

// The keys as the window system delivers them (to the window, which passes them to its
// focused control, shortcuts first): Enter in the password field goes on to 确定, and Enter
// there logs in.
void TstLogin::enterLogsInThroughTheWindow() {
  AddOperator(fx, QStringLiteral("0007"), QStringLiteral("Wang"), QStringLiteral("pw7"));
  AddRight(fx, QStringLiteral("t_meun_t"), QStringLiteral("0007"), QStringLiteral("C2"), QStringLiteral("√"));
  bool ran = false;
  SetModalHook(QStringLiteral("TFrmLogin"), [&](QDialog* form) {
    auto* d = static_cast<TFrmLogin*>(form);
    const LoginUi ui(d);
    // Keys go to the QWindow, which passes them on to the focused control, instead of being sent
    // to a widget.
    QWindow* window = d->windowHandle();
    QVERIFY(window);
    // Sends each character of a plain ASCII string as its own key click.
    const auto type = [window](const char* text) {
      for (const char* c = text; *c; ++c) QTest::keyClick(window, *c);
    };
    type("Wang");
    QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), ui.edtPass);
    type("pw7");
    // Enter in the password field only moves focus on, as the following checks show.
    QTest::keyClick(window, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), ui.BitBtn1);
    QVERIFY(!d->LoginOK);
    // Keypad Enter on 确定 logs in the same way as Return.
    QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::processEvents();
    QVERIFY(d->LoginOK);
    QCOMPARE(CurOp.CurOpNo, QStringLiteral("0007"));
    ran = true;
  });
  TFrmLogin d;
  QCOMPARE(ShowModal(&d), int(QDialog::Accepted));
  QVERIFY(ran);
}

// --- rights tests --------------------------------------------------------------

void TstLogin::hasFunctionRight_data() {
  // At most one function-right row is added, always for code "101"; "-" adds none.
  QTest::addColumn<QString>("rowOp");    // operator of the one t_meun_gn_t row for "101"; "-" no row
  QTest::addColumn<QString>("allowed");  // its 允许
  QTest::addColumn<QString>("curOp");
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("result");
  QTest::newRow("√") << "0007"
                     << "√"
                     << "0007"
                     << "101" << true;
  QTest::newRow("×") << "0007"
                     << "×"
                     << "0007"
                     << "101" << false;
  QTest::newRow("empty") << "0007"
                         << ""
                         << "0007"
                         << "101" << false;
  // Only a 允许 of exactly "√" allows; a trailing blank refuses.
  QTest::newRow("√ with a blank") << "0007"
                                  << "√ "
                                  << "0007"
                                  << "101" << false;
  QTest::newRow("no row") << "-"
                          << ""
                          << "0007"
                          << "101" << false;
  QTest::newRow("another code's row") << "0007"
                                      << "√"
                                      << "0007"
                                      << "102" << false;
  QTest::newRow("another operator's row") << "0009"
                                          << "√"
                                          << "0007"
                                          << "101" << false;
  // The built-in account has no rows in t_meun_gn_t, so it has no function rights.
  QTest::newRow("built-in account has no rows") << "-"
                                                << ""
                                                << "admin"
                                                << "101" << false;
  // A quote in the code must simply give false, with no error box.
  QTest::newRow("quote in the code") << "0007"
                                     << "√"
                                     << "0007"
                                     << "1'01" << false;
}

void TstLogin::hasFunctionRight() {
  QFETCH(QString, rowOp);
  QFETCH(QString, allowed);
  QFETCH(QString, curOp);
  QFETCH(QString, code);
  QFETCH(bool, result);
  if (rowOp != QStringLiteral("-"))
    AddRight(fx, QStringLiteral("t_meun_gn_t"), rowOp, QStringLiteral("101"), allowed);
  // HasFunctionRight checks the row for the operator in CurOpNo and the given code.
  CurOp.CurOpNo = curOp;
  QCOMPARE(HasFunctionRight(code), result);
  // No row, including the quote case, may show a message box.
  QVERIFY(fx.Boxes().Records().isEmpty());
}

void TstLogin::menuRightAllowed_data() {
  QTest::addColumn<QString>("rights");
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("allowed");
  // MenuRightAllowed checks whether the code occurs anywhere in CurRights. So "C" is found in
  // ",C2", and "C1" is found inside ",C12".
  QTest::newRow("own code") << ",C2"
                            << "C2" << true;
  QTest::newRow("top menu by a contained letter") << ",C2"
                                                  << "C" << true;
  QTest::newRow("other top menu") << ",C2"
                                  << "B" << false;
  QTest::newRow("other code") << ",C2"
                              << "C3" << false;
  QTest::newRow("shorter code inside a longer one") << ",C12"
                                                    << "C1" << true;
  // The check is case sensitive, and an empty code is refused even though the empty string occurs
  // in any text.
  QTest::newRow("letter case counts") << ",C2"
                                      << "c2" << false;
  QTest::newRow("empty code") << ",C2"
                              << "" << false;
  QTest::newRow("empty rights") << ""
                                << "A" << false;
  // The fixed list does not allow every code; D11 is refused.
  QTest::newRow("fixed list lacks D11") << FixedRightsList() << "D11" << false;
}

void TstLogin::menuRightAllowed() {
  QFETCH(QString, rights);
  QFETCH(QString, code);
  QFETCH(bool, allowed);
  CurOp.CurRights = rights;
  QCOMPARE(MenuRightAllowed(code), allowed);
}

void TstLogin::fixedListAllowsEveryTestedMenu() {
  CurOp.CurRights = FixedRightsList();
  // Each menu code in this list must be allowed for an operator holding the fixed list.
  const QStringList tested{"A",  "A1", "A3", "B",  "B1", "B3", "B4",  "B5",  "B7",  "C",   "C17", "C18",
                           "C2", "C3", "C4", "C6", "C7", "C9", "C10", "C12", "C13", "C14", "D",   "D18",
                           "D3", "D4", "D6", "D2", "D8", "D9", "D7",  "D5",  "E2",  "E4"};
  // The failing code is printed with the message, so a failure names the menu it refused.
  for (const QString& code : tested) QVERIFY2(MenuRightAllowed(code), qPrintable(code));
}

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
