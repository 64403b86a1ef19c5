// The own name and password form: the old password must be proven, the new entries are
// checked in order, and a change stores the untrimmed name and a hash of the trimmed password.
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "platform/cipher/PasswordHash.h"
#include "platform/db/Quote.h"
#include "platform/shell/RegularFile.h"
#include "platform/ui/ModalHost.h"
#include "shell/LocPara.h"
#include "shell/UnitFrmLogin.h"
#include "shell/UnitFrmThisOperator.h"
#include "shell/mdPublic.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"

using namespace mdPublic;

namespace {

// The form's controls by their names.
struct OwnUi {
  // Binds each control by its object name, so renaming a control in the form breaks every test
  // here at the point the OwnUi is built.
  explicit OwnUi(QObject* f)
      : edtNo(Edit(f, "edtNo")),
        edtName(Edit(f, "edtName")),
        edtOldPwd(Edit(f, "edtOldPwd")),
        edtPwd(Edit(f, "edtPwd")),
        edtPwdAgain(Edit(f, "edtPwdAgain")),
        Button1(f->findChild<QPushButton*>(QStringLiteral("Button1"))) {
    Q_ASSERT(Button1);
  }
  static QLineEdit* Edit(QObject* f, const char* name) {
    auto* e = f->findChild<QLineEdit*>(QLatin1String(name));
    Q_ASSERT(e);
    return e;
  }
  QLineEdit *edtNo, *edtName, *edtOldPwd, *edtPwd, *edtPwdAgain;
  QPushButton* Button1;
};

}  // namespace

class TstOwnPassword : public QObject {
  Q_OBJECT

 private slots:
  // Seeds operator 0003 with a hash of "old1" and logs in as that operator by filling CurOp;
  // CurOpPwd holds the stored hash, not the plain password, so tests can compare it with
  // storedBefore to show whether the password in force changed.
  void init() {
    if (!fx.Init()) return;
    ThisStation.ThisSoftNo = QStringLiteral("1");
    storedBefore = HashPassword(QStringLiteral("old1"), 1);
    fx.Exec(
        QStringLiteral("insert into Operator (OpNo, OpName, OpPwd, CreateTime) values ('0003', '张三', ") +
        QuotedStr(storedBefore) + QStringLiteral(", '2026-01-01')"));
    // Emptying OperateLog makes the counts of 0 and 1 below reflect only the change made by the
    // test itself.
    fx.Exec(QStringLiteral("delete from OperateLog"));
    CurOp.CurOpNo = QStringLiteral("0003");
    CurOp.CurOpName = QStringLiteral("张三");
    CurOp.CurOpPwd = storedBefore;
  }
  void cleanup() {
    // Clears any modal hook set by a test, such as the one in enterMovesOnAndConfirms, so it is
    // not left in place for the next test.
    ResetModalHost();
    fx.Cleanup();
  }

  void formShowsLoggedInOperator();
  void refusals_data();
  void refusals();
  void success_data();
  void success();
  void enterMovesOnAndConfirms();
  void builtInAccountChangesItsSetting();
  void builtInAccountChangeFailsOpenly();
  void deletedOperatorChangesNothing();
  void refusedChangeIsSaid();

 private:
  // The column name is pasted into the SQL, so callers pass only fixed column names such as OpPwd
  // or OpName.
  QString Stored(const QString& column) {
    return fx.Scalar(QStringLiteral("select ") + column + QStringLiteral(" from Operator where OpNo='0003'"));
  }
  TestFixture fx;
  QString storedBefore;
};

// The number comes from CurOp and cannot be edited, the name is prefilled from CurOp, and all
// three password fields are masked and limited to 8 characters.
void TstOwnPassword::formShowsLoggedInOperator() {
  TfrmThisOperator f;
  const OwnUi ui(&f);
  QCOMPARE(f.windowTitle(), QStringLiteral("当前用户管理"));
  QCOMPARE(ui.edtNo->text(), QStringLiteral("0003"));
  QVERIFY(!ui.edtNo->isEnabled());
  QCOMPARE(ui.edtName->text(), QStringLiteral("张三"));
  for (QLineEdit* e : {ui.edtOldPwd, ui.edtPwd, ui.edtPwdAgain}) {
    QCOMPARE(e->echoMode(), QLineEdit::Password);
    QCOMPARE(e->maxLength(), 8);
  }
}

