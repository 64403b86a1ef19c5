// A weighing report run from the report manager's run command through the year dialog and,
// for one quarter, the quarter dialog, to the prepared pages, over 1,000,000 records of one year
// (and 100,000 of the year before, about 3,000 vehicles, every 25th record incomplete). The
// definition is the generator's summary of 车号, 记录数, 毛重, 皮重, 净重 by 车号. Baseline in the
// same run: the same aggregate written by hand and read through a plain forward-only QSqlQuery;
// on PostgreSQL through a cursor in a read-only transaction, as the program reads a report, so
// that neither side gets a parallel plan the other cannot have.
// The two alternate round by round (the order turning each round), so that other work on a
// shared machine falls on both alike, and every round starts with new database sessions. Both sides read their rows whole: the report's data set
// and the plain query must agree on the rows, the vehicles in order (a checksum) and the sums
// of the record counts and of the three weights; on PostgreSQL both sessions must also run with
// the same planner settings. Prints the best of the rounds of each and "ratio: N" per case;
// exits 0 when both sides agreed and every ratio is at most 1.5, 1 when not, 2 when the run
// could not be prepared.
//   bench_reports [records, default 1000000] [--postgres "<connection string>"] [--rounds N, default 5]
// With --postgres (or MORVANE_TEST_ENGINE=postgres and MORVANE_PG_CONN) it works in a database
// of its own on that server, created and dropped by the run. MORVANE_BENCH_SMALL=1: 1,000
// records, one round after the warm-up, only what both sides read judged. The SQLite file and
// the program folder lie in TMPDIR.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/DatabaseSetup.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchSmall.h"
#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/report/Report.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "records/Main.h"
#include "records/Records.h"
#include "records/ReportSql.h"
#include "records/lj_bbcx_nb.h"
#include "records/lj_bbcx_ybcx.h"
#include "shell/FormRegistry.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_lj_bbcx_nb.h"
#include "ui_lj_bbcx_ybcx.h"

