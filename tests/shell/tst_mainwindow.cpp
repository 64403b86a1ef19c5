// The main window: creation with the first login, the rights applied to menu
// and tool bar, the status bar, re-login, logout, closing and the help command.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>

#include "platform/cipher/PasswordHash.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/DesktopServices.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/LocPara.h"
#include "shell/ShellForms.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmInit.h"
#include "shell/UnitFrmLogin.h"
#include "shell/UnitFrmMain.h"
#include "shell/UnitSystemSet.h"
#include "shell/UnitWorkFlow.h"
#include "shell/WriteFailure.h"
#include "shell/frmenu.h"
#include "shell/mdPublic.h"
#include "tests/support/RefusedWrites.h"
#include "tests/support/TestFixture.h"
#include "ui_UnitFrmLogin.h"
#include "ui_UnitSystemSet.h"
#include "ui_frmenu.h"

namespace {
// A login hook that picks the operator by name and types the password.
ModalHook LoginAs(const QString& name, const QString& password) {
  // The hook gets the login dialog the modal host is about to show. A name already in the list is
  // picked by index, and any other name is typed as edit text. The name-exit handler then runs
  // before the password is set and the confirm button is clicked, which is the order a user would
  // follow: leave the name field, type, confirm.
  return [name, password](QDialog* d) {
    // The cast is sound only because this hook is always installed or called for "TFrmLogin"
    // dialogs.
    auto* login = static_cast<TFrmLogin*>(d);
    const int i = login->ui->edtName->findText(name);
    if (i >= 0) login->ui->edtName->setCurrentIndex(i);
    else login->ui->edtName->setEditText(name);
    login->suitempedtNameExit();
    login->ui->edtPass->setText(password);
    login->suitempBitBtn1Click();
  };
}
}  // namespace

// Each test builds its own TFrmMain and installs a login hook before FormCreate. It then checks
// the menu, the tool bar and the status bar, and reads the message boxes and modal forms the
// fixture recorded.
class TestMainWindow : public QObject {
  Q_OBJECT
  TestFixture fx;
  // Holds, in order, the titles passed to the window-closer hook, so a test can count how many
  // times closing asked the companion window to close.
  QStringList closed_;

  // Operators added here always log in with "pw". Each code in allowed gets its own rights row
  // marked √ for this operator number.
  void AddOperator(const QString& no, const QString& name, const QStringList& allowed) {
    fx.Exec(QStringLiteral("insert into Operator (OpNo, OpName, OpPwd, CreateTime) values ('%1', '%2', '%3', "
                           "'2026-12-13')")
                .arg(no, name, HashPassword("pw", 1000)));
    for (const QString& code : allowed)
      fx.Exec(QStringLiteral("insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values "
                             "('√', 'x', '%1', '%2', 'x')")
                  .arg(code, no));
  }
  // Returns whether the menu action with that code is enabled. This is the state that login and
  // logout switch.
  bool Enabled(TFrmMain& w, const char* code) { return w.MenuEntry(QString::fromLatin1(code))->isEnabled(); }
  bool ButtonEnabled(TFrmMain& w, const char* name) { return w.ToolButton(QString::fromLatin1(name))->isEnabled(); }

 private slots:
  // Runs before every test. If the fixture cannot start, the rest of the setup is skipped.
  void init() {
    if (!fx.Init()) return;
    // Resets the login globals so an operator logged in by an earlier test does not carry over.
    UnitFrmLogin::ResetGlobals();
    // Set here because panel 3 is compared against this text after creation.
    mdPublic::ThisStation.VersionText = QStringLiteral("版本号：V4.05");
    closed_.clear();
    // The closer records each title and returns false every time.
    SetWindowCloserForTests([this](const QString& title) {
      closed_ << title;
      return false;
    });
  }
  // Removes the closer before the fixture goes away, so no later code writes to a list owned by a
  // finished test.
  void cleanup() {
    SetWindowCloserForTests(nullptr);
    fx.Cleanup();
  }

