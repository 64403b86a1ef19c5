#include "platform/shell/DesktopServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
std::function<bool(const QString&)> g_closer;
std::function<bool(const QString&)> g_opener;
}  // namespace

bool CloseWindowByTitle(const QString& title) {
  if (g_closer) return g_closer(title);
  // Other programs' windows cannot be looked up by title on an X11/Wayland
  // desktop without a window manager protocol the program does not speak.
  return false;
}

void SetWindowCloserForTests(std::function<bool(const QString&)> closer) { g_closer = std::move(closer); }

bool OpenDocument(const QString& path) {
  if (g_opener) return g_opener(path);
  const QFileInfo fi(path);
  if (!fi.isFile()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

void SetDocumentOpenerForTests(std::function<bool(const QString&)> opener) { g_opener = std::move(opener); }