// The rows fix the order of the checks: old password, then name, then new password, then the
// repeat. In "old password checked first" every entry is empty, yet only the old-password warning
// appears. In the blanks rows, "   " counts as empty, so entries are trimmed before they are
// checked.
void TstOwnPassword::refusals_data() {
  QTest::addColumn<QString>("oldPwd");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("pwd");
  QTest::addColumn<QString>("again");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<bool>("emptied");  // both new-password fields emptied
  QTest::newRow("wrong old password") << "old2"
                                      << "李四"
                                      << "new1"
                                      << "new1"
                                      << "原口令输入不正确，当前用户信息不能修改!"
                                      << "edtOldPwd" << false;
  QTest::newRow("old password checked first") << ""
                                              << ""
                                              << ""
                                              << ""
                                              << "原口令输入不正确，当前用户信息不能修改!"
                                              << "edtOldPwd" << false;
  QTest::newRow("name of blanks") << "old1"
                                  << "   "
                                  << "new1"
                                  << "new1"
                                  << "用户名称不能为空，请输入!"
                                  << "edtName" << false;
  QTest::newRow("password of blanks") << "old1"
                                      << "李四"
                                      << "   "
                                      << "   "
                                      << "用户口令不能为空，请输入!"
                                      << "edtPwd" << false;
  QTest::newRow("passwords differ") << "old1"
                                    << "李四"
                                    << "new1"
                                    << "new2"
                                    << "两次输入口令不一致，请重新输入!"
                                    << "edtPwd" << true;
}

// The form is shown and made active because the focus check below reads QApplication::focusWidget,
// which needs an active window. Each refusal gives exactly one warning box with a Yes button and
// leaves the form open. Nothing is stored and nothing is logged.
void TstOwnPassword::refusals() {
  QFETCH(QString, oldPwd);
  QFETCH(QString, name);
  QFETCH(QString, pwd);
  QFETCH(QString, again);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(bool, emptied);
  TfrmThisOperator f;
  const OwnUi ui(&f);
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  ui.edtOldPwd->setText(oldPwd);
  ui.edtName->setText(name);
  ui.edtPwd->setText(pwd);
  ui.edtPwdAgain->setText(again);
  f.Button1Click();

  QCOMPARE(fx.Boxes().Records().size(), 1);
  const MessageBoxRecord box = fx.Boxes().Records().first();
  QCOMPARE(box.text, message);
  QCOMPARE(box.caption, QStringLiteral("警告"));
  QCOMPARE(box.icon, MsgIcon::Warning);
  QCOMPARE(box.buttons, MsgButtons::Yes);
  QCOMPARE(QApplication::focusWidget()->objectName(), focus);
  // The new-password fields end up empty either because the mismatch rule cleared them or because
  // they were empty from the start. In "password of blanks", pwd is "   " and emptied is false, so
  // both fields keep their blanks.
  QCOMPARE(ui.edtPwd->text().isEmpty() && ui.edtPwdAgain->text().isEmpty(), emptied || pwd.isEmpty());
  QVERIFY(f.isVisible());
  QCOMPARE(Stored(QStringLiteral("OpPwd")), storedBefore);
  QCOMPARE(Stored(QStringLiteral("OpName")), QStringLiteral("张三"));
  QCOMPARE(CurOp.CurOpPwd, storedBefore);
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog")), QStringLiteral("0"));
}

// inForce is the password that must verify afterwards. In the second row, " new1 " and "new1"
// differ before trimming, yet the change succeeds, while the name is stored with its spaces. The
// quote row shows that quotes in the name and password reach the database intact.
void TstOwnPassword::success_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("pwd");
  QTest::addColumn<QString>("again");
  QTest::addColumn<QString>("inForce");
  QTest::newRow("plain") << "李四"
                         << "new1"
                         << "new1"
                         << "new1";
  QTest::newRow("name untrimmed, password trimmed") << " 李四 "
                                                    << " new1 "
                                                    << "new1"
                                                    << "new1";
  QTest::newRow("quote in the name") << "O'Brien"
                                     << "n'1"
                                     << "n'1"
                                     << "n'1";
}

