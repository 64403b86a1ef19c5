#pragma once
// The error log of a start-up without its entry on the database role. The test server's role
// is a superuser, which start-up reports on every start; the start-up test checks that entry,
// and the others look at the rest of the log.
#include <QString>

#include "shell/DatabaseRole.h"

// (One entry per start.)
inline QString WithoutRoleWarning(QString log) {
  if (StartupRoleWarning().isEmpty()) return log;
  const QString head = QStringLiteral("\r\n[出错时间]");
  for (int at; (at = log.indexOf(StartupRoleWarning())) >= 0;) {
    const int start = log.lastIndexOf(head, at);
    const int end = log.indexOf(head, at);
    log.remove(start, (end < 0 ? log.size() : end) - start);
  }
  return log;
}
