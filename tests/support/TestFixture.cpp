#include "tests/support/TestFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>

#include "app/DatabaseSetup.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/cipher/StringCipher.h"
#include "platform/report/ReportPages.h"
#include "platform/report/ReportRender.h"
#include "platform/shell/Clock.h"
#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ModalHost.h"
#include "shell/LocPara.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

namespace {

// Built once per test process, copied (SQLite) or cloned (PostgreSQL) per test.
QString g_sqliteTemplate;
std::unique_ptr<QTemporaryDir> g_templateDir;
// The process's own template database on the server: parallel test processes never
// share one, so none waits for another's or drops it under it. The last fixture to end
// drops it.
QString g_pgTemplate;
// One connection to the server's "postgres" database creates and drops the databases of
// the whole process.
std::unique_ptr<Connection> g_admin;
int g_fixtures = 0;
int g_counter = 0;

QString PgAdminString() { return qEnvironmentVariable("MORVANE_PG_CONN"); }

QString WithCatalog(const QString& conn, const QString& catalog) {
  const ConnectionParams p = ConnectionParams::Parse(conn);
  QStringList pairs;
  for (const char* key : {"Provider", "User ID", "Password", "Data Source"}) {
    const QString k = QString::fromLatin1(key);
    pairs << k + QLatin1Char('=') + ConnectionParams::QuoteValue(p.Value(k));
  }
  pairs << QStringLiteral("Initial Catalog=") + catalog;
  return pairs.join(QLatin1Char(';'));
}

// A database name of this process; only digits are added to a fixed word, so it needs no quoting.
QString NewDatabaseName(const char* kind) {
  return QStringLiteral("morvane_%1_%2_%3")
      .arg(QLatin1String(kind))
      .arg(QCoreApplication::applicationPid())
      .arg(++g_counter);
}

Connection& Admin() {
  if (!g_admin) {
    // The throwaway server speaks no SSL on loopback; asking first costs every
    // connection a round trip.
    if (!qEnvironmentVariableIsSet("PGSSLMODE")) qputenv("PGSSLMODE", "disable");
    g_admin = std::make_unique<Connection>();
    g_admin->SetConnectionString(WithCatalog(PgAdminString(), QStringLiteral("postgres")));
  }
  g_admin->EnsureOpen();
  return *g_admin;
}

void DropDatabase(const QString& name) {
  Admin().Execute(QStringLiteral("drop database if exists ") + name + QStringLiteral(" with (force)"));
}

// Databases a test has finished with. Their server sessions end a moment after the test
// closed them, and a drop that finds one still there waits a tenth of a second for it; so
// each goes when the next one is retired, and the last ones when the process ends.
QStringList g_retired;

void DropRetired(int keep) {
  while (g_retired.size() > keep) {
    const QString name = g_retired.takeFirst();
    try {
      DropDatabase(name);
    } catch (...) {
      // A server that went away has nothing left to drop.
    }
  }
}

void Retire(const QString& name) {
  DropRetired(0);
  g_retired << name;
}

// A new database as a copy of the template database (the server's own template1 when empty).
void CreateDatabase(const QString& name, const QString& templateName) {
  // Copying the files of a small template is many times faster than logging every page of
  // it, which servers from version 15 on do unless told otherwise.
  static const bool fileCopy = [] {
    Query q(&Admin());
    q.SetSQL(QStringLiteral("select current_setting('server_version_num')"));
    q.Open();
    return q.Fields(0).AsInteger() >= 150000;
  }();
  QString sql = QStringLiteral("create database ") + name + QStringLiteral(" encoding 'UTF8'");
  if (!templateName.isEmpty()) sql += QStringLiteral(" template ") + templateName;
  if (fileCopy) sql += QStringLiteral(" strategy file_copy");
  Admin().Execute(sql);
}

void CloneTemplate(const QString& name) { CreateDatabase(name, g_pgTemplate); }

void EnsureSqliteTemplate() {
  if (!g_sqliteTemplate.isEmpty()) return;
  g_templateDir = std::make_unique<QTemporaryDir>();
  g_sqliteTemplate = g_templateDir->path() + QStringLiteral("/template.db");
  CreateSqliteDatabase(g_sqliteTemplate);
}

void EnsurePgTemplate() {
  if (!g_pgTemplate.isEmpty()) return;
  const QString name = QStringLiteral("morvane_tpl_%1").arg(QCoreApplication::applicationPid());
  DropDatabase(name);
  CreateDatabase(name, QString());
  {
    Connection c;
    c.SetConnectionString(WithCatalog(PgAdminString(), name));
    c.Open();
    ApplySchema(c);
    c.Close();
  }
  g_pgTemplate = name;
}

// The end of the last fixture of the process: its template goes, with the admin connection.
void ReleaseServer() {
  DropRetired(0);
  if (!g_pgTemplate.isEmpty()) {
    try {
      DropDatabase(g_pgTemplate);
    } catch (...) {
      // The server went away first; the run that started it removes its cluster.
    }
    g_pgTemplate.clear();
  }
  g_admin.reset();
}

// LocPara.ini with these keys in [DB] and a working station in [ThisSoft].
void WriteStationIni(const QStringList& dbKeys) {
  WriteGbkFile(LocParaPath(), QStringLiteral("[DB]\n") + dbKeys.join(QLatin1Char('\n')) +
                                  QStringLiteral("\n\n[ThisSoft]\nSoftNo=1\nSoftName=1号称重站\nSoftType=0003\n"
                                                 "SoftUnit=1\nSoftComm=1\n"));
}

void SetSessionReadOnly(Connection* c, bool readOnly) {
  if (!c || !c->Connected()) return;
  c->Execute(readOnly ? QStringLiteral("set default_transaction_read_only = on")
                      : QStringLiteral("set default_transaction_read_only = off"));
}

}  // namespace

