// Opening the weighing screen (create, show, close) with 1,000,000 weighing records in
// DICT_CZJL against the same with an empty table; today's records are the same 30 rows in
// both. Today's list must read them through the index on the record date, never scan the
// table, so the two times stay close. Prints the best and median times of both and "ratio: N"
// (best large / best empty) and
// exits 0 when the ratio is at most 1.5.
//   bench_screen [records, default 1000000] [openings per case, default 15]
// MORVANE_TEST_ENGINE=postgres with MORVANE_PG_CONN runs it on PostgreSQL.
#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/ModalHost.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "tests/support/TestFixture.h"

namespace {

struct Times {
  double best = 0, median = 0;
};

// Milliseconds of opening and closing the screen: the best and the median of the openings.
// The best is what the ratio uses: the machine is shared, and other work only ever adds.
Times OpenMs(int openings) {
  std::vector<double> ms;
  for (int i = 0; i < openings; ++i) {
    QElapsedTimer t;
    t.start();
    {
      Tfwczyw form;
      ShowModal(&form);
    }
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

// Today's tickets are numbered as the date scheme numbers them ("yyyymmdd" and a 6-digit
// serial), so they never meet the history's shorter numbers under the unique ticket index.
void AddToday(TestFixture& fx) {
  const QString today = QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()));
  const QString day = FormatDateTime(QStringLiteral("yyyymmdd"), Now());
  for (int i = 0; i < 30; ++i)
    fx.Exec(QStringLiteral("insert into DICT_CZJL (czrq, bdh, ch, pm, mz, pz, jz) values (%1, '%2', '沪A%3', '钢材', 30.5, 12.25, 18.25)")
                .arg(today)
                .arg(day + QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')))
                .arg(10000 + i));
}

// Records of earlier days (about 1,400 dates, none of them today), made by the database;
// their ticket numbers are 1 to `records`, at most 7 digits.
void AddHistory(TestFixture& fx, int records) {
  fx.Exec(QStringLiteral(
              "insert into DICT_CZJL (czrq, bdh, ch, pm, ghdw, mz, pz, jz) "
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
              "select '20' || (10 + i % 16) || '-0' || (1 + i % 9) || '-1' || (i % 10), "
              "'' || i, '沪A' || (i % 90000), '钢材', '供货单位' || (i % 50), 30.5, 12.25, 18.25 from n")
              .arg(records));
  if (!TestFixture::IsPostgres()) fx.Exec(QStringLiteral("analyze"));
  else fx.Exec(QStringLiteral("analyze DICT_CZJL"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
  const int openings = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 15;
  QTextStream out(stdout);

  TestFixture fx;  // a program folder and database, as the screen needs them
  if (!fx.Init()) {
    out << "no database\n";
    return 2;
  }
  SetModalTestMode(true);
  SetModalHook(QStringLiteral("Tfwczyw"), [](QDialog*) {});
  mdPublic::CurOpNo = QStringLiteral("0001");
  mdPublic::LocParaType = QStringLiteral("2");  // the table layout: no file needed

  AddToday(fx);
  OpenMs(2);  // warm-up
  const Times empty = OpenMs(openings);
  QElapsedTimer fill;
  fill.start();
  AddHistory(fx, records);
  const qint64 fillMs = fill.elapsed();
  OpenMs(2);
  const Times large = OpenMs(openings);
  const double ratio = large.best / empty.best;

  out << "engine: " << (TestFixture::IsPostgres() ? "PostgreSQL" : "SQLite") << "\n";
  out << "records: " << records << " (filled in " << fillMs << " ms), today's: 30\n";
  auto times = [](const Times& t) {
    return QString::number(t.best, 'f', 1) + QStringLiteral(" ms (median ") + QString::number(t.median, 'f', 1) +
           QStringLiteral(" ms)");
  };
  out << "openings per case: " << openings << "\n";
  out << "open, empty table: " << times(empty) << "\n";
  out << "open, large table: " << times(large) << "\n";
  out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
  out.flush();
  fx.Cleanup();
  return ratio <= 1.5 ? 0 : 1;
}
