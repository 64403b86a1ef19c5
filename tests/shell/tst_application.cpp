// The program's application object, which this test runs under as the program does: an
// error escaping an event handler (the default error box, an ErrorLog.txt entry, and the
// program goes on), window titles that are exactly their captions, and the program's icon.
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "shell/StationApplication.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmLogin.h"
#include "shell/UnitFrmMain.h"
#include "shell/dmpas.h"
#include "tests/support/TestFixture.h"

Q_DECLARE_METATYPE(std::function<void()>)

namespace {

// An object whose event handler runs the given step (which throws).
class Thrower : public QObject {
  Q_OBJECT
 public:
  std::function<void()> step;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User && step) step();
    return QObject::event(e);
  }
};

// Whether Qt holds a display name of its own, which the platform appends to every window
// title ("用戶登陸 — Morvane"): without one, the display name follows the application name.
bool DisplayNameSet() {
  const QString name = QCoreApplication::applicationName();
  QCoreApplication::setApplicationName(QStringLiteral("probe"));
  const bool set = QGuiApplication::applicationDisplayName() != QLatin1String("probe");
  QCoreApplication::setApplicationName(name);
  return set;
}

QImage IconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

}  // namespace

class TestApplication : public QObject {
  Q_OBJECT
  TestFixture fx;

  QString ErrorLog() { return ReadGbkFile(fx.Path("ErrorLog.txt")); }
  // The log entry of an escaped error: its label, the analysis and the message.
  static QString Entry(const QString& label, const QString& message) {
    return QStringLiteral("[出错函数]\r\n") + label + QStringLiteral("\r\n[错误分析]\r\n未处理的异常\r\n[异常信息]\r\n") +
           message + QStringLiteral("\r\n");
  }

 private slots:
  void init() {
    if (!fx.Init(false)) return;
  }
  void cleanup() { fx.Cleanup(); }

  void escapedErrorIsReported_data() {
    QTest::addColumn<std::function<void()>>("step");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("withMessage");  // the log names the error's message
    QTest::newRow("DbError") << std::function<void()>([] { throw DbError(QStringLiteral("无法连接数据库")); })
                             << "无法连接数据库" << true;
    QTest::newRow("DataSetError")
        << std::function<void()>([] { throw DataSetError(QStringLiteral("字段“车号”不存在")); })
        << "字段“车号”不存在" << true;
    QTest::newRow("std::exception") << std::function<void()>([] { throw std::runtime_error("bad value"); })
                                    << "bad value" << true;
    QTest::newRow("a statement with a password hash")
        << std::function<void()>([] {
             throw DbError(QStringLiteral("near \"wher\": update Operator set OpPwd = 'pbkdf2-sha256$9$c2FsdA==$aA==' wher"));
           })
        << "near \"wher\": update Operator set OpPwd = '***' wher" << true;
    QTest::newRow("not an exception") << std::function<void()>([] { throw 42; }) << "未知错误" << false;
  }
  void escapedErrorIsReported() {
    QFETCH(std::function<void()>, step);
    QFETCH(QString, message);
    QFETCH(bool, withMessage);
    Thrower thrower;
    thrower.step = step;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &event);

    QCOMPARE(fx.Boxes().Records().size(), 1);
    const MessageBoxRecord box = fx.Boxes().Records().first();
    QCOMPARE(box.text, message);
    QCOMPARE(box.caption, ApplicationTitle());
    QCOMPARE(box.icon, MsgIcon::Error);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    const QString log = ErrorLog();
    if (withMessage)
      QVERIFY2(log.contains(Entry(QStringLiteral("Thrower=>User"), message)), qPrintable(log));
    else
      QVERIFY2(log.contains(QStringLiteral("[出错函数]\r\nThrower=>User\r\n[错误分析]\r\n未处理的异常：未知错误\r\n")),
               qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("pbkdf2")));

    // The program goes on: the same object handles its next event.
    thrower.step = nullptr;
    QCoreApplication::sendEvent(&thrower, &event);
    QCOMPARE(fx.Boxes().Records().size(), 1);
  }

  // A handler that throws inside a running event loop: the loop goes on to the next event
  // (here the one that ends it). The handler is a queued call: an exception that passes
  // through Qt's widget event code leaves that code's temporaries behind (Qt's frames are
  // not unwound with cleanup), which the sanitizer run reports as leaks.
  void eventLoopGoesOn() {
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [] { throw DbError(QStringLiteral("数据库未连接")); });
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 7);
    QCOMPARE(fx.Boxes().Texts(), QStringList{"数据库未连接"});
    QVERIFY(ErrorLog().contains(Entry(QStringLiteral("QEventLoop=>MetaCall"), "数据库未连接")));
  }

  // Titles are the captions alone: no display name for the platform to append, also after
  // the station has set the application's title from its settings.
  void windowTitlesAreTheCaptions() {
    QVERIFY(!DisplayNameSet());
    DM = new TDM();
    DM->mainConnect->SetConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + fx.Path("none.db"));
    LoadSystemSettings();
    QCOMPARE(ApplicationTitle(), QStringLiteral("Morvane      2026-12-13"));
    QVERIFY(!DisplayNameSet());
    TFrmLogin login;
    QCOMPARE(login.windowTitle(), QStringLiteral("用戶登陸"));
    SetApplicationTitle(QStringLiteral("Morvane"));
  }

  // Qt's own dialogs and buttons speak Chinese (install-deps installs Qt's catalogues).
  void qtTextsAreChinese() {
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(dialog.labelText(QFileDialog::FileName), QStringLiteral("文件名称(&N)："));
  }

  // An MDI child shows the program's icon (in its title bar and, maximised, in the menu bar),
  // not Qt's.
  void mdiChildShowsProgramIcon() {
    QVERIFY(!ProgramIcon().isNull());
    TFrmMain w;
    QMdiSubWindow* sub = w.MdiArea()->addSubWindow(new QWidget);
    w.show();
    sub->showMaximized();
    QCOMPARE(IconImage(sub->windowIcon()), IconImage(ProgramIcon()));
    QCOMPARE(IconImage(w.windowIcon()), IconImage(ProgramIcon()));
  }
};

int main(int argc, char** argv) {
  StationApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  TestApplication test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
