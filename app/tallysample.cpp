// morvane-tallysample: loads the tally statistics fixture into a station database: a week of
// generated check-weighing data up to today (six pickers and a picker assigned across days,
// shipment lines, boxes weighed directly and in turnover boxes, passed and failed boxes,
// wrong products, some unknown to the product table), so that the statistics forms have
// something to count. A database that holds check-weighing rows already is left alone.
#include <QCoreApplication>
#include <QTextStream>

#include "packing/TallySample.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTextStream err(stderr), out(stdout);
  QString connection;
  if (args.size() == 1 && !args[0].startsWith(QLatin1String("--")))
    connection = QStringLiteral("Provider=QSQLITE;Data Source=") + args[0];
  else if (args.size() == 2 && args[0] == QLatin1String("--connection"))
    connection = args[1];
  else {
    err << "usage:\n"
           "  morvane-tallysample FILE                  the station's SQLite database (LocDB/LocDB.db)\n"
           "  morvane-tallysample --connection STRING   a PostgreSQL database (as morvane-initdb takes it)\n";
    return 2;
  }
  try {
    Connection c;
    c.SetConnectionString(connection);
    c.Open();
    Query q(&c);
    q.SetSQL(QStringLiteral("select count(*) from t_weght_list_t"));
    q.Open();
    if (q.Fields(0).AsInteger() > 0) {
      err << "morvane-tallysample: the database holds check-weighing rows already; nothing loaded\n";
      return 1;
    }
    TallySampleSize z;
    z.firstDay = QDate::currentDate().addDays(-6);
    z.days = 7;
    z.pickers = 6;
    z.locationsPerPicker = 4;
    z.linesPerDay = 60;
    z.boxesPerDay = 20;
    z.turnoverPercent = 20;
    z.wrongPercent = 15;
    z.products = 30;
    FillTallySample(&c, z);
    out << "loaded the check-weighing days " << z.firstDay.toString(QStringLiteral("yyyy-MM-dd")) << " to "
        << QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "morvane-tallysample: " << ExceptionMessage(e) << "\n";
    return 1;
  }
}