DbEngine TestFixture::Engine() {
  return qEnvironmentVariable("MORVANE_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
             ? DbEngine::Postgres
             : DbEngine::Sqlite;
}

QDateTime TestFixture::StartTime() { return QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0)); }

TestFixture::TestFixture() { ++g_fixtures; }

TestFixture::~TestFixture() {
  Cleanup();
  side_.reset();
  if (!sharedDatabase_.isEmpty()) Retire(sharedDatabase_);
  if (--g_fixtures == 0) ReleaseServer();
}

void TestFixture::ReadOnlyFunctions(const QStringList& functions) {
  for (const QString& f : functions) readOnlyFunctions_.insert(f);
}

void TestFixture::FunctionsWithoutDatabase(const QStringList& functions) {
  for (const QString& f : functions) functionsWithoutDatabase_.insert(f);
}

QString TestFixture::Path(const QString& relative) const { return Dir() + NativeRelativePath(relative); }

bool TestFixture::Init(bool withDatabase) {
  bool ready = false;
  InitInner(withDatabase, &ready);
  return ready;
}

void TestFixture::InitInner(bool withDatabase, bool* ready) {
  Cleanup();
  mdPublic::ResetGlobals();
  TestClock::Reset();
  TestClock::Set(StartTime());
  ResetModalHost();
  SetModalTestMode(true);
  boxes_ = std::make_unique<MessageBoxScript>();
  dir_ = std::make_unique<QTemporaryDir>();
  SetProgramDir(dir_->path());
  QDir(dir_->path()).mkpath(QStringLiteral("LocDB"));
  QDir(dir_->path()).mkpath(QStringLiteral("DBAccessStandradWeight"));

  const QString function = QString::fromLatin1(QTest::currentTestFunction());
  if (functionsWithoutDatabase_.contains(function)) withDatabase = false;
  const bool pg = IsPostgres();
  if (withDatabase && pg && PgAdminString().isEmpty()) {
    if (qEnvironmentVariableIntValue("MORVANE_REQUIRE_PG") == 1)
      QFAIL("the PostgreSQL half of the tests has no server (MORVANE_PG_CONN is not set)");
    QSKIP("no PostgreSQL server for this run (MORVANE_PG_CONN is not set)");
  }

  // Forms hash the passwords they store; the full count would make every such test slow.
  // Hashes carry their count, so verifying is the same.
  SetPasswordHashIterationsForTests(1000);
  // A working station has its site key.
  if (!CreateSiteKey()) QFAIL("cannot create the site key of the test folder");

  // LocPara.ini of a working station on the engine of this run, written whole once the
  // database is known (a key-by-key write syncs the file every time).
  QStringList dbKeys{QStringLiteral("type=1")};
  if (!pg) dbKeys << QStringLiteral("dbtype=2");

  if (withDatabase) {
    try {
      if (pg) {
        EnsurePgTemplate();
        QString database;
        if (readOnlyFunctions_.contains(function)) {
          if (sharedDatabase_.isEmpty()) {
            const QString name = NewDatabaseName("s");
            CloneTemplate(name);
            sharedDatabase_ = name;
            sharedHasSetUp_ = false;
            // Read-only for every session from the start; SetUp() lifts it for its writes.
            Admin().Execute(QStringLiteral("alter database ") + name +
                            QStringLiteral(" set default_transaction_read_only = on"));
          }
          shared_ = true;
          database = sharedDatabase_;
        } else {
          pgDatabase_ = NewDatabaseName("t");
          CloneTemplate(pgDatabase_);
          database = pgDatabase_;
        }
        connectionString_ = WithCatalog(PgAdminString(), database);
        const ConnectionParams p = ConnectionParams::Parse(connectionString_);
        dbKeys << QStringLiteral("ServerName=") + p.Value(QStringLiteral("Data Source"))
               << QStringLiteral("DatabaseName=") + database
               << QStringLiteral("UserName=") + p.Value(QStringLiteral("User ID"))
               << QStringLiteral("Password=") + EncryStrDES(p.Value(QStringLiteral("Password")))
               << QStringLiteral("dbtype=1");
      } else {
        EnsureSqliteTemplate();
        const QString file = Path(QStringLiteral("LocDB/LocDB.db"));
        QFile::copy(g_sqliteTemplate, file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        connectionString_ = FileConnectionString(file, FileEnginePassword());
      }
      CreateEmptySqliteDatabase(Path(QStringLiteral("DBAccessStandradWeight/bangdan.db")));
    } catch (const std::exception& e) {
      WriteStationIni(dbKeys);
      QFAIL(qPrintable(QStringLiteral("test database: ") + ExceptionMessage(e)));
    }
  }
  WriteStationIni(dbKeys);
  if (withDatabase) {
    DM = new TDM();
    if (!mdPublic::ConnectDB(connectionString_))
      QFAIL(qPrintable(QStringLiteral("cannot connect the test database: ") +
                       ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt")))));
  }
  *ready = true;
}

void TestFixture::SetUp(const std::function<void()>& writes) {
  if (connectionString_.isEmpty()) return;  // a row without database
  if (!shared_) {
    writes();
    return;
  }
  if (sharedHasSetUp_) return;
  MakeSharedReadOnly(false);
  try {
    writes();
  } catch (...) {
    sharedSetUpFailed_ = true;
    throw;
  }
  if (QTest::currentTestFailed()) {
    sharedSetUpFailed_ = true;
    return;
  }
  MakeSharedReadOnly(true);
  sharedHasSetUp_ = true;
}

void TestFixture::MakeSharedReadOnly(bool readOnly) {
  Admin().Execute(QStringLiteral("alter database ") + sharedDatabase_ +
                  (readOnly ? QStringLiteral(" set default_transaction_read_only = on")
                            : QStringLiteral(" reset default_transaction_read_only")));
  // Sessions already open keep what they started with.
  if (DM) SetSessionReadOnly(DM->mainConnect, readOnly);
  SetSessionReadOnly(side_.get(), readOnly);
}

void TestFixture::Cleanup() {
  // The program logs a refused statement and goes on, so a row that wrote on the shared
  // database could still pass: its error log tells.
  QString refusedWrite;
  if (shared_ && dir_) {
    const QString log = ReadGbkFile(Path(QStringLiteral("ErrorLog.txt")));
    // The server's refusal, by its code (25006) where the message carries it, else by its words.
    if (log.contains(QLatin1String("(25006)")) || log.contains(QLatin1String("read-only transaction")))
      refusedWrite = log;
  }
  delete DM;
  DM = nullptr;
  // The side connection to the shared database serves its next rows as well.
  if (side_ && (sharedDatabase_.isEmpty() || sharedSetUpFailed_ ||
                side_->ConnectionString() != WithCatalog(PgAdminString(), sharedDatabase_)))
    side_.reset();
  if (!pgDatabase_.isEmpty()) {
    Retire(pgDatabase_);
    pgDatabase_.clear();
  }
  if (sharedSetUpFailed_) {
    // Half a set-up must not reach the next shared row: that row starts on a new database.
    Retire(sharedDatabase_);
    sharedDatabase_.clear();
    sharedHasSetUp_ = false;
    sharedSetUpFailed_ = false;
  }
  shared_ = false;
  connectionString_.clear();
  boxes_.reset();
  SetMessageBoxHandler(nullptr);
  SetFileReadFault(nullptr);
  SetPasswordHashIterationsForTests(0);
  ResetModalHost();
  SetModalTestMode(true);
  TestClock::Reset();
  mdPublic::ResetGlobals();
  SetProgramDir(QString());
  dir_.reset();
  if (!refusedWrite.isEmpty())
    QFAIL(qPrintable(QStringLiteral("the test function is declared read-only, but the program wrote:\n") +
                     refusedWrite));
}

Connection& TestFixture::Side() {
  if (side_ && side_->ConnectionString() != connectionString_) side_.reset();
  if (!side_) {
    side_ = std::make_unique<Connection>();
    side_->SetConnectionString(connectionString_);
  }
  if (!side_->Connected()) {
    side_->Open();
    // The set-up of a test needs no durability: without a sync per statement SQLite writes
    // as fast as the server does.
    if (side_->Engine() == DbEngine::Sqlite) side_->Execute(QStringLiteral("pragma synchronous = off"));
  }
  return *side_;
}

void TestFixture::Exec(const QString& sql) {
  try {
    Side().Execute(sql);
  } catch (const DbError& e) {
    if (!shared_) throw;
    throw DbError(e.Message() + QStringLiteral(" (the test function is declared read-only: its rows share one "
                                               "database, which it must not write outside SetUp)"));
  }
}

QString TestFixture::Scalar(const QString& sql) {
  Query q(&Side());
  q.SetSQL(sql);
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

QString ReadGbkFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return FromGbk(f.readAll());
}

void WriteGbkFile(const QString& path, const QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  f.write(ToGbk(t));
}

DropDatabaseOnExit::~DropDatabaseOnExit() {
  try {
    DropPostgresDatabase(connection);
  } catch (...) {
  }
}

QList<QStringList> QueryRows(Connection* c, const QString& sql) {
  Query q(c);
  q.SetSQL(sql);
  q.Open();
  QList<QStringList> rows;
  for (q.First(); !q.Eof(); q.Next()) {
    QStringList r;
    for (int i = 0; i < q.FieldCount(); ++i) r << q.Fields(i).AsString();
    rows << r;
  }
  return rows;
}

QStringList ListColumn(const QString& caption) {
  QStringList values;
  Query* q = DM->qryOpenDs;
  if (!q->Active()) return values;
  for (q->First(); !q->Eof(); q->Next()) values << q->FieldByName(caption).AsString();
  return values;
}

QStringList OverflowingTexts(const PreparedPage& page) {
  const double k = 300 / 25.4;
  QImage device(8, 8, QImage::Format_RGB32);
  device.setDotsPerMeterX(qRound(300 / 0.0254));
  device.setDotsPerMeterY(qRound(300 / 0.0254));
  QStringList out;
  for (const PageText& t : page.texts) {
    if (t.text.isEmpty()) continue;
    QFont font(t.fontFamily.isEmpty() ? DefaultReportFont() : t.fontFamily);
    font.setPointSizeF(t.fontSize);
    font.setBold(t.bold);
    const QFontMetricsF fm(font, &device);
    const double width = (t.rect.width() - 1) * k;
    const QRectF used = t.wordWrap ? fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, t.text)
                                   : QRectF(0, 0, fm.horizontalAdvance(t.text), fm.height());
    if (used.width() > width + 0.5 || used.height() > (t.rect.height() + 0.5) * k)
      out << QStringLiteral("%1 (%2 x %3 mm in %4 x %5)")
                 .arg(t.text)
                 .arg(used.width() / k, 0, 'f', 1)
                 .arg(used.height() / k, 0, 'f', 1)
                 .arg(t.rect.width())
                 .arg(t.rect.height());
  }
  return out;
}
