// Two stations of one site on one PostgreSQL database, set up the way the README's
// installation steps describe: an administrative role that builds and owns the database
// (under a mixed-case name, with a second SoftSystem row) and the stations' role, which reads
// and writes the tables and can create nothing; a folder per station, the first station's
// start-up asking for the server and making the site key, the key copied to the second
// station before its first start, and both stations then starting without a dialog or a
// warning on their role and filing their operation-log rows under their own station numbers.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/DatabaseSetup.h"
#include "platform/cipher/StringCipher.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/FormRegistry.h"
#include "shell/LocPara.h"
#include "shell/ShellForms.h"
#include "shell/UnitDM.h"
#include "shell/UnitFrmInit.h"
#include "platform/db/Quote.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

namespace {

// What one start-up of a station showed.
struct StartResult {
  bool ended = true;
  bool centerConnected = false;
  QStringList forms;
  QList<MessageBoxRecord> boxes;
  QString softNo;
};

QString DbValue(const QString& dir, const QString& key) {
  return IniFile(dir + QStringLiteral("/LocPara.ini")).ReadString(QStringLiteral("DB"), key, QString());
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TstSite : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void twoStationsShareOneDatabase();
  void stationWithoutSiteKey();
  void stationRoleCreatesNothing();

 private:
  // Step 3: an empty station folder with its second local file and LocPara.ini.
  void MakeStationFolder(const QString& dir, int softNo);
  // One start-up of the station in dir (the initialisation window and its PubInit); the
  // connection dialog, when it opens, is filled with the site's server and tested.
  StartResult Start(const QString& dir);
  // The operation-log row of this station's current start-up, while it is still running.
  bool WriteLogRow(const QString& remark);
  void Stop();

  QString admin_;     // the test server, as MORVANE_PG_CONN gives it (a superuser)
  QString siteAdmin_;  // the administrative role of step 0
  QString stationRole_;  // the stations' role of step 0
  QString site_;      // the site database
  QString server_, user_, password_;
  std::unique_ptr<DropDatabaseOnExit> drop_;
  std::unique_ptr<QTemporaryDir> station1_, station2_;
  std::unique_ptr<MessageBoxScript> boxes_;
};

void TstSite::initTestCase() {
  admin_ = qEnvironmentVariable("MORVANE_PG_CONN");
  if (admin_.isEmpty()) {
    if (qEnvironmentVariableIntValue("MORVANE_REQUIRE_PG") == 1)
      QFAIL("the site test needs the PostgreSQL server (MORVANE_PG_CONN is not set)");
    QSKIP("no PostgreSQL server for this run (MORVANE_PG_CONN is not set)");
  }
  if (!qEnvironmentVariableIsSet("PGSSLMODE")) qputenv("PGSSLMODE", "disable");
  RegisterShellForms();  // as the program's main() does
  const ConnectionParams p = ConnectionParams::Parse(admin_);
  server_ = p.Value(QStringLiteral("Data Source"));
  // A server that asks for passwords takes this one for the roles made here; one that trusts
  // loopback takes any, and a station stores (and makes its key for) a password only when
  // there is one.
  password_ = QStringLiteral("磅房;pw\"1");

  // Step 0: the administrative role, which may create databases, and the stations' role.
  const QString pid = QString::number(QCoreApplication::applicationPid());
  siteAdmin_ = QStringLiteral("weighadmin") + pid;
  stationRole_ = QStringLiteral("weigh") + pid;
  user_ = stationRole_;
  {
    Connection server;
    server.SetConnectionString(admin_);
    server.Open();
    for (const QString& role : {siteAdmin_, stationRole_}) server.Execute(QStringLiteral("drop role if exists ") + role);
    server.Execute(QStringLiteral("create role %1 login createdb password %2").arg(siteAdmin_, QuotedStr(password_)));
    server.Execute(QStringLiteral("create role %1 login password %2").arg(stationRole_, QuotedStr(password_)));
    // What a report may cost the server: its temporary files and its memory for a sort or a hash.
    server.Execute(QStringLiteral("alter role %1 set temp_file_limit = '1GB'").arg(stationRole_));
    server.Execute(QStringLiteral("alter role %1 set work_mem = '4MB'").arg(stationRole_));
  }

  // Steps 1 and 2: the database under a mixed-case name, built by the administrative role as
  // morvane-initdb --create-database builds it, the stations' role given the tables to read
  // and write and the use of public (nobody creates there but its owner), and the second
  // station's SoftSystem row. The test's own role drops the database at the end.
  const QString name = QStringLiteral("WeighSite%1").arg(pid);
  site_ = ServerConnectionString(server_, name, siteAdmin_, password_);
  const QString dropped = ServerConnectionString(server_, name, p.Value(QStringLiteral("User ID")),
                                                 p.Value(QStringLiteral("Password")));
  DropPostgresDatabase(dropped);
  drop_ = std::make_unique<DropDatabaseOnExit>(DropDatabaseOnExit{dropped});
  BuildPostgresDatabase(site_, true);
  Connection c;
  c.SetConnectionString(site_);
  c.Open();
  for (const QString& grant :
       {QStringLiteral("revoke create on schema public from public"),
        QStringLiteral("revoke temporary on database \"%1\" from public").arg(name),
        QStringLiteral("grant usage on schema public to %1"),
        QStringLiteral("grant select, insert, update, delete on all tables in schema public to %1"),
        QStringLiteral("grant usage, select, update on all sequences in schema public to %1")})
    c.Execute(grant.contains(QLatin1String("%1")) ? grant.arg(stationRole_) : grant);
  c.Execute(QStringLiteral("insert into SoftSystem (SoftNo, SoftName, UnitNo, TypeNo, IsUsing) "
                           "values (2, '2号称重站', 1, '0003', 0)"));
  // The server's administrator in the site's database: no large objects for anyone but itself.
  {
    Connection administrator;
    administrator.SetConnectionString(ServerConnectionString(server_, name, p.Value(QStringLiteral("User ID")),
                                                             p.Value(QStringLiteral("Password"))));
    administrator.Open();
    administrator.Execute(QStringLiteral("revoke execute on function lo_create(oid), lo_creat(integer), "
                                         "lo_from_bytea(oid, bytea), lo_import(text), lo_import(text, oid) from public"));
  }
  // The name kept its letter case on the server.
  Query q(&c);
  q.SetSQL(QStringLiteral("select current_database()"));
  q.Open();
  QCOMPARE(q.Fields(0).AsString(), name);
}

void TstSite::cleanupTestCase() {
  drop_.reset();
  if (admin_.isEmpty()) return;
  try {
    Connection server;
    server.SetConnectionString(admin_);
    server.Open();
    for (const QString& role : {stationRole_, siteAdmin_}) server.Execute(QStringLiteral("drop role if exists ") + role);
  } catch (const DbError&) {
    // A role left over is named by the process id and dropped by the next run of that id.
  }
}

void TstSite::init() {
  station1_ = std::make_unique<QTemporaryDir>();
  station2_ = std::make_unique<QTemporaryDir>();
  MakeStationFolder(station1_->path(), 1);
  MakeStationFolder(station2_->path(), 2);
}

void TstSite::cleanup() {
  Stop();
  SetProgramDir(QString());
  station1_.reset();
  station2_.reset();
}

void TstSite::MakeStationFolder(const QString& dir, int softNo) {
  QDir(dir).mkpath(QStringLiteral("LocDB"));
  QDir(dir).mkpath(QStringLiteral("DBAccessStandradWeight"));
  CreateEmptySqliteDatabase(dir + QStringLiteral("/DBAccessStandradWeight/bangdan.db"));
  const QString ini = dir + QStringLiteral("/LocPara.ini");
  WriteGbkFile(ini, QStringLiteral("[DB]\ndbtype=1\n[ThisSoft]\nSoftNo=%1\nSoftName=%1号称重站\nSoftType=0003\n"
                                   "SoftUnit=1\nSoftComm=1\n")
                        .arg(softNo));
  QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner);
}