namespace {

// Records of one year, made by the database: month 1 + i % 12, day 1 + i % 28.
void AddYear(Connection& c, int year, int records, int offset) {
  c.Execute(QStringLiteral(
                "insert into DICT_CZJL (czrq, czsj1, czsj2, bdh, ch, pm, mz, pz, jz, sfwc) "
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                "select '%2-' || right('0' || (1 + i % 12), 2) || '-' || right('0' || (1 + i % 28), 2), '', '', "
                "'H%3-' || i, '沪A' || (i % 2999), '钢材', 30 + i % 7, 12.5, 17.5 + i % 7, "
                "case when i % 25 = 0 then '否' else '是' end from n")
                .arg(records)
                .arg(year)
                .arg(offset));
}

// What a side read: its rows, a checksum of the vehicles in the order read, and the sums of
// the record counts and of gross, tare and net weight.
struct ReportRead {
  int rows = -1;
  BenchChecksum vehicles;
  double sums[4] = {0, 0, 0, 0};
  bool Agrees(const ReportRead& o) const {
    if (rows != o.rows || vehicles.Hex() != o.vehicles.Hex()) return false;
    for (int i = 0; i < 4; ++i)
      if (std::abs(sums[i] - o.sums[i]) > 1e-6 * std::max(1.0, std::abs(sums[i]))) return false;
    return true;
  }
  QString Text() const {
    return QStringLiteral("%1 rows, vehicles %2, records %3, gross %4, tare %5, net %6")
        .arg(rows)
        .arg(vehicles.Hex())
        .arg(sums[0], 0, 'f', 0)
        .arg(sums[1], 0, 'f', 2)
        .arg(sums[2], 0, 'f', 2)
        .arg(sums[3], 0, 'f', 2);
  }
};

double Ms(const std::function<void()>& run) {
  QElapsedTimer t;
  t.start();
  run();
  return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int records = BenchSize(1000000, 1000);
  QString pg;
  const QStringList args = app.arguments();
  int rounds = BenchSize(5, 1);
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--postgres") && i + 1 < args.size()) pg = args[++i];
    else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) rounds = std::max(1, args[++i].toInt());
    else records = std::max(1000, args[i].toInt());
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
  RegisterRecordForms();
  BenchDatabase db;
  if (!MakeBenchDatabase(pg, dir.path(), QStringLiteral("bench_reports"), &db, out)) return 2;
  QString connection = db.connection, database = db.database, sqliteFile = db.sqliteFile;
  int result = 1;
  try {
    Connection side;
    side.SetConnectionString(connection);
    side.Open();
    QElapsedTimer fill;
    fill.start();
    AddYear(side, 2026, records, 1);
    AddYear(side, 2025, records / 10, 2);
    side.Execute(QStringLiteral("analyze"));
    const qint64 fillMs = fill.elapsed();

    // The definition as the editor generates it, once as a year and once as a quarter report.
    ReportSqlInputs in;
    for (const char* c : {"ch", "cs", "mz", "pz", "jz"}) in.ticked.insert(QString::fromLatin1(c));
    const QHash<QString, QString> captions = {{"ch", "车号"}, {"mz", "毛重"}, {"pz", "皮重"}, {"jz", "净重"}};
    in.caption = [&](const QString& code) { return captions.value(code); };
    in.sort1Caption = QStringLiteral("车号");
    in.sort1Code = QStringLiteral("ch");
    const QString sql = GenerateReportSql(in).sql;
    for (const char* def : {"4,'年报'", "3,'季报'"})
      side.Execute(QStringLiteral("insert into JL_BBGL (bblxbh, bbmc, bbsql) values (") + QString::fromUtf8(def) +
                   QStringLiteral(",") + QuotedStr(sql) + QStringLiteral(")"));
    QDir().mkpath(dir.path() + QStringLiteral("/Report"));
    for (const char* name : {"年报", "季报"}) {
      Report layout;
      layout.Template().kind = TemplateKind::Grid;
      if (!layout.SaveToFile(ReportFilePath(QString::fromUtf8(name), QStringLiteral(".rls"))))
        throw DbError(layout.ErrorString());
    }

    DM = new TDM();
    if (!mdPublic::ConnectDB(connection)) throw DbError(QStringLiteral("cannot connect"));
    // The report's rows are read whole as the baseline reads its own, inside the time.
    ReportRead ours;
    int pages = 0;
    SetPreviewHook([&](const Report& r) {
      ours = ReportRead();
      pages = static_cast<int>(r.Pages().size());
      Query* q = r.DataSet();
      if (!q) return;
      ours.rows = q->RecordCount();
      for (q->First(); !q->Eof(); q->Next()) {
        ours.vehicles.Add(q->Fields(0).AsString());
        for (int i = 0; i < 4; ++i) ours.sums[i] += q->Fields(i + 1).AsFloat();
      }
    });
    SetModalHook(QStringLiteral("Tfrmlj_bbcx_nb"), [](QDialog* d) {
      auto* y = static_cast<Tfrmlj_bbcx_nb*>(d);
      y->ui->sp_n->setValue(2026);
      y->suitempBitBtn1Click();
    });
    SetModalHook(QStringLiteral("Tfrmbbcx_jbcx"), [](QDialog* d) {
      auto* q = static_cast<Tfrmbbcx_jbcx*>(d);
      q->ui->sp_n->setValue(2026);
      q->ui->sp_y->setValue(3);
      q->suitempBitBtn1Click();
    });
    TF_Main manager;
    manager.setProperty(kReportModeProperty, QStringLiteral("2"));
    manager.FormShow();
    auto run = [&](const char* report) {
      ours = ReportRead();
      if (!DM->ADODataSet_BBGL->Locate(QStringLiteral("bbmc"), {QString::fromUtf8(report)}))
        throw DbError(QStringLiteral("no definition among %1").arg(DM->ADODataSet_BBGL->RecordCount()));
      manager.ToolButton3Click();
      if (ours.rows < 0 || !boxes.Texts().isEmpty()) throw DbError(QStringLiteral("the report did not run"));
    };

    // The baseline: the same aggregate by hand, read row by row.
    const QString name = QStringLiteral("bench_reports_plain");
    {
      const ConnectionParams p = ConnectionParams::Parse(connection);
      QSqlDatabase db = QSqlDatabase::addDatabase(pg.isEmpty() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
      if (pg.isEmpty()) {
        db.setDatabaseName(sqliteFile);
      } else {
        const ServerAddress a = ServerAddress::Parse(p.Value(QStringLiteral("Data Source")));
        db.setHostName(a.host);
        db.setPort(a.port);
        db.setDatabaseName(database);
        db.setUserName(p.Value(QStringLiteral("User ID")));
        db.setPassword(p.Value(QStringLiteral("Password")));
      }
      if (!db.open()) throw DbError(db.lastError().text());
    }
    ReportRead plainRead;
    auto plain = [&](const QString& where) {
      const QString sql = QStringLiteral("select ch, count(ch), sum(mz), sum(pz), sum(jz) from dict_czjl where sfwc='是' and ") +
                          where + QStringLiteral(" group by ch order by ch");
      QSqlDatabase db = QSqlDatabase::database(name);
      auto exec = [&db](const QString& statement) {
        QSqlQuery step(db);
        if (!step.exec(statement)) throw DbError(step.lastError().text());
      };
      // On PostgreSQL the program reads a report through a cursor, planned for all its rows, in
      // a read-only transaction; the server never plans a cursor with parallel workers. The
      // baseline reads the same way, so that both sides run the same kind of plan.
      if (!pg.isEmpty()) {
        exec(QStringLiteral("begin read only"));
        exec(QStringLiteral("select set_config('cursor_tuple_fraction', '1', true)"));
        exec(QStringLiteral("declare bench_plain no scroll cursor for ") + sql);
      }
      {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(pg.isEmpty() ? sql : QStringLiteral("fetch all from bench_plain"))) throw DbError(q.lastError().text());
        plainRead = ReportRead();
        plainRead.rows = 0;
        while (q.next()) {
          ++plainRead.rows;
          plainRead.vehicles.Add(q.value(0).toString());
          for (int i = 0; i < 4; ++i) plainRead.sums[i] += q.value(i + 1).toDouble();
        }
      }
      if (!pg.isEmpty()) exec(QStringLiteral("commit"));
    };

    // New sessions on both sides every round: on PostgreSQL one server process can run the same
    // statement a half slower than another for the whole of its life, and a side must not keep
    // such a process for all rounds.
    auto newSessions = [&] {
      DM->mainConnect->Close();
      if (!mdPublic::ConnectDB(connection)) throw DbError(QStringLiteral("cannot connect again"));
      manager.FormShow();
      QSqlDatabase db = QSqlDatabase::database(name, false);
      db.close();
      if (!db.open()) throw DbError(db.lastError().text());
    };

    out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << "\n";
    out << "records: " << records << " of 2026 and " << records / 10 << " of 2025 (filled in " << fillMs << " ms)\n";
    bool ok = true, targets = true;
    if (!pg.isEmpty()) {
      // The planner reads with the same settings on both sides.
      const QString planner = QStringLiteral(
          "select name || '=' || setting from pg_settings where category like 'Query Tuning%' "
          "or name in ('jit', 'work_mem', 'search_path') order by name");
      QString ourSettings, plainSettings;
      {
        Query q(DM->mainConnect);
        q.SetSQL(planner);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) ourSettings += q.Fields(0).AsString() + QLatin1Char(';');
      }
      {
        QSqlQuery q(QSqlDatabase::database(name));
        if (!q.exec(planner)) throw DbError(q.lastError().text());
        while (q.next()) plainSettings += q.value(0).toString() + QLatin1Char(';');
      }
      const bool samePlanner = !ourSettings.isEmpty() && ourSettings == plainSettings;
      out << "planner settings: " << (samePlanner ? "the same on both sides" : "DIFFERENT") << "\n";
      if (!samePlanner) out << "  program: " << ourSettings << "\n  plain:   " << plainSettings << "\n";
      ok = samePlanner;
    }
    struct Case {
      const char* label;
      const char* report;
      QString where;
    } cases[] = {{"year 2026", "年报", QStringLiteral("substr(czrq,1,4)='2026'")},
                 {"quarter 3", "季报", QStringLiteral("substr(czrq,1,7) in ('2026-07','2026-08','2026-09')")}};
    for (const Case& c : cases) {
      run(c.report);  // warm-up
      plain(c.where);
      std::vector<double> reportMs, plainMs;
      bool agreed = true;
      for (int r = 0; r < rounds; ++r) {
        newSessions();
        if (r % 2 == 0) {
          reportMs.push_back(Ms([&] { run(c.report); }));
          plainMs.push_back(Ms([&] { plain(c.where); }));
        } else {
          plainMs.push_back(Ms([&] { plain(c.where); }));
          reportMs.push_back(Ms([&] { run(c.report); }));
        }
        agreed = agreed && ours.Agrees(plainRead);
      }
      const double best = BenchSummary(reportMs).best, base = BenchSummary(plainMs).best;
      const double ratio = best / base;
      out << c.label << ": report " << QString::number(best, 'f', 1) << " ms (" << ours.rows << " rows, " << pages
          << " pages), plain query " << QString::number(base, 'f', 1) << " ms, best of " << rounds << " rounds\n";
      out << "  report read: " << ours.Text() << "\n";
      out << "  plain read:  " << plainRead.Text() << "\n";
      out << "  " << (agreed ? "the same in every round" : "NOT the same in every round") << "\n";
      out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
      ok = ok && agreed;
      targets = targets && ratio <= 1.5;
    }
    result = BenchExit(ok, targets);
    QSqlDatabase::removeDatabase(name);
  } catch (const std::exception& e) {
    out << "failed: " << ExceptionMessage(e) << "\n";
    for (const QString& t : boxes.Texts()) out << "box: " << t << "\n";
    result = 2;
  }
  out.flush();
  SetPreviewHook(nullptr);
  delete DM;
  DM = nullptr;
  DropBenchDatabase(db, out);
  return result;
}
