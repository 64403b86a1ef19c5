// A weighing report run from the report manager's run command through the year dialog and,
// for one quarter, the quarter dialog, to the prepared pages, over 1,000,000 records of one year
// (and 100,000 of the year before, about 3,000 vehicles, every 25th record incomplete). The
// definition is the generator's summary of 车号, 记录数, 毛重, 皮重, 净重 by 车号. Baseline in the
// same run: the same aggregate written by hand and read through a plain forward-only QSqlQuery.
// Prints the best of three runs of each and "ratio: N" per case; exits 0 when every ratio is at
// most 1.5.
//   bench_reports [records, default 1000000] [--postgres "<connection string>"]
// With --postgres it works in a database of its own on that server, created and dropped by the
// run. The SQLite file and the program folder lie in TMPDIR.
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
#include <functional>

#include "app/DatabaseSetup.h"
#include "bench/BenchDatabase.h"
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

double BestOf(int runs, const std::function<void()>& run) {
  double best = 1e18;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    run();
    best = std::min(best, double(t.nsecsElapsed()) / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int records = 1000000;
  QString pg;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--postgres") && i + 1 < args.size()) pg = args[++i];
    else records = std::max(1000, args[i].toInt());
  }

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
    mdPublic::ReportMode = QStringLiteral("2");
    int rows = -1, pages = 0;
    SetPreviewHook([&](const Report& r) {
      rows = r.DataSet() ? r.DataSet()->RecordCount() : -1;
      pages = static_cast<int>(r.Pages().size());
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
    manager.FormShow();
    auto run = [&](const char* name) {
      return [&, name] {
        rows = -1;
        if (!DM->ADODataSet_BBGL->Locate(QStringLiteral("bbmc"), {QString::fromUtf8(name)}))
          throw DbError(QStringLiteral("no definition among %1").arg(DM->ADODataSet_BBGL->RecordCount()));
        manager.ToolButton3Click();
        if (rows < 0 || !boxes.Texts().isEmpty()) throw DbError(QStringLiteral("the report did not run"));
      };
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
    int plainRows = 0;
    auto plain = [&](const QString& where) {
      return [&, where] {
        QSqlQuery q(QSqlDatabase::database(name));
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("select ch, count(ch), sum(mz), sum(pz), sum(jz) from dict_czjl where sfwc='是' and ") +
                    where + QStringLiteral(" group by ch order by ch")))
          throw DbError(q.lastError().text());
        plainRows = 0;
        double total = 0;
        while (q.next()) {
          ++plainRows;
          total += q.value(2).toDouble() + q.value(3).toDouble() + q.value(4).toDouble() + q.value(1).toInt();
          (void)q.value(0).toString();
        }
        if (total < 0) throw DbError(QStringLiteral("impossible"));
      };
    };

    out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << "\n";
    out << "records: " << records << " of 2026 and " << records / 10 << " of 2025 (filled in " << fillMs << " ms)\n";
    bool ok = true;
    struct Case {
      const char* label;
      const char* report;
      QString where;
    } cases[] = {{"year 2026", "年报", QStringLiteral("substr(czrq,1,4)='2026'")},
                 {"quarter 3", "季报", QStringLiteral("substr(czrq,1,7) in ('2026-07','2026-08','2026-09')")}};
    for (const Case& c : cases) {
      run(c.report)();  // warm-up
      const double ours = BestOf(3, run(c.report));
      const int ourRows = rows, ourPages = pages;
      const double base = BestOf(3, plain(c.where));
      if (plainRows != ourRows) throw DbError(QStringLiteral("the report and the baseline disagree"));
      const double ratio = ours / base;
      out << c.label << ": report " << QString::number(ours, 'f', 1) << " ms (" << ourRows << " rows, " << ourPages
          << " pages), plain query " << QString::number(base, 'f', 1) << " ms\n";
      out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
      ok = ok && ratio <= 1.5;
    }
    result = ok ? 0 : 1;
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