StartResult TstSite::Start(const QString& dir) {
  Stop();
  SetProgramDir(dir);
  mdPublic::ResetGlobals();
  TestClock::Reset();
  TestClock::Set(TestFixture::StartTime());
  ResetModalHost();
  SetModalTestMode(true);
  boxes_ = std::make_unique<MessageBoxScript>();
  const QString database = ConnectionParams::Parse(site_).Value(QStringLiteral("Initial Catalog"));
  SetModalHook(QStringLiteral("TFrmConnect"), [this, database](QDialog* form) {
    Control<QLineEdit>(*form, "edtServerName")->setText(server_);
    Control<QLineEdit>(*form, "edtDatabaseName")->setText(database);
    Control<QLineEdit>(*form, "edtUserName")->setText(user_);
    Control<QLineEdit>(*form, "edtPassword")->setText(password_);
    QTest::mouseClick(Control<QPushButton>(*form, "Button1"), Qt::LeftButton);
  });
  DM = new TDM();
  StartResult r;
  TfrmInit w;
  w.ShowAndInit();
  r.ended = w.EndRequested();
  r.centerConnected = mdPublic::CentralDb.CenterConnected && DM->mainConnect->Connected();
  r.forms = ModalFormsShown();
  r.boxes = boxes_->Records();
  r.softNo = mdPublic::ThisStation.ThisSoftNo;
  return r;
}

