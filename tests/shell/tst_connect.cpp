// The connection settings dialog (test and store, choose a backup, restore and switch the
// station) and the restore service behind it.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include "app/DatabaseSetup.h"
#include "platform/cipher/StringCipher.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/FileDialog.h"
#include "shell/LocPara.h"
#include "shell/RestoreService.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmConnect.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

namespace {


// Reads one key of the [DB] section of the station's settings file, or an empty string when the
// key is absent. The tests read a key before and after a click to show whether the form stored
// anything.
QString LocParaDb(const QString& key) { return IniFile(LocParaPath()).ReadString(QStringLiteral("DB"), key, QString()); }

// Returns the program folder's error log as text. The tests search it for the failing function's
// tag, and also check that a typed password never reached it.
QString ErrorLog() { return ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt"))); }


// The fixture's connection string with another database.
QString WithDatabase(const QString& connectionString, const QString& database) {
  const ConnectionParams p = ConnectionParams::Parse(connectionString);
  return ServerConnectionString(p.Value(QStringLiteral("Data Source")), database, p.Value(QStringLiteral("User ID")),
                                p.Value(QStringLiteral("Password")));
}

// Prefers a tool found on PATH. Otherwise it lists the version folders under /usr/lib/postgresql
// and builds the bin path from the last entry in name order. It returns an empty string when
// neither search finds anything, and the caller turns that into a failed check.
QString PgTool(const QString& name) {
  const QString onPath = QStandardPaths::findExecutable(name);
  if (!onPath.isEmpty()) return onPath;
  const QStringList found = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Example: with no pg_dump on PATH and a single folder "16" under /usr/lib/postgresql,
  // PgTool("pg_dump") gives /usr/lib/postgresql/16/bin/pg_dump.
  return found.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(found.last(), name);
}

}  // namespace

// Drives TFrmConnect through its widgets, found by object name. It then checks the message boxes
// the fixture recorded, the settings file, the mdPublic::CentralDb globals and DM's central
// connection.
class TstConnect : public QObject {
  Q_OBJECT

 private slots:
  // The strings are the slot names of the test functions, so renaming a slot means renaming it in
  // these lists as well.
  void initTestCase() {
    fx_.ReadOnlyFunctions({"enterMovesToNextField", "chooseBackupFile", "restoreNeedsBothFields"});
    fx_.FunctionsWithoutDatabase({"qtFileFilter", "restoreServiceRefusesBeforeRunning", "connectFailureCauses"});
  }
  void init() {
    if (!fx_.Init()) return;
  }
  void cleanup() {
    SetFileDialogHandler(nullptr);
    SetRestoreServiceForTests(nullptr);
    fx_.Cleanup();
  }

  void createShowsGlobals();
  void testWhileConnectedStoresTyped();
  // QtTest runs each function that has a _data partner once per row added there, fetching the
  // columns with QFETCH.
  void failingTestReportsAndStoresNothing_data();
  void failingTestReportsAndStoresNothing();
  void connectFailureCauses_data();
  void connectFailureCauses();
  void badServerAddressRefusedBeforeStoring_data();
  void badServerAddressRefusedBeforeStoring();
  void keyFailureIsNoSuccess_data();
  void keyFailureIsNoSuccess();
  void enterMovesToNextField();
  void chooseBackupFile_data();
  void chooseBackupFile();
  void qtFileFilter_data();
  void qtFileFilter();
  void restoreNeedsBothFields_data();
  void restoreNeedsBothFields();
  void restoreServiceRefusesBeforeRunning_data();
  void restoreServiceRefusesBeforeRunning();
  void restoreWithBadNameChangesNothing();
  void restoreSwitchesStation_data();
  void restoreSwitchesStation();

