#pragma once
// The program's application object and its default error handling.
//
// An error that escapes an event handler (a click, a timer, a key, a queued call) would unwind
// through Qt's event dispatch, which cannot carry exceptions, and end the program with
// "terminate called". The application catches it where every event is delivered and handles
// it the one way the program handles an error nobody caught: an ErrorLog.txt entry, the
// default error box with the error's message, and the program goes on with the next event.
// Tests construct it in place of a plain QApplication to get the same handling.
#include <QApplication>
#include <QIcon>
#include <QString>
#include <exception>

class StationApplication : public QApplication {
 public:
  // Also gives the program its name and its icon, and loads Qt's Chinese texts. It sets no display name, which the
  // platform would append to every window title.
  StationApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// The default handling of an error nobody caught: one ErrorLog.txt entry under the label
// (the analysis "未处理的异常" and the error's message, secrets masked) and the default error
// box (ShowErrorMessage) with the message. Never throws.
void HandleException(const std::exception& e, const QString& label);
// The same for a thrown value that is no std::exception: the box says "未知错误".
void HandleUnknownException(const QString& label);

// The program's icon.
QIcon ProgramIcon();
