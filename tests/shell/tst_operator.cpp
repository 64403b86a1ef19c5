// The operators and rights form: numbering, adding with the template rights, changing with or
// without a new password, the reset password, removing, and what it refuses.
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <optional>
#include <sqlite3.h>

#include "platform/cipher/PasswordHash.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/ini/IniFile.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmOperator.h"
#include "shell/WriteFailure.h"
#include "shell/mdPublic.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_UnitFrmOperator.h"

using namespace mdPublic;
using UnitFrmOperator::NextOperatorNo;

using OptionalNo = std::optional<QString>;
// Registers std::optional<QString> with the meta-type system so a QTest data column can carry it.
// An empty optional stands for "no row at all", which is kept apart from a row whose maximum is an
// empty string.
Q_DECLARE_METATYPE(OptionalNo)

class TstOperator : public QObject {
  Q_OBJECT
  TestFixture fx;

  // Runs one query through the fixture and returns its single value as text, so every count in
  // this file is compared as a string such as "2" rather than as a number.
  QString Scalar(const QString& sql) { return fx.Scalar(sql); }
  // Counts one operator's rows in the named rights table. The extra text is appended verbatim
  // after the operator condition, so it must begin with " and" when given, as in " and 允许='×'".
  QString Rows(const char* table, const QString& no, const QString& extra = QString()) {
    return Scalar(QStringLiteral("select count(*) from %1 where 操作员代码=%2%3")
                      .arg(QLatin1String(table), QuotedStr(no), extra));
  }
  // Reads the 允许 mark of one operator's right, found by its code. The tests compare it with "√"
  // for an allowed right and "×" for a refused one.
  QString Allowed(const char* table, const QString& no, const QString& code) {
    return Scalar(QStringLiteral("select 允许 from %1 where 操作员代码=%2 and 代码=%3")
                      .arg(QLatin1String(table), QuotedStr(no), QuotedStr(code)));
  }
  // Operator "0003" 张三 with password "old1" and two rights rows of each kind.
  void AddZhang() {
    // The password is stored only as a hash, so the tests check it through VerifyPassword and
    // never by comparing the stored text with the plain password.
    fx.Exec(
        QStringLiteral("insert into Operator (OpNo, OpName, OpPwd, CreateTime) values ('0003', '张三', %1, "
                       "'2026-01-01')")
            .arg(QuotedStr(HashPassword(QStringLiteral("old1"), 1))));
    // Menu rights go to t_meun_t and function rights to t_meun_gn_t, all of them allowed.
    // deleteRefusals and deleteFails count exactly these two menu rows to show that a refused
    // deletion left the rights in place.
    for (const char* code : {"B1", "C2"})
      fx.Exec(QStringLiteral(
                  "insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', 'x', "
                  "'%1', '0003', 'x')")
                  .arg(QLatin1String(code)));
    for (const char* code : {"101", "107"})
      fx.Exec(
          QStringLiteral("insert into t_meun_gn_t (允许, 功能名称, 代码, 操作员代码, 现用名称) values ('√', "
                         "'x', '%1', '0003', 'x')")
              .arg(QLatin1String(code)));
  }
  // Makes current the tree item whose caption starts with "[ " and the number, as in "[ 0003 ] …",
  // and then calls treeUserClick itself, which loads the fields and the rights grids that later
  // checks read. If no caption matches, the current item is left unchanged and the handler still
  // runs.
  static void Select(TFrmOperator& f, const QString& no) {
    for (int i = 0; i < f.ui->treeUser->topLevelItemCount(); ++i)
      if (f.ui->treeUser->topLevelItem(i)->text(0).startsWith(QStringLiteral("[ ") + no))
        f.ui->treeUser->setCurrentItem(f.ui->treeUser->topLevelItem(i));
    f.treeUserClick();
  }
  // Moves the rights query to the row with the given code and double-clicks the grid that belongs
  // to that query. ADOQuery1 goes with DBGrid2, and any other query is taken as ADOQuery2 with
  // DBGrid3. A failed QVERIFY returns only from this helper, so the caller carries on, but the
  // test is already marked as failed.
  static void Toggle(TFrmOperator& f, Query* rights, const QString& code) {
    QVERIFY(rights->Locate(QStringLiteral("代码"), {code}));
    rights == f.ADOQuery1 ? f.DBGrid2DblClick() : f.DBGrid3DblClick();
  }
  // Fills the name, the password and the confirmation without saving. Each suiButton4Click below
  // then reads these three fields.
  static void Type(TFrmOperator& f, const QString& name, const QString& pwd, const QString& again) {
    f.ui->edtName->setText(name);
    f.ui->edtPassword->setText(pwd);
    f.ui->edtPassword2->setText(again);
  }

