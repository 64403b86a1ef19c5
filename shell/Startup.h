#pragma once
// The program body: the central data module, the initialisation window with the
// start-up steps, the second data module, the main window with the first login,
// the desktop, and the message loop. Forms must be registered before it runs.
class QApplication;

int RunStation(QApplication& app);
