/*
 * Runs a stored report statement read-only under a time limit read from InforCode 0044 and
 * previews it through the report manager's report. RunChecked is the one path for opening or only
 * describing a statement, turning any failure into an error box, an ErrorLog entry and a closed
 * query. RunReportTemplate needs F_Main open, loads or re-creates the layout, binds the caller's
 * query, then prepares and shows the report.
 */
#include "records/ReportRun.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "platform/db/Query.h"
#include "platform/db/Quote.h"
#include "platform/text/Convert.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageBox.h"
#include "records/Main.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

QString ReportLayoutPath(const QString& name) {
  // A blank or all-space name gives an empty path without asking ReportFilePath.
  if (name.trimmed().isEmpty()) return QString();
  return ReportFilePath(name, QStringLiteral(".rls"));
}

QString BadReportNameText() { return QStringLiteral("报表名称不能为空，也不能含有 / \\ : 或 ..！"); }

void ShowBadReportName() { MessageBox(BadReportNameText(), QStringLiteral("警告"), MsgButtons::Yes, MsgIcon::Warning); }

int ReportTimeLimitMs() {
  double seconds = 0;
  try {
    Query q(DM->mainConnect);
    bool found = false;
    const QString value = mdPublic::ReadFirstValue(
        &q, QStringLiteral("select Infor from InforCode where Code=") + QuotedStr(QStringLiteral("0044")), &found);
    // A missing row and text that is no number both leave 0, which the default below replaces.
    if (!found || !TryStrToFloat(value.trimmed(), seconds)) seconds = 0;
  } catch (const std::exception&) {
    // A database that cannot be read refuses the report statement too, with its reason.
    seconds = 0;
  }
  // Zero, negative values and NaN all fail seconds > 0, so 0 or -5 become 300 s, that is 300000
  // ms.
  if (!(seconds > 0)) seconds = kReportTimeLimitSeconds;
  // At least a millisecond: 0 would switch the server's limit off.
  return static_cast<int>(qBound(1.0, std::round(seconds * 1000), double(std::numeric_limits<int>::max())));
}

namespace {
// Closes any earlier result first so a failing statement never leaves old rows open; the limit is
// reread on every run, so a changed 0044 applies at once.
bool RunChecked(Query* query, const QString& sql, bool fetch, std::chrono::steady_clock::time_point clicked) {
  try {
    query->Close();
    query->SetSQL(sql);
    const int limit = ReportTimeLimitMs();
    if (fetch) query->OpenReadOnly(limit, clicked);
    else query->DescribeReadOnly(limit, clicked);
    return true;
  } catch (const std::exception& e) {
    // Closed again after a failure, so a false return always comes with a closed query.
    query->Close();
    mdPublic::WriteErrorLog(&e, QStringLiteral("Main=>报表语句"), QStringLiteral("报表语句被拒绝或执行失败：") + sql);
    ShowErrorMessage(ExceptionMessage(e));
    return false;
  }
}
}  // namespace

const ReportDefinition& RunningReport() {
  static const ReportDefinition none;
  return F_Main ? F_Main->Running() : none;
}

bool OpenReportStatement(Query* query, const QString& sql, std::optional<std::chrono::steady_clock::time_point> clicked) {
  return RunChecked(query, sql, true, clicked.value_or(std::chrono::steady_clock::now()));
}
bool CheckReportStatement(Query* query, const QString& sql) {
  return RunChecked(query, sql, false, std::chrono::steady_clock::now());
}

QString ReportStatementRefusal(const QString& sql) {
  try {
    Query q(DM->mainConnect);
    q.SetSQL(sql);
    q.DescribeReadOnly(ReportTimeLimitMs());
    return QString();
  } catch (const std::exception& e) {
    mdPublic::WriteErrorLog(&e, QStringLiteral("BBSJ=>报表语句"), QStringLiteral("生成的报表语句被数据库拒绝：") + sql);
    return ExceptionMessage(e);
  }
}

bool LoadOrCreateLayout(Report* report, const QString& path, const QString& text, const QString& caption) {
  try {
    // A layout that loads returns at once; a read error is shown and ends the run without offering
    // to re-create the layout.
    if (report->LoadFromFile(path)) return true;
  } catch (const ReportError& e) {
    ShowErrorMessage(e.Message());
    return false;
  }
  if (MessageBox(text, caption, MsgButtons::OkCancel, MsgIcon::None) != IDOK) return false;
  report->Clear();
  report->Template().kind = TemplateKind::Grid;
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!report->SaveToFile(path))
    MessageBox(QStringLiteral("报表格式没有保存，下次还会询问。\n") + report->ErrorString(), caption, MsgButtons::Ok,
               MsgIcon::Warning);
  // Set even when saving failed, so this run goes on with the layout held in memory.
  report->SetFileName(path);
  return true;
}

bool RunReportTemplate(QDialog* dialog, Query* query, const ReportRunOptions& options) {
  // Without the report manager there is no report or data set to bind.
  if (!F_Main) return false;
  Report* report = F_Main->RMReport1;
  if (!LoadOrCreateLayout(report, RunningReport().templatePath, options.missingText, options.missingCaption))
    return false;
  // The caller's query is bound through the manager's data set, and the report reads what that
  // data set exposes.
  F_Main->RMDBDataSet1->SetDataSet(query);
  report->SetDataSet(F_Main->RMDBDataSet1->DataSet());
  // A layout without the heading object runs without heading.
  if (options.heading)
    if (ReportObject* memo = report->FindObject(QStringLiteral("Memo2"))) memo->text = options.headingText;
  report->PrepareReport();
  report->ShowReport(dialog);
  // Closed only after ShowReport returns; each false return above leaves the dialog open.
  dialog->close();
  return true;
}
