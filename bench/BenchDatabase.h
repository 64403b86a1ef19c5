#pragma once
// The database a benchmark runs on: a fresh SQLite file in its folder, or, given a PostgreSQL
// connection string, a fresh database of its own on that server (dropped by the benchmark).
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <exception>
#include <vector>

#include "app/DatabaseSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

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

// The best and the median of a run's times. The best is what a ratio uses: the machine is
// shared, and other work only ever adds.
struct BenchTimes {
  double best = 0, median = 0;
  QString Text(int decimals) const {
    return QString::number(best, 'f', decimals) + QStringLiteral(" ms (median ") + QString::number(median, 'f', decimals) +
           QStringLiteral(" ms)");
  }
};

inline BenchTimes BenchSummary(std::vector<double> ms) {
  if (ms.empty()) return {};
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

// An order-dependent checksum of texts (64-bit FNV-1a over their UTF-8, each closed by a
// separator), so that two sides of a benchmark can show they handled the same values.
class BenchChecksum {
 public:
  void Add(const QString& text) {
    for (const char c : text.toUtf8()) Step(static_cast<unsigned char>(c));
    Step(0x1f);
  }
  QString Hex() const { return QStringLiteral("%1").arg(hash_, 16, 16, QLatin1Char('0')); }

 private:
  void Step(unsigned char c) {
    hash_ ^= c;
    hash_ *= 1099511628211ull;
  }
  quint64 hash_ = 14695981039346656037ull;
};

// What a load left in a table: its rows and an order-independent checksum of their values
// (each row's fields as the dataset gives them, hashed and summed), so that two loads that
// stored the same rows, in whatever order, give the same digest and any other content does
// not (but by chance).
struct TableDigest {
  qint64 rows = 0;
  quint64 sum = 0;
  bool operator==(const TableDigest& o) const { return rows == o.rows && sum == o.sum; }
  bool operator!=(const TableDigest& o) const { return !(*this == o); }
  QString Text() const {
    return QStringLiteral("%1 rows, checksum %2").arg(rows).arg(sum, 16, 16, QLatin1Char('0'));
  }
};

// The digest of the rows a select gives (name the columns the loads wrote).
inline TableDigest DigestRows(Connection* connection, const QString& sql) {
  TableDigest d;
  Query q(connection);
  q.SetSQL(sql);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    quint64 h = 14695981039346656037ull;  // FNV-1a over the fields' UTF-16 code units
    for (int i = 0; i < q.FieldCount(); ++i) {
      const QString v = q.Fields(i).IsNull() ? QStringLiteral("\x01null") : q.Fields(i).AsString();
      for (QChar ch : v) h = (h ^ ch.unicode()) * 1099511628211ull;
      h = (h ^ 0x1F) * 1099511628211ull;
    }
    // Mixed before the sum, so rows that differ in one field do not cancel out.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    d.sum += h;
    ++d.rows;
  }
  q.Close();
  return d;
}

// The times of one side over the rounds of a benchmark that runs its two sides in turn.
struct RoundTimes {
  QList<qint64> ms;
  qint64 Best() const { return ms.isEmpty() ? 0 : *std::min_element(ms.cbegin(), ms.cend()); }
  qint64 Median() const {
    if (ms.isEmpty()) return 0;
    QList<qint64> s = ms;
    std::sort(s.begin(), s.end());
    return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
  }
};