 private:
  // Supplies the recorded message boxes, paths in the program folder, the database connection
  // string and the engine the run uses.
  TestFixture fx_;
};

// The form fills its four fields from mdPublic::CentralDb when it is constructed, so the globals
// must be set before the form is built. The password field must stay masked.
void TstConnect::createShowsGlobals() {
  mdPublic::CentralDb.DbServerName = QStringLiteral("db.example,5433");
  mdPublic::CentralDb.DbDatabaseName = QStringLiteral("称重库");
  mdPublic::CentralDb.DbUserName = QStringLiteral("sa");
  mdPublic::CentralDb.DbPassword = QStringLiteral("明文密码");
  TFrmConnect form;
  QCOMPARE(form.windowTitle(), QStringLiteral("数据库连接设置"));
  QCOMPARE(Control<QLineEdit>(form, "edtServerName")->text(), mdPublic::CentralDb.DbServerName);
  QCOMPARE(Control<QLineEdit>(form, "edtDatabaseName")->text(), mdPublic::CentralDb.DbDatabaseName);
  QCOMPARE(Control<QLineEdit>(form, "edtUserName")->text(), mdPublic::CentralDb.DbUserName);
  QCOMPARE(Control<QLineEdit>(form, "edtPassword")->text(), mdPublic::CentralDb.DbPassword);
  QCOMPARE(Control<QLineEdit>(form, "edtPassword")->echoMode(), QLineEdit::Password);
}

void TstConnect::testWhileConnectedStoresTyped() {
  // An open central connection counts as success: the typed settings are stored untested.
  const QString before = DM->mainConnect->ConnectionString();
  // The global server name is set to a value other than the typed one. That lets the later check
  // tell that storing wrote only the settings file and left the globals as they were.
  mdPublic::CentralDb.DbServerName = QStringLiteral("keep");
  TFrmConnect form;
  Control<QLineEdit>(form, "edtServerName")->setText(QStringLiteral("srv,5433"));
  Control<QLineEdit>(form, "edtDatabaseName")->setText(QStringLiteral("称重库"));
  Control<QLineEdit>(form, "edtUserName")->setText(QStringLiteral("sa"));
  // The password mixes non-ASCII letters with a semicolon, the separator of connection strings.
  // The round trip through encryption and the settings file therefore has to carry both.
  Control<QLineEdit>(form, "edtPassword")->setText(QStringLiteral("秘密pw;1"));
  // Button1 tests and stores. DM's central connection is already open here, so no new connection
  // is tried.
  QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);

  // Exactly one box: storing adds no second message after the success note.
  QCOMPARE(fx_.Boxes().Records().size(), 1);
  const MessageBoxRecord box = fx_.Boxes().Records().first();
  QCOMPARE(box.text, QStringLiteral("连接成功!"));
  QCOMPARE(box.caption, QStringLiteral("提示"));
  QCOMPARE(box.icon, MsgIcon::Information);
  QCOMPARE(LocParaDb(QStringLiteral("ServerName")), QStringLiteral("srv,5433"));
  QCOMPARE(LocParaDb(QStringLiteral("DatabaseName")), QStringLiteral("称重库"));
  QCOMPARE(LocParaDb(QStringLiteral("UserName")), QStringLiteral("sa"));
  const QString stored = LocParaDb(QStringLiteral("Password"));
  // The stored value decrypts back to the typed password, yet the plain text appears nowhere in
  // the file.
  QCOMPARE(DecryStrDES(stored), QStringLiteral("秘密pw;1"));
  QVERIFY(!ReadGbkFile(LocParaPath()).contains(QStringLiteral("秘密pw")));
  QVERIFY(mdPublic::CentralDb.CenterConnected);
  QCOMPARE(mdPublic::CentralDb.DbServerName, QStringLiteral("keep"));  // the globals stay
  // The central connection is neither reopened nor pointed elsewhere: it keeps its string and its
  // open state from before the click.
  QCOMPARE(DM->mainConnect->ConnectionString(), before);
  QVERIFY(DM->mainConnect->Connected());
}

// The "host,port" of a connection string.
QString ServerAddressOf(const QString& connectionString) {
  // Used to aim the failing test at the live test server, whose connection string comes from the
  // environment.
  return ConnectionParams::Parse(connectionString).Value(QStringLiteral("Data Source"));
}

