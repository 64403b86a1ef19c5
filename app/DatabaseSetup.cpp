/*
 * Builds station databases from the SQL files compiled into the program's resources.
 * SchemaStatements reads the engine's folder and then the seed folder, each in file-name order,
 * and splits the text into statements; ApplyStatements runs them inside one transaction. The
 * SQLite and PostgreSQL creators refuse a target that already exists, and remove what they created
 * themselves when a later step fails. PostgreSQL databases are created and dropped through a
 * second connection to the server's "postgres" database, built from the caller's provider, user,
 * password and data source.
 */
#include "app/DatabaseSetup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/db/Transaction.h"

namespace {

// A resource that cannot be opened becomes a DbError naming its path; the content is decoded as
// UTF-8.
QString ReadResource(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("缺少建库脚本：%1").arg(path));
  return QString::fromUtf8(f.readAll());
}

QStringList ResourceFiles(const QString& folder) {
  // entryList returns bare names sorted by name, so numbered files apply in order; the loop below
  // prefixes the folder to make them openable paths.
  QStringList files = QDir(folder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  for (QString& f : files) f = folder + QLatin1Char('/') + f;
  return files;
}

// A database name as PostgreSQL must see it to keep its letter case: between double quotes,
// inner double quotes doubled. Unquoted, "WeighSite2" would be created as weighsite2 while
// connections ask for WeighSite2.
QString QuotedIdentifier(const QString& name) {
  QString inner = name;
  inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Keeps only four keys of the caller's string, each quoted again, and replaces the catalog. For
// "...;Initial Catalog=WeighSite2;..." the admin string ends in "Initial Catalog=postgres", while
// the returned params still give WeighSite2 as the target name.
ConnectionParams AdminParams(const QString& connectionString, QString* adminString) {
  const ConnectionParams p = ConnectionParams::Parse(connectionString);
  QStringList pairs;
  for (const char* key : {"Provider", "User ID", "Password", "Data Source"}) {
    const QString k = QString::fromLatin1(key);
    pairs << k + QLatin1Char('=') + ConnectionParams::QuoteValue(p.Value(k));
  }
  pairs << QStringLiteral("Initial Catalog=postgres");
  *adminString = pairs.join(QLatin1Char(';'));
  return p;
}

}  // namespace

QStringList SchemaStatements(DbEngine engine) {
  const QString folder = engine == DbEngine::Postgres ? QStringLiteral(":/schema/postgres")
                                                      : QStringLiteral(":/schema/sqlite");
  QStringList out;
  // The engine's DDL files come before the seed files, so the tables exist before their default
  // rows are inserted.
  for (const QString& f : ResourceFiles(folder) + ResourceFiles(QStringLiteral(":/schema/seed")))
    out += SplitSqlStatements(ReadResource(f));
  return out;
}

void ApplySchema(Connection& connection) {
  connection.EnsureOpen();
  ApplyStatements(connection, SchemaStatements(connection.Engine()));
}

void ApplyStatements(Connection& connection, const QStringList& statements) {
  // Commit is reached only after every statement has succeeded; an exception leaves the
  // transaction uncommitted.
  Transaction all(&connection);
  for (const QString& s : statements) {
    try {
      connection.Execute(s);
    } catch (const DbError& e) {
      // The first 200 characters of the failing statement are appended to the engine's message.
      throw DbError(e.Message() + QStringLiteral("\n  in: ") + s.left(200));
    }
  }
  all.Commit();
}

// The InforCode table serves as the marker that the system's schema is present.
bool HasSchema(Connection& connection) { return connection.GetTableInfo(QStringLiteral("InforCode")).exists; }

void CreateSqliteDatabase(const QString& path) {
  // An existing file is never opened or changed here.
  if (QFileInfo::exists(path))
    throw DbError(QStringLiteral("数据库文件 %1 已经存在，没有改动。要重建，请先移走或删除该文件。").arg(path));
  Connection::CreateSqliteFile(path);
  try {
    Connection c;
    c.SetConnectionString(QStringLiteral("Provider=QSQLITE;Data Source=") + ConnectionParams::QuoteValue(path));
    c.Open();
    ApplySchema(c);
    c.Close();
  } catch (...) {
    // The half-built file is removed so that a rerun does not stop at the exists check above.
    QFile::remove(path);
    throw;
  }
}

void CreateEmptySqliteDatabase(const QString& path) {
  // Unlike CreateSqliteDatabase, an existing file counts as success and stays untouched.
  if (QFileInfo::exists(path)) return;
  Connection::CreateSqliteFile(path);
}

void CreatePostgresDatabase(const QString& connectionString, const QString& templateName) {
  QString admin;
  const ConnectionParams p = AdminParams(connectionString, &admin);
  const QString name = p.Value(QStringLiteral("Initial Catalog"));
  // The target and template names must pass IsPlainIdentifier before they are placed in the create
  // statement.
  if (!IsPlainIdentifier(name)) throw DbError(QStringLiteral("数据库名不合法：%1").arg(name));
  if (!templateName.isEmpty() && !IsPlainIdentifier(templateName))
    throw DbError(QStringLiteral("数据库名不合法：%1").arg(templateName));
  Connection c;
  c.SetConnectionString(admin);
  c.Open();
  // One error builder serves both the look-up below and a duplicate reported by the create itself.
  const auto exists = [&name] {
    return DbError(QStringLiteral("数据库 %1 已经存在，没有改动。要在其中建表，去掉 --create-database 再运行；"
                                  "要重建，请先删除该数据库。")
                       .arg(name));
  };
  Query found(&c);
  // Here the name is compared as a string literal; the create statement uses it as a quoted
  // identifier.
  found.SetSQL(QStringLiteral("select 1 from pg_database where datname = ") + QuotedStr(name));
  found.Open();
  if (!found.IsEmpty()) throw exists();
  found.Close();
  QString sql = QStringLiteral("create database ") + QuotedIdentifier(name) + QStringLiteral(" encoding 'UTF8'");
  if (!templateName.isEmpty()) sql += QStringLiteral(" template ") + QuotedIdentifier(templateName);
  try {
    c.Execute(sql);
  } catch (const DbError& e) {
    // 42P04 duplicate_database: another run created it since the look.
    if (e.Detail().contains(QLatin1String("(42P04)"))) throw exists();
    throw;
  }
  c.Close();
}

void DropPostgresDatabase(const QString& connectionString) {
  QString admin;
  const ConnectionParams p = AdminParams(connectionString, &admin);
  const QString name = p.Value(QStringLiteral("Initial Catalog"));
  if (!IsPlainIdentifier(name)) throw DbError(QStringLiteral("数据库名不合法：%1").arg(name));
  Connection c;
  c.SetConnectionString(admin);
  c.Open();
  // "with (force)" makes PostgreSQL end other sessions on the database so that the drop does not
  // wait for them or fail.
  c.Execute(QStringLiteral("drop database if exists ") + QuotedIdentifier(name) + QStringLiteral(" with (force)"));
  c.Close();
}

void BuildPostgresDatabase(const QString& connectionString, bool createDatabase, const QStringList& statements) {
  // The database must exist before the connection below, which names it as its catalog, can open.
  if (createDatabase) CreatePostgresDatabase(connectionString);
  try {
    Connection c;
    c.SetConnectionString(connectionString);
    c.Open();
    if (HasSchema(c))
      throw DbError(QStringLiteral("数据库 %1 中已经有本系统的表，没有改动。")
                        .arg(ConnectionParams::Parse(connectionString).Value(QStringLiteral("Initial Catalog"))));
    // An empty list selects the built-in schema and seed.
    if (statements.isEmpty())
      ApplySchema(c);
    else
      ApplyStatements(c, statements);
    c.Close();
  } catch (...) {
    // What this run created goes again; a database that was there before is never dropped.
    if (createDatabase) {
      try {
        // A failure of the drop is swallowed so that it does not replace the original exception.
        DropPostgresDatabase(connectionString);
      } catch (...) {
        // The error that stopped the run is the one to report.
      }
    }
    throw;
  }
}
