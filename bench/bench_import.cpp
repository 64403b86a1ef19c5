// Imports generated ProductFile and TurnoverBoxFile files (distinct numbers, empty tables)
// through the import engine (preview, validation and the import in one transaction) and
// bulk-loads the same rows the plain way: SQLite a prepared insert in one transaction through
// the sqlite3 API, PostgreSQL COPY through libpq; the boxes with their operation-log rows. The
// plain load reads and decodes the file too. The two sides take turns, round by round, each
// on emptied tables; after each load the rows are counted and summed up (a checksum of every
// loaded column, the log rows' time aside) and both sides must agree. Prints every round, the
// best and the median time of each side and "ratio: N" per file (best against best, target at
// most 2), then the time of the same import through the form (offscreen, memo and progress bar
// included), whose rows are checked too. Exits 0 when every ratio meets the target and every
// load stored the same rows, 1 when not, 2 when it could not run.
//   bench_import [lines] [rounds] [--postgres "<connection string>"]
// With --postgres (or MORVANE_TEST_ENGINE=postgres and MORVANE_PG_CONN) it works in a database
// of its own on that server, created and dropped. MORVANE_BENCH_SMALL=1: 2,000 lines, one
// round, only the stored rows judged.
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include "app/DatabaseSetup.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchSmall.h"
#include "packing/FileImportEngine.h"
#include "packing/FileImportForm.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Gbk.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

namespace {

void WriteFile(const QString& path, ImportFormat format, int lines) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) throw DbError(QStringLiteral("cannot write ") + path);
  QByteArray chunk;
  for (int i = 0; i < lines; ++i) {
    const QString line =
        format == ImportFormat::Product
            ? QStringLiteral("P%1,产品名称%2,690%3,属性%4\r\n").arg(i, 7, 10, QLatin1Char('0')).arg(i).arg(i, 7, 10, QLatin1Char('0')).arg(i % 10)
            : QStringLiteral("B%1,%2.%3\r\n").arg(i, 7, 10, QLatin1Char('0')).arg(1 + i % 5).arg(i % 100, 2, 10, QLatin1Char('0'));
    chunk += ToGbk(line);
    if (chunk.size() > (1 << 20)) {
      f.write(chunk);
      chunk.clear();
    }
  }
  f.write(chunk);
}

// The plain reading of the file: every line end, split at the first commas, decoded.
template <typename RowFn>
void ReadPlain(const QString& path, int fields, RowFn row) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("cannot read ") + path);
  const QByteArray all = f.readAll();
  GbkConverter gbk;
  qsizetype start = 0;
  QStringList values;
  while (start < all.size()) {
    qsizetype end = all.indexOf('\n', start);
    if (end < 0) break;
    qsizetype stop = end > start && all[end - 1] == '\r' ? end - 1 : end;
    const QString text = gbk.Decode(all.mid(start, stop - start));
    values = text.split(QLatin1Char(','));
    while (values.size() < fields) values << QString();
    row(values);
    start = end + 1;
  }
}

// Empties the tables a load writes: a fresh table on PostgreSQL (no dead rows left in the table
// or its index for the next load to step over); on SQLite the pages go to the file's free list,
// which the next load takes from.
void EmptyTables(Connection& c) {
  const bool pg = c.Engine() == DbEngine::Postgres;
  for (const char* table : {"t_base_pd_t", "t_boxreturn_t", "OperateLog"})
    c.Execute((pg ? QStringLiteral("truncate table ") : QStringLiteral("delete from ")) + QLatin1String(table));
}

// What a load of the format left: the products; the boxes and their log rows (the log rows'
// time aside: the plain load writes a fixed one).
QList<TableDigest> Digest(Connection& c, ImportFormat format) {
  if (format == ImportFormat::Product)
    return {DigestRows(&c, QStringLiteral("select 产品编号, 产品名称, 条形码, 属性 from t_base_pd_t"))};
  return {DigestRows(&c, QStringLiteral("select 周转箱编号, 重量 from t_boxreturn_t")),
          DigestRows(&c, QStringLiteral("select OpNo, TypeNo, Remark, SoftNo, AccountNo from OperateLog"))};
}

QString DigestText(const QList<TableDigest>& digests) {
  QStringList texts;
  for (const TableDigest& d : digests) texts << d.Text();
  return texts.join(QStringLiteral("; "));
}