// A failed test says why beside "连接失败!" (the log has the server's own words) and stores
// nothing. On the server engine the test server is asked for a database and a user it lacks.
void TstConnect::failingTestReportsAndStoresNothing_data() {
  QTest::addColumn<bool>("server");  // against the test server (else a port nobody listens on)
  QTest::addColumn<QString>("database");
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("cause");
  // Without the server, the row uses an address where nothing listens, so the connect is refused
  // and the cause speaks of a refused connection.
  QTest::newRow("no server at the address") << false << "nodb" << "nobody"
                                            << "这个地址和端口上没有数据库服务器（连接被拒绝）：请检查服务器地址和端口";
  // These two rows reach the real test server but name a database or a user it does not have.
  QTest::newRow("database missing") << true << "nodb_60" << "morvane" << "服务器上没有这个数据库：请检查数据库名";
  QTest::newRow("user unknown") << true << "postgres" << "nobody_60" << "服务器上没有这个用户名";
}

void TstConnect::failingTestReportsAndStoresNothing() {
  QFETCH(bool, server);
  QFETCH(QString, database);
  QFETCH(QString, user);
  QFETCH(QString, cause);
  // Nothing listens on port 1. Rows with server set replace this address with the live test
  // server's "host,port".
  QString address = QStringLiteral("127.0.0.1,1");
  if (server) {
    // Only the server engine's run provides MORVANE_PG_CONN, so rows that need the real server are
    // skipped on the file engine.
    if (!TestFixture::IsPostgres()) QSKIP("the test server is asked on the server engine's run");
    address = ServerAddressOf(qEnvironmentVariable("MORVANE_PG_CONN"));
  }
  const QString serverBefore = LocParaDb(QStringLiteral("ServerName"));
  const QString passwordBefore = LocParaDb(QStringLiteral("Password"));
  // Closing the central connection first makes the click really try to connect. With it open, the
  // test would count as passed without connecting, as testWhileConnectedStoresTyped shows.
  DM->mainConnect->Close();
  TFrmConnect form;
  Control<QLineEdit>(form, "edtServerName")->setText(address);
  Control<QLineEdit>(form, "edtDatabaseName")->setText(database);
  Control<QLineEdit>(form, "edtUserName")->setText(user);
  // A password that occurs nowhere else lets the log check prove that it was not written there.
  Control<QLineEdit>(form, "edtPassword")->setText(QStringLiteral("pw-never-logged-42"));
  QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);

  // The box text is the failure line, a newline, then the cause that ServerConnectFailureCause
  // mapped from the client library's error.
  QCOMPARE(fx_.Boxes().Texts(), QStringList{QStringLiteral("连接失败!\n") + cause});
  QCOMPARE(fx_.Boxes().Records().first().caption, QStringLiteral("提示"));
  QCOMPARE(fx_.Boxes().Records().first().icon, MsgIcon::Error);
  const QString log = ErrorLog();
  // The log carries the function's tag and a fixed phrase, while the user sees only the mapped
  // cause.
  QVERIFY(log.contains(QStringLiteral("mdPublic=>ConnectDB")));
  QVERIFY(log.contains(QStringLiteral("无法连接服务器")));
  QVERIFY(!log.contains(QStringLiteral("pw-never-logged-42")));
  QCOMPARE(LocParaDb(QStringLiteral("ServerName")), serverBefore);
  QCOMPARE(LocParaDb(QStringLiteral("Password")), passwordBefore);
  // After a failed test the station does not count as connected, and neither ServerName nor
  // Password has changed.
  QVERIFY(!mdPublic::CentralDb.CenterConnected);
}

