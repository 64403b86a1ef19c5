// The start-up steps of the initialisation window: the roads by which start-up
// connects, asks, goes on offline or ends.
#include <QtTest>

#include <sys/stat.h>

#include "platform/cipher/StringCipher.h"
#include "platform/ini/IniFile.h"
#include "platform/shell/RegularFile.h"
#include "platform/ui/ModalHost.h"
#include "shell/DatabaseRole.h"
#include "shell/LocPara.h"
#include "shell/UnitFrmLogin.h"
#include "ui_UnitFrmLogin.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmInit.h"
#include "shell/mdPublic.h"
#include "tests/support/DroppedRole.h"
#include "tests/support/ErrorLogEntries.h"
#include "tests/support/TestFixture.h"

class TestStartup : public QObject {
  Q_OBJECT
  TestFixture fx;

  // On the file engine the server keys are otherwise empty, which start-up answers with
  // the connection dialog; any text will do since the file engine never uses them.
  static void FillServerKeysForFileEngine(IniFile& ini) {
    if (TestFixture::IsPostgres()) return;
    ini.WriteString("DB", "ServerName", "x");
    ini.WriteString("DB", "DatabaseName", "x");
    ini.WriteString("DB", "UserName", "x");
  }

  // Start-up begins with the central connection closed.
  void CloseCentral() {
    DM->mainConnect->Close();
    DM->mainConnect->SetConnectionString(QString());
  }
  IniFile LocPara() { return IniFile(LocParaPath()); }
  // The error log less the entry on the database role (roleWarning tests that entry).
  QString ErrorLog() { return WithoutRoleWarning(ReadGbkFile(fx.Path("ErrorLog.txt"))); }

 private slots:
  void init() {
    if (!fx.Init()) return;
    CloseCentral();
  }
  void cleanup() { fx.Cleanup(); }

  void workingStationConnects() {
    if (!TestFixture::IsPostgres()) {
      // A file-engine station with the server keys filled reaches its file directly.
      IniFile ini = LocPara();
      ini.WriteString("DB", "ServerName", "localhost");
      ini.WriteString("DB", "DatabaseName", "morvane");
      ini.WriteString("DB", "UserName", "morvane");
    }
    TfrmInit w;
    w.ShowAndInit();
    QVERIFY(!w.EndRequested());
    QVERIFY(mdPublic::CentralDb.CenterConnected);
    QVERIFY(DM->mainConnect->Connected());
    QVERIFY(DM->LocConnect->Connected());
    QCOMPARE(ModalFormsShown(), QStringList());
    QCOMPARE(fx.Boxes().Records().size(), 0);
    QCOMPARE(w.Progress(), 80);
    QCOMPARE(w.VersionLabel(), QStringLiteral("v4.05"));
    QCOMPARE(mdPublic::ThisStation.VersionText, QStringLiteral("版本号：V4.05"));
    QCOMPARE(mdPublic::ThisStation.ThisSoftNo, QStringLiteral("1"));
  }

  void noParameterFile() {
    if (TestFixture::IsPostgres()) QSKIP("the file engine's road");
    QFile::remove(LocParaPath());
    TfrmInit w;
    w.ShowAndInit();
    // The connection dialog first, then the file database of the program folder,
    // then the station dialog and its message.
    QCOMPARE(ModalFormsShown(), (QStringList{"TFrmConnect", "TFrmThisPara"}));
    QVERIFY(mdPublic::CentralDb.CenterConnected);
    QCOMPARE(mdPublic::CentralDb.DbType, QStringLiteral("2"));
    QCOMPARE(fx.Boxes().Texts(), QStringList{"本系统参数设置不正确，请稍后设置！"});
    QVERIFY(!w.EndRequested());
  }