qint64 PlainSqlite(const QString& file, const QString& path, ImportFormat format) {
  QElapsedTimer t;
  t.start();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    throw DbError(QStringLiteral("cannot open ") + file);
  sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_stmt* log = nullptr;
  const bool boxes = format == ImportFormat::TurnoverBox;
  sqlite3_prepare_v2(db,
                     boxes ? "insert into t_boxreturn_t(周转箱编号,重量) values (?,?)"
                           : "insert into t_base_pd_t(产品编号,产品名称,条形码,属性) values (?,?,?,?)",
                     -1, &st, nullptr);
  sqlite3_prepare_v2(db,
                     "insert into OperateLog(OpNo,TypeNo,DealTime,Remark,SoftNo,AccountNo) values "
                     "('0000','8 ','2026-12-13 08:00:00','8 ',1,'')",
                     -1, &log, nullptr);
  ReadPlain(path, boxes ? 2 : 4, [&](const QStringList& v) {
    if (boxes) {
      const QByteArray no = v[0].toUtf8();
      sqlite3_bind_text(st, 1, no.constData(), int(no.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, v[1].toDouble());
    } else {
      for (int i = 0; i < 4; ++i) {
        const QByteArray b = v[i].toUtf8();
        sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(st) != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_reset(st);
    if (boxes) {
      sqlite3_step(log);
      sqlite3_reset(log);
    }
  });
  sqlite3_finalize(st);
  sqlite3_finalize(log);
  sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return t.elapsed();
}

qint64 PlainPostgres(const QString& connection, const QString& path, ImportFormat format) {
  QElapsedTimer t;
  t.start();
  const ConnectionParams p = ConnectionParams::Parse(connection);
  const ServerAddress a = ServerAddress::Parse(p.Value(QStringLiteral("Data Source")));
  const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
                              .arg(a.host)
                              .arg(a.port)
                              .arg(p.Value(QStringLiteral("Initial Catalog")), p.Value(QStringLiteral("User ID")))
                              .toUtf8();
  PGconn* pg = PQconnectdb(info.constData());
  if (PQstatus(pg) != CONNECTION_OK) throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
  auto exec = [&](const char* sql, ExecStatusType expected) {
    PGresult* r = PQexec(pg, sql);
    const bool ok = PQresultStatus(r) == expected;
    PQclear(r);
    if (!ok) throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
  };
  const bool boxes = format == ImportFormat::TurnoverBox;
  exec("begin", PGRES_COMMAND_OK);
  auto copy = [&](const char* sql, auto fill) {
    exec(sql, PGRES_COPY_IN);
    QByteArray buffer;
    fill([&](const QByteArray& line) {
      buffer += line;
      if (buffer.size() > (1 << 16)) {
        PQputCopyData(pg, buffer.constData(), int(buffer.size()));
        buffer.clear();
      }
    });
    PQputCopyData(pg, buffer.constData(), int(buffer.size()));
    PQputCopyEnd(pg, nullptr);
    PGresult* r = PQgetResult(pg);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    while ((r = PQgetResult(pg))) PQclear(r);
    if (!ok) throw DbError(QString::fromUtf8(PQerrorMessage(pg)));
  };
  copy(boxes ? "copy t_boxreturn_t(周转箱编号,重量) from stdin" : "copy t_base_pd_t(产品编号,产品名称,条形码,属性) from stdin",
       [&](auto put) {
         ReadPlain(path, boxes ? 2 : 4, [&](const QStringList& v) {
           put((boxes ? v[0] + QLatin1Char('\t') + v[1] : v.mid(0, 4).join(QLatin1Char('\t'))).toUtf8() + '\n');
         });
       });
  if (boxes) {
    // The log rows, one per box.
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    qint64 lines = f.readAll().count('\n');
    copy("copy OperateLog(OpNo,TypeNo,DealTime,Remark,SoftNo,AccountNo) from stdin", [&](auto put) {
      const QByteArray row = QStringLiteral("0000\t8 \t2026-12-13 08:00:00\t8 \t1\t\n").toUtf8();
      for (qint64 i = 0; i < lines; ++i) put(row);
    });
  }
  exec("commit", PGRES_COMMAND_OK);
  PQfinish(pg);
  return t.elapsed();
}

qint64 ThroughEngine(const QString& path, ImportFormat format, QString* passes) {
  QElapsedTimer t;
  t.start();
  FileImportEngine engine(format, DM->mainConnect);
  if (qEnvironmentVariableIsSet("BENCH_BATCH")) engine.SetBatchRows(qEnvironmentVariableIntValue("BENCH_BATCH"));
  qint64 memo = 0;
  const MemoSink sink = [&](const QString&) { ++memo; };
  const ImportSnapshot file = ImportSnapshot::Take(path);
  const PreviewResult p = engine.Preview(file, sink);
  if (!p.error.isEmpty() || !p.notGbk.isEmpty()) throw DbError(QStringLiteral("preview failed: ") + p.error);
  const qint64 previewMs = t.elapsed();
  const ValidationResult v = engine.Validate(file, sink);
  if (v.problems) throw DbError(QStringLiteral("validation found problems"));
  const qint64 validationMs = t.elapsed() - previewMs;
  const ImportResult r = engine.Import(file, sink, [](qint64, qint64) {});
  if (!r.stored) throw DbError(QStringLiteral("import failed at line %1: ").arg(r.failedLine) + r.reason);
  *passes = QStringLiteral("preview %1 ms, validation %2 ms, import %3 ms")
                .arg(previewMs)
                .arg(validationMs)
                .arg(t.elapsed() - previewMs - validationMs);
  return t.elapsed();
}

qint64 ThroughForm(const QString& path, ImportFormat format, MessageBoxScript& boxes) {
  std::unique_ptr<FileImportForm> form(format == ImportFormat::Product
                                           ? static_cast<FileImportForm*>(new TFmoutfile_product)
                                           : new TFmunitboxreturnfile);
  form->show();
  form->Edit2->setText(path);
  boxes.Reset();
  QElapsedTimer t;
  t.start();
  form->Button1Click();
  const qint64 ms = t.elapsed();
  if (!boxes.Texts().contains(QStringLiteral("导入成功！")))
    throw DbError(QStringLiteral("the form did not import: ") + boxes.Texts().join(QLatin1Char('/')));
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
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
  MessageBoxScript boxes;
  SetModalTestMode(true);
  BenchDatabase db;
  if (!MakeBenchDatabase(pg, dir.path(), QStringLiteral("bench_import"), &db, out)) return 2;
  QString connection = db.connection, sqliteFile = db.sqliteFile;
  int result = 0;
  try {
    DM = new TDM();
    if (!mdPublic::ConnectDB(connection)) throw DbError(QStringLiteral("cannot connect"));
    mdPublic::CurOp.CurOpNo = QStringLiteral("0000");
    mdPublic::ThisStation.ThisSoftNo = QStringLiteral("1");
    out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << ", " << lines << " lines per file, " << rounds
        << " rounds\n";
    for (ImportFormat format : {ImportFormat::Product, ImportFormat::TurnoverBox}) {
      const char* name = format == ImportFormat::Product ? "ProductFile" : "TurnoverBoxFile";
      const QString path = dir.path() + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".csv");
      WriteFile(path, format, lines);
      RoundTimes engineTimes, plainTimes;
      QList<TableDigest> engineDigest, plainDigest;
      bool same = true;
      for (int round = 1; round <= rounds; ++round) {
        EmptyTables(*DM->mainConnect);
        QString passes;
        engineTimes.ms << ThroughEngine(path, format, &passes);
        engineDigest = Digest(*DM->mainConnect, format);
        EmptyTables(*DM->mainConnect);
        DM->mainConnect->Close();  // the plain load's connection alone on the file
        plainTimes.ms << (pg.isEmpty() ? PlainSqlite(sqliteFile, path, format) : PlainPostgres(connection, path, format));
        DM->mainConnect->Open();
        plainDigest = Digest(*DM->mainConnect, format);
        out << name << " round " << round << ": engine " << engineTimes.ms.last() << " ms (" << passes << "), plain "
            << plainTimes.ms.last() << " ms\n";
        if (engineDigest != plainDigest) {
          out << name << ": the loads differ: engine " << DigestText(engineDigest) << ", plain " << DigestText(plainDigest)
              << "\n";
          same = false;
        }
        out.flush();
      }
      EmptyTables(*DM->mainConnect);
      const qint64 formMs = ThroughForm(path, format, boxes);
      const QList<TableDigest> formDigest = Digest(*DM->mainConnect, format);
      if (formDigest != engineDigest) {
        out << name << ": the form's load differs: " << DigestText(formDigest) << ", engine "
            << DigestText(engineDigest) << "\n";
        same = false;
      }
      const double ratio = plainTimes.Best() > 0 ? double(engineTimes.Best()) / double(plainTimes.Best()) : 0;
      out << name << ": engine best " << engineTimes.Best() << " ms, median " << engineTimes.Median() << " ms; plain best "
          << plainTimes.Best() << " ms, median " << plainTimes.Median() << " ms; form " << formMs << " ms\n";
      out << name << ": " << (same ? "both sides stored " : "the sides differ; plain stored ") << DigestText(plainDigest)
          << "\n";
      out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
      out.flush();
      if (BenchExit(same, ratio <= 2) != 0) result = 1;
      QFile::remove(path);
    }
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