// The client library's texts of a failed connect (and the server's, in English) to the cause
// the user reads.
void TstConnect::connectFailureCauses_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("cause");
  // The full client text, including the driver's appended second line, still maps to the login
  // cause.
  QTest::newRow("wrong password")
      << "connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  password authentication failed for "
         "user \"weigh\"\nQPSQL: Unable to connect"
      << "用户名或密码错误：服务器拒绝登录";
  QTest::newRow("refused") << "connection to server at \"10.0.0.5\", port 5433 failed: Connection refused\n\tIs the "
                              "server running on that host and accepting TCP/IP connections?"
                           << "这个地址和端口上没有数据库服务器（连接被拒绝）：请检查服务器地址和端口";
  QTest::newRow("database missing") << "FATAL:  database \"weigh\" does not exist"
                                    << "服务器上没有这个数据库：请检查数据库名";
  QTest::newRow("unknown host") << "could not translate host name \"srv\" to address: Name or service not known"
                                << "找不到这个服务器名称：请检查服务器地址";
  QTest::newRow("no answer") << "timeout expired" << "服务器没有应答：请检查服务器地址、网络和防火墙";
  QTest::newRow("not let in") << "FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"weigh\""
                              << "服务器不允许本机以这个用户连接：请在服务器的 pg_hba.conf 中允许";
  // A text that matches none of the known causes falls back to the general text for
  // DbFailure::Disconnected. The row therefore compares against that function's result rather than
  // against a fixed string.
  QTest::newRow("anything else") << "SSL SYSCALL error: EOF detected" << DbFailureCause(DbFailure::Disconnected);
}

void TstConnect::connectFailureCauses() {
  QFETCH(QString, text);
  QFETCH(QString, cause);
  // The mapping needs only the error text: no database is involved, which is why this function
  // runs without one.
  QCOMPARE(ServerConnectFailureCause(text), cause);
}

void TstConnect::badServerAddressRefusedBeforeStoring_data() {
  QTest::addColumn<QString>("server");
  QTest::addColumn<bool>("connected");  // the central connection open (a test that counts as passed)
  // "32l39" has the letter l in the port. With the connection open, a test would otherwise count
  // as passed, so this row shows the address check comes before that.
  QTest::newRow("letter in the port, connected") << "127.0.0.1,32l39" << true;
  QTest::newRow("letter in the port, not connected") << "127.0.0.1,32l39" << false;
  // A colon as separator is refused as well: only the comma form "host,port" is accepted.
  QTest::newRow("host:port") << "127.0.0.1:5432" << true;
}

void TstConnect::badServerAddressRefusedBeforeStoring() {
  QFETCH(QString, server);
  QFETCH(bool, connected);
  // The whole settings file is captured, so a change to any key, not only the DB ones, fails the
  // comparison.
  const QString iniBefore = ReadGbkFile(LocParaPath());
  if (!connected) DM->mainConnect->Close();
  const QString connectionBefore = DM->mainConnect->ConnectionString();
  TFrmConnect form;
  Control<QLineEdit>(form, "edtServerName")->setText(server);
  Control<QLineEdit>(form, "edtDatabaseName")->setText(QStringLiteral("称重库"));
  Control<QLineEdit>(form, "edtUserName")->setText(QStringLiteral("sa"));
  Control<QLineEdit>(form, "edtPassword")->setText(QStringLiteral("pw"));
  QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);

  QCOMPARE(fx_.Boxes().Records().size(), 1);
  const MessageBoxRecord box = fx_.Boxes().Records().first();
  // The warning quotes the rejected address together with the expected "server,port" form.
  QVERIFY2(box.text.contains(server) && box.text.contains(QStringLiteral("“服务器,端口”")), qPrintable(box.text));
  QCOMPARE(box.caption, QStringLiteral("提示"));
  QCOMPARE(box.icon, MsgIcon::Warning);
  QCOMPARE(ReadGbkFile(LocParaPath()), iniBefore);
  // The station is marked not connected even in rows where DM's connection stays open. That
  // connection keeps its string and its state.
  QVERIFY(!mdPublic::CentralDb.CenterConnected);
  QCOMPARE(DM->mainConnect->ConnectionString(), connectionBefore);
  QCOMPARE(DM->mainConnect->Connected(), connected);
}

// Storing encrypts the password with the site key. When no usable key can be had, storing is
// refused even though the connection test itself passed.
void TstConnect::keyFailureIsNoSuccess_data() {
  QTest::addColumn<bool>("passwordStored");
  QTest::addColumn<QString>("key");  // "-" no key file, "other" another site's key, else the content
  // Each row leaves the key file missing, empty, holding base64 of 32 bytes (the short key), or
  // copied from another site.
  QTest::newRow("stored, key missing") << true << "-";
  QTest::newRow("stored, key empty") << true << "";
  QTest::newRow("stored, key short") << true << QString::fromLatin1(QByteArray(32, 'k').toBase64());
  QTest::newRow("stored, wrong key") << true << "other";
  QTest::newRow("none stored, key empty") << false << "";
  QTest::newRow("none stored, key short") << false << QString::fromLatin1(QByteArray(32, 'k').toBase64());
}

