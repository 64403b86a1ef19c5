// Saving weighings on the weighing screen with 1,000,000 weighing records in DICT_CZJL
// against the same with an empty table: for each vehicle, the save of its first weighing
// (insert, picture row, counters, today's list reloaded) and the save that completes it
// (update by ticket number, weighing time, plan credit). Every lookup and update goes through
// an index, so the two cases stay close.
// Two databases are prepared before the first save, one with the records of earlier days and
// one without, both analysed, each with its own program folder, data module and screen; then
// the vehicles alternate between them round by round (the order turning each round), so that
// other work on a shared machine falls on both cases alike. Each round starts with new database
// sessions for both cases and one vehicle that is not timed. Afterwards both databases must hold
// the same records of the bench's vehicles (count, complete ones, sums of the weights and a
// checksum of ticket number, vehicle, weights and state in ticket order), the same picture rows
// and the same plan credit; the run fails when they differ.
// Prints the best and median times of both saves in both cases and "ratio: N" (best vehicle,
// first + completing save, large table over empty table); exits 0 when both cases stored the
// same and the ratio is at most 1.5, 1 when not, 2 when the run could not be prepared.
//   bench_save [records, default 1000000] [vehicles per case, default 30]
//              [--postgres "<connection string>"]
// With --postgres (or MORVANE_TEST_ENGINE=postgres and MORVANE_PG_CONN) it works in two
// databases of its own on that server, created and dropped by the run. MORVANE_BENCH_SMALL=1:
// 2,000 records, one vehicle per case after one warm-up vehicle, only the stored work judged. The SQLite files and the program folders lie in TMPDIR; `make bench` puts them in
// memory (/dev/shm), so that the figures are the database's work and not the disk's sync of
// every commit, which no index changes.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/DatabaseSetup.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchSmall.h"
#include "platform/db/Query.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/TicketNo.h"
#include "station/czyw.h"
#include "ui_czyw.h"

namespace {

// One case: its program folder and database, the data module and screen that work on them,
// and the milliseconds of its saves.
struct Case {
  explicit Case(const char* l) : label(l) {}
  const char* label;
  QString folder;
  BenchDatabase db;
  std::unique_ptr<Connection> side;  // the benchmark's own reads and writes
  std::unique_ptr<TDM> dm;
  std::unique_ptr<Tfwczyw> form;
  std::vector<double> first, completing, vehicle;