  void unreachableServer_data() {
    QTest::addColumn<int>("check");    // answer to "check the settings?"
    QTest::addColumn<int>("offline");  // answer to "run offline?"
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("forms");
    QTest::newRow("no, yes: offline") << int(IDNO) << int(IDYES) << false << QStringList{};
    QTest::newRow("no, no: ends") << int(IDNO) << int(IDNO) << true << QStringList{};
    QTest::newRow("yes, yes: dialog, offline") << int(IDYES) << int(IDYES) << false << QStringList{"TFrmConnect"};
  }
  void unreachableServer() {
    QFETCH(int, check);
    QFETCH(int, offline);
    QFETCH(bool, ends);
    QFETCH(QStringList, forms);
    IniFile ini = LocPara();
    ini.WriteString("DB", "dbtype", "1");
    ini.WriteString("DB", "ServerName", "127.0.0.1,1");
    ini.WriteString("DB", "DatabaseName", "morvane");
    ini.WriteString("DB", "UserName", "morvane");
    fx.Boxes().Answer(check);
    fx.Boxes().Answer(offline);
    TfrmInit w;
    w.ShowAndInit();
    QCOMPARE(w.EndRequested(), ends);
    QVERIFY(!mdPublic::CentralDb.CenterConnected);
    QCOMPARE(ModalFormsShown(), forms);
    const auto& boxes = fx.Boxes().Records();
    QVERIFY(boxes.size() >= 2);
    QCOMPARE(boxes[0].text, QStringLiteral("无法连接中心数据库，您确定检查数据库的连接配置吗？"));
    QCOMPARE(boxes[0].caption, QStringLiteral("询问"));
    QCOMPARE(boxes[1].text, QStringLiteral("无法连接中心服务器，您确定脱机运行吗？"));
    QVERIFY(ErrorLog().contains("mdPublic=>ConnectDB"));
    QCOMPARE(w.Progress(), ends ? 0 : 80);
  }

  void badStartupValuesEndWithLogEntry_data() {
    QTest::addColumn<QString>("softComm");
    QTest::addColumn<bool>("removeSecondDb");
    QTest::newRow("SoftComm not a number") << "abc" << false;
    QTest::newRow("SoftComm empty") << "" << false;
    QTest::newRow("second local database missing") << "1" << true;
  }
  void badStartupValuesEndWithLogEntry() {
    QFETCH(QString, softComm);
    QFETCH(bool, removeSecondDb);
    IniFile ini = LocPara();
    ini.WriteString("ThisSoft", "SoftComm", softComm);
    FillServerKeysForFileEngine(ini);
    if (removeSecondDb) QFile::remove(fx.Path("DBAccessStandradWeight/bangdan.db"));
    TfrmInit w;
    w.ShowAndInit();
    QVERIFY(w.EndRequested());
    QCOMPARE(fx.Boxes().Records().size(), 0);  // nothing on the screen
    const QString log = ErrorLog();
    QVERIFY(log.contains("[出错函数]\r\nmdPublic->PubInit\r\n[错误分析]\r\n系统初始化数据库连接异常\r\n[异常信息]"));
  }

  // A station number that files the operation log under no station is logged at start-up;
  // start-up goes on, and nothing shows on the screen.
  void stationNumberNamesNoStation_data() {
    QTest::addColumn<QString>("softNo");
    QTest::addColumn<QString>("logged");  // empty: no entry
    QTest::newRow("a station of SoftSystem") << "1" << "";
    QTest::newRow("no such station") << "7" << "LocPara.ini [ThisSoft] SoftNo=7 在 SoftSystem 表中没有这个站点";
    QTest::newRow("not a number") << "1 or 1=1"
                                  << "LocPara.ini [ThisSoft] SoftNo=1 or 1=1 不是站点编号";
  }
  void stationNumberNamesNoStation() {
    QFETCH(QString, softNo);
    QFETCH(QString, logged);
    IniFile ini = LocPara();
    ini.WriteString("ThisSoft", "SoftNo", softNo);
    FillServerKeysForFileEngine(ini);
    TfrmInit w;
    w.ShowAndInit();
    QVERIFY(!w.EndRequested());
    QVERIFY(mdPublic::CentralDb.CenterConnected);
    QCOMPARE(mdPublic::ThisStation.ThisSoftNo, softNo);
    QCOMPARE(fx.Boxes().Records().size(), 0);
    QCOMPARE(ModalFormsShown(), QStringList());
    const QString log = ErrorLog();
    if (logged.isEmpty()) {
      QCOMPARE(log, QString());
    } else {
      QCOMPARE(log.count("[出错时间]"), 1);
      QVERIFY2(log.contains("[出错函数]\r\nmdPublic->PubInit\r\n[错误分析]\r\n" + logged), qPrintable(log));
    }
  }