void TstConnect::keyFailureIsNoSuccess() {
  QFETCH(bool, passwordStored);
  QFETCH(QString, key);
  // Taken while the program folder is the fixture's, so the copy below lands where the form will
  // look.
  const QString keyFile = SiteKeyPath();
  if (passwordStored) {
    // A password stored under the current key gives the "stored" rows a value that a lost or
    // foreign key would leave undecryptable.
    QVERIFY(WriteLocParaDB(QStringLiteral("srv"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("site pw")));
  } else {
    QVERIFY(LocParaIni().DeleteKey(QStringLiteral("DB"), QStringLiteral("Password")));
  }
  // The key file is removed in every row. The branches below then leave it absent, write the given
  // content, or copy another site's key over it.
  QFile::remove(keyFile);
  if (key == QLatin1String("other")) {
    // For "other", the program folder briefly points at a temporary folder so that CreateSiteKey
    // makes a fresh key there. That key is copied to the fixture's key path, and the folder is
    // switched back before otherSite is deleted at the end of the block.
    QTemporaryDir otherSite;
    SetProgramDir(otherSite.path());
    QVERIFY(CreateSiteKey());
    QVERIFY(QFile::copy(SiteKeyPath(), keyFile));
    SetProgramDir(fx_.Dir());
  } else if (key != QLatin1String("-")) {
    QFile f(keyFile);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(key.toLatin1());
  }
  // Called once the key file is prepared and before the form stores, so the form works from the
  // key file as it now stands.
  ForgetSiteKey();
  const QByteArray before = ReadGbkFile(LocParaPath()).toUtf8();

  // The central connection is open, so the test itself succeeds; storing must not.
  TFrmConnect form;
  Control<QLineEdit>(form, "edtServerName")->setText(QStringLiteral("srv2"));
  Control<QLineEdit>(form, "edtDatabaseName")->setText(QStringLiteral("db2"));
  Control<QLineEdit>(form, "edtUserName")->setText(QStringLiteral("u2"));
  Control<QLineEdit>(form, "edtPassword")->setText(QStringLiteral("typed pw"));
  QTest::mouseClick(Control<QPushButton>(form, "Button1"), Qt::LeftButton);

  QCOMPARE(fx_.Boxes().Records().size(), 1);
  const MessageBoxRecord box = fx_.Boxes().Records().first();
  // The single box must not report success, and it must name the key file so that the user knows
  // which file to look at.
  QVERIFY(!box.text.contains(QStringLiteral("成功")));
  QVERIFY2(box.text.contains(keyFile), qPrintable(box.text));
  QCOMPARE(box.icon, MsgIcon::Warning);
  QVERIFY(ErrorLog().contains(keyFile));
  // The log names the key file but never the password typed into the form.
  QVERIFY(!ErrorLog().contains(QStringLiteral("typed pw")));
  QCOMPARE(ReadGbkFile(LocParaPath()).toUtf8(), before);
  if (key == QLatin1String("-")) QVERIFY(!QFile::exists(keyFile));  // no new key over the site's password
}

// The form must be shown and active for focus to move. Return in a field moves focus to the next
// field instead of pressing a button, which would have recorded a box.
void TstConnect::enterMovesToNextField() {
  TFrmConnect form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  Control<QLineEdit>(form, "edtServerName")->setFocus();
  QTest::keyClick(Control<QLineEdit>(form, "edtServerName"), Qt::Key_Return);
  // QTRY_COMPARE polls, because the change of focus may only arrive through the event loop.
  QTRY_COMPARE(QApplication::focusWidget(), Control<QLineEdit>(form, "edtDatabaseName"));
  QVERIFY(fx_.Boxes().Records().isEmpty());  // Enter pressed no button
}

void TstConnect::chooseBackupFile_data() {
  QTest::addColumn<QString>("answer");
  // The handler's answer goes straight into Edit3, including an empty answer from a cancelled
  // dialog, which clears the old name.
  QTest::newRow("chosen") << "/srv/backup/morvane.bak";
  QTest::newRow("cancelled empties the field") << "";
}

void TstConnect::chooseBackupFile() {
  QFETCH(QString, answer);
  FileDialogRequest asked;
  // The lambda captures asked and answer by reference. cleanup removes it before these locals go
  // out of scope.
  SetFileDialogHandler([&](const FileDialogRequest& r) {
    asked = r;
    return answer;
  });
  TFrmConnect form;
  Control<QLineEdit>(form, "Edit3")->setText(QStringLiteral("old.bak"));
  // Button5 asks for the backup file through the file dialog hook, so no real dialog opens.
  QTest::mouseClick(Control<QPushButton>(form, "Button5"), Qt::LeftButton);
  QCOMPARE(Control<QLineEdit>(form, "Edit3")->text(), answer);
  QCOMPARE(asked.kind, FileDialogRequest::Kind::Open);
  // The request carries the filter in the pipe-separated "description|pattern" form. QtFileFilter
  // turns that into the form that Qt's dialogs use.
  QCOMPARE(asked.filter, QStringLiteral("备份文件(*.bak)|*.bak|全部文件(*.*)|*.*"));
}

// Pairs of description and pattern each become "description (patterns)", joined by ";;".
// Semicolons between patterns become spaces, "*.*" becomes "*", and a trailing description without
// a pattern is dropped. For example, "图片|*.jpg;*.bmp" gives "图片 (*.jpg *.bmp)".
void TstConnect::qtFileFilter_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("qt");
  QTest::newRow("backup") << QStringLiteral("备份文件(*.bak)|*.bak|全部文件(*.*)|*.*")
                          << QStringLiteral("备份文件(*.bak) (*.bak);;全部文件(*.*) (*)");
  QTest::newRow("several patterns") << QStringLiteral("图片|*.jpg;*.bmp") << QStringLiteral("图片 (*.jpg *.bmp)");
  QTest::newRow("unpaired description dropped") << "Text|*.txt|Other" << "Text (*.txt)";
  QTest::newRow("empty") << "" << "";
}

