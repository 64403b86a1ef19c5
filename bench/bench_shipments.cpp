// Imports a generated ShipmentFile (all three switches on; tolerances for a tenth of the
// products, box models, "是" and "非" rows) through the import engine (preview and the import
// in one transaction, the weight rules applied per line) and bulk-loads the same final rows the
// plain way: SQLite a prepared insert in one transaction through the sqlite3 API, PostgreSQL
// COPY through libpq. The final rows are worked out once, before the rounds; the plain load
// still reads and decodes the file. The two sides take turns, round by round, each on an
// emptied table; after each load the rows are counted and summed up (a checksum of every
// column but the import day, which a run across midnight may change) and both sides must
// agree. Prints every round, the best and the median time of each side and "ratio: N" (best
// against best, target at most 2); exits 0 when the ratio meets it and both sides stored the
// same rows, 1 when not, 2 when it could not run.
//   bench_shipments [lines] [rounds] [--postgres "<connection string>"]
// MORVANE_TEST_ENGINE=postgres with MORVANE_PG_CONN names the server too. MORVANE_BENCH_SMALL=1:
// 2,000 lines, one round, only the stored rows judged.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/DatabaseSetup.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchSmall.h"
#include "packing/FileImportEngine.h"
#include "packing/ImportFile.h"
#include "packing/ShipmentRules.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

namespace {

constexpr int kProducts = 20000;

void Reference(Connection& c) {
  for (const char* code : {"5001", "5002", "5009"})
    c.Execute(QStringLiteral("update InforCode set Infor='1' where Code='%1'").arg(QLatin1String(code)));
  Transaction t(&c);
  for (int p = 0; p < kProducts; p += 10)
    c.Execute(QStringLiteral("insert into t_dict_tscpwc_t (特殊产品编号, 准许误差, 误差类型) values ('P%1', %2, '%3')")
                  .arg(p, 6, 10, QLatin1Char('0'))
                  .arg(1 + p % 7)
                  .arg(p % 20 ? QStringLiteral("W") : QStringLiteral("P")));
  for (int b = 0; b < 8; ++b)
    c.Execute(QStringLiteral("insert into t_standard_set_t (空箱型号, 重量, 整箱重量增加) values ('BX%1', %2, 2.5)").arg(b).arg(20 + b));
  c.Execute(QStringLiteral("insert into t_other_product_set_t (是非, 箱号, 附加重量) values ('是', '0001', 15)"));
  c.Execute(QStringLiteral("insert into t_other_product_set_t (是非, 箱号, 附加重量) values ('非', '0001', 10)"));
  c.Execute(QStringLiteral("insert into t_other_product_set_t (是非, 箱号, 附加重量) values ('非', '0002', 10)"));
  t.Commit();
}

void WriteFile(const QString& path, int lines) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw DbError(QStringLiteral("cannot write ") + path);
  QByteArray chunk;
  for (int i = 0; i < lines; ++i) {
    chunk += ToGbk(QStringLiteral("K%1-%2,P%3,%4,库位%5,%6.%7,BX%8,帐号%9\r\n")
                       .arg(i / 5, 7, 10, QLatin1Char('0'))
                       .arg(i % 9, 4, 10, QLatin1Char('0'))
                       .arg(i % kProducts, 6, 10, QLatin1Char('0'))
                       .arg(1 + i % 12)
                       .arg(i % 300)
                       .arg(50 + i % 400)
                       .arg(i % 10)
                       .arg(i % 10)  // BX8 and BX9 are no box models
                       .arg(i % 50));
    if (chunk.size() > (1 << 20)) {
      f.write(chunk);
      chunk.clear();
    }
  }
  f.write(chunk);
}

// The final rows as the engine stores them, worked out before the plain load is timed.
QList<QStringList> FinalRows(const QString& path, const ShipmentReference& ref, const QString& day) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  ImportLineReader reader(&f);
  GbkConverter gbk;
  ImportLine line;
  QList<QStringList> rows;
  while (reader.Next(&line)) {
    bool ok = false;
    const QString text = DecodeImportLine(line.bytes, RemovedChars::CurlyQuotes, gbk, &ok);
    ShipmentRow r;
    if (!WorkOutShipmentLine(ImportValues(ImportFormat::Shipment, TrimBlank(text)), ref, &r).isEmpty())
      throw DbError(QStringLiteral("bad generated line"));
    rows << QStringList{r.number, r.product, QString::number(r.quantity), r.location, FloatToStr(r.total), r.boxModel,
                        FloatToStr(r.unit), r.orderNo, r.boxNo, r.account, day, r.upper, r.lower};
  }
  return rows;
}

