#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace {

FileDialogHandler g_handler;

QStringList PatternsOf(const QString& qtFilter) {
  const int open = qtFilter.lastIndexOf(QLatin1Char('('));
  const int close = qtFilter.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < open) return {};
  QStringList patterns;
  for (const QString& p : qtFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
    patterns << p.toLower();
  patterns.sort();
  return patterns;
}

// The number of the "|" filter's pair (1 for the first) the dialog's selected filter stands
// for; 0 when none does. A dialog gives back its filter as it shows it, which need not be
// the text it was given: with the patterns hidden it may be the description alone, or the
// description with the patterns as the dialog wrote them. So the exact text, then the
// description, then the patterns decide.
int FilterIndexOf(const QString& filter, const QString& selected) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QList<int> pairs;
  for (int i = 0; i + 1 < parts.size(); i += 2) pairs << i;
  for (const int i : pairs)
    if (QtFileFilter(parts.at(i) + QLatin1Char('|') + parts.at(i + 1)) == selected) return i / 2 + 1;
  const QString shown = selected.simplified();
  if (shown.isEmpty()) return 0;
  for (const int i : pairs)
    if (parts.at(i).simplified() == shown) return i / 2 + 1;
  const QStringList patterns = PatternsOf(selected);
  if (patterns.isEmpty()) return 0;
  for (const int i : pairs)
    if (PatternsOf(QtFileFilter(parts.at(i) + QLatin1Char('|') + parts.at(i + 1))) == patterns) return i / 2 + 1;
  return 0;
}

QString Ask(FileDialogRequest::Kind kind, QWidget* parent, const QString& caption, const QString& dir,
            const QString& filter, int* filterIndex = nullptr) {
  FileDialogRequest request;
  request.kind = kind;
  request.parent = parent;
  request.caption = caption;
  request.dir = dir;
  request.filter = filter;
  request.qtFilter = QtFileFilter(filter);
  request.filterIndex = filterIndex;
  if (filterIndex) *filterIndex = 0;
  if (g_handler) return g_handler(request);
  const QFileDialog::Options options = QFileDialog::HideNameFilterDetails;
  if (kind == FileDialogRequest::Kind::Open)
    return QFileDialog::getOpenFileName(parent, caption, dir, request.qtFilter, nullptr, options);
  QFileDialog dialog(parent, caption, dir, request.qtFilter);
  dialog.setOptions(options);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QString path = dialog.selectedFiles().value(0);
  if (filterIndex) *filterIndex = FilterIndexOf(filter, dialog.selectedNameFilter());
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