 private slots:
  // nextOperatorNo only calls a function on its arguments, so the fixture is told that this test
  // needs no database.
  void initTestCase() { fx.FunctionsWithoutDatabase({"nextOperatorNo"}); }
  // Returns early when the fixture could not start. Otherwise the station's software number and
  // the logged-in administrator "0000" are set, and OperateLog is emptied, so the log counts below
  // include only the rows written by the test itself.
  void init() {
    if (!fx.Init()) return;
    ThisStation.ThisSoftNo = QStringLiteral("1");
    CurOp.CurOpNo = QStringLiteral("0000");
    CurOp.CurOpName = QStringLiteral("系统管理员");
    fx.SetUp([this] { fx.Exec(QStringLiteral("delete from OperateLog")); });
  }
  // Lifts any disk fault first, so that a read-only database set by one test cannot reach the next
  // one through the shared fixture.
  void cleanup() {
    FaultyDisk::Reset();
    fx.Cleanup();
  }

  // Each row gives the maximum number read from the table, the numbers already in use and the
  // expected result. Normally the result is the maximum plus one, padded to four digits, so "0009"
  // gives "0010". Missing, empty, unreadable or overflowing maxima each fall back as the later
  // rows show.
  void nextOperatorNo_data() {
    QTest::addColumn<OptionalNo>("maxNo");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("next");
    QTest::newRow("after 0009") << OptionalNo("0009") << QStringList{"0000", "0009"} << "0010";
    QTest::newRow("first after the administrator") << OptionalNo("0000") << QStringList{"0000"} << "0001";
    QTest::newRow("no row") << OptionalNo() << QStringList{} << "0001";
    // The rule would give "0000", the administrator's number.
    QTest::newRow("empty table: null maximum") << OptionalNo("") << QStringList{} << "0001";
    // Here the result is "0004", one past 0003, which is the highest entry that reads as a number,
    // and not the free "0001".
    QTest::newRow("unreadable maximum") << OptionalNo("abc") << QStringList{"0000", "0003", "abc"} << "0004";
    // The rule would give "10000", which breaks the four digits: the lowest free number instead.
    QTest::newRow("after 9999") << OptionalNo("9999") << QStringList{"0000", "0001", "9999"} << "0002";
    // The maximum "5" gives the candidate "0006", which is already in use, so the next number,
    // "0007", is returned.
    QTest::newRow("candidate in use") << OptionalNo("5") << QStringList{"0000", "5", "0006"} << "0007";
    QStringList all;
    // Lists all 10000 four-digit numbers from 0000 to 9999. No number is free, so the expected
    // result is an empty string.
    for (int n = 0; n <= 9999; ++n) all << QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    QTest::newRow("all taken") << OptionalNo("9999") << all << "";
  }
  void nextOperatorNo() {
    QFETCH(OptionalNo, maxNo);
    QFETCH(QStringList, existing);
    QFETCH(QString, next);
    QCOMPARE(NextOperatorNo(maxNo, existing), next);
  }

  // Opens the form inside an MDI area. The tree holds the administrator and the seeded operator,
  // so it has two items. The rights tab stays hidden and the rights query stays closed until an
  // operator is chosen.
  void creation() {
    AddZhang();
    QMdiArea area;
    TFrmOperator* f = new TFrmOperator;
    QMdiSubWindow* sub = area.addSubWindow(f);
    area.show();
    sub->show();
    // QTRY_VERIFY polls, because the maximized state may only be reached once events have been
    // processed after show.
    QTRY_VERIFY(sub->isMaximized());
    QCOMPARE(f->ui->treeUser->topLevelItemCount(), 2);
    QCOMPARE(f->ui->treeUser->topLevelItem(1)->text(0), QStringLiteral("[ 0003 ] 张三"));
    QCOMPARE(f->ui->PageControl1->currentWidget(), f->ui->tsUser);
    QVERIFY(!f->ui->PageControl1->isTabVisible(f->ui->PageControl1->indexOf(f->ui->tsPopedom)));
    QCOMPARE(f->ui->cmbSoft->count(), 1);
    // With no reset password set for the station, the checkbox caption shows the default in
    // parentheses. resetPassword covers the case where the station sets its own.
    QCOMPARE(f->ui->cbinit->text(), QStringLiteral("口令初始化(270613)"));
    QVERIFY(!f->ADOQuery1->Active());
    // A selected operator's password is never shown.
    Select(*f, QStringLiteral("0003"));
    QCOMPARE(f->ui->edtNo->text(), QStringLiteral("0003"));
    QCOMPARE(f->ui->edtName->text(), QStringLiteral("张三"));
    QVERIFY(f->ui->edtPassword->text().isEmpty());
    // After the selection, each rights query holds the two rows that AddZhang wrote for each kind
    // of right.
    QCOMPARE(f->ADOQuery1->RecordCount(), 2);
    QCOMPARE(f->ADOQuery2->RecordCount(), 2);
  }

