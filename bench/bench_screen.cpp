// Opening the weighing screen (create, show, close) with 1,000,000 weighing records in
// DICT_CZJL against the same with an empty table. Two databases are prepared before the first
// opening, one with the records of earlier days and one without, both with the same 30 records
// of today and both analysed; then the openings alternate between them round by round (the
// order turning each round), so that other work on a shared machine falls on both cases alike.
// Each round starts with new database sessions for both cases and one opening that is not
// timed.
// Today's list must read its rows through the index on the record date, never scan the table,
// so the two times stay close.
// Every opening checks what today's list shows: 30 rows, the ticket numbers and vehicles in the
// order they were written, newest first, and the sum of the net weights; an opening that shows
// anything else fails the run. Prints the best and median times of both cases and "ratio: N"
// (best large / best empty); exits 0 when every list was right and the ratio is at most 1.5,
// 1 when not, 2 when the run could not be prepared.
//   bench_screen [records, default 1000000] [rounds, default 20]
// MORVANE_TEST_ENGINE=postgres with MORVANE_PG_CONN runs it on PostgreSQL: the two databases
// are made on that server and dropped by the run. MORVANE_BENCH_SMALL=1: 2,000 records, one
// round after one warm-up, only the lists judged.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchDatabase.h"
#include "bench/BenchSmall.h"
#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/czyw.h"
#include "tests/support/TestFixture.h"

namespace {

constexpr int kToday = 30;
constexpr double kNet = 18.25;

// What today's list showed: its rows, a checksum of the ticket numbers and vehicles in the
// order shown, and the sum of the net weights.
struct ListSeen {
  int rows = -1;
  QString checksum;
  double netSum = 0;
  bool operator==(const ListSeen& o) const {
    return rows == o.rows && checksum == o.checksum && std::abs(netSum - o.netSum) < 1e-6;
  }
  QString Text() const {
    return QStringLiteral("%1 rows, tickets and vehicles %2, net %3").arg(rows).arg(checksum).arg(netSum, 0, 'f', 2);
  }
};

QString TicketOfToday(int i) {
  return FormatDateTime(QStringLiteral("yyyymmdd"), Now()) + QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'));
}
QString VehicleOfToday(int i) { return QStringLiteral("沪A%1").arg(10000 + i); }

// The list as it must be: newest first, which is the reverse of the order written.
ListSeen ExpectedList() {
  ListSeen e;
  e.rows = kToday;
  BenchChecksum sum;
  for (int i = kToday - 1; i >= 0; --i) {
    sum.Add(TicketOfToday(i));
    sum.Add(VehicleOfToday(i));
    e.netSum += kNet;
  }
  e.checksum = sum.Hex();
  return e;
}

// Reads today's list off the screen's grid, by its captions.
ListSeen ReadList(QDialog* form) {
  ListSeen seen;
  auto* grid = form->findChild<QAbstractItemView*>(QStringLiteral("suiDBGrid2"));
  QAbstractItemModel* model = grid ? grid->model() : nullptr;
  if (!model) return seen;
  int ticket = -1, vehicle = -1, net = -1;
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString caption = model->headerData(c, Qt::Horizontal).toString();
    if (caption == QStringLiteral("磅单号")) ticket = c;
    if (caption == QStringLiteral("车号")) vehicle = c;
    if (caption == QStringLiteral("净重")) net = c;
  }
  if (ticket < 0 || vehicle < 0 || net < 0) return seen;
  seen.rows = model->rowCount();
  BenchChecksum sum;
  for (int r = 0; r < seen.rows; ++r) {
    sum.Add(model->data(model->index(r, ticket)).toString());
    sum.Add(model->data(model->index(r, vehicle)).toString());
    seen.netSum += model->data(model->index(r, net)).toDouble();
  }
  seen.checksum = sum.Hex();
  return seen;
}

// One case: its database, the data module the screen reads it through, its times.
struct Case {
  explicit Case(const char* l) : label(l) {}
  const char* label;
  BenchDatabase db;
  std::unique_ptr<TDM> dm;
  std::vector<double> ms;
  int wrongLists = 0;
  ListSeen lastWrong;
};

void AddToday(Connection& c) {
  const QString today = QuotedStr(FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()));
  for (int i = 0; i < kToday; ++i)
    c.Execute(QStringLiteral("insert into DICT_CZJL (czrq, bdh, ch, pm, mz, pz, jz) values (%1, %2, %3, '钢材', 30.5, 12.25, %4)")
                  .arg(today, QuotedStr(TicketOfToday(i)), QuotedStr(VehicleOfToday(i)), FloatToStr(kNet)));
}

// Records of earlier days (about 1,400 dates, none of them today), made by the database; their
// ticket numbers are 1 to `records`, at most 7 digits, so they never meet today's, which the
// date scheme numbers ("yyyymmdd" and a 6-digit serial), under the unique ticket index.
void AddHistory(Connection& c, int records) {
  c.Execute(QStringLiteral(
                "insert into DICT_CZJL (czrq, bdh, ch, pm, ghdw, mz, pz, jz) "
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                "select '20' || (10 + i % 16) || '-0' || (1 + i % 9) || '-1' || (i % 10), "
                "'' || i, '沪A' || (i % 90000), '钢材', '供货单位' || (i % 50), 30.5, 12.25, 18.25 from n")
                .arg(records));
}