void TstConnect::qtFileFilter() {
  QFETCH(QString, filter);
  QFETCH(QString, qt);
  QCOMPARE(QtFileFilter(filter), qt);
}

void TstConnect::restoreNeedsBothFields_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("database");
  QTest::addColumn<QString>("message");
  QTest::newRow("no file") << "" << "newdb" << QStringLiteral("请输入已经备份的文件名！");
  // The file is checked first: with both fields empty, only the message about the file appears.
  QTest::newRow("no file, no database") << "" << "" << QStringLiteral("请输入已经备份的文件名！");
  QTest::newRow("no database") << "a.bak" << "" << QStringLiteral("请输入将要恢复的数据库名！");
}

void TstConnect::restoreNeedsBothFields() {
  QFETCH(QString, file);
  QFETCH(QString, database);
  QFETCH(QString, message);
  RecordingRestore fake;
  SetRestoreServiceForTests(&fake);
  TFrmConnect form;
  Control<QLineEdit>(form, "Edit3")->setText(file);
  Control<QLineEdit>(form, "Edit4")->setText(database);
  // Button3 starts the restore. Its messages have no caption, and refusals use the error icon.
  QTest::mouseClick(Control<QPushButton>(form, "Button3"), Qt::LeftButton);
  QCOMPARE(fx_.Boxes().Texts(), QStringList{message});
  QCOMPARE(fx_.Boxes().Records().first().caption, QString());
  QCOMPARE(fx_.Boxes().Records().first().icon, MsgIcon::Error);
  QVERIFY(fake.calls.isEmpty());
  // Label7 is left with empty text after a refusal.
  QCOMPARE(Control<QLabel>(form, "Label7")->text(), QString());
}

