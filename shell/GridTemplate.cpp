/*
 * Loads a list print's grid template. When the file is missing or damaged, asks whether to start
 * an empty grid report that keeps the path, so that saving it lands where the next load looks.
 */
#include "shell/GridTemplate.h"

#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"

GridTemplateLoad LoadGridTemplate(Report& report, const QString& path, const QString& question, QWidget* parent) {
  bool loaded = false;
  try {
    loaded = report.LoadFromFile(path);
  } catch (const ReportError&) {
    loaded = false;  // damaged: the same question as a missing file
  }
  if (loaded) return GridTemplateLoad::Loaded;
  if (MessageBox(question, QStringLiteral("信息提示"), MsgButtons::OkCancel, MsgIcon::Question, 0, parent) != IDOK)
    return GridTemplateLoad::Cancelled;
  // Clearing drops anything a failed load left in the report.
  report.Clear();
  report.Template().kind = TemplateKind::Grid;
  report.SetFileName(path);
  return GridTemplateLoad::Created;
}
