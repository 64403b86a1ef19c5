// morvane-initdb: builds a station database with its tables and default rows, and a new
// station's ConfigFile.ini.
#include <QCoreApplication>
#include <QTextStream>

#include "app/DatabaseSetup.h"
#include "app/StationFiles.h"

namespace {
// Exit code 2 marks wrong arguments; failures of a valid command return 1.
int Usage() {
  QTextStream(stderr) << "usage:\n"
                         "  morvane-initdb --sqlite FILE          create FILE with the tables and default rows\n"
                         "  morvane-initdb --empty-sqlite FILE    create an empty FILE (second local database)\n"
                         "  morvane-initdb --config-file FILE     write FILE as a new station's ConfigFile.ini\n"
                         "                                        (serial devices on COM1 to COM6)\n"
                         "  morvane-initdb --connection STRING [--create-database]\n"
                         "                                        build the tables and rows on PostgreSQL\n"
                         "\n"
                         "STRING: Provider=QPSQL;User ID=...;Password=...;Initial Catalog=<db>;"
                         "Data Source=<host>[,<port>]\n"
                         "  The database name is used as written, letter case included. A value that\n"
                         "  holds ';' or '\"', or starts or ends with a blank, must stand in double quotes,\n"
                         "  with a '\"' inside doubled:  Password=\"pa;ss\"\"word\"\n"
                         "  --create-database creates the database first and removes it again when a\n"
                         "  later step fails.\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // mid(1) drops the program name, so args holds only the options.
  const QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  try {
    // Each mode requires its exact argument count; any other combination falls through to Usage.
    if (args.size() == 2 && args[0] == QLatin1String("--sqlite")) {
      CreateSqliteDatabase(args[1]);
      out << QStringLiteral("已建立数据库文件 %1（表和默认数据）").arg(args[1]) << "\n";
      return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("--empty-sqlite")) {
      CreateEmptySqliteDatabase(args[1]);
      // Prints nothing, and an existing file also returns 0.
      return 0;
    }
    if (args.size() == 2 && args[0] == QLatin1String("--config-file")) {
      QString error;
      // On failure the reason from CreateDefaultConfigFile is printed and the exit code is 1.
      if (CreateDefaultConfigFile(args[1], &error)) return 0;
      QTextStream(stderr) << "morvane-initdb: " << error << "\n";
      return 1;
    }
    if ((args.size() == 2 || args.size() == 3) && args[0] == QLatin1String("--connection")) {
      // The only third argument accepted is --create-database.
      if (args.size() == 3 && args[2] != QLatin1String("--create-database")) return Usage();
      // Three arguments mean --create-database was given, which enables
      // create-then-drop-on-failure.
      BuildPostgresDatabase(args[1], args.size() == 3);
      out << QStringLiteral("已建立表和默认数据") << "\n";
      return 0;
    }
  } catch (const std::exception& e) {
    // A tool run by hand has no error log: the engine's own text stays beside its cause.
    QTextStream(stderr) << "morvane-initdb: " << ExceptionMessage(e) << "\n";
    // Any exception of the database modes ends the run with exit code 1 after its message is
    // printed.
    return 1;
  }
  // Reached when no mode matched the arguments.
  return Usage();
}