void TstConnect::restoreServiceRefusesBeforeRunning_data() {
  QTest::addColumn<QString>("database");
  QTest::addColumn<bool>("fileExists");
  QTest::addColumn<QString>("reason");
  // The name rows show which names are rejected: a semicolon, a blank, a leading digit, a quote,
  // and the empty name. The last row has a valid name, so the missing file gives the reason.
  QTest::newRow("statement in the name") << "x;drop" << true << QStringLiteral("数据库名不合法");
  QTest::newRow("blank inside") << "a b" << true << QStringLiteral("数据库名不合法");
  QTest::newRow("leading digit") << "1abc" << true << QStringLiteral("数据库名不合法");
  QTest::newRow("quote") << "a\"b" << true << QStringLiteral("数据库名不合法");
  QTest::newRow("empty") << "" << true << QStringLiteral("数据库名不合法");
  QTest::newRow("missing file") << "good_name" << false << QStringLiteral("找不到备份文件");
}

// Calls PostgresRestoreService directly, without the form, so the service's own checks are what is
// tested.
void TstConnect::restoreServiceRefusesBeforeRunning() {
  QFETCH(QString, database);
  QFETCH(bool, fileExists);
  QFETCH(QString, reason);
  // The file is written only when the row wants it, and its content is not an archive. A row that
  // passed the checks would therefore fail later, with another reason.
  const QString file = fx_.Path(QStringLiteral("backup.bak"));
  if (fileExists) {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not an archive");
  }
  // Nothing can be reached on port 1, so a refusal that names the reason shows that the
  // service stopped before it tried the server or the tool.
  QString error;
  QVERIFY(!PostgresRestoreService().Restore(QStringLiteral("127.0.0.1,1"), QStringLiteral("u"), QStringLiteral("p"),
                                            database, file, &error));
  // The reason opens the error text; more text may follow it.
  QVERIFY2(error.startsWith(reason), qPrintable(error));
}

void TstConnect::restoreWithBadNameChangesNothing() {
  const QString before = DM->mainConnect->ConnectionString();
  const QString databaseBefore = LocParaDb(QStringLiteral("DatabaseName"));
  const QString file = fx_.Path(QStringLiteral("backup.bak"));
  // An empty backup file exists, so the name is the only thing at fault.
  QFile f(file);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.close();
  TFrmConnect form;
  Control<QLineEdit>(form, "Edit3")->setText(file);
  Control<QLineEdit>(form, "Edit4")->setText(QStringLiteral("x;drop"));
  QTest::mouseClick(Control<QPushButton>(form, "Button3"), Qt::LeftButton);
  QCOMPARE(fx_.Boxes().Texts(), QStringList{QStringLiteral("数据库恢复失败！")});
  QCOMPARE(fx_.Boxes().Records().first().icon, MsgIcon::Error);
  QCOMPARE(fx_.Boxes().Records().first().caption, QString());
  QCOMPARE(LocParaDb(QStringLiteral("DatabaseName")), databaseBefore);
  QCOMPARE(DM->mainConnect->ConnectionString(), before);
  QVERIFY(DM->mainConnect->Connected());
  QCOMPARE(Control<QLabel>(form, "Label7")->text(), QString());
}

void TstConnect::restoreSwitchesStation_data() {
  QTest::addColumn<bool>("targetExists");
  // One row restores into a database that does not exist yet; the other restores over one that
  // already has the schema.
  QTest::newRow("into a new database") << false;
  QTest::newRow("over an existing database") << true;
}