  // The screen works on this case from now on.
  void MakeCurrent() {
    SetProgramDir(folder);
    DM = dm.get();
  }
};

// Weighs vehicle `prefix``i` twice through the case's screen; the milliseconds of both saves.
std::pair<double, double> SaveVehicle(Case& c, const QString& prefix, int i) {
  c.MakeCurrent();
  Tfwczyw& form = *c.form;
  form.Session().SetCurTicketNo(ReserveTicketNo(QStringLiteral("1")));
  form.ui->db_biahao->setEditText(prefix + QString::number(i));
  form.ui->db_pinming->setEditText(QStringLiteral("钢材"));
  form.ui->db_ranwuhao->setText(QStringLiteral("R1"));
  form.ui->db_maozhong->setText(QStringLiteral("35.46"));
  form.ui->db_pizhong->clear();
  form.Session().SetLastWeight(WeighingSession::LastTake::Gross);
  QElapsedTimer t;
  t.start();
  form.ToolButton8Click();
  const double a = double(t.nsecsElapsed()) / 1e6;
  if (!form.LastSaveStored) throw DbError(QStringLiteral("first weighing not stored (%1 case)").arg(QLatin1String(c.label)));

  // The screen is ready for the next vehicle once the record is stored (its ticket field
  // emptied); the session keeps the ticket of the record saved, which prints and pictures use.
  const QString ticket = form.Session().LastTicketNo();
  if (ticket.isEmpty()) throw DbError(QStringLiteral("first weighing left no ticket (%1 case)").arg(QLatin1String(c.label)));
  form.ui->Edit42->setText(ticket);
  form.ui->db_biahao->setEditText(prefix + QString::number(i));
  form.ui->db_ranwuhao->setText(QStringLiteral("R1"));
  form.ui->db_maozhong->setText(QStringLiteral("35.46"));
  form.ui->db_pizhong->setText(QStringLiteral("12.3"));
  form.Session().SetLastWeight(WeighingSession::LastTake::Tare);
  t.restart();
  form.ToolButton8Click();
  const double b = double(t.nsecsElapsed()) / 1e6;
  if (!form.LastSaveStored)
    throw DbError(QStringLiteral("completing weighing not stored (%1 case)").arg(QLatin1String(c.label)));
  return {a, b};
}

// Records of earlier days (about 1,400 dates, none of them today), complete and open, made
// by the database, each with its picture row.
void AddHistory(Connection& c, int records) {
  c.Execute(QStringLiteral(
                "insert into DICT_CZJL (czrq, czsj1, czsj2, bdh, ch, pm, ghdw, mz, pz, jz, rwh, sfwc, by9) "
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                "select '20' || (10 + i % 16) || '-0' || (1 + i % 9) || '-1' || (i % 10), "
                "'20' || (10 + i % 16) || '-0' || (1 + i % 9) || '-1' || (i % 10) || ' 08:00:00', "
                "'20' || (10 + i % 16) || '-0' || (1 + i % 9) || '-1' || (i % 10) || ' 09:00:00', "
                "'H' || i, '沪A' || (i % 90000), '钢材', '供货单位' || (i % 50), 30.5, 12.25, 18.25, "
                "'R' || (i % 500), case when i % 10 = 0 then '否' else '是' end, 'K' || (i % 5000) from n")
                .arg(records));
  c.Execute(QStringLiteral("insert into dict_czjl_tp (bdh) select bdh from DICT_CZJL"));
}

// What a case stored for the bench's vehicles (the history's are all 沪A): the records, a
// checksum of them in ticket order, their picture rows and the plan's credit.
QString Stored(Connection& c) {
  const QString mine = QStringLiteral(" from DICT_CZJL where ch like '苏%'");
  Query q(&c);
  q.SetSQL(QStringLiteral("select count(*), sum(case when sfwc='是' then 1 else 0 end), sum(mz), sum(pz), sum(jz)") + mine);
  q.Open();
  QString text = QStringLiteral("%1 records, %2 complete, gross %3, tare %4, net %5")
                     .arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString(),
                          q.Fields(4).AsString());
  q.Close();
  q.SetSQL(QStringLiteral("select bdh, ch, mz, pz, jz, sfwc") + mine + QStringLiteral(" order by bdh"));
  q.Open();
  BenchChecksum sum;
  for (q.First(); !q.Eof(); q.Next())
    for (int f = 0; f < 6; ++f) sum.Add(q.Fields(f).AsString());
  q.Close();
  q.SetSQL(QStringLiteral("select count(*) from dict_czjl_tp where bdh in (select bdh") + mine + QStringLiteral(")"));
  q.Open();
  const QString pictures = q.Fields(0).AsString();
  q.Close();
  q.SetSQL(QStringLiteral("select wcsl from dict_jhgl where rwh='R1'"));
  q.Open();
  const QString credit = q.Fields(0).AsString();
  return text + QStringLiteral(", checksum %1, picture rows %2, plan R1 done %3").arg(sum.Hex(), pictures, credit);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int records = BenchSize(1000000, 2000);
  int vehicles = BenchSize(30, 1);
  QString pg;
  const QStringList args = app.arguments();
  for (int i = 1, n = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--postgres") && i + 1 < args.size())
      pg = args[++i];
    else if (n++ == 0)
      records = args[i].toInt();
    else
      vehicles = std::max(1, args[i].toInt());
  }
  const int warmUp = BenchSize(3, 1);
  if (!BenchTestServer(&pg)) {
    out << "MORVANE_PG_CONN names no server\n";
    return 2;
  }

