#pragma once
// The program's one way to ask for a file name. Filters are written as the forms and
// settings hold them, description and pattern alternating and separated by "|":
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
  QString filter;    // as the caller gave it, "description|patterns|..."
  QString qtFilter;  // the same in Qt's form (QtFileFilter)
  // Where the caller wants the chosen filter (1 for the first pair of `filter`), or null; a
  // handler may set it.
  int* filterIndex = nullptr;
};

// The chosen file's path; empty when the dialog was cancelled.
QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
// The same, also giving the filter the user chose (1 for the first pair; 0 when unknown).
// The dialog's answer is matched to a pair by its text, its description or its patterns, so
// that the type the user picked counts however the dialog writes it back.
QString GetSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        int* filterIndex);

// A handler answers every request instead of a dialog; a null handler restores real dialogs.
using FileDialogHandler = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);

// A "|" filter in Qt's form: "description (patterns)" per pair, joined by ";;".
// Patterns separated by ";" are separated by blanks; "*.*" becomes "*", since it means
// every file, with or without a dot. An unpaired trailing description is dropped.
//   "备份文件(*.bak)|*.bak|全部文件(*.*)|*.*"  ->  "备份文件(*.bak) (*.bak);;全部文件(*.*) (*)"
// The dialogs hide the added pattern part, so the user sees the descriptions as written.
QString QtFileFilter(const QString& filter);
