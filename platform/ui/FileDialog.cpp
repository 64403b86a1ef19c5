#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStringList>

namespace {

FileDialogHandler g_handler;

// The file list in the program's language: Qt's list gives sizes and dates in the machine's
// locale (QLocale::system) and calls a folder "Folder", a word qtbase's Chinese catalogue
// lacks; here they follow the program's locale (QLocale(), Chinese from start-up).
class FileListTexts : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    enum { kSize = 1, kType = 2, kDate = 3 };
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() < kSize || index.column() > kDate)
      return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
      case kSize:
        if (info.isFile()) return QLocale().formattedDataSize(info.size());
        break;
      case kType:
        if (info.isDir()) return QStringLiteral("文件夹");
        if (info.isSymLink() && !info.exists()) return QStringLiteral("快捷方式");
        break;
      case kDate:
        if (info.exists()) return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        break;
    }
    return QIdentityProxyModel::data(index, role);
  }
};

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
  QFileDialog dialog(parent, caption, dir, request.qtFilter);
  dialog.setOptions(QFileDialog::HideNameFilterDetails);
  if (kind == FileDialogRequest::Kind::Open) {
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
  }
  // Qt's own dialog lists through it; a platform's native dialog speaks the desktop's language.
  dialog.setProxyModel(new FileListTexts(&dialog));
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