void TstOwnPassword::success() {
  QFETCH(QString, name);
  QFETCH(QString, pwd);
  QFETCH(QString, again);
  QFETCH(QString, inForce);
  TfrmThisOperator f;
  const OwnUi ui(&f);
  ui.edtOldPwd->setText(QStringLiteral("old1"));
  ui.edtName->setText(name);
  ui.edtPwd->setText(pwd);
  ui.edtPwdAgain->setText(again);
  f.Button1Click();

  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("用户口令修改成功!")});
  QCOMPARE(f.result(), int(QDialog::Accepted));
  QCOMPARE(Stored(QStringLiteral("OpName")), name);
  const QString stored = Stored(QStringLiteral("OpPwd"));
  QVERIFY(VerifyPassword(inForce, stored));
  // Only in the trimmed row does pwd differ from inForce; there the untrimmed " new1 " must not
  // verify against the stored hash.
  if (pwd != inForce) QVERIFY(!VerifyPassword(pwd, stored));
  // The stored value is a hash, so the plain password never appears in it.
  QVERIFY(!stored.contains(inForce));
  QCOMPARE(CurOp.CurOpPwd, stored);
  // The name in use stays until the next login.
  QCOMPARE(CurOp.CurOpName, QStringLiteral("张三"));
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog")), QStringLiteral("1"));
  // The row is joined with '|': operator 0003, then an empty TypeNo, the DealTime the fixture runs
  // at, and an empty Remark and AccountNo.
  QCOMPARE(
      fx.Scalar(QStringLiteral("select OpNo || '|' || TypeNo || '|' || DealTime || '|' || Remark || '|' || "
                               "AccountNo from OperateLog")),
      QStringLiteral("0003||2026-12-13 08:00:00||"));
}

// The hook runs while ShowModal has the form open. Return moves focus from one field to the next,
// and Return on Button1 confirms, so ShowModal returns Accepted. ran shows that the hook actually
// ran.
void TstOwnPassword::enterMovesOnAndConfirms() {
  bool ran = false;
  SetModalHook(QStringLiteral("TfrmThisOperator"), [&](QDialog* form) {
    const OwnUi ui(form);
    ui.edtOldPwd->setFocus();
    QTest::keyClicks(ui.edtOldPwd, QStringLiteral("old1"));
    QTest::keyClick(ui.edtOldPwd, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Return in the old-password field goes straight to the new password and skips edtName, so the
    // name stays as loaded.
    QCOMPARE(QApplication::focusWidget(), ui.edtPwd);
    QTest::keyClicks(ui.edtPwd, QStringLiteral("new1"));
    QTest::keyClick(ui.edtPwd, Qt::Key_Return);
    QCoreApplication::processEvents();
    QTest::keyClicks(ui.edtPwdAgain, QStringLiteral("new1"));
    QTest::keyClick(ui.edtPwdAgain, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), ui.Button1);
    QTest::keyClick(ui.Button1, Qt::Key_Return);
    ran = true;
  });
  TfrmThisOperator f;
  QCOMPARE(ShowModal(&f), int(QDialog::Accepted));
  QVERIFY(ran);
  QVERIFY(VerifyPassword(QStringLiteral("new1"), Stored(QStringLiteral("OpPwd"))));
}

// A setting that cannot be stored is no success: the form says so and stays open, and the
// password in force stays as it was.
void TstOwnPassword::builtInAccountChangeFailsOpenly() {
  // The built-in account has no Operator row, and its password in force comes from the station's
  // setting. before is a snapshot of LocPara.ini, taken to show that the file is left unchanged.
  CurOp.CurOpNo = QStringLiteral("admin");
  CurOp.CurOpName = QStringLiteral("admin");
  CurOp.CurOpPwd = UnitFrmLogin::AdminPasswordStored();
  const QString inForce = CurOp.CurOpPwd;
  const QString before = ReadGbkFile(LocParaPath());
  TfrmThisOperator f;
  const OwnUi ui(&f);
  ui.edtOldPwd->setText(QStringLiteral("Quilt"));
  ui.edtPwd->setText(QStringLiteral("new9"));
  ui.edtPwdAgain->setText(QStringLiteral("new9"));
  // Stands for a LocPara.ini the station cannot read (or write), also for a test run as root.
  SetFileReadFault([](const QString& path, QString* error) {
    *error = QStringLiteral("Permission denied");
    // The fault applies only to LocPara.ini; every other path reads normally.
    return path == LocParaPath();
  });
  f.Button1Click();
  // The fault is cleared before the checks, because they read the same file back.
  SetFileReadFault(nullptr);
  QCOMPARE(fx.Boxes().Records().size(), 1);
  // The failure message names the file it could not use, and the success text is never shown.
  QVERIFY(fx.Boxes().Texts().first().contains(LocParaPath()));
  QVERIFY(!fx.Boxes().Texts().contains(QStringLiteral("用户口令修改成功!")));
  QCOMPARE(f.result(), int(QDialog::Rejected));
  QCOMPARE(CurOp.CurOpPwd, inForce);
  QCOMPARE(ReadGbkFile(LocParaPath()), before);
  // The old built-in password still matches, so the next login is unaffected.
  QVERIFY(UnitFrmLogin::AdminPasswordMatches(QStringLiteral("Quilt")));
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog")).toInt(), 0);
}