  // A station whose database role is a superuser, or may write the server's files and run its
  // programs, says so at start-up: once in the error log and on the login window, with the
  // remedy. An ordinary role, and the file engine, start without a word.
  void roleWarning_data() {
    QTest::addColumn<QString>("role");  // "": the test's own role (a superuser on the test server)
    QTest::addColumn<QString>("grant");
    QTest::addColumn<QString>("warning");  // parts of it, "…" between; "" for none
    QTest::addColumn<QStringList>("extensions");  // installed in the station's database
    QTest::newRow("test's own role") << "" << "" << "本站以数据库超级用户“%1”连接数据库，出错的语句可能改动整个数据库服务器。补救（见 README）：" << QStringList();
    QTest::newRow("superuser") << "super" << "" << "超级用户“%1”连接数据库，出错的语句可能改动整个数据库服务器。补救（见 README）：sudo -u postgres psql -c 'ALTER ROLE %1 NOSUPERUSER'" << QStringList();
    QTest::newRow("ordinary role") << "plain" << "" << "" << QStringList();
    // A role that can create what a report runs without naming it.
    QTest::newRow("creates in public")
        << "creator" << "create on schema public"
        << "角色“%1”能在报表所用的模式（public）中建立函数，报表语句不经检查就会调用它们。补救（见 README）："
           "sudo -u postgres psql -d morvane_…-c 'REVOKE CREATE ON SCHEMA public FROM PUBLIC, %1'"
        << QStringList();
    QTest::newRow("creates schemas") << "schemas" << "create on database %db"
                                     << "角色“%1”能在数据库中建立与角色同名的模式，报表语句会先在其中找函数。补救（见 README）："
                                        "sudo -u postgres psql -c 'REVOKE CREATE ON DATABASE morvane_…FROM PUBLIC, %1'"
                                     << QStringList();
    QTest::newRow("owns a table") << "owner" << "owner"
                                  << "角色“%1”拥有数据库“morvane_…”中的表，能建立报表语句不经检查就会调用的函数、视图和"
                                     "行安全策略。补救（见 README）：表交给数据库的所有者，sudo -u postgres psql -d morvane_…"
                                     "-c 'REASSIGN OWNED BY %1 TO %dba'，再授予本站角色读写表的权限。"
                                  << QStringList();
    // The administrative role that owns the database: the remedy is the stations' own role.
    QTest::newRow("owns the database") << "dbowner" << "dbowner"
                                       << "角色“%1”拥有数据库“morvane_…”，能建立报表语句不经检查就会调用的函数、视图和"
                                          "行安全策略。补救（见 README）：各站的连接设置改用本站角色 weigh"
                                       << QStringList();
    QTest::newRow("writes server files") << "files" << "pg_write_server_files" << "角色“%1”能写服务器上的文件、运行服务器上的程序。补救（见 README）：sudo -u postgres psql -c 'REVOKE pg_write_server_files, pg_execute_server_program FROM %1'" << QStringList();
    QTest::newRow("runs server programs") << "programs" << "pg_execute_server_program" << "REVOKE pg_write_server_files, pg_execute_server_program FROM %1" << QStringList();
    // Extensions whose functions reach another server or the server's files, whatever the role.
    QTest::newRow("ordinary role, extensions that reach out")
        << "plain" << ""
        << "本站的数据库装有能连到其他服务器或读写服务器文件的扩展：adminpack、dblink、file_fdw、postgres_fdw。补救（见 README）："
           "sudo -u postgres psql -d "
        << QStringList{"dblink", "postgres_fdw", "file_fdw", "adminpack", "tablefunc"};
    QTest::newRow("ordinary role, harmless extension") << "plain" << "" << "" << QStringList{"tablefunc"};
    QTest::newRow("superuser and dblink") << "super" << "" << "NOSUPERUSER'\n本站的数据库装有能连到其他服务器或读写服务器文件的扩展：dblink。" << QStringList{"dblink"};
  }
  void roleWarning() {
    QFETCH(QString, role);
    QFETCH(QString, grant);
    QFETCH(QString, warning);
    QFETCH(QStringList, extensions);
    IniFile ini = LocPara();
    FillServerKeysForFileEngine(ini);
    QString name = ini.ReadString("DB", "UserName", "");
    DroppedRole drop{fx, QString()};
    if (!role.isEmpty()) {
      if (!TestFixture::IsPostgres()) QSKIP("a role of the server");
      name = QString("morvane_%1_%2").arg(role).arg(QCoreApplication::applicationPid());
      fx.Exec("create role " + name + (role == "super" ? " login superuser" : " login nosuperuser"));
      drop.role = name;
      fx.Exec("grant select on all tables in schema public to " + name);
      if (grant == "owner") {
        fx.Exec("create table owned_by_the_station (a int)");
        fx.Exec("alter table owned_by_the_station owner to " + name);
      } else if (grant == "dbowner") {
        fx.Exec("alter database " + fx.Scalar("select current_database()") + " owner to " + name);
      } else if (!grant.isEmpty()) {
        fx.Exec("grant " + QString(grant).replace("%db", fx.Scalar("select current_database()")) + " to " + name);
      }
      ini.WriteString("DB", "UserName", name);
    }
    for (const QString& extension : extensions) fx.Exec("create extension if not exists " + extension);
    TfrmInit w;
    w.ShowAndInit();
    QVERIFY(!w.EndRequested());
    QVERIFY(mdPublic::CentralDb.CenterConnected);
    QCOMPARE(fx.Boxes().Records().size(), 0);
    const QString expected =
        TestFixture::IsPostgres()
            ? warning.arg(name).replace("%dba", fx.Scalar("select pg_get_userbyid(datdba) from pg_database where "
                                                          "datname = current_database()"))
            : QString();
    const QString log = ReadGbkFile(fx.Path("ErrorLog.txt"));
    TFrmLogin login;
    if (expected.isEmpty()) {
      QCOMPARE(StartupRoleWarning(), QString());
      QCOMPARE(log, QString());
      QVERIFY(login.ui->statusLabel->isHidden());
    } else {
      // "…" stands for what differs from run to run (the database's name).
      for (const QString& part : expected.split(QStringLiteral("…")))
        QVERIFY2(StartupRoleWarning().contains(part), qPrintable(StartupRoleWarning()));
      QCOMPARE(log.count("[出错时间]"), 1);
      QVERIFY(log.contains("[出错函数]\r\nmdPublic->PubInit\r\n[错误分析]\r\n" + StartupRoleWarning()));
      QVERIFY(!login.ui->statusLabel->isHidden());
      QCOMPARE(login.ui->statusLabel->text(), StartupRoleWarning());
    }
  }