  // Before the window is shown, the panels hold the texts set during creation. A resize after show
  // replaces some of them with different wording.
  void creationAsAdministrator() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    w.resize(1000, 700);
    QVERIFY(w.FormCreate());
    QCOMPARE(w.windowTitle(), QStringLiteral("Morvane"));
    QCOMPARE(w.PanelText(0), QStringLiteral("用户:Morvane"));
    QCOMPARE(w.PanelText(1), QStringLiteral("操作人员：系统管理员"));
    QCOMPARE(w.PanelText(2), QStringLiteral("日期：2026-12-13"));
    QCOMPARE(w.PanelText(3), QStringLiteral("版本号：V4.05"));
    // Shares of the width the last panel leaves.
    QCOMPARE(w.PanelWidth(0), (1000 - w.PanelWidth(5)) * 30 / 100);
    // Integer shares, for example: at width 1000 with panel 5 at 200, panel 3 gets 800*8/100 = 64.
    QCOMPARE(w.PanelWidth(3), (1000 - w.PanelWidth(5)) * 8 / 100);
    // The administrator has rights to every one of these codes, so each entry is enabled.
    for (const char* code : {"A", "A1", "A3", "B", "B1", "B3", "B7", "C", "C17", "C18", "D", "D18", "D2", "D8", "E2", "E4"})
      QVERIFY2(Enabled(w, code), code);
    // The resize texts are the ones the user sees.
    w.show();
    // The new texts are written by the resize handling. processEvents delivers the resize before
    // the panels are read.
    w.resize(800, 600);
    QCoreApplication::processEvents();
    QCOMPARE(w.PanelText(0), QStringLiteral("Morvane"));
    QCOMPARE(w.PanelText(1), QStringLiteral("工作人员：系统管理员"));
    QCOMPARE(w.PanelText(5), QStringLiteral("2026-12-13(星期天)"));
    // At width 800, with panel 5 at 150, panel 2 gets 650*20/100 = 130.
    QCOMPARE(w.PanelWidth(2), (800 - w.PanelWidth(5)) * 20 / 100);
  }

  // The last panel (the date and weekday) stands whole inside the window.
  void statusBarFitsTheWindow_data() {
    // Two common window widths. The last panel must fit at both.
    QTest::addColumn<int>("width");
    QTest::newRow("1024") << 1024;
    QTest::newRow("800") << 800;
  }
  void statusBarFitsTheWindow() {
    QFETCH(int, width);
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    w.show();
    w.resize(width, 600);
    QCoreApplication::processEvents();
    // The status bar labels are found by object name. mainSB_5 is the date panel.
    auto* last = w.findChild<QLabel*>(QStringLiteral("mainSB_5"));
    QVERIFY(last && last->isVisible());
    QCOMPARE(last->text(), QStringLiteral("2026-12-13(星期天)"));
    // The label's content area must be at least as wide as the text in pixels, so the date is not
    // clipped. On failure, the label width is printed.
    QVERIFY2(last->contentsRect().width() >= last->fontMetrics().horizontalAdvance(last->text()),
             qPrintable(QString::number(last->width())));
    // Maps the label's right edge into status-bar coordinates. It must not pass the status bar's
    // right edge.
    const int right = last->mapTo(w.statusBar(), QPoint(last->width(), 0)).x();
    QVERIFY2(right <= w.statusBar()->width(), qPrintable(QStringLiteral("%1 > %2").arg(right).arg(w.statusBar()->width())));
  }

  // Started without a reachable database (the connection settings left with 退出, running
  // offline chosen), the administrator logs in: the settings cannot be read, which is
  // reported as every unhandled error is, and the main window opens.
  void creationOffline() {
    // Closes the connection and clears its string, so the init form cannot reach the database with
    // what it had.
    DM->mainConnect->Close();
    DM->mainConnect->SetConnectionString(QString());
    IniFile ini(LocParaPath());
    ini.WriteString("DB", "dbtype", "1");
    ini.WriteString("DB", "ServerName", "127.0.0.1,1");
    ini.WriteString("DB", "DatabaseName", "morvane");
    ini.WriteString("DB", "UserName", "morvane");
    // The answers are used in order: the first for the settings question, the second for running
    // offline.
    fx.Boxes().Answer(IDYES);  // check the connection settings: the dialog, left at once
    fx.Boxes().Answer(IDYES);  // run offline
    TfrmInit init;
    init.ShowAndInit();
    // Init did not ask the program to end, no central connection was made, and the connection form
    // was the only modal form shown.
    QVERIFY(!init.EndRequested());
    QVERIFY(!mdPublic::CentralDb.CenterConnected);
    QCOMPARE(ModalFormsShown(), QStringList{"TFrmConnect"});
    // Clears the answers and records, so the count below includes only the messages raised during
    // FormCreate.
    fx.Boxes().Reset();

    // Logs in with the built-in administrator name and default password constants.
    SetModalHook("TFrmLogin", LoginAs(UnitFrmLogin::kAdminName, UnitFrmLogin::kAdminDefaultPassword));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    QVERIFY(mdPublic::CurOp.LoggedIn);
    QVERIFY(Enabled(w, "B1"));  // the rights came before the failing read
    // Exactly one box appears: the unhandled error, shown with the application title, an error
    // icon and only an OK button.
    QCOMPARE(fx.Boxes().Records().size(), 1);
    const MessageBoxRecord box = fx.Boxes().Records().first();
    QVERIFY(!box.text.isEmpty());
    QCOMPARE(box.caption, ApplicationTitle());
    QCOMPARE(box.icon, MsgIcon::Error);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    // The log is read as GBK. The entry must hold the function, analysis and exception sections,
    // separated by CRLF and ending with the same text the box showed.
    const QString log = ReadGbkFile(fx.Path("ErrorLog.txt"));
    QVERIFY2(log.contains(QStringLiteral("[出错函数]\r\nTFrmMain=>FormCreate\r\n[错误分析]\r\n未处理的异常\r\n[异常信息]\r\n") +
                          box.text),
             qPrintable(log));
    // The window goes on: shown, it lays out its status bar.
    w.show();
    w.resize(1024, 768);
    QCoreApplication::processEvents();
    QCOMPARE(w.PanelText(1), QStringLiteral("工作人员：admin"));
  }

  // The forms the main window opens report what it shows; the main window shows it.
  void formsReportToMainWindow() {
    // Registers the real forms so D4 and D6 open them. The registry is cleared at the end of the
    // test.
    RegisterShellForms();
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    // The settings form gets a new user name and is confirmed. The window title and panel 0 then
    // show that name.
    SetModalHook("TfmSystemSet", [](QDialog* d) {
      auto* form = static_cast<TfmSystemSet*>(d);
      form->ui->edtUser->setText(QStringLiteral("鹏程物流"));
      form->suitempBitBtn2Click();
    });
    w.MenuEntry("D4")->trigger();
    QCOMPARE(w.windowTitle(), QStringLiteral("鹏程物流"));
    QCOMPARE(w.PanelText(0), QStringLiteral("鹏程物流"));
    // The menu form is given two captions and confirmed. Entry C6 then shows the second one.
    SetModalHook("TFRMENU", [](QDialog* d) {
      auto* form = static_cast<TFRMENU*>(d);
      form->ui->Edit5->setText(QStringLiteral("货物名称设置"));
      form->ui->Edit6->setText(QStringLiteral("商品设置"));
      form->suiButton2Click();
    });
    w.MenuEntry("D6")->trigger();
    QCOMPARE(w.MenuEntry("C6")->text(), QStringLiteral("商品设置"));
    ClearFormRegistry();
  }

  // The organisation row is deleted first, so the row count at the end shows whether the step that
  // re-creates it ran.
  void failedFirstLoginEndsCreation() {
    fx.Exec("delete from InforCode where Code='0302'");
    // BitBtn2 ends the login without logging in, so FormCreate returns false.
    SetModalHook("TFrmLogin", [](QDialog* d) { static_cast<TFrmLogin*>(d)->suitempBitBtn2Click(); });
    TFrmMain w;
    QVERIFY(!w.FormCreate());
    // Nothing more of the creation ran: no message, no row inserted.
    QCOMPARE(fx.Boxes().Records().size(), 0);
    QCOMPARE(fx.Scalar("select count(*) from InforCode where Code='0302'"), QStringLiteral("0"));
  }

  // Each row gives the setup SQL, the expected window title, the expected box texts and the number
  // of '0302' rows left afterwards.
  void organisationRow_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("rows");
    // If the row is missing, the default title is used, one message is shown and the row is
    // created again, giving a count of 1.
    QTest::newRow("missing") << "delete from InforCode where Code='0302'" << "Morvane"
                             << QStringList{"用户名称尚未录入！"} << "1";
    // If the row exists but is blank, the title is empty, no message is shown and the row stays.
    QTest::newRow("empty") << "update InforCode set Infor='' where Code='0302'" << "" << QStringList{} << "1";
  }
  void organisationRow() {
    QFETCH(QString, setup);
    QFETCH(QString, caption);
    QFETCH(QStringList, messages);
    QFETCH(QString, rows);
    fx.Exec(setup);
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    QCOMPARE(w.windowTitle(), caption);
    QCOMPARE(fx.Boxes().Texts(), messages);
    if (!messages.isEmpty()) {
      // The missing-name message has an empty caption and an error icon.
      QCOMPARE(fx.Boxes().Records()[0].caption, QString());
      QCOMPARE(fx.Boxes().Records()[0].icon, MsgIcon::Error);
    }
    QCOMPARE(fx.Scalar("select count(*) from InforCode where Code='0302'"), rows);
  }

  // A missing organisation row that cannot be created is said after the first message; the
  // window opens with the default name all the same.
  void organisationRowNotCreated_data() {
    // The enum is stored as an int column and cast back with RefusedWrites::How below.
    QTest::addColumn<int>("how");
    QTest::newRow("insert refused") << int(RefusedWrites::Raise);
    QTest::newRow("insert stores no row") << int(RefusedWrites::Skip);
  }
  void organisationRowNotCreated() {
    QFETCH(int, how);
    fx.Exec("delete from InforCode where Code='0302'");
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    {
      // Lives only in this block, so inserts into InforCode are refused during FormCreate only.
      // The counting query later runs without interference.
      RefusedWrites refused(fx, "InforCode", "insert", RefusedWrites::How(how));
      QVERIFY(w.FormCreate());
    }
    const QStringList texts = fx.Boxes().Texts();
    // Two messages appear: the missing name first, then the failure to create the row.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.first(), QStringLiteral("用户名称尚未录入！"));
    // With Skip, the insert stores nothing, and the text is the no-row-inserted wording built from
    // OrgNameNotCreatedText. With Raise, the text only has to start with that wording.
    if (how == RefusedWrites::Skip) QCOMPARE(texts.last(), mdPublic::NoRowInsertedText(OrgNameNotCreatedText()));
    else QVERIFY2(texts.last().startsWith(OrgNameNotCreatedText()), qPrintable(texts.last()));
    QCOMPARE(w.windowTitle(), QStringLiteral("Morvane"));
    QCOMPARE(w.PanelText(1), QStringLiteral("操作人员：系统管理员"));
    QCOMPARE(fx.Scalar("select count(*) from InforCode where Code='0302'"), QStringLiteral("0"));
  }

  // An operator whose only allowed code is C2.
  void rightsOfAnOperatorAllowedOnlyC2() {
    AddOperator("0001", "张三", {"C2"});
    SetModalHook("TFrmLogin", LoginAs("张三", "pw"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    // The rights are a comma-prefixed list of allowed codes, so a single code gives ",C2".
    QCOMPARE(mdPublic::CurOp.CurRights, QStringLiteral(",C2"));
    QVERIFY(Enabled(w, "C"));   // "C" occurs in ",C2"
    QVERIFY(Enabled(w, "C2"));
    QVERIFY(!Enabled(w, "C3"));
    QVERIFY(!Enabled(w, "C17"));
    QVERIFY(!Enabled(w, "B"));
    QVERIFY(!Enabled(w, "D"));
    QVERIFY(!Enabled(w, "A1"));
    QVERIFY(Enabled(w, "A5"));   // never tested
    QVERIFY(Enabled(w, "C16"));  // never tested
    QVERIFY(Enabled(w, "D11"));
    QVERIFY(!ButtonEnabled(w, "ToolButton9"));
    QVERIFY(!ButtonEnabled(w, "ToolButton15"));
    QVERIFY(ButtonEnabled(w, "ToolButton17"));
    QVERIFY(ButtonEnabled(w, "ToolButton1"));
    // A tool button clicks its entry, which does nothing while disabled.
    QTest::mouseClick(w.ToolButton("ToolButton9"), Qt::LeftButton);
    // Only the login dialog was ever shown, so the click on the disabled entry opened nothing.
    QCOMPARE(ModalFormsShown(), QStringList{"TFrmLogin"});
  }

  void captionsInUseFromMenuTable() {
    // C2 gets a single new current caption, which the menu takes over.
    fx.Exec("update t_meun_t set 现用名称='承运单位设置' where 代码='C2'");
    // C3 now has a second row for operator 0000 with a different caption.
    fx.Exec("insert into t_meun_t (允许, 菜单名称, 代码, 操作员代码, 现用名称) values ('√', 'x', 'C3', '0000', 'y')");
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    QCOMPARE(w.MenuEntry("C2")->text(), QStringLiteral("承运单位设置"));
    QCOMPARE(w.MenuEntry("C3")->text(), QStringLiteral("代理单位设置"));  // not unique: designed caption stays
  }

  void childWindowRefusals() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    // The workflow desktop and the operators form give two MDI children.
    w.AddDesktop(new TFrmWorkFlow());
    w.OpenOperators();
    QCOMPARE(w.MdiChildCount(), 2);
    // Clears the records, so only the two refusals below are counted.
    fx.Boxes().Reset();
    w.Relogin();
    w.Logout();
    QCOMPARE(fx.Boxes().Texts(), (QStringList{"对不起，请您先关闭所有子窗口！", "对不起，请您先关闭所有子窗口！"}));
    // The refusal box offers only a Yes button.
    QCOMPARE(fx.Boxes().Records()[0].buttons, MsgButtons::Yes);
    QVERIFY(Enabled(w, "B"));  // nothing changed
    // Closing is refused, but the companion window has been asked to close already.
    QVERIFY(!w.close());
    QCOMPARE(fx.Boxes().Texts().last(), QStringLiteral("还有子窗口没有关闭，请关闭所有子窗口!"));
    QCOMPARE(closed_.size(), 1);
    // The only recorded title ends with the companion executable's name.
    QVERIFY(closed_[0].endsWith("Tolvern.exe"));
    // Closing only the operators form leaves the workflow desktop as the one remaining child.
    for (QMdiSubWindow* s : w.MdiArea()->subWindowList())
      if (s->widget() && s->widget()->objectName() == "TFrmOperator") s->close();
    // Lets the sub-window close take effect before the children are counted.
    QCoreApplication::processEvents();
    QCOMPARE(w.MdiChildCount(), 1);
  }

  // After logout, the B, C and D entries and ToolButton9 are disabled. ToolButton10 stays enabled
  // and still opens the desktop picture form.
  void logoutKeepsDesktopPictureButton() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    w.Logout();
    for (const char* code : {"B", "C", "D"}) QVERIFY(!Enabled(w, code));
    QVERIFY(!ButtonEnabled(w, "ToolButton9"));
    QVERIFY(ButtonEnabled(w, "ToolButton10"));
    QTest::mouseClick(w.ToolButton("ToolButton10"), Qt::LeftButton);
    QCOMPARE(ModalFormsShown().last(), QStringLiteral("Tfmdesk"));
    // A re-login enables the entries again.
    w.Relogin();
    QVERIFY(Enabled(w, "B"));
    // A re-login records login mode "2".
    QCOMPARE(mdPublic::CurOp.LoginMode, QStringLiteral("2"));
  }

  void reloginShowsDialogUntilLoggedIn() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    int shown = 0;
    // Replaces the first hook. The first two dialogs are left with 退出, and the third logs in.
    SetModalHook("TFrmLogin", [&shown](QDialog* d) {
      ++shown;
      if (shown < 3) static_cast<TFrmLogin*>(d)->suitempBitBtn2Click();  // 退出 cannot abandon a re-login
      else LoginAs("系统管理员", "0000")(d);
    });
    w.Relogin();
    // Three dialogs: the two that were left did not end the re-login, and the third succeeded.
    QCOMPARE(shown, 3);
    QVERIFY(mdPublic::CurOp.LoggedIn);
    QCOMPARE(w.PanelText(1), QStringLiteral("工作人员：系统管理员"));  // the login's report
  }

  void closingAsks() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    fx.Boxes().Reset();
    // Answering No to the quit question refuses the close. The closer has still been called once.
    fx.Boxes().Answer(IDNO);
    QVERIFY(!w.close());
    QCOMPARE(fx.Boxes().Texts(), QStringList{"您确定退出系统吗？"});
    QCOMPARE(closed_.size(), 1);
    // Answering Yes lets the close go through.
    fx.Boxes().Answer(IDYES);
    QVERIFY(w.close());
    QCOMPARE(closed_.size(), 3);  // asked again, and once more when it closes
  }

  void menuOpensRegisteredAndPlaceholderForms() {
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    QString reportMode;
    // Records the report-mode property the window sets on TF_Main before it is shown.
    SetModalHook("TF_Main", [&](QDialog* d) { reportMode = d->property(kReportModeProperty).toString(); });
    TFrmMain w;
    QVERIFY(w.FormCreate());
    // B1 opens Tfwczyw. B5 and D9 both open TF_Main, with modes "2" and "1" respectively.
    w.MenuEntry("B1")->trigger();
    w.MenuEntry("B5")->trigger();
    QCOMPARE(reportMode, QStringLiteral("2"));
    w.MenuEntry("D9")->trigger();
    QCOMPARE(reportMode, QStringLiteral("1"));
    // mid(1) skips the login dialog, which is always the first modal form shown.
    QCOMPARE(ModalFormsShown().mid(1), (QStringList{"Tfwczyw", "TF_Main", "TF_Main"}));
  }

  // 操作手册 (F1) opens the manual of the current folder; when it or a program to open it is
  // missing, it says so with the file's name.
  void helpSaysWhenTheManualCannotBeOpened_data() {
    // opens is the value the stub opener returns for this row.
    QTest::addColumn<bool>("opens");
    QTest::newRow("opened") << true;
    QTest::newRow("missing manual or viewer") << false;
  }
  void helpSaysWhenTheManualCannotBeOpened() {
    QFETCH(bool, opens);
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    fx.Boxes().Reset();
    QStringList asked;
    // The stub records the requested path and returns the row's result without launching anything.
    SetDocumentOpenerForTests([&](const QString& path) {
      asked << path;
      return opens;
    });
    w.MenuEntry("E2")->trigger();
    // Removed right after the trigger, so no later code uses a stub that refers to this test's
    // locals.
    SetDocumentOpenerForTests(nullptr);
    // The path is built from the current directory with a forward slash. The message shows it with
    // native separators.
    const QString manual = QDir::currentPath() + QStringLiteral("/操作手册.chm");
    QCOMPARE(asked, QStringList{manual});
    if (opens)
      QCOMPARE(fx.Boxes().Texts(), QStringList());
    else
      QCOMPARE(fx.Boxes().Texts(), QStringList{QStringLiteral("找不到帮助文件：") + QDir::toNativeSeparators(manual)});
  }

  // Five entries each open a modal form, recorded in the order they are triggered. D18 opens the
  // operators form as an MDI child instead.
  void administrationEntriesOpenTheirForms() {
    RegisterShellForms();
    SetModalHook("TFrmLogin", LoginAs("系统管理员", "0000"));
    TFrmMain w;
    QVERIFY(w.FormCreate());
    for (const char* code : {"D4", "D6", "D2", "D5", "E4"}) w.MenuEntry(code)->trigger();
    QCOMPARE(ModalFormsShown().mid(1), (QStringList{"TfmSystemSet", "TFRMENU", "TFrdatabase", "Tfmdesk", "TFm_about"}));
    w.MenuEntry("D18")->trigger();
    // D18 adds one MDI child, and its widget's class is TFrmOperator.
    QCOMPARE(w.MdiChildCount(), 1);
    QCOMPARE(QString(w.MdiArea()->subWindowList().first()->widget()->metaObject()->className()),
             QStringLiteral("TFrmOperator"));
    ClearFormRegistry();
  }
};

// QTEST_MAIN provides main. It creates the application and runs each private slot, with init
// before and cleanup after each test.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