// An operator deleted from the table since logging in changes nothing: no success message,
// no log row, the password in force as it was, the form open.
void TstOwnPassword::deletedOperatorChangesNothing() {
  // The form is built first so that it loads operator 0003; the delete afterwards stands for a
  // removal made after the form was opened.
  TfrmThisOperator f;
  const OwnUi ui(&f);
  fx.Exec(QStringLiteral("delete from Operator where OpNo='0003'"));
  ui.edtOldPwd->setText(QStringLiteral("old1"));
  ui.edtPwd->setText(QStringLiteral("new1"));
  ui.edtPwdAgain->setText(QStringLiteral("new1"));
  f.Button1Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("用户口令没有修改：操作员0003已不存在（可能已被删除）。")});
  QCOMPARE(f.result(), int(QDialog::Rejected));
  QCOMPARE(CurOp.CurOpPwd, storedBefore);
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from Operator where OpNo='0003'")).toInt(), 0);
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog")).toInt(), 0);
}

// A change the database refuses is said with its cause, as an error; nothing else changes and
// the form stays open for another try.
void TstOwnPassword::refusedChangeIsSaid() {
  TfrmThisOperator f;
  const OwnUi ui(&f);
  ui.edtOldPwd->setText(QStringLiteral("old1"));
  ui.edtPwd->setText(QStringLiteral("new1"));
  ui.edtPwdAgain->setText(QStringLiteral("new1"));
  {
    // Updates of Operator are refused only inside this block, so the database accepts writes again
    // for the checks that follow.
    RefusedWrites refused(fx, QStringLiteral("Operator"), QStringLiteral("update"));
    f.Button1Click();
  }
  QCOMPARE(fx.Boxes().Records().size(), 1);
  const MessageBoxRecord box = fx.Boxes().Records().first();
  // The message begins with the form's fixed not-changed text, followed by the cause.
  QVERIFY2(box.text.startsWith(TfrmThisOperator::NotChangedText()), qPrintable(box.text));
  QCOMPARE(box.icon, MsgIcon::Error);
  QCOMPARE(f.result(), int(QDialog::Rejected));
  // The entries are kept so the user can confirm again without retyping.
  QCOMPARE(ui.edtPwd->text(), QStringLiteral("new1"));
  QCOMPARE(CurOp.CurOpPwd, storedBefore);
  QCOMPARE(Stored(QStringLiteral("OpPwd")), storedBefore);
  QCOMPARE(fx.Scalar(QStringLiteral("select count(*) from OperateLog")).toInt(), 0);
}

QTEST_MAIN(TstOwnPassword)
#include "tst_ownpassword.moc"

// The built-in account has no Operator row: its new password goes to the
// station's setting, and the next login checks against it.
void TstOwnPassword::builtInAccountChangesItsSetting() {
  // Same set-up as the failing case, but here the setting can be written, so the change succeeds.
  CurOp.CurOpNo = QStringLiteral("admin");
  CurOp.CurOpName = QStringLiteral("admin");
  CurOp.CurOpPwd = UnitFrmLogin::AdminPasswordStored();
  TfrmThisOperator f;
  const OwnUi ui(&f);
  ui.edtOldPwd->setText(QStringLiteral("Quilt"));
  ui.edtPwd->setText(QStringLiteral("new9"));
  ui.edtPwdAgain->setText(QStringLiteral("new9"));
  f.Button1Click();
  QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("用户口令修改成功!")});
  QVERIFY(UnitFrmLogin::AdminPasswordMatches(QStringLiteral("new9")));
  QVERIFY(!UnitFrmLogin::AdminPasswordMatches(QStringLiteral("Quilt")));
  // The new password is not written to LocPara.ini in plain text; the checks above show it is
  // matched through AdminPasswordMatches instead.
  QVERIFY(!ReadGbkFile(fx.Path("LocPara.ini")).contains(QStringLiteral("new9")));
}