  // A parameter file that exists but is no file to read ends neither in a hang (FIFO) nor in
  // an exhausted memory (/dev/zero), and one that is no text is not taken for a new site's:
  // each is reported by name before the connection dialog and read like a missing one.
  void unreadableParameterFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to /dev/zero") << "zero";
    QTest::newRow("read fails") << "fault";
    QTest::newRow("binary") << "binary";
    QTest::newRow("zeros, as a power cut leaves it") << "zeros";
    QTest::newRow("UTF-16") << "utf16";
  }
  void unreadableParameterFile() {
    QFETCH(QString, kind);
    if (TestFixture::IsPostgres()) QSKIP("the file engine's road");
    QFile::remove(LocParaPath());
    if (kind == "fifo") {
      QCOMPARE(::mkfifo(QFile::encodeName(LocParaPath()).constData(), 0600), 0);
    } else if (kind == "zero") {
      QVERIFY(QFile::link("/dev/zero", LocParaPath()));
    } else if (kind == "fault") {
      WriteGbkFile(LocParaPath(), "[DB]\nServerName=x\nDatabaseName=x\nUserName=x\n[ThisSoft]\nSoftNo=1\n");
      SetFileReadFault([](const QString& path, QString* error) {
        *error = QStringLiteral("Too many open files");
        return path == LocParaPath();
      });
    } else {
      QByteArray bytes;
      if (kind == "binary")
        for (int i = 0; i < 4096; ++i) bytes += char(i * 131 + 7);
      if (kind == "zeros") bytes = QByteArray(4096, '\0');
      if (kind == "utf16") {
        const QString text = QStringLiteral("[DB]\r\nServerName=x\r\n");
        bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      }
      QFile f(LocParaPath());
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    const QFileInfo before(LocParaPath());
    qsizetype boxesBeforeDialog = -1;
    SetModalHook(QStringLiteral("TFrmConnect"), [&](QDialog*) { boxesBeforeDialog = fx.Boxes().Records().size(); });
    TfrmInit w;
    w.ShowAndInit();
    SetFileReadFault(nullptr);
    QVERIFY(!fx.Boxes().Records().isEmpty());
    QVERIFY2(fx.Boxes().Texts().first().contains(LocParaPath()), qPrintable(fx.Boxes().Texts().first()));
    QCOMPARE(boxesBeforeDialog, qsizetype(1));
    QCOMPARE(fx.Boxes().Records().first().icon, MsgIcon::Warning);
    QVERIFY(ErrorLog().contains(LocParaPath()));
    const QFileInfo after(LocParaPath());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isFile(), before.isFile());
  }

  // A station whose site key went missing keeps its stored password and says which file it needs.
  void missingKeyWithStoredPassword() {
    IniFile ini = LocParaIni();
    FillServerKeysForFileEngine(ini);
    // (The test server takes any password; the point is the stored one.)
    ini.WriteString("DB", "Password", EncryStrDES("site pw"));
    const QString stored = ini.ReadString("DB", "Password", QString());
    QVERIFY(!stored.isEmpty());
    QVERIFY(QFile::remove(SiteKeyPath()));
    ForgetSiteKey();
    TfrmInit w;
    w.ShowAndInit();
    QVERIFY(!fx.Boxes().Records().isEmpty());
    QVERIFY2(fx.Boxes().Texts().first().contains(SiteKeyPath()), qPrintable(fx.Boxes().Texts().first()));
    QVERIFY(ErrorLog().contains(SiteKeyPath()));
    QVERIFY(!QFile::exists(SiteKeyPath()));  // never replaced by a new key
    QCOMPARE(LocParaIni().ReadString("DB", "Password", QString()), stored);
  }

  void missingStationNumber() {
    IniFile ini = LocPara();
    ini.WriteString("ThisSoft", "SoftNo", "");
    FillServerKeysForFileEngine(ini);
    TfrmInit w;
    w.ShowAndInit();
    QCOMPARE(ModalFormsShown(), QStringList{"TFrmThisPara"});
    QCOMPARE(fx.Boxes().Texts(), QStringList{"本系统参数设置不正确，请稍后设置！"});
    QVERIFY(!w.EndRequested());
  }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
