// The weighing-record browser over 200,000 records with every dict_sz field shown: 刷新 on the
// open browser until its first screen is painted, against the same caption select read
// through a plain forward-only QSqlQuery loop in the same run. Prints both times and
// "ratio: N" (target at most 1.5), the memory of the fetched rows against the grid's budget
// (twice the UTF-8 text plus 8 bytes per cell) and the rise of the resident size, then a
// heading-click sort and selecting every row as context (neither copies cells). Exits 0 when
// the ratio and the budget are met.
//   bench_records [records, default 200000]
// MORVANE_TEST_ENGINE=postgres with MORVANE_PG_CONN runs it on PostgreSQL.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <algorithm>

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

// Records of many days and vehicles, every column a weighing fills, made by the database.
void AddRecords(TestFixture& fx, int records) {
  fx.Exec(QStringLiteral(
              "insert into DICT_CZJL (czrq, czsj1, czsj2, bdh, ch, ywlb, pm, gg, ghdw, yhdw, thdw, zldw, mz, pz, jz, "
              "bzwzl, nkl, jszl, js, dj, je, sby1, sby2, rwh, bz, hw, bc, jsy, sfwc) "
              "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
              "select '2026-' || (10 + i % 3) || '-1' || (i % 10), '2026-12-1' || (i % 10) || ' 08:1' || (i % 10) || ':00', "
              "'2026-12-1' || (i % 10) || ' 09:2' || (i % 10) || ':00', '2026121' || (100000 + i), '沪A' || (i % 90000), "
              "'采购', '钢材' || (i % 40), 'HRB400', '供货单位' || (i % 50), '运输公司' || (i % 20), '提货单位' || (i % 30), "
              "'吨', 30.5 + i % 7, 12.25, 18.25 + i % 7, 0.5, 0.25, 17.5 + i % 7, i % 12, 420.5, 7350.25, '张三', '李四', "
              "'R' || (i % 300), '', '一号库', '早班', '王五', '是' from n")
              .arg(records));
  fx.Exec(TestFixture::IsPostgres() ? QStringLiteral("analyze DICT_CZJL") : QStringLiteral("analyze"));
}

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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200000;
  QTextStream out(stdout);

  TestFixture fx;  // a program folder and database, as the browser needs them
  if (!fx.Init()) {
    out << "no database\n";
    return 2;
  }
  SetModalTestMode(true);
  mdPublic::CurOpNo = QStringLiteral("0000");
  QElapsedTimer fill;
  fill.start();
  AddRecords(fx, records);
  const qint64 fillMs = fill.elapsed();

  Tfmunitfhdxxbf form;
  form.resize(1280, 800);
  form.show();
  QApplication::processEvents();
  TDBGrid* grid = form.Grid();
  const QString sql = QStringLiteral("select ") + mdPublic::CaptionSelectList(mdPublic::FieldCodes, mdPublic::FieldCaptions) +
                      QStringLiteral(" from DICT_CZJL order by lsh  DESC ");
  const QSqlDatabase plain = PlainDatabase(fx.ConnectionString());

  qint64 best[2] = {INT64_MAX, INT64_MAX};
  qint64 peakGrowth = -1;
  for (int round = 0; round < 5; ++round) {
    {  // 刷新 in the browser, until the grid has painted its first screen
      mdPublic::DictWhere = QStringLiteral("  where  1=2  ");
      mdPublic::BuildCaptionSelectWhere(DM->qryOpenDs);  // empty again, as the browser opens
      QApplication::processEvents();
      const bool peakKnown = ResetPeakResident();
      const qint64 before = StatusKiB("VmRSS");
      QElapsedTimer t;
      t.start();
      form.RefreshClick();
      grid->viewport()->repaint();
      best[0] = std::min(best[0], t.nsecsElapsed());
      const qint64 peak = StatusKiB("VmHWM");
      if (peakKnown && before >= 0 && peak >= 0) peakGrowth = std::max(peakGrowth, peak - before);
    }
    {  // the same select through a plain forward-only loop
      QElapsedTimer t;
      t.start();
      QSqlQuery q(plain);
      q.setForwardOnly(true);
      q.exec(sql);
      const int n = q.record().count();
      qint64 count = 0;
      while (q.next())
        for (int col = 0; col < n; ++col) count += q.value(col).isNull() ? 0 : 1;
      best[1] = std::min(best[1], t.nsecsElapsed());
      if (count < 0) out << "";
    }
  }
  Query* q = DM->qryOpenDs;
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

  const double ratio = double(best[0]) / double(best[1]);
  out << "engine: " << (TestFixture::IsPostgres() ? "PostgreSQL" : "SQLite") << ", " << q->RecordCount() << " records x "
      << q->FieldCount() << " shown fields (filled in " << fillMs << " ms)\n";
  out << "browser 刷新 to first screen: " << QString::number(best[0] / 1e6, 'f', 1) << " ms\n";
  out << "plain QSqlQuery: " << QString::number(best[1] / 1e6, 'f', 1) << " ms\n";
  out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
  out << "rows memory: " << memory / 1024 << " KiB (text " << textBytes / 1024 << " KiB, " << cells
      << " cells; budget 2 x text + 8 B/cell = " << budget / 1024 << " KiB)\n";
  out << "peak resident growth during 刷新: ";
  if (peakGrowth >= 0) out << peakGrowth << " KiB\n";
  else out << "unknown (no /proc/self/clear_refs)\n";
  out << "heading-click sort: " << QString::number(sortNs / 1e6, 'f', 1) << " ms; selecting " << selected
      << " rows: " << QString::number(selectNs / 1e6, 'f', 1) << " ms; resident change: "
      << (rssAfter - rssBeforeSort) << " KiB\n";
  out.flush();
  form.close();
  fx.Cleanup();
  return ratio <= 1.5 && memory <= budget ? 0 : 1;
}
