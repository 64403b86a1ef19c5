#pragma once
// Ending the program from a form (the report manager, when the central database is gone and
// the operator will not run offline): the main window is closed as its [退出] closes it, with
// its question and the companion program's window closed. Tests replace the routine.
#include <functional>

void EndProgram();
// A null routine restores the real one.
void SetEndProgramForTests(std::function<void()> routine);
