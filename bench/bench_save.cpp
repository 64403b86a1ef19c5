// Saving weighings on the weighing screen with 1,000,000 weighing records in DICT_CZJL
// against the same with an empty table: for each of a number of vehicles, the save of its
// first weighing (insert, picture row, counters, today's list reloaded) and the save that
// completes it (update by ticket number, weighing time, plan credit). Every lookup and
// update goes through an index, so the two cases stay close. Prints the best and median
// times of both saves in both cases and "ratio: N" (best vehicle, first + completing
// save, large table over empty table) and exits 0 when the ratio is at most 1.5.
//   bench_save [records, default 1000000] [vehicles per case, default 30]
//              [--postgres "<connection string>"]
// With --postgres it works in a database of its own on that server, created and dropped
// by the run. The SQLite file and the program folder lie in TMPDIR; `make bench` puts them
// in memory (/dev/shm), so that the figures are the database's work and not the disk's
// sync of every commit, which no index changes.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "app/DatabaseSetup.h"
#include "bench/BenchDatabase.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalHost.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "station/TicketNo.h"
#include "station/czyw.h"
#include "ui_czyw.h"

namespace {

struct Times {
  double best = 0, median = 0;
};

Times Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

struct CaseTimes {
  Times first, completing, vehicle;
};

// Weighs `vehicles` vehicles twice each through the screen's save; milliseconds per save.
CaseTimes SaveVehicles(Tfwczyw& form, int vehicles, const QString& prefix) {
  std::vector<double> first, completing, vehicle;
  for (int i = 0; i < vehicles; ++i) {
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
    if (!form.LastSaveStored) throw DbError(QStringLiteral("first weighing not stored"));

    const QString ticket = form.ui->db_by10->text();
    form.ui->Edit42->setText(ticket);
    form.ui->db_biahao->setEditText(prefix + QString::number(i));
    form.ui->db_ranwuhao->setText(QStringLiteral("R1"));
    form.ui->db_maozhong->setText(QStringLiteral("35.46"));
    form.ui->db_pizhong->setText(QStringLiteral("12.3"));
    form.Session().SetLastWeight(WeighingSession::LastTake::Tare);
    t.restart();
    form.ToolButton8Click();
    const double b = double(t.nsecsElapsed()) / 1e6;
    if (!form.LastSaveStored) throw DbError(QStringLiteral("completing weighing not stored"));
    first.push_back(a);
    completing.push_back(b);
    vehicle.push_back(a + b);
  }
  return {Summary(first), Summary(completing), Summary(vehicle)};
}

// Records of earlier days (about 1,400 dates, none of them today), complete and open, made
// by the database.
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
  c.Execute(QStringLiteral("analyze"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  int records = 1000000;
  int vehicles = 30;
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

  QTemporaryDir dir;
  SetProgramDir(dir.path());
  MessageBoxScript boxes;  // the screen's notes on missing port settings are answered
  SetModalTestMode(true);
  BenchDatabase db;
  if (!MakeBenchDatabase(pg, dir.path(), QStringLiteral("bench_save"), &db, out)) return 2;
  QString connection = db.connection;
  int result = 1;
  try {
    Connection side;  // the benchmark's own writes, apart from the screen's connection
    side.SetConnectionString(connection);
    side.Open();
    side.Execute(QStringLiteral("insert into dict_jhgl (rwh, jhsl, wcsl, sfwc) values ('R1', 1000000, 0, '否')"));
    DM = new TDM();
    if (!mdPublic::ConnectDB(connection)) throw DbError(QStringLiteral("cannot connect"));
    mdPublic::CurOpNo = QStringLiteral("0001");
    mdPublic::CurOpName = QStringLiteral("司磅员");
    mdPublic::ThisSoftNo = QStringLiteral("1");
    mdPublic::LocParaType = QStringLiteral("3");
    CaseTimes empty, large;
    qint64 fillMs = 0;
    {
      Tfwczyw form;
      SaveVehicles(form, 3, QStringLiteral("苏W"));  // warm-up
      empty = SaveVehicles(form, vehicles, QStringLiteral("苏E"));
      // The large case starts from the same today's list: none.
      side.Execute(QStringLiteral("delete from dict_czjl_tp"));
      side.Execute(QStringLiteral("delete from DICT_CZJL"));
      QElapsedTimer fill;
      fill.start();
      AddHistory(side, records);
      fillMs = fill.elapsed();
      SaveVehicles(form, 3, QStringLiteral("苏X"));
      large = SaveVehicles(form, vehicles, QStringLiteral("苏L"));
    }
    const double ratio = large.vehicle.best / empty.vehicle.best;
    out << "engine: " << (pg.isEmpty() ? "SQLite" : "PostgreSQL") << "\n";
    out << "records: " << records << " (filled in " << fillMs << " ms), vehicles per case: " << vehicles << "\n";
    auto times = [](const Times& t) {
      return QString::number(t.best, 'f', 2) + QStringLiteral(" ms (median ") + QString::number(t.median, 'f', 2) +
             QStringLiteral(" ms)");
    };
    out << "empty table: first " << times(empty.first) << ", completing " << times(empty.completing) << ", vehicle "
        << times(empty.vehicle) << "\n";
    out << "large table: first " << times(large.first) << ", completing " << times(large.completing) << ", vehicle "
        << times(large.vehicle) << "\n";
    out << "ratio: " << QString::number(ratio, 'f', 2) << "\n";
    result = ratio <= 1.5 ? 0 : 1;
  } catch (const std::exception& e) {
    out << "failed: " << ExceptionMessage(e) << "\n";
    for (const QString& t : boxes.Texts()) out << "box: " << t << "\n";
    result = 2;
  }
  out.flush();
  delete DM;
  DM = nullptr;
  DropBenchDatabase(db, out);
  return result;
}
