// Writes the shipped report templates into a folder (resources/Report of the source tree):
//   build/app/morvane-tickets resources/Report
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "app/DefaultTickets.h"
#include "platform/report/Report.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Exactly one folder argument is expected; otherwise the exit code is 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: morvane-tickets <folder>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  // A missing folder is created together with any missing parents.
  if (!dir.exists() && !QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  for (const DefaultReport& d : DefaultReports()) {
    Report report;
    report.Template() = d.layout;
    const QString path = dir.filePath(d.fileName);
    // The first failed save stops the run with exit code 1; files written before it stay in place.
    if (!report.SaveToFile(path)) {
      std::fprintf(stderr, "%s\n", qPrintable(report.ErrorString()));
      return 1;
    }
    // Each written path is printed with native separators, one per line.
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
  }
  return 0;
}
