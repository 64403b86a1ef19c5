// The station program.
#include <QApplication>

#include "shell/ShellForms.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Morvane"));
  RegisterShellForms();
  return RunStation(app);
}