  QTemporaryDir dir;
  MessageBoxScript boxes;  // the screen's notes on missing port settings are answered
  SetModalTestMode(true);
  mdPublic::CurOp.CurOpNo = QStringLiteral("0001");
  mdPublic::CurOp.CurOpName = QStringLiteral("司磅员");
  mdPublic::ThisStation.ThisSoftNo = QStringLiteral("1");
  mdPublic::ThisStation.LocParaType = QStringLiteral("3");
  Case large("large"), empty("empty");
  int result = 2;
  try {
    qint64 fillMs = 0;
    for (Case* c : {&large, &empty}) {
      c->folder = dir.path() + QLatin1Char('/') + QLatin1String(c->label);
      QDir().mkpath(c->folder);
      if (!MakeBenchDatabase(pg, c->folder, QStringLiteral("bench_save_") + QLatin1String(c->label), &c->db, out))
        throw DbError(QStringLiteral("no database for the %1 case").arg(QLatin1String(c->label)));
      c->side = std::make_unique<Connection>();
      c->side->SetConnectionString(c->db.connection);
      c->side->Open();
      c->side->Execute(QStringLiteral("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R1', 1000000, 0, '否')"));
      QElapsedTimer fill;
      fill.start();
      if (c == &large) AddHistory(*c->side, records);
      // Both analysed alike, so the planner of each reads what its tables hold.
      c->side->Execute(QStringLiteral("analyze"));
      if (c == &large) fillMs = fill.elapsed();
      c->dm = std::make_unique<TDM>();
      c->MakeCurrent();
      if (!mdPublic::ConnectDB(c->db.connection))
        throw DbError(QStringLiteral("cannot connect the %1 case").arg(QLatin1String(c->label)));
      c->form = std::make_unique<Tfwczyw>();
    }

    for (int i = 0; i < warmUp; ++i)
      for (Case* c : {&large, &empty}) SaveVehicle(*c, QStringLiteral("苏W"), i);
    for (int i = 0; i < vehicles; ++i) {
      Case* order[2] = {&large, &empty};
      if (i % 2) std::swap(order[0], order[1]);
      // A new session for each case every round, its first vehicle untimed: on PostgreSQL one
      // server process can answer a third slower than another for the whole of its life, even
      // on two identical databases, and a case must not keep such a process for all rounds.
      for (Case* c : order) {
        c->MakeCurrent();
        DM->mainConnect->Close();
        if (!mdPublic::ConnectDB(c->db.connection))
          throw DbError(QStringLiteral("cannot connect the %1 case again").arg(QLatin1String(c->label)));
        SaveVehicle(*c, QStringLiteral("苏R"), i);
      }
      for (Case* c : order) {
        const auto [a, b] = SaveVehicle(*c, QStringLiteral("苏B"), i);
        c->first.push_back(a);
        c->completing.push_back(b);
        c->vehicle.push_back(a + b);
      }
    }

    const double ratio = BenchSummary(large.vehicle).best / BenchSummary(empty.vehicle).best;
    BenchSayIfSmall(out);
    out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << "\n";
    out << "records: " << records << " (filled in " << fillMs << " ms), vehicles per case: " << vehicles
        << ", alternating round by round\n";
    for (Case* c : {&empty, &large})
      out << c->label << " table: first " << BenchSummary(c->first).Text(2) << ", completing "
          << BenchSummary(c->completing).Text(2) << ", vehicle " << BenchSummary(c->vehicle).Text(2) << "\n";
    const QString storedLarge = Stored(*large.side), storedEmpty = Stored(*empty.side);
    const QString expected = QStringLiteral("%1 records, %1 complete").arg(warmUp + 2 * vehicles);
    const bool same = storedLarge == storedEmpty && storedLarge.startsWith(expected + QLatin1Char(','));
    out << "stored, large: " << storedLarge << "\n";
    out << "stored, empty: " << storedEmpty << "\n";
    out << (same ? "stored: the same in both cases\n"
                 : QStringLiteral("stored: NOT the same, or not %1\n").arg(expected));
    out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
    result = BenchExit(same, ratio <= 1.5);
  } catch (const std::exception& e) {
    out << "failed: " << ExceptionMessage(e) << "\n";
    for (const QString& t : boxes.Texts()) out << "box: " << t << "\n";
    result = 2;
  }
  out.flush();
  for (Case* c : {&large, &empty}) {
    if (c->dm) c->MakeCurrent();
    c->form.reset();
    c->dm.reset();
    c->side.reset();
    DropBenchDatabase(c->db, out);
  }
  DM = nullptr;
  SetProgramDir(QString());
  return result;
}