void TstConnect::restoreSwitchesStation() {
  QFETCH(bool, targetExists);
  if (!TestFixture::IsPostgres()) QSKIP("the restore needs the server engine");
  // pg_dump is needed to make a real backup of the test database to restore from.
  const QString pgDump = PgTool(QStringLiteral("pg_dump"));
  QVERIFY2(!pgDump.isEmpty(), "pg_dump not found");

  // A backup of the test database holding a row that only the backup has.
  fx_.Exec(QStringLiteral("insert into Units (UnitNo, UnitName) values (77, '备份里的单位')"));
  const ConnectionParams p = ConnectionParams::Parse(fx_.ConnectionString());
  const QString server = p.Value(QStringLiteral("Data Source"));
  const QString host = server.section(QLatin1Char(','), 0, 0);
  const QString port = server.section(QLatin1Char(','), 1, 1);
  const QString user = p.Value(QStringLiteral("User ID"));
  const QString password = p.Value(QStringLiteral("Password"));
  const QString backup = fx_.Path(QStringLiteral("morvane.bak"));
  QProcess dump;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The password goes in through PGPASSWORD so that pg_dump does not prompt. -Fc writes the custom
  // archive format.
  env.insert(QStringLiteral("PGPASSWORD"), password);
  dump.setProcessEnvironment(env);
  dump.start(pgDump, {QStringLiteral("-Fc"), QStringLiteral("-h"), host, QStringLiteral("-p"), port,
                      QStringLiteral("-U"), user, QStringLiteral("-f"), backup,
                      p.Value(QStringLiteral("Initial Catalog"))});
  // Waits up to 60 seconds. A non-zero exit puts pg_dump's stderr into the failure message.
  QVERIFY(dump.waitForFinished(60000));
  QVERIFY2(dump.exitCode() == 0, dump.readAllStandardError().constData());

  // The process id in the name keeps concurrent runs from using the same target database.
  const QString target = QStringLiteral("morvane_r_%1").arg(QCoreApplication::applicationPid());
  const QString targetConnection = WithDatabase(fx_.ConnectionString(), target);
  const DropDatabaseOnExit dropTarget{targetConnection};
  // The target is dropped before setting up, so the "new database" row really starts without it.
  DropPostgresDatabase(targetConnection);
  if (targetExists) {
    // A database with the tables but without the backup's row: the restore replaces them.
    CreatePostgresDatabase(targetConnection);
    Connection c;
    c.SetConnectionString(targetConnection);
    c.Open();
    ApplySchema(c);
  }

  TFrmConnect form;
  // The connection fields hold the fixture's own server, user and password, so the restore logs in
  // as the test does.
  Control<QLineEdit>(form, "edtServerName")->setText(server);
  Control<QLineEdit>(form, "edtDatabaseName")->setText(p.Value(QStringLiteral("Initial Catalog")));
  Control<QLineEdit>(form, "edtUserName")->setText(user);
  Control<QLineEdit>(form, "edtPassword")->setText(password);
  Control<QLineEdit>(form, "Edit3")->setText(backup);
  // The leading space in Edit4 is trimmed: the stored name below equals target without it.
  Control<QLineEdit>(form, "Edit4")->setText(QLatin1Char(' ') + target);
  QTest::mouseClick(Control<QPushButton>(form, "Button3"), Qt::LeftButton);

  // On a wrong message the error log is printed, since it holds the service's reason.
  QVERIFY2(fx_.Boxes().Texts() == QStringList{QStringLiteral("数据库恢复成功！")}, qPrintable(ErrorLog()));
  QCOMPARE(fx_.Boxes().Records().first().icon, MsgIcon::Information);
  QCOMPARE(fx_.Boxes().Records().first().caption, QString());
  // The station is switched: the settings file, the globals and DM's connection all name the
  // restored database.
  QCOMPARE(LocParaDb(QStringLiteral("DatabaseName")), target);
  QCOMPARE(mdPublic::CentralDb.DbDatabaseName, target);
  QCOMPARE(mdPublic::CentralDb.DbServerName, server);
  QVERIFY(mdPublic::CentralDb.CenterConnected);
  QVERIFY(DM->mainConnect->Connected());
  QCOMPARE(ConnectionParams::Parse(DM->mainConnect->ConnectionString()).Value(QStringLiteral("Initial Catalog")),
           target);
  // The station works on the restored database at once.
  Query* q = mdPublic::SelectInfo(QStringLiteral("select UnitName from Units where UnitNo=77"));
  QVERIFY(q && !q->Eof());
  QCOMPARE(q->FieldByName(QStringLiteral("UnitName")).AsString(), QStringLiteral("备份里的单位"));
  QCOMPARE(Control<QLabel>(form, "Label7")->text(), QString());
  // DM's connection to the restored database is closed before the function ends.
  DM->mainConnect->Close();
}

QTEST_MAIN(TstConnect)
#include "tst_connect.moc"
