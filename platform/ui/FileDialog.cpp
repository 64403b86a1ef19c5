#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace {

FileDialogHandler g_handler;

QString Ask(FileDialogRequest::Kind kind, QWidget* parent, const QString& caption, const QString& dir,
            const QString& filter, int* filterIndex = nullptr) {
  FileDialogRequest request;
  if (filterIndex) *filterIndex = 1;
  request.filterIndex = filterIndex;
  request.kind = kind;
  request.parent = parent;
  request.caption = caption;
  request.dir = dir;
  request.filter = filter;
  request.qtFilter = QtFileFilter(filter);
  if (g_handler) return g_handler(request);
  const QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
  if (kind == FileDialogRequest::Kind::Open)
    return QFileDialog::getOpenFileName(parent, caption, dir, request.qtFilter, nullptr, options);
  QString chosenFilter;
  const QString path = QFileDialog::getSaveFileName(parent, caption, dir, request.qtFilter, &chosenFilter, options);
  if (filterIndex) {
    const int at = request.qtFilter.split(QStringLiteral(";;")).indexOf(chosenFilter);
    if (at >= 0) *filterIndex = at + 1;
  }
  return path;
}

}  // namespace

QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
  return Ask(FileDialogRequest::Kind::Open, parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
  return Ask(FileDialogRequest::Kind::Save, parent, caption, dir, filter);
}

QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        int* filterIndex) {
  return Ask(FileDialogRequest::Kind::Save, parent, caption, dir, filter, filterIndex);
}

void SetFileDialogHandler(FileDialogHandler handler) { g_handler = std::move(handler); }

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& p : parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      if (pattern.isEmpty()) continue;
      patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    if (patterns.isEmpty()) continue;
    out << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}
