#pragma once
// The database a benchmark runs on: a fresh SQLite file in its folder, or, given a PostgreSQL
// connection string, a fresh database of its own on that server (dropped by the benchmark).
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <exception>

#include "app/DatabaseSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

// The connection string with another database named in it.
inline QString WithCatalog(const QString& conn, const QString& catalog) {
  const ConnectionParams p = ConnectionParams::Parse(conn);
  QStringList pairs;
  for (const char* key : {"Provider", "User ID", "Password", "Data Source"}) {
    const QString k = QString::fromLatin1(key);
    pairs << k + QLatin1Char('=') + ConnectionParams::QuoteValue(p.Value(k));
  }
  pairs << QStringLiteral("Initial Catalog=") + catalog;
  return pairs.join(QLatin1Char(';'));
}

struct BenchDatabase {
  QString connection;  // what the program opens
  QString database;    // the PostgreSQL database made for this run; empty on SQLite
  QString sqliteFile;  // the SQLite file; empty on PostgreSQL
};

// Builds the schema and default rows; false (the reason written to out) when it cannot.
inline bool MakeBenchDatabase(const QString& pg, const QString& folder, const QString& bench, BenchDatabase* db,
                              QTextStream& out) {
  try {
    if (pg.isEmpty()) {
      db->sqliteFile = folder + QStringLiteral("/bench.db");
      CreateSqliteDatabase(db->sqliteFile);
      db->connection = QStringLiteral("Provider=QSQLITE;Data Source=") + db->sqliteFile;
    } else {
      db->database = QStringLiteral("morvane_%1_%2").arg(bench).arg(QCoreApplication::applicationPid());
      db->connection = WithCatalog(pg, db->database);
      BuildPostgresDatabase(db->connection, true);
    }
    return true;
  } catch (const std::exception& e) {
    out << "no database: " << ExceptionMessage(e) << "\n";
    return false;
  }
}

// Drops the PostgreSQL database MakeBenchDatabase made (nothing on SQLite: the file goes with
// its folder); a refusal is written to out.
inline void DropBenchDatabase(const BenchDatabase& db, QTextStream& out) {
  if (db.database.isEmpty()) return;
  try {
    DropPostgresDatabase(db.connection);
  } catch (const std::exception& e) {
    out << "database " << db.database << " not dropped: " << ExceptionMessage(e) << "\n";
  }
}
