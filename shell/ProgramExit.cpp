/*
 * Ends the program through a replaceable routine; otherwise it closes the main window, or quits
 * when none exists.
 */
#include "shell/ProgramExit.h"

#include <QApplication>

#include "shell/UnitFrmMain.h"

namespace {
std::function<void()>& Routine() {
  static std::function<void()> routine;
  return routine;
}
}  // namespace

void EndProgram() {
  if (Routine()) {
    Routine()();
    return;
  }
  if (FrmMain) FrmMain->close();
  else QApplication::quit();
}

void SetEndProgramForTests(std::function<void()> routine) { Routine() = std::move(routine); }
