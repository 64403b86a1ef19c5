#include "platform/report/ExportProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <climits>

#include "platform/shell/Clock.h"

namespace {

// The dialog shows once the export has taken this long: a short one flashes nothing.
constexpr qint64 kShowAfterMs = 1000;
// Between two updates of the dialog (and rounds of the application's events): often enough to
// keep the windows painting and 取消 answering, seldom enough to cost the export nothing.
constexpr qint64 kUpdateEveryMs = 50;
// A step is often one row, and reading the time costs more than writing a row: while looks
// find less than kQuickLookMs passed, the steps between two looks double, up to
// kMaxStepsPerLook. A look that finds more brings them back to one, so slow steps (pages drawn
// one by one) are each followed by a look.
constexpr int kMaxStepsPerLook = 16;
constexpr qint64 kQuickLookMs = 5;

qint64 ClockMs() { return Now().toMSecsSinceEpoch(); }

ExportProgressHook& HookSlot() {
  static ExportProgressHook hook;
  return hook;
}

}  // namespace

void SetExportProgressHook(ExportProgressHook hook) { HookSlot() = std::move(hook); }

ExportProgress::ExportProgress(QWidget* parent, const QString& path)
    : ExportProgress(parent, QStringLiteral("导出"),
                     QStringLiteral("正在导出“%1”…").arg(QDir::toNativeSeparators(path))) {}

ExportProgress::ExportProgress(QWidget* parent, const QString& caption, const QString& label)
    : dialog_(std::make_unique<QProgressDialog>(parent)) {
  dialog_->setWindowTitle(caption);
  dialog_->setLabelText(label);
  dialog_->setCancelButtonText(QStringLiteral("取消"));
  dialog_->setWindowModality(Qt::ApplicationModal);
  // Shown and closed here, not by the dialog's own guess at the time left.
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumDuration(INT_MAX);
  dialog_->hide();
  started_ = lastUpdate_ = lastLook_ = ClockMs();
}

ExportProgress::~ExportProgress() { dialog_->hide(); }

void ExportProgress::SetSteps(int steps) {
  dialog_->setRange(0, qMax(1, steps));
  dialog_->setValue(0);
}

bool ExportProgress::Step(int done) {
  if (cancelled_) return false;
  if (HookSlot()) HookSlot()(dialog_.get(), done);
  if (!dialog_->wasCanceled() && ++stepsSinceLook_ >= stride_) {
    const qint64 now = ClockMs();
    stride_ = now - lastLook_ < kQuickLookMs ? qMin(stride_ * 2, kMaxStepsPerLook) : 1;
    stepsSinceLook_ = 0;
    lastLook_ = now;
    if (now - lastUpdate_ >= kUpdateEveryMs) {
      lastUpdate_ = now;
      dialog_->setValue(qBound(dialog_->minimum(), done, dialog_->maximum()));
      if (!dialog_->isVisible() && now - started_ >= kShowAfterMs) dialog_->show();
      if (dialog_->isVisible()) QCoreApplication::processEvents();
    }
  }
  cancelled_ = dialog_->wasCanceled();
  return !cancelled_;
}

QString ExportProgress::CancelledText() { return QStringLiteral("导出已取消，没有写入文件。"); }

bool ExportGoesOn(ExportProgress* progress, int done, QString* error) {
  if (!progress || progress->Step(done)) return true;
  *error = ExportProgress::CancelledText();
  return false;
}

ExportedFiles::~ExportedFiles() {
  for (const QString& file : files_) QFile::remove(file);
}
