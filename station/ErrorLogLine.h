#pragma once
// An error-log line that a routine without a view hands back instead of writing it: the
// caller that shows the outcome writes it, where and as the routine once did.
#include <QList>
#include <QString>
#include <exception>

struct ErrorLogLine {
  std::exception_ptr error;  // what was thrown, when anything was
  QString label, analysis;
};
using ErrorLogLines = QList<ErrorLogLine>;

// Writes the lines to the error log in their order.
void WriteErrorLogLines(const ErrorLogLines& lines);
