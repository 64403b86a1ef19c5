/*
 * Finds the program folder, always with '/' separators and a trailing '/': one set by
 * SetProgramDir first, else the executable's folder, else the current folder.
 */
#include "platform/shell/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_dir;

QString WithSlash(QString d) {
  d = QDir::fromNativeSeparators(d);
  if (!d.endsWith('/')) d += '/';
  return d;
}
}  // namespace

QString ProgramDir() {
  if (!g_dir.isEmpty()) return g_dir;
  if (QCoreApplication::instance()) return WithSlash(QCoreApplication::applicationDirPath());
  return WithSlash(QDir::currentPath());
}

QString NativeRelativePath(const QString& path) {
  QString p = path;
  p.replace('\\', '/');
  return p;
}

// Leading slashes are dropped, so "\\LocDB\\LocDB.db" still lands inside the program folder.
QString ProgramPath(const QString& relative) {
  QString r = NativeRelativePath(relative);
  while (r.startsWith('/')) r.remove(0, 1);
  return ProgramDir() + r;
}

void SetProgramDir(const QString& dir) { g_dir = dir.isEmpty() ? QString() : WithSlash(dir); }