bool TstSite::WriteLogRow(const QString& remark) {
  mdPublic::CurOp.CurOpNo = QStringLiteral("0000");
  return mdPublic::AddOperateLog(QStringLiteral("01"), remark, QString());
}

void TstSite::Stop() {
  delete DM;
  DM = nullptr;
  boxes_.reset();
  SetMessageBoxHandler(nullptr);
  ResetModalHost();
  TestClock::Reset();
  mdPublic::ResetGlobals();
}

void TstSite::twoStationsShareOneDatabase() {
  const QString dir1 = station1_->path();
  const QString dir2 = station2_->path();
  const QString key1 = dir1 + QStringLiteral("/morvane.key");
  const QString key2 = dir2 + QStringLiteral("/morvane.key");

  // Step 4: the first station asks for the server, stores it and makes the site key.
  StartResult r = Start(dir1);
  QVERIFY(!r.ended);
  QCOMPARE(r.forms, QStringList{QStringLiteral("TFrmConnect")});
  QCOMPARE(r.boxes.size(), 1);
  QCOMPARE(r.boxes.first().text, QStringLiteral("连接成功!"));
  QVERIFY(r.centerConnected);
  QCOMPARE(r.softNo, QStringLiteral("1"));
  QVERIFY(QFile::exists(key1));
  QCOMPARE(QFile::permissions(key1) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
           QFileDevice::Permissions());
  QCOMPARE(DbValue(dir1, QStringLiteral("ServerName")), server_);
  QCOMPARE(DbValue(dir1, QStringLiteral("DatabaseName")),
           ConnectionParams::Parse(site_).Value(QStringLiteral("Initial Catalog")));
  QCOMPARE(DbValue(dir1, QStringLiteral("UserName")), user_);
  const QString stored1 = DbValue(dir1, QStringLiteral("Password"));
  QVERIFY(!stored1.isEmpty());
  QVERIFY(!ReadGbkFile(dir1 + QStringLiteral("/LocPara.ini")).contains(password_));
  QCOMPARE(ReadGbkFile(dir1 + QStringLiteral("/ErrorLog.txt")), QString());
  Stop();

  // Step 5: the site key goes to the second station before its first start.
  QVERIFY(QFile::copy(key1, key2));
  r = Start(dir2);
  QVERIFY(!r.ended);
  QCOMPARE(r.forms, QStringList{QStringLiteral("TFrmConnect")});
  QCOMPARE(r.boxes.size(), 1);
  QCOMPARE(r.boxes.first().text, QStringLiteral("连接成功!"));
  QVERIFY(r.centerConnected);
  QCOMPARE(r.softNo, QStringLiteral("2"));
  QCOMPARE(FileBytes(key2), FileBytes(key1));  // the site's key, not a new one
  // Under the one site key the same password has the same stored form on every station.
  QCOMPARE(DbValue(dir2, QStringLiteral("Password")), stored1);
  QCOMPARE(ReadGbkFile(dir2 + QStringLiteral("/ErrorLog.txt")), QString());
  Stop();

  // Started again, each station reaches the server with what it stored, without a dialog,
  // and files its operation-log row under its own station number.
  const QList<std::pair<QString, QString>> stations{{dir1, QStringLiteral("1")}, {dir2, QStringLiteral("2")}};
  for (const auto& [dir, softNo] : stations) {
    r = Start(dir);
    QVERIFY(!r.ended);
    QCOMPARE(r.forms, QStringList());
    QCOMPARE(r.boxes.size(), 0);
    QVERIFY(r.centerConnected);
    QCOMPARE(r.softNo, softNo);
    QCOMPARE(mdPublic::CentralDb.DbPassword, password_);
    QVERIFY(WriteLogRow(QStringLiteral("站点%1启动").arg(softNo)));
    QCOMPARE(ReadGbkFile(dir + QStringLiteral("/ErrorLog.txt")), QString());  // the SoftNo names a SoftSystem row
    Stop();
  }

  Connection c;
  c.SetConnectionString(site_);
  c.Open();
  Query q(&c);
  q.SetSQL(QStringLiteral("select SoftNo, Remark from OperateLog order by SoftNo"));
  q.Open();
  QCOMPARE(q.RecordCount(), 2);
  QCOMPARE(q.FieldByName(QStringLiteral("SoftNo")).AsString(), QStringLiteral("1"));
  QCOMPARE(q.FieldByName(QStringLiteral("Remark")).AsString(), QStringLiteral("站点1启动"));
  q.Next();
  QCOMPARE(q.FieldByName(QStringLiteral("SoftNo")).AsString(), QStringLiteral("2"));
  QCOMPARE(q.FieldByName(QStringLiteral("Remark")).AsString(), QStringLiteral("站点2启动"));
  c.Execute(QStringLiteral("delete from OperateLog"));

  // The stations' role creates nothing a report could call: no function (an overload of an
  // allowed name), view, schema or policy.
  Connection station;
  station.SetConnectionString(ServerConnectionString(server_, ConnectionParams::Parse(site_).Value(QStringLiteral("Initial Catalog")),
                                                     stationRole_, password_));
  station.Open();
  for (const QString& sql : {QStringLiteral("create function lower(text, integer) returns text language sql as 'select $1'"),
                             QStringLiteral("create view probe as select 1 as a"),
                             QStringLiteral("create schema ") + stationRole_,
                             QStringLiteral("create policy probe on OperateLog using (true)")}) {
    try {
      station.Execute(sql);
      QFAIL(qPrintable(QStringLiteral("the stations' role ran: ") + sql));
    } catch (const DbError& e) {
      QVERIFY2(e.Failure() == DbFailure::NoPrivilege, qPrintable(e.Message()));
    }
  }
}