  // The administrator's row counts are taken first, because the new operator must receive one copy
  // of each of these template rows.
  void addCopiesTemplateWithToggles() {
    const QString menuRows = Rows("t_meun_t", QStringLiteral("0000"));
    const QString functionRows = Rows("t_meun_gn_t", QStringLiteral("0000"));
    TFrmOperator f;
    // suiButton3Click starts a new operator. The grids then show the administrator's rights as the
    // template, and the toggles change only what is shown until the save.
    f.suiButton3Click();
    Toggle(f, f.ADOQuery1, QStringLiteral("B1"));
    Toggle(f, f.ADOQuery2, QStringLiteral("101"));
    Toggle(f, f.ADOQuery2, QStringLiteral("107"));
    // Toggling 107 a second time brings it back to allowed, as ShownAllowed confirms. 101 was
    // toggled once, so it stays refused.
    Toggle(f, f.ADOQuery2, QStringLiteral("107"));  // back again
    QCOMPARE(f.ShownAllowed(f.ADOQuery2), QStringLiteral("√"));
    QVERIFY(f.ADOQuery2->Locate(QStringLiteral("代码"), {QStringLiteral("101")}));
    QCOMPARE(f.ShownAllowed(f.ADOQuery2), QStringLiteral("×"));
    Type(f, QStringLiteral("李四"), QStringLiteral("abc"), QStringLiteral("abc"));
    // No message box appears, and the number chosen is "0001", the first one after the
    // administrator's "0000".
    f.suiButton4Click();

    QCOMPARE(fx.Boxes().Texts(), QStringList());
    QCOMPARE(f.ui->edtNo->text(), QStringLiteral("0001"));
    QCOMPARE(Scalar("select OpName from Operator where OpNo='0001'"), QStringLiteral("李四"));
    QCOMPARE(Scalar("select CreateTime from Operator where OpNo='0001'"), QStringLiteral("2026-12-13"));
    QVERIFY(VerifyPassword(QStringLiteral("abc"), Scalar("select OpPwd from Operator where OpNo='0001'")));
    QCOMPARE(Rows("t_meun_t", QStringLiteral("0001")), menuRows);
    QCOMPARE(Rows("t_meun_gn_t", QStringLiteral("0001")), functionRows);
    QCOMPARE(Allowed("t_meun_t", QStringLiteral("0001"), QStringLiteral("B1")), QStringLiteral("×"));
    QCOMPARE(Allowed("t_meun_gn_t", QStringLiteral("0001"), QStringLiteral("101")), QStringLiteral("×"));
    QCOMPARE(Allowed("t_meun_gn_t", QStringLiteral("0001"), QStringLiteral("107")), QStringLiteral("√"));
    // Exactly one copied menu row is refused, because B1 was the only menu right that was toggled.
    QCOMPARE(Rows("t_meun_t", QStringLiteral("0001"), QStringLiteral(" and 允许='×'")), QStringLiteral("1"));
    // The copied menu row keeps the template's 现用名称 and not the placeholder "x" that AddZhang
    // writes.
    QCOMPARE(Scalar("select 现用名称 from t_meun_t where 操作员代码='0001' and 代码='B1'"),
             QStringLiteral("称重"));
    // The administrator's own rows, shown as the template, are left as they were.
    QCOMPARE(Allowed("t_meun_t", QStringLiteral("0000"), QStringLiteral("B1")), QStringLiteral("√"));
    QCOMPARE(Allowed("t_meun_gn_t", QStringLiteral("0000"), QStringLiteral("101")), QStringLiteral("√"));
    // Adding writes one log row. It names the logged-in operator and has an empty TypeNo and
    // Remark, which the || concatenation turns into "0000||".
    QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("1"));
    QCOMPARE(Scalar("select OpNo || '|' || TypeNo || '|' || Remark from OperateLog"),
             QStringLiteral("0000||"));
    // After the save, the tree selects the new operator, so the later toggles apply to him.
    QCOMPARE(f.ui->treeUser->currentItem()->text(0), QStringLiteral("[ 0001 ] 李四"));

