#pragma once
// The program's one way to ask for a file name. Filters are written in the original form,
// description and pattern alternating and separated by "|":
//   "备份文件(*.bak)|*.bak|全部文件(*.*)|*.*"
// Tests install a handler that answers instead of showing a dialog (a test cannot click a
// native dialog).
#include <QString>
#include <functional>

class QWidget;

struct FileDialogRequest {
  enum class Kind { Open, Save };
  Kind kind = Kind::Open;
  QWidget* parent = nullptr;
  QString caption;
  QString dir;
  QString filter;    // as the caller gave it, in the original form
  QString qtFilter;  // the same in Qt's form (QtFileFilter)
};

// The chosen file's path; empty when the dialog was cancelled.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);

// A handler answers every request instead of a dialog; a null handler restores real dialogs.
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);

// The original filter in Qt's form: "description (patterns)" per pair, joined by ";;".
// Patterns separated by ";" are separated by blanks; "*.*" (every file on the original
// platform, with or without a dot) becomes "*". An unpaired trailing description is dropped.
//   "备份文件(*.bak)|*.bak|全部文件(*.*)|*.*"  ->  "备份文件(*.bak) (*.bak);;全部文件(*.*) (*)"
// The dialogs hide the added pattern part, so the user sees the original descriptions.
QString QtFileFilter(const QString& filter);