// A second station whose stored settings came without the site key (its LocPara.ini taken
// from the first station, the key file forgotten) says which file it needs and never
// replaces the site's stored password, neither at start-up nor from the connection dialog.
void TstSite::stationWithoutSiteKey() {
  const QString dir1 = station1_->path();
  const QString dir2 = station2_->path();
  StartResult r = Start(dir1);
  QVERIFY(r.centerConnected);
  Stop();
  // The first station's [DB] settings, station 2's [ThisSoft]; no morvane.key.
  IniFile ini2(dir2 + QStringLiteral("/LocPara.ini"));
  for (const char* key : {"ServerName", "DatabaseName", "UserName", "Password"})
    QVERIFY(ini2.WriteString(QStringLiteral("DB"), QLatin1String(key), DbValue(dir1, QLatin1String(key))));
  const QString stored = DbValue(dir2, QStringLiteral("Password"));
  QVERIFY(!stored.isEmpty());
  const QString key2 = dir2 + QStringLiteral("/morvane.key");

  r = Start(dir2);
  const QString log = ReadGbkFile(dir2 + QStringLiteral("/ErrorLog.txt"));
  QVERIFY(!r.boxes.isEmpty());
  QVERIFY2(r.boxes.first().text.contains(key2), qPrintable(r.boxes.first().text));
  QVERIFY2(r.boxes.first().text.contains(QStringLiteral("不存在")), qPrintable(r.boxes.first().text));
  QCOMPARE(r.boxes.first().icon, MsgIcon::Warning);
  QVERIFY2(log.contains(key2), qPrintable(log));
  QVERIFY(!log.contains(password_));
  QCOMPARE(mdPublic::CentralDb.DbPassword, QString());
  QVERIFY(!QFile::exists(key2));
  QCOMPARE(DbValue(dir2, QStringLiteral("Password")), stored);

  // The connection dialog (where a server that asks for the password sends the installer),
  // tested with the right settings, stores nothing either and says why.
  boxes_->Reset();
  ShowModalForm(QStringLiteral("TFrmConnect"), nullptr);
  QCOMPARE(boxes_->Records().size(), 1);
  const MessageBoxRecord box = boxes_->Records().first();
  QVERIFY2(!box.text.contains(QStringLiteral("成功")) && box.text.contains(key2), qPrintable(box.text));
  QCOMPARE(box.icon, MsgIcon::Warning);
  QVERIFY(!QFile::exists(key2));
  QCOMPARE(DbValue(dir2, QStringLiteral("Password")), stored);
  QVERIFY(!ReadGbkFile(dir2 + QStringLiteral("/LocPara.ini")).contains(password_));
  QVERIFY(!ReadGbkFile(dir2 + QStringLiteral("/ErrorLog.txt")).contains(password_));
}


