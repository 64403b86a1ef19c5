#include "tests/support/TestFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include "app/DatabaseSetup.h"
#include "platform/cipher/PasswordHash.h"
#include "platform/cipher/StringCipher.h"
#include "platform/ini/IniFile.h"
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
QString g_pgTemplate;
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

void EnsureSqliteTemplate() {
  if (!g_sqliteTemplate.isEmpty()) return;
  g_templateDir = std::make_unique<QTemporaryDir>();
  g_sqliteTemplate = g_templateDir->path() + QStringLiteral("/template.db");
  CreateSqliteDatabase(g_sqliteTemplate);
}

void EnsurePgTemplate() {
  if (!g_pgTemplate.isEmpty()) return;
  const QString name = QStringLiteral("morvane_tpl_%1").arg(QCoreApplication::applicationPid());
  const QString conn = WithCatalog(PgAdminString(), name);
  DropPostgresDatabase(conn);
  CreatePostgresDatabase(conn);
  {
    Connection c;
    c.SetConnectionString(conn);
    c.Open();
    ApplySchema(c);
    c.Close();
  }
  g_pgTemplate = name;
}

}  // namespace

DbEngine TestFixture::Engine() {
  return qEnvironmentVariable("MORVANE_TEST_ENGINE").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
             ? DbEngine::Postgres
             : DbEngine::Sqlite;
}

QDateTime TestFixture::StartTime() { return QDateTime(QDate(2026, 12, 13), QTime(8, 0, 0)); }

TestFixture::TestFixture() = default;
TestFixture::~TestFixture() { Cleanup(); }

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

  // LocPara.ini of a working station on the engine of this run.
  IniFile ini = LocParaIni();
  ini.WriteString(QStringLiteral("DB"), QStringLiteral("type"), QStringLiteral("1"));
  ini.WriteString(QStringLiteral("ThisSoft"), QStringLiteral("SoftNo"), QStringLiteral("1"));
  ini.WriteString(QStringLiteral("ThisSoft"), QStringLiteral("SoftName"), QStringLiteral("1号称重站"));
  ini.WriteString(QStringLiteral("ThisSoft"), QStringLiteral("SoftType"), QStringLiteral("0003"));
  ini.WriteString(QStringLiteral("ThisSoft"), QStringLiteral("SoftUnit"), QStringLiteral("1"));
  ini.WriteString(QStringLiteral("ThisSoft"), QStringLiteral("SoftComm"), QStringLiteral("1"));
  if (!pg) {
    ini.WriteString(QStringLiteral("DB"), QStringLiteral("dbtype"), QStringLiteral("2"));
  }

  if (withDatabase) {
    try {
      if (pg) {
        EnsurePgTemplate();
        pgDatabase_ = QStringLiteral("morvane_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
        connectionString_ = WithCatalog(PgAdminString(), pgDatabase_);
        CreatePostgresDatabase(connectionString_, g_pgTemplate);
        const ConnectionParams p = ConnectionParams::Parse(connectionString_);
        WriteLocParaDB(p.Value(QStringLiteral("Data Source")), pgDatabase_, p.Value(QStringLiteral("User ID")),
                       p.Value(QStringLiteral("Password")));
        ini.WriteString(QStringLiteral("DB"), QStringLiteral("dbtype"), QStringLiteral("1"));
      } else {
        EnsureSqliteTemplate();
        const QString file = Path(QStringLiteral("LocDB/LocDB.db"));
        QFile::copy(g_sqliteTemplate, file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        connectionString_ = FileConnectionString(file, FileEnginePassword());
      }
      CreateEmptySqliteDatabase(Path(QStringLiteral("DBAccessStandradWeight/bangdan.db")));
    } catch (const std::exception& e) {
      QFAIL(qPrintable(QStringLiteral("test database: ") + ExceptionMessage(e)));
    }
    DM = new TDM();
    if (!mdPublic::ConnectDB(connectionString_))
      QFAIL(qPrintable(QStringLiteral("cannot connect the test database: ") +
                       ReadGbkFile(ProgramPath(QStringLiteral("ErrorLog.txt")))));
  }
  *ready = true;
}

void TestFixture::Cleanup() {
  delete DM;
  DM = nullptr;
  if (!pgDatabase_.isEmpty()) {
    try {
      DropPostgresDatabase(connectionString_);
    } catch (...) {
    }
    pgDatabase_.clear();
  }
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
}

void TestFixture::Exec(const QString& sql) {
  Connection c;
  c.SetConnectionString(connectionString_);
  c.Open();
  c.Execute(sql);
}

QString TestFixture::Scalar(const QString& sql) {
  Connection c;
  c.SetConnectionString(connectionString_);
  Query q(&c);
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