// The plain reading of the file (every line end, decoded), as the plain load pays it.
void ReadPlain(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  const QByteArray all = f.readAll();
  GbkConverter gbk;
  qsizetype start = 0, chars = 0;
  while (start < all.size()) {
    const qsizetype end = all.indexOf('\n', start);
    if (end < 0) break;
    chars += gbk.Decode(all.mid(start, end - start)).size();
    start = end + 1;
  }
  if (chars < 0) throw DbError(QStringLiteral("never"));
}

const char* kColumns =
    "t_pd_packing_check_t(发货单号,产品编号,产品数量,库位,合计重量,箱子型号,单件重量,订单号,箱号,帐号,导入时间,"
    "特殊产品重量上限,特殊产品重量下限)";

qint64 PlainSqlite(const QString& file, const QString& path, const QList<QStringList>& rows) {
  QElapsedTimer t;
  t.start();
  ReadPlain(path);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    throw DbError(QStringLiteral("cannot open ") + file);
  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = QByteArray("insert into ") + kColumns + " values (?,?,?,?,?,?,?,?,?,?,?,?,?)";
  sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
  for (const QStringList& v : rows) {
    for (int i = 0; i < 13; ++i) {
      if (i == 2) {
        sqlite3_bind_int(st, 3, v[2].toInt());
      } else if (i == 4 || i == 6) {
        sqlite3_bind_double(st, i + 1, v[i].toDouble());
      } else {
        const QByteArray b = v[i].toUtf8();
        sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(st) != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return t.elapsed();
}

qint64 PlainPostgres(const QString& connection, const QString& path, const QList<QStringList>& rows) {
  QElapsedTimer t;
  t.start();
  ReadPlain(path);
  const ConnectionParams p = ConnectionParams::Parse(connection);
  const ServerAddress a = ServerAddress::Parse(p.Value(QStringLiteral("Data Source")));
  const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                              .arg(a.host)
                              .arg(a.port)
                              .arg(p.Value(QStringLiteral("Initial Catalog")), p.Value(QStringLiteral("User ID")))
                              .toUtf8();
  PGconn* pg = PQconnectdb(info.constData());
  if (PQstatus(pg) != CONNECTION_OK) throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
  auto exec = [&](const QByteArray& sql, ExecStatusType expected) {
    PGresult* r = PQexec(pg, sql.constData());
    const bool ok = PQresultStatus(r) == expected;
    PQclear(r);
    if (!ok) throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
  };
  exec("begin", PGRES_COMMAND_OK);
  exec(QByteArray("copy ") + kColumns + " from stdin", PGRES_COPY_IN);
  QByteArray buffer;
  for (const QStringList& v : rows) {
    buffer += v.join(QLatin1Char('\t')).toUtf8() + '\n';
    if (buffer.size() > (1 << 16)) {
      PQputCopyData(pg, buffer.constData(), int(buffer.size()));
      buffer.clear();
    }
  }
  PQputCopyData(pg, buffer.constData(), int(buffer.size()));
  PQputCopyEnd(pg, nullptr);
  PGresult* r = PQgetResult(pg);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  while ((r = PQgetResult(pg))) PQclear(r);
  if (!ok) throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
  exec("commit", PGRES_COMMAND_OK);
  PQfinish(pg);
  return t.elapsed();
}

// Empties the table the loads write: a fresh one on PostgreSQL (no dead rows for the next load
// to step over); on SQLite its pages go to the file's free list, which the next load takes from.
void EmptyTable(Connection& c) {
  c.Execute(c.Engine() == DbEngine::Postgres ? QStringLiteral("truncate table t_pd_packing_check_t")
                                             : QStringLiteral("delete from t_pd_packing_check_t"));
}

TableDigest Digest(Connection& c) {
  return DigestRows(&c, QStringLiteral("select 发货单号, 产品编号, 产品数量, 库位, 合计重量, 箱子型号, 单件重量, 订单号, "
                                       "箱号, 帐号, 特殊产品重量上限, 特殊产品重量下限 from t_pd_packing_check_t"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  int lines = BenchSize(1000000, 2000), rounds = BenchSize(3, 1);
  QString pg;
  const QStringList args = app.arguments();
  for (int i = 1, n = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--postgres") && i + 1 < args.size()) pg = args[++i];
    else if (n++ == 0) lines = args[i].toInt();
    else rounds = qMax(1, args[i].toInt());
  }
  if (!BenchTestServer(&pg)) {
    out << "MORVANE_PG_CONN names no server\n";
    return 2;
  }
  BenchSayIfSmall(out);
  QTemporaryDir dir;
  SetProgramDir(dir.path());
  BenchDatabase db;
  if (!MakeBenchDatabase(pg, dir.path(), QStringLiteral("bench_shipments"), &db, out)) return 2;
  QString connection = db.connection, sqliteFile = db.sqliteFile;
  int result = 0;
  try {
    DM = new TDM();
    if (!mdPublic::ConnectDB(connection)) throw DbError(QStringLiteral("cannot connect"));
    Connection& c = *DM->mainConnect;
    Reference(c);
    const QString path = dir.path() + QStringLiteral("/ShipmentFile.txt");
    WriteFile(path, lines);
    out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << ", " << lines << " shipment lines, " << rounds
        << " rounds\n";
    const QList<QStringList> rows =
        FinalRows(path, LoadShipmentReference(&c), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    RoundTimes engineTimes, plainTimes;
    TableDigest plainDigest;
    bool same = true;
    for (int round = 1; round <= rounds; ++round) {
      EmptyTable(c);
      QElapsedTimer t;
      t.start();
      FileImportEngine engine(ImportFormat::Shipment, &c);
      const MemoSink sink = [](const QString&) {};
      const ImportSnapshot file = ImportSnapshot::Take(path);
      const PreviewResult p = engine.Preview(file, sink);
      if (!p.error.isEmpty() || !p.notGbk.isEmpty()) throw DbError(QStringLiteral("preview failed"));
      const qint64 previewMs = t.elapsed();
      const ImportResult r = engine.Import(file, sink, [](qint64, qint64) {});
      if (!r.stored) throw DbError(QStringLiteral("import failed at line %1: ").arg(r.failedLine) + r.reason);
      engineTimes.ms << t.elapsed();
      const TableDigest engineDigest = Digest(c);

      EmptyTable(c);
      c.Close();  // the plain load's connection alone on the file
      plainTimes.ms << (pg.isEmpty() ? PlainSqlite(sqliteFile, path, rows) : PlainPostgres(connection, path, rows));
      c.Open();
      plainDigest = Digest(c);
      out << "ShipmentFile round " << round << ": engine " << engineTimes.ms.last() << " ms (preview " << previewMs
          << " ms, import " << engineTimes.ms.last() - previewMs << " ms), plain " << plainTimes.ms.last() << " ms\n";
      if (engineDigest != plainDigest) {
        out << "ShipmentFile: the loads differ: engine " << engineDigest.Text() << ", plain " << plainDigest.Text()
            << "\n";
        same = false;
      }
      out.flush();
    }
    const double ratio = plainTimes.Best() > 0 ? double(engineTimes.Best()) / double(plainTimes.Best()) : 0;
    out << "ShipmentFile: engine best " << engineTimes.Best() << " ms, median " << engineTimes.Median()
        << " ms; plain best " << plainTimes.Best() << " ms, median " << plainTimes.Median() << " ms\n";
    out << "ShipmentFile: " << (same ? "both sides stored " : "the sides differ; plain stored ") << plainDigest.Text()
        << "\n";
    out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
    if (BenchExit(same, ratio <= 2) != 0) result = 1;
  } catch (const std::exception& e) {
    out << "failed: " << ExceptionMessage(e) << "\n";
    result = 2;
  }
  out.flush();
  delete DM;
  DM = nullptr;
  DropBenchDatabase(db, out);
  return result;
}