// The stations' role reads and writes the tables and makes nothing that lasts beyond its
// statement: no table, temporary or not, no view, function or large object; the server holds
// it to its limits for temporary files and sort memory.
void TstSite::stationRoleCreatesNothing() {
  Connection c;
  c.SetConnectionString(ServerConnectionString(server_, ConnectionParams::Parse(site_).Value(QStringLiteral("Initial Catalog")),
                                               stationRole_, password_));
  c.Open();
  QCOMPARE(c.Execute(QStringLiteral("update InforCode set Infor = Infor where Code = '0044'")), 1);
  for (const char* sql : {"create temporary table t (a int)", "create temporary view v as select 1 as a",
                          "create function pg_temp.f() returns int language sql as 'select 1'",
                          "create table t (a int)", "create view v as select 1 as a", "select lo_create(0)",
                          "select lo_from_bytea(0, 'x')", "select lo_creat(-1)"}) {
    try {
      c.Execute(QLatin1String(sql));
      QFAIL(sql);
    } catch (const DbError& e) {
      QVERIFY2(e.Failure() == DbFailure::NoPrivilege, qPrintable(QLatin1String(sql) + QLatin1Char(' ') + e.Message()));
    }
  }
  Query q(&c);
  q.SetSQL(QStringLiteral("select current_setting('temp_file_limit') as t, current_setting('work_mem') as w"));
  q.Open();
  QCOMPARE(q.FieldByName(QStringLiteral("t")).AsString(), QStringLiteral("1GB"));
  QCOMPARE(q.FieldByName(QStringLiteral("w")).AsString(), QStringLiteral("4MB"));
}

QTEST_MAIN(TstSite)
#include "tst_site.moc"
