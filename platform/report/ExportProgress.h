#pragma once
// How far a long export (or the preparation of a preview) is. A progress dialog with 取消
// shows once the work has taken a second (by the platform clock, which tests fix and
// advance); from then on the dialog is updated and the application handles its events every
// 50 ms or so, so the windows keep painting. The clock is read at every step while steps are
// slow (a page of a picture export) and at every few steps while they are quick (a row), so a
// slow step is not left waiting for others. The dialog is application-modal: while it is up
// no window takes input, so no other command (another export among them) starts in the
// middle of this one. A cancelled export stops at its next step and leaves no new file (the
// writers write to a temporary file and remove what they wrote).
//
//   ExportProgress progress(this, path);
//   options.progress = &progress;
//   if (!ExportTableToFile(table, format, path, &error, options) && !progress.Cancelled())
//     MessageBox(error, ...);
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class ExportProgress {
 public:
  // path: the file being written, named in the dialog.
  explicit ExportProgress(QWidget* parent, const QString& path);
  // Work other than writing a file: the dialog's caption and its text.
  ExportProgress(QWidget* parent, const QString& caption, const QString& label);
  ~ExportProgress();
  ExportProgress(const ExportProgress&) = delete;
  ExportProgress& operator=(const ExportProgress&) = delete;

  // The number of steps (rows, pages) the export will take.
  void SetSteps(int steps);
  // Steps 1 to done are finished. False once the user has cancelled: the writer stops and
  // returns false, keeping nothing it wrote.
  bool Step(int done);
  bool Cancelled() const { return cancelled_; }

  // What a writer stopped by a cancel says (callers that check Cancelled() show nothing).
  static QString CancelledText();

 private:
  std::unique_ptr<QProgressDialog> dialog_;
  qint64 started_ = 0, lastUpdate_ = 0, lastLook_ = 0;  // ms, the platform clock
  int stride_ = 1;           // steps between two looks at the clock
  int stepsSinceLook_ = 0;
  bool cancelled_ = false;
};

// For a writer: whether to go on once `done` steps are finished. True without a progress;
// false, with CancelledText() in *error, once the export was cancelled.
bool ExportGoesOn(ExportProgress* progress, int done, QString* error);

// The files an export has put in place before its last one (the later pages of an HTML
// export, their pictures, the later page pictures): removed again unless the export completes
// (Keep), so a cancelled or failed export leaves no part of itself.
class ExportedFiles {
 public:
  ExportedFiles() = default;
  ~ExportedFiles();
  ExportedFiles(const ExportedFiles&) = delete;
  ExportedFiles& operator=(const ExportedFiles&) = delete;
  void Add(const QString& path) { files_ << path; }
  void Keep() { files_.clear(); }

 private:
  QStringList files_;
};

// Test seam: while set, every step calls the hook with the dialog (shown or not yet) and the
// steps done, before the dialog is asked whether it was cancelled: a test cancels at step N
// with dialog->cancel(), headless and without waiting for the dialog to show.
using ExportProgressHook = std::function<void(QProgressDialog* dialog, int done)>;
void SetExportProgressHook(ExportProgressHook hook);
