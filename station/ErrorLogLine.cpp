#include "station/ErrorLogLine.h"

#include "shell/mdPublic.h"

void WriteErrorLogLines(const ErrorLogLines& lines) {
  for (const ErrorLogLine& line : lines) {
    if (!line.error) {
      mdPublic::WriteErrorLog(nullptr, line.label, line.analysis);
      continue;
    }
    try {
      std::rethrow_exception(line.error);
    } catch (const std::exception& e) {
      mdPublic::WriteErrorLog(&e, line.label, line.analysis);
    } catch (...) {
      // Only standard exceptions are kept in a line; anything else still leaves its line.
      mdPublic::WriteErrorLog(nullptr, line.label, line.analysis);
    }
  }
}