// Opens and closes the screen once on the case's database; milliseconds. The list is read in
// the hook, while the screen is open: the same few rows on both cases.
double OpenOnce(Case& c, const ListSeen& expected) {
  DM = c.dm.get();
  ListSeen seen;
  SetModalHook(QStringLiteral("Tfwczyw"), [&seen](QDialog* form) { seen = ReadList(form); });
  QElapsedTimer t;
  t.start();
  {
    Tfwczyw form;
    ShowModal(&form);
  }
  const double ms = double(t.nsecsElapsed()) / 1e6;
  if (!(seen == expected)) {
    ++c.wrongLists;
    c.lastWrong = seen;
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : BenchSize(1000000, 2000);
  const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : BenchSize(20, 1);
  QTextStream out(stdout);
  BenchSayIfSmall(out);

  TestFixture fx;  // the program folder, its INI files and the clock, as the screen needs them
  if (!fx.Init(false)) {
    out << "no program folder\n";
    return 2;
  }
  SetModalTestMode(true);
  mdPublic::CurOp.CurOpNo = QStringLiteral("0001");
  mdPublic::ThisStation.LocParaType = QStringLiteral("2");  // the table layout: no file needed
  const QString pg = TestFixture::IsPostgres() ? qEnvironmentVariable("MORVANE_PG_CONN") : QString();
  if (TestFixture::IsPostgres() && pg.isEmpty()) {
    out << "MORVANE_PG_CONN names no server\n";
    return 2;
  }

  Case large{"large"}, empty{"empty"};
  int result = 2;
  qint64 fillMs = 0;
  try {
    for (Case* c : {&large, &empty}) {
      const QString folder = fx.Dir() + QLatin1String(c->label);
      QDir().mkpath(folder);
      if (!MakeBenchDatabase(pg, folder, QStringLiteral("bench_screen_") + QLatin1String(c->label), &c->db, out))
        throw DbError(QStringLiteral("no database for the %1 case").arg(QLatin1String(c->label)));
      Connection side;
      side.SetConnectionString(c->db.connection);
      side.Open();
      QElapsedTimer fill;
      fill.start();
      if (c == &large) AddHistory(side, records);
      AddToday(side);
      // Both analysed alike, so the planner of each reads what its table holds.
      side.Execute(QStringLiteral("analyze"));
      if (c == &large) fillMs = fill.elapsed();
      c->dm = std::make_unique<TDM>();
      DM = c->dm.get();
      if (!mdPublic::ConnectDB(c->db.connection))
        throw DbError(QStringLiteral("cannot connect the %1 case").arg(QLatin1String(c->label)));
    }

    const ListSeen expected = ExpectedList();
    for (int r = 0, warmUp = BenchSize(2, 1); r < warmUp; ++r)
      for (Case* c : {&large, &empty}) OpenOnce(*c, expected);
    large.wrongLists = empty.wrongLists = 0;
    for (int r = 0; r < rounds; ++r) {
      Case* order[2] = {&large, &empty};
      if (r % 2) std::swap(order[0], order[1]);
      // A new session for each case every round, its first opening untimed: on PostgreSQL one
      // server process can answer a third slower than another for the whole of its life, even
      // on two identical databases, and a case must not keep such a process for all rounds.
      for (Case* c : order) {
        DM = c->dm.get();
        DM->mainConnect->Close();
        if (!mdPublic::ConnectDB(c->db.connection))
          throw DbError(QStringLiteral("cannot connect the %1 case again").arg(QLatin1String(c->label)));
        OpenOnce(*c, expected);
      }
      for (Case* c : order) c->ms.push_back(OpenOnce(*c, expected));
    }

    const BenchTimes l = BenchSummary(large.ms), e = BenchSummary(empty.ms);
    const double ratio = l.best / e.best;
    out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << "\n";
    out << "records: " << records << " (filled in " << fillMs << " ms), today's: " << kToday << "\n";
    out << "rounds: " << rounds << ", one timed opening of each case per round, alternating\n";
    out << "open, empty table: " << e.Text(1) << "\n";
    out << "open, large table: " << l.Text(1) << "\n";
    out << "today's list, expected: " << expected.Text() << "\n";
    bool same = true;
    for (Case* c : {&large, &empty}) {
      if (c->wrongLists == 0) continue;
      same = false;
      out << "today's list WRONG in " << c->wrongLists << " openings of the " << c->label << " case, last: "
          << c->lastWrong.Text() << "\n";
    }
    if (same) out << "today's list: as expected in every opening of both cases\n";
    out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
    result = BenchExit(same, ratio <= 1.5);
  } catch (const std::exception& e) {
    out << "failed: " << ExceptionMessage(e) << "\n";
    result = 2;
  }
  out.flush();
  DM = nullptr;
  for (Case* c : {&large, &empty}) {
    c->dm.reset();
    DropBenchDatabase(c->db, out);
  }
  fx.Cleanup();
  return result;
}