    // The form now edits the new operator: a toggle writes his row at once, a second save changes him.
    Toggle(f, f.ADOQuery2, QStringLiteral("102"));
    // Now the toggle is written to row 0001 at once, while the same right of the administrator
    // stays allowed.
    QCOMPARE(Allowed("t_meun_gn_t", QStringLiteral("0001"), QStringLiteral("102")), QStringLiteral("×"));
    QCOMPARE(Allowed("t_meun_gn_t", QStringLiteral("0000"), QStringLiteral("102")), QStringLiteral("√"));
    // The second save updates the operator and does not insert one: Operator still has two rows,
    // and the log gains one more row.
    f.suiButton4Click();
    QCOMPARE(Scalar("select count(*) from Operator"), QStringLiteral("2"));
    QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("2"));
  }

  // Saving without first pressing add and without any selection is refused with a request to add a
  // user first. No operator is inserted and nothing is logged.
  void saveRightAfterOpeningCreatesNothing() {
    TFrmOperator f;
    Type(f, QStringLiteral("王五"), QStringLiteral("abc"), QStringLiteral("abc"));
    f.suiButton4Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("先增加用户再设置权限。")});
    QCOMPARE(Scalar("select count(*) from Operator"), QStringLiteral("1"));
    QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("0"));
  }

  // The blank name and the blank password are single spaces, so a field holding only spaces counts
  // as empty. Only the mismatched confirmation clears both password fields.
  void saveRefusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("emptied");  // both password fields emptied
    QTest::newRow("blank name") << " "
                                << "abc"
                                << "abc"
                                << "单位名称不能为空，请输入!" << false;
    QTest::newRow("no password") << "王五"
                                 << " "
                                 << " "
                                 << "用户口令不能为空，请输入!" << false;
    QTest::newRow("confirmation differs") << "王五"
                                          << "abc"
                                          << "abd"
                                          << "两次输入口令不一致，请重新输入!" << true;
  }
  void saveRefusals() {
    QFETCH(QString, name);
    QFETCH(QString, pwd);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(bool, emptied);
    TFrmOperator f;
    f.suiButton3Click();
    Type(f, name, pwd, again);
    f.suiButton4Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{message});
    // Each refusal is shown in a box that has only the Yes button.
    QCOMPARE(fx.Boxes().Records()[0].buttons, MsgButtons::Yes);
    QCOMPARE(f.ui->edtPassword->text().isEmpty() && f.ui->edtPassword2->text().isEmpty(), emptied);
    // Operator still holds only the administrator after any refusal.
    QCOMPARE(Scalar("select count(*) from Operator"), QStringLiteral("1"));
  }

  // An empty setting leaves the station without a reset password of its own, so the form uses the
  // default shown in the checkbox caption.
  void resetPassword_data() {
    QTest::addColumn<QString>("setting");  // the station's reset password, empty: none
    QTest::addColumn<QString>("resetTo");
    QTest::newRow("default") << ""
                             << "270613";
    QTest::newRow("station's own") << "k7-reset"
                                   << "k7-reset";
  }
  void resetPassword() {
    QFETCH(QString, setting);
    QFETCH(QString, resetTo);
    // The station's reset password is written hashed under Login/ResetPassword in the LocPara ini
    // file, before the form is built, because the form reads it when it opens.
    if (!setting.isEmpty())
      IniFile(LocParaPath())
          .WriteString(QStringLiteral("Login"), QStringLiteral("ResetPassword"), HashPassword(setting, 1));
    AddZhang();
    TFrmOperator f;
    QCOMPARE(f.ui->cbinit->text(),
             setting.isEmpty() ? QStringLiteral("口令初始化(270613)") : QStringLiteral("口令初始化"));
    // A new operator, and an existing one, each reset; the password fields are not looked at.
    f.suiButton3Click();
    // Checking cbinit disables the password field. The save then stores the reset password
    // whatever the password fields hold.
    f.ui->cbinit->click();
    QVERIFY(!f.ui->edtPassword->isEnabled());
    f.ui->edtName->setText(QStringLiteral("赵六"));
    // The new operator gets "0004", because "0003" is already taken by AddZhang.
    f.suiButton4Click();
    Select(f, QStringLiteral("0003"));
    // cbinit stays checked across the save and the new selection, so this typed text is ignored.
    f.ui->edtPassword->setText(QStringLiteral("ignored"));
    f.suiButton4Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    for (const char* no : {"0004", "0003"}) {
      const QString stored =
          Scalar(QStringLiteral("select OpPwd from Operator where OpNo='%1'").arg(QLatin1String(no)));
      QVERIFY2(VerifyPassword(resetTo, stored), no);
      // The stored value must not contain the plain reset password, only its hash.
      QVERIFY(!stored.contains(resetTo));
    }
    // Each reset writes one log row with TypeNo 密码 and Remark 密码初始化, so two resets write two rows.
    QCOMPARE(Scalar("select count(*) from OperateLog where Remark='密码初始化' and TypeNo='密码'"),
             QStringLiteral("2"));
  }

  // An empty password keeps the old hash. " new1 " verifies as "new1", so a typed password is
  // trimmed before it is hashed.
  void change_data() {
    QTest::addColumn<QString>("pwd");
    QTest::addColumn<QString>("verifies");
    QTest::newRow("password left empty keeps the hash") << ""
                                                        << "old1";
    QTest::newRow("typed password sets a new hash") << " new1 "
                                                    << "new1";
  }
  void change() {
    QFETCH(QString, pwd);
    QFETCH(QString, verifies);
    AddZhang();
    const QString before = Scalar("select OpPwd from Operator where OpNo='0003'");
    TFrmOperator f;
    Select(f, QStringLiteral("0003"));
    // On an existing operator a toggle is written at once, as the next line checks before any
    // save.
    Toggle(f, f.ADOQuery1, QStringLiteral("C2"));
    QCOMPARE(Allowed("t_meun_t", QStringLiteral("0003"), QStringLiteral("C2")), QStringLiteral("×"));
    Type(f, QStringLiteral("张三丰"), pwd, pwd);
    f.suiButton4Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList());
    const QString after = Scalar("select OpPwd from Operator where OpNo='0003'");
    QVERIFY(VerifyPassword(verifies, after));
    // The stored hash changes exactly when a password was typed.
    QCOMPARE(after == before, pwd.isEmpty());
    QCOMPARE(Scalar("select OpName from Operator where OpNo='0003'"), QStringLiteral("张三丰"));
    QCOMPARE(Allowed("t_meun_t", QStringLiteral("0003"), QStringLiteral("C2")), QStringLiteral("×"));
    QCOMPARE(Allowed("t_meun_t", QStringLiteral("0003"), QStringLiteral("B1")), QStringLiteral("√"));
    // A change writes one log row with an empty TypeNo and an empty Remark.
    QCOMPARE(Scalar("select count(*) from OperateLog where TypeNo='' and Remark=''"), QStringLiteral("1"));
    QCOMPARE(f.ui->treeUser->topLevelItem(1)->text(0), QStringLiteral("[ 0003 ] 张三丰"));
  }

  // A save whose statements the database refuses saves nothing of the operator and his rights
  // and says so, with the cause where the operator can mend it; the error log has the rest.
  void saveRefusedByTheDatabase_data() {
    // When fault names a table, RefusedWrites refuses the given kind of statement on that table.
    // "read-only" makes the whole database read-only instead. On SQLite its message holds "%1",
    // which is replaced by the database file's path.
    QTest::addColumn<bool>("existing");  // else a new operator
    QTest::addColumn<QString>("fault");  // a table whose writes are refused, or "read-only"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    // For a refused statement the message only points to the error log, since the user cannot mend
    // the cause.
    const QString logged = QStringLiteral("保存失败，用户没有保存（原因见错误日志）。");
    QTest::newRow("new: function right refused") << false << "t_meun_gn_t" << "insert" << logged;
    QTest::newRow("existing: menu right refused") << true << "t_meun_t" << "update" << logged;
    QTest::newRow("existing: database read-only")
        << true << "read-only" << ""
        << (TestFixture::IsPostgres() ? QStringLiteral("保存失败，用户没有保存：数据库只读，无法写入")
                                      : QStringLiteral("保存失败，用户没有保存：数据库文件“%1”是只读的"));
  }
  void saveRefusedByTheDatabase() {
    QFETCH(bool, existing);
    QFETCH(QString, fault);
    QFETCH(QString, kind);
    QFETCH(QString, message);
    AddZhang();
    const bool pg = TestFixture::IsPostgres();
    const QString readOnly = "do $$ begin execute format('alter database %I set default_transaction_read_only = %s', "
                             "current_database(), '%1'); end $$";
    // On SQLite the disk fault layer is installed before the form opens. It only becomes read-only
    // later, so the form can still load its data.
    if (!pg && fault == QLatin1String("read-only")) FaultyDisk::Install();
    TFrmOperator f;
    if (existing) {
      Select(f, QStringLiteral("0003"));
      // This toggle is written before the fault is set, so what the checks below see comes from
      // the save alone.
      Toggle(f, f.ADOQuery1, QStringLiteral("C2"));  // written at once, before the fault
    } else {
      f.suiButton3Click();
    }
    std::optional<RefusedWrites> refused;
    if (fault == QLatin1String("read-only")) {
      if (pg)
        fx.Exec(readOnly.arg("on"));
      else
        FaultyDisk::SetReadOnly(true);
      // Closing the connection makes the form's next statement open it again, now under the
      // read-only fault.
      DM->mainConnect->Close();  // the form's next statement opens it under the fault
    } else {
      // The optional creates a RefusedWrites only for a table fault. It lives until the end of the
      // test.
      refused.emplace(fx, fault, kind);
    }
    Type(f, QStringLiteral("李四"), QStringLiteral("abc"), QStringLiteral("abc"));
    f.suiButton4Click();
    // The PostgreSQL setting is turned off again before the checks, because the checks query the
    // same database.
    if (pg && fault == QLatin1String("read-only")) fx.Exec(readOnly.arg("off"));
    FaultyDisk::Reset();
    QCOMPARE(fx.Boxes().Texts().size(), 1);
    // startsWith lets the message go on after the expected text with more detail about the cause.
    QVERIFY2(fx.Boxes().Texts().first().startsWith(QString(message).replace("%1", fx.Path("LocDB/LocDB.db"))),
             qPrintable(fx.Boxes().Texts().first()));
    // Nothing of the save remains: there are still two operators, the existing one keeps his name,
    // 0001 has no rights, and there is no log row.
    QCOMPARE(Scalar("select count(*) from Operator"), QStringLiteral("2"));
    QCOMPARE(Scalar("select OpName from Operator where OpNo='0003'"), QStringLiteral("张三"));
    QCOMPARE(Rows("t_meun_t", QStringLiteral("0001")), QStringLiteral("0"));
    QCOMPARE(Rows("t_meun_gn_t", QStringLiteral("0001")), QStringLiteral("0"));
    QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("0"));
    // The error log names the form's save handler as the place of the failure.
    QVERIFY(ReadGbkFile(fx.Path("ErrorLog.txt")).contains(QStringLiteral("TFrmOperator=>suiButton4Click")));
  }

  // loggedIn becomes CurOp.CurOpNo. The cases are: nothing selected, the administrator "0000", the
  // logged-in operator himself, and a No to the confirmation, whose expected text is the question
  // itself.
  void deleteRefusals_data() {
    QTest::addColumn<QString>("select");  // operator to select, empty: none
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<QString>("message");
    QTest::newRow("none selected") << ""
                                   << "0000"
                                   << "请先选中要删除的用户！";
    QTest::newRow("administrator") << "0000"
                                   << "0003"
                                   << "系统管理员用户不能删除！";
    QTest::newRow("logged in") << "0003"
                               << "0003"
                               << "当前用户正处在活动中，不能删除！";
    QTest::newRow("answered no") << "0003"
                                 << "0000"
                                 << "您确定删除 张三 用户吗？";
  }
  void deleteRefusals() {
    QFETCH(QString, select);
    QFETCH(QString, loggedIn);
    QFETCH(QString, message);
    AddZhang();
    CurOp.CurOpNo = loggedIn;
    TFrmOperator f;
    if (!select.isEmpty()) Select(f, select);
    // An answer is queued only for the confirmation case. The other refusals come before any
    // question is asked.
    if (message.startsWith(QStringLiteral("您确定"))) fx.Boxes().Answer(IDNO);
    f.suiButton1Click();
    QCOMPARE(fx.Boxes().Texts(), QStringList{message});
    QCOMPARE(Scalar("select count(*) from Operator"), QStringLiteral("2"));
    // Both menu rights rows of 0003 are still there after every refusal.
    QCOMPARE(Rows("t_meun_t", QStringLiteral("0003")), QStringLiteral("2"));
    QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("0"));
  }

  void deleteRemovesRightsAndLogs() {
    AddZhang();
    TFrmOperator f;
    Select(f, QStringLiteral("0003"));
    // Queues Yes for the confirmation question, so suiButton1Click goes on to delete the selected
    // operator.
    fx.Boxes().Answer(IDYES);
    f.suiButton1Click();
    QCOMPARE(Scalar("select count(*) from Operator where OpNo='0003'"), QStringLiteral("0"));
    QCOMPARE(Rows("t_meun_t", QStringLiteral("0003")), QStringLiteral("0"));
    QCOMPARE(Rows("t_meun_gn_t", QStringLiteral("0003")), QStringLiteral("0"));
    // The log row names the deleting operator, uses TypeNo 编号, and records the number and name of
    // the operator who was removed.
    QCOMPARE(Scalar("select OpNo || '|' || TypeNo || '|' || Remark from OperateLog"),
             QStringLiteral("0000|编号|编号：0003；姓名：张三"));
    // The tree keeps only the administrator, and the number and name fields are cleared.
    QCOMPARE(f.ui->treeUser->topLevelItemCount(), 1);
    QVERIFY(f.ui->edtNo->text().isEmpty() && f.ui->edtName->text().isEmpty());
  }

  // A rights row the database will not delete takes the operator's deletion back with it, said
  // with its cause; an operator deleted meanwhile at another station is said gone, and the tree
  // shows him gone. Neither writes a log entry.
  void deleteFails_data() {
    // true refuses deletes on t_meun_gn_t. false removes the operator behind the form's back after
    // he was selected.
    QTest::addColumn<bool>("refused");
    QTest::newRow("rights row refused") << true;
    QTest::newRow("operator gone") << false;
  }
  void deleteFails() {
    QFETCH(bool, refused);
    AddZhang();
    TFrmOperator f;
    Select(f, QStringLiteral("0003"));
    fx.Boxes().Answer(IDYES);
    const QString failed = QStringLiteral("删除失败，用户没有删除");
    {
      // The inner block ends the lifetime of the RefusedWrites before the checks below read the
      // tables.
      std::optional<RefusedWrites> refusal;
      if (refused) refusal.emplace(fx, QStringLiteral("t_meun_gn_t"), QStringLiteral("delete"));
      else fx.Exec("delete from Operator where OpNo='0003'");
      f.suiButton1Click();
    }
    // Two boxes are shown: the confirmation first, then the failure.
    QCOMPARE(fx.Boxes().Texts().size(), 2);
    const QString told = fx.Boxes().Texts().last();
    if (refused) {
      QVERIFY2(told.startsWith(failed), qPrintable(told));
      // The refused rights delete takes the operator's deletion back, so his row and both menu
      // rights rows remain, and the form still shows him.
      QCOMPARE(Scalar("select count(*) from Operator where OpNo='0003'"), QStringLiteral("1"));
      QCOMPARE(Rows("t_meun_t", QStringLiteral("0003")), QStringLiteral("2"));
      QCOMPARE(f.ui->edtNo->text(), QStringLiteral("0003"));
    } else {
      // RowGoneText builds the "gone" wording from the failure text, and the whole message must
      // equal it.
      QCOMPARE(told, RowGoneText(failed));
      QCOMPARE(f.ui->treeUser->topLevelItemCount(), 1);
      QVERIFY(f.ui->edtNo->text().isEmpty());
    }
    // In both cases no transaction is left open on the main connection.
    QVERIFY(!DM->mainConnect->InTransaction());
    QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("0"));
  }

  // The role row of a station system: deleted and logged (0413) only when a row went; a
  // refusal is said with its cause, a row gone meanwhile is said gone, and neither is logged.
  void actDelete_data() {
    // "" deletes normally, "refused" refuses deletes on Act, and "gone" removes the row before the
    // button is pressed.
    QTest::addColumn<QString>("fault");
    QTest::newRow("deleted") << "";
    QTest::newRow("refused") << "refused";
    QTest::newRow("gone meanwhile") << "gone";
  }
  void actDelete() {
    QFETCH(QString, fault);
    AddZhang();
    // One role row for 0003, whose SoftNo 1 matches the station's ThisSoftNo set in init.
    fx.Exec("insert into Act (OpNo, SoftNo, RoleNo, Popedom) values ('0003', 1, 1, 'x')");
    TFrmOperator f;
    Select(f, QStringLiteral("0003"));
    f.ui->cmbSoft->setCurrentIndex(0);
    // Clears the boxes recorded so far, so the counts below include only the deletion's messages.
    fx.Boxes().Reset();
    {
      std::optional<RefusedWrites> refusal;
      if (fault == QLatin1String("refused")) refusal.emplace(fx, QStringLiteral("Act"), QStringLiteral("delete"));
      if (fault == QLatin1String("gone")) fx.Exec("delete from Act");
      f.btnActDeleteClick();
    }
    const QString failed = TFrmOperator::ActNotDeletedText();
    if (fault.isEmpty()) {
      QCOMPARE(fx.Boxes().Texts(), QStringList());
      QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("1"));
    } else {
      QCOMPARE(fx.Boxes().Texts().size(), 1);
      const QString told = fx.Boxes().Texts().first();
      if (fault == QLatin1String("gone")) {
        QCOMPARE(told, RowGoneText(failed));
      } else {
        // A refusal gives the failure text followed by its cause, which must differ from the
        // "gone" wording.
        QVERIFY2(told.startsWith(failed) && told != RowGoneText(failed), qPrintable(told));
        // The refusal box carries the error icon.
        QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Error);
      }
      QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("0"));
    }
    // The Act row survives only when its delete was refused.
    QCOMPARE(Scalar("select count(*) from Act"), fault == QLatin1String("refused") ? QStringLiteral("1") : QStringLiteral("0"));
    // The list shows the row gone.
    if (fault != QLatin1String("refused")) QCOMPARE(f.ADOQuery4->RecordCount(), 0);
  }

  // The commit of 删除 is refused (SQLite: another station's read holds the file past the
  // busy wait; PostgreSQL: a check deferred to the commit fails): the operator stays, the
  // user is told, and no transaction stays open, so other stations can write at once.
  void deleteWhoseCommitIsRefused() {
    // The PostgreSQL branch adds a deferred constraint trigger that raises at commit. The SQLite
    // branch opens a second connection whose read transaction holds the file, so the delete cannot
    // commit within the busy wait.
    AddZhang();
    sqlite3* reader = nullptr;
    if (TestFixture::IsPostgres()) {
      fx.Exec("create function refuse_commit() returns trigger language plpgsql as "
              "$$ begin raise exception 'refused at commit'; end $$");
      fx.Exec("create constraint trigger refuse_at_commit after delete on Operator deferrable initially deferred "
              "for each row execute function refuse_commit()");
    } else {
      sqlite3_open_v2(QFile::encodeName(fx.Path("LocDB/LocDB.db")).constData(), &reader, SQLITE_OPEN_READWRITE, nullptr);
      // "begin" followed by a select leaves a read transaction open on the reader until it is
      // committed below.
      QCOMPARE(sqlite3_exec(reader, "begin; select count(*) from Operator", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    TFrmOperator f;
    Select(f, QStringLiteral("0003"));
    fx.Boxes().Answer(IDYES);
    f.suiButton1Click();
    // The reader ends only after the failed attempt, so during the form's commit the file was
    // still held.
    if (reader) {
      sqlite3_exec(reader, "commit", nullptr, nullptr, nullptr);
      sqlite3_close(reader);
    }
    QCOMPARE(fx.Boxes().Texts().size(), 2);
    QCOMPARE(fx.Boxes().Texts().first(), QStringLiteral("您确定删除 张三 用户吗？"));
    const QString told = fx.Boxes().Texts().last();
    QVERIFY2(told.startsWith(QStringLiteral("删除失败，用户没有删除")), qPrintable(told));
    // The lock is named on the screen.
    if (reader) QVERIFY2(told.contains(QStringLiteral("锁定")), qPrintable(told));
    QVERIFY(!DM->mainConnect->InTransaction());
    // Neither the transaction flag nor an open transaction is left behind.
    QVERIFY(!DM->mainConnect->TransactionOpen());
    // This write through the fixture succeeds only because the form gave up its transaction.
    fx.Exec("update Operator set OpName='李四' where OpNo='0003'");  // another station writes
    QCOMPARE(Scalar("select OpName from Operator where OpNo='0003'"), QStringLiteral("李四"));
    QCOMPARE(Rows("t_meun_t", QStringLiteral("0003")), QStringLiteral("2"));
    QCOMPARE(Scalar("select count(*) from OperateLog"), QStringLiteral("0"));
    // The error log records that the deletion of operator 0003 did not complete.
    QVERIFY(ReadGbkFile(fx.Path("ErrorLog.txt")).contains(QStringLiteral("删除用户 0003 未能完成")));
  }
};

QTEST_MAIN(TstOperator)
#include "tst_operator.moc"
