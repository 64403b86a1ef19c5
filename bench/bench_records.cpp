// The weighing-record browser with every dict_sz field shown (63 columns): 刷新 on the open
// browser until its first screen is painted, against the same caption select read through a
// plain forward-only QSqlQuery loop in the same run, at 50,000 and at 200,000 records (the
// table filled up to each in turn). The two alternate round by round (five rounds, each side
// first in every other one); both count what they read (rows, non-null cells, the sum of
// 净重, the length of every 车号) and the counts must agree. Prints the best and median
// times, "ratio: N" (best over best; target at most 1.5), the memory of the fetched rows
// against the grid's budget (twice the UTF-8 text plus 8 bytes per cell) and the rise of the
// resident size, then a heading-click sort and selecting every row as context (neither copies
// cells). Exits 0 when, at every size, the ratio and the budget are met and the counts agree.
//   bench_records [records ..., default 50000 200000]
// MORVANE_TEST_ENGINE=postgres with MORVANE_PG_CONN runs it on PostgreSQL. MORVANE_BENCH_SMALL=1:
// 2,000 records, one round, only the counts judged.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/BenchSmall.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ModalHost.h"
#include "records/unitfhdxxbf.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "tests/support/TestFixture.h"

namespace {

// Records first+1 .. last of many days and vehicles, every column a weighing fills, made by the
// database.
void AddRecords(TestFixture& fx, int first, int last) {
  fx.Exec(QStringLiteral(
              "insert into DICT_CZJL (czrq, czsj1, czsj2, bdh, ch, ywlb, pm, gg, ghdw, yhdw, thdw, zldw, mz, pz, jz, "
              "bzwzl, nkl, jszl, js, dj, je, sby1, sby2, rwh, bz, hw, bc, jsy, sfwc) "
              "with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) "
              "select '2026-' || (10 + i % 3) || '-1' || (i % 10), '2026-12-1' || (i % 10) || ' 08:1' || (i % 10) || ':00', "
              "'2026-12-1' || (i % 10) || ' 09:2' || (i % 10) || ':00', '2026121' || (100000 + i), '沪A' || (i % 90000), "
              "'采购', '钢材' || (i % 40), 'HRB400', '供货单位' || (i % 50), '运输公司' || (i % 20), '提货单位' || (i % 30), "
              "'吨', 30.5 + i % 7, 12.25, 18.25 + i % 7, 0.5, 0.25, 17.5 + i % 7, i % 12, 420.5, 7350.25, '张三', '李四', "
              "'R' || (i % 300), '', '一号库', '早班', '王五', '是' from n")
              .arg(first + 1)
              .arg(last));
  fx.Exec(TestFixture::IsPostgres() ? QStringLiteral("analyze DICT_CZJL") : QStringLiteral("analyze"));
}

// What a side read; both must have read the same.
struct Counts {
  qint64 rows = 0, cells = 0, plateLength = 0;  // non-null cells; UTF-16 length of every 车号
  double net = 0;                               // the sum of 净重
  bool operator==(const Counts& o) const {
    return rows == o.rows && cells == o.cells && plateLength == o.plateLength &&
           std::abs(net - o.net) <= 1e-9 * std::max(1.0, std::abs(net));
  }
  QString Text() const {
    return QStringLiteral("%1 rows, %2 cells, 车号 length %3, 净重 sum %4").arg(rows).arg(cells).arg(plateLength).arg(net, 0, 'f', 2);
  }
};

Counts CountDataset(Query* q) {
  Counts k;
  const int net = q->FieldByName(QStringLiteral("净重")).Index();
  const int plate = q->FieldByName(QStringLiteral("车号")).Index();
  k.rows = q->RecordCount();
  for (int r = 0; r < q->RecordCount(); ++r) {
    for (int col = 0; col < q->FieldCount(); ++col) k.cells += q->CellIsNull(r, col) ? 0 : 1;
    k.net += q->CellText(r, net).toDouble();
    k.plateLength += q->CellText(r, plate).size();
  }
  return k;
}

qint64 Median(std::vector<qint64> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

QString Ms(qint64 ns) { return QString::number(ns / 1e6, 'f', 1) + QStringLiteral(" ms"); }

QSqlDatabase PlainDatabase(const QString& connectionString) {
  const ConnectionParams p = ConnectionParams::Parse(connectionString);
  QSqlDatabase db = QSqlDatabase::addDatabase(p.Provider().toUpper(), QStringLiteral("bench_plain"));
  if (p.Provider().compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0) {
    const ServerAddress a = ServerAddress::Parse(p.Value(QStringLiteral("Data Source")));
    db.setHostName(a.host);
    db.setPort(a.port);
    db.setDatabaseName(p.Value(QStringLiteral("Initial Catalog")));
    db.setUserName(p.Value(QStringLiteral("User ID")));
    db.setPassword(p.Value(QStringLiteral("Password")));
  } else {
    db.setDatabaseName(p.Value(QStringLiteral("Data Source")));
  }
  if (!db.open()) throw DbError(db.lastError().text());
  // The session settings the program's connection makes, so that both sessions are alike.
  if (p.Provider().compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0)
    for (const char* set : {"set standard_conforming_strings = on", "set client_min_messages = warning"})
      QSqlQuery(db).exec(QLatin1String(set));
  return db;
}

qint64 StatusKiB(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

bool ResetPeakResident() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// One size: rounds of 刷新 against the plain loop, the counts, the memory and the context;
// true when both sides read the same rows and the targets are met (the targets aside in the
// small-size check).
bool MeasureSize(Tfmunitfhdxxbf& form, const QSqlDatabase& plain, qint64 fillMs, QTextStream& out) {
  TDBGrid* grid = form.Grid();
  const QString sql = QStringLiteral("select ") + mdPublic::CaptionSelectList(form.List().codes, form.List().captions) +
                      QStringLiteral(" from DICT_CZJL order by lsh  DESC ");
  Query* q = DM->qryOpenDs;
  std::vector<qint64> browser, loop;
  qint64 peakGrowth = -1;
  bool same = true;
  auto runBrowser = [&](Counts* counts) {
    // 刷新 in the browser, until the grid has painted its first screen
    form.List().where = QStringLiteral("  where  1=2  ");
    mdPublic::BuildCaptionSelectWhere(&form.List(), DM->qryOpenDs);  // empty again, as the browser opens
    QApplication::processEvents();
    const bool peakKnown = ResetPeakResident();
    const qint64 before = StatusKiB("VmRSS");
    QElapsedTimer t;
    t.start();
    form.RefreshClick();
    grid->viewport()->repaint();
    browser.push_back(t.nsecsElapsed());
    const qint64 peak = StatusKiB("VmHWM");
    if (peakKnown && before >= 0 && peak >= 0) peakGrowth = std::max(peakGrowth, peak - before);
    *counts = CountDataset(q);
  };
  auto runLoop = [&](Counts* counts) {
    // the same select through a plain forward-only loop, counting as it reads
    QElapsedTimer t;
    t.start();
    QSqlQuery p(plain);
    p.setForwardOnly(true);
    p.exec(sql);
    const int n = p.record().count();
    const int net = p.record().indexOf(QStringLiteral("净重"));
    const int plate = p.record().indexOf(QStringLiteral("车号"));
    Counts k;
    while (p.next()) {
      ++k.rows;
      for (int col = 0; col < n; ++col) k.cells += p.value(col).isNull() ? 0 : 1;
      k.net += p.value(net).toDouble();
      k.plateLength += p.value(plate).toString().size();
    }
    loop.push_back(t.nsecsElapsed());
    *counts = k;
  };
  for (int round = 0, rounds = BenchSize(5, 1); round < rounds; ++round) {
    Counts a, b;
    if (round % 2 == 0) {
      runBrowser(&a);
      runLoop(&b);
    } else {
      runLoop(&b);
      runBrowser(&a);
    }
    if (!(a == b)) {
      same = false;
      out << "round " << round + 1 << ": the sides differ: browser " << a.Text() << ", plain loop " << b.Text() << "\n";
    } else if (round == 0) {
      out << "each side read " << a.Text() << "\n";
    }
  }
  const size_t cells = size_t(q->RecordCount()) * size_t(q->FieldCount());
  size_t textBytes = 0;
  for (int r = 0; r < q->RecordCount(); ++r)
    for (int col = 0; col < q->FieldCount(); ++col) textBytes += q->CellText(r, col).toUtf8().size();
  const size_t memory = q->StoreMemoryBytes();
  const size_t budget = 2 * textBytes + 8 * cells;

  // Context: a heading click sorts the rows in place; selecting every row keeps row numbers.
  const qint64 rssBeforeSort = StatusKiB("VmRSS");
  QElapsedTimer sortTime;
  sortTime.start();
  form.TitleClick(q->FieldByName(QStringLiteral("车号")).Index());
  grid->viewport()->repaint();
  const qint64 sortNs = sortTime.nsecsElapsed();
  QElapsedTimer selectTime;
  selectTime.start();
  grid->selectAll();
  const int selected = grid->SelectedRows().size();
  const qint64 selectNs = selectTime.nsecsElapsed();
  const qint64 rssAfter = StatusKiB("VmRSS");

  const qint64 bestBrowser = *std::min_element(browser.begin(), browser.end());
  const qint64 bestLoop = *std::min_element(loop.begin(), loop.end());
  const double ratio = double(bestBrowser) / double(bestLoop);
  out << "engine: " << (TestFixture::IsPostgres() ? "PostgreSQL" : "SQLite") << ", " << q->RecordCount() << " records x "
      << q->FieldCount() << " shown fields (filled in " << fillMs << " ms)\n";
  out << "browser 刷新 to first screen: best " << Ms(bestBrowser) << ", median " << Ms(Median(browser)) << "\n";
  out << "plain QSqlQuery: best " << Ms(bestLoop) << ", median " << Ms(Median(loop)) << "\n";
  out << "ratio: " << QString::number(ratio, 'f', 2) << " (median over median "
      << QString::number(double(Median(browser)) / double(Median(loop)), 'f', 2) << ")\n";
  out << "rows memory: " << memory / 1024 << " KiB (text " << textBytes / 1024 << " KiB, " << cells
      << " cells; budget 2 x text + 8 B/cell = " << budget / 1024 << " KiB)\n";
  out << "peak resident growth during 刷新: ";
  if (peakGrowth >= 0) out << peakGrowth << " KiB\n";
  else out << "unknown (no /proc/self/clear_refs)\n";
  out << "heading-click sort: " << Ms(sortNs) << "; selecting " << selected << " rows: " << Ms(selectNs)
      << "; resident change: " << (rssAfter - rssBeforeSort) << " KiB\n";
  if (!same) out << "FAILED: the browser and the plain loop did not read the same rows\n";
  out.flush();
  return BenchExit(same, ratio <= 1.5 && memory <= budget) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
  if (sizes.empty()) sizes = BenchSmall() ? std::vector<int>{2000} : std::vector<int>{50000, 200000};
  std::sort(sizes.begin(), sizes.end());
  QTextStream out(stdout);
  BenchSayIfSmall(out);

  TestFixture fx;  // a program folder and database, as the browser needs them
  if (!fx.Init()) {
    out << "no database\n";
    return 2;
  }
  SetModalTestMode(true);
  mdPublic::CurOp.CurOpNo = QStringLiteral("0000");

  Tfmunitfhdxxbf form;
  form.resize(1280, 800);
  form.show();
  QApplication::processEvents();
  const QSqlDatabase plain = PlainDatabase(fx.ConnectionString());
  bool met = true;
  int filled = 0;
  for (const int records : sizes) {
    QElapsedTimer fill;
    fill.start();
    if (records > filled) AddRecords(fx, filled, records);
    filled = std::max(filled, records);
    met = MeasureSize(form, plain, fill.elapsed(), out) && met;
  }
  form.close();
  fx.Cleanup();
  return met ? 0 : 1;
}
