#pragma once
// Running a weighing report: the stored statement opened read-only, the layout loaded into
// the report manager's report, bound to the opened query and previewed. Shared by the report
// manager (design, run) and the four run dialogs.
#include <QString>
#include <chrono>
#include <optional>

class QDialog;
class Query;
class Report;

// The layout file of a report named name: Report/<name>.rls in the program folder. An empty
// name, or one that would leave Report/ ("/", "\", "..", ":"), gives an empty path.
QString ReportLayoutPath(const QString& name);
// The refusal of such a name (a warning box).
QString BadReportNameText();
void ShowBadReportName();

// The time limit of a report statement: InforCode 0044, in seconds (a decimal number may
// stand there); kReportTimeLimitSeconds when the row is missing or holds no positive number.
constexpr int kReportTimeLimitSeconds = 300;
int ReportTimeLimitMs();

// Opens the report statement on the query through the read-only open (Query::OpenReadOnly)
// within ReportTimeLimitMs(), counted from clicked (the user's click; the call when not given).
// A refused, failed or stopped statement shows an error box with the reason, writes
// ErrorLog.txt with the statement, leaves the query closed and gives false.
bool OpenReportStatement(Query* query, const QString& sql,
                         std::optional<std::chrono::steady_clock::time_point> clicked = std::nullopt);
// The same check without fetching rows (Query::DescribeReadOnly).
bool CheckReportStatement(Query* query, const QString& sql);
// The definition editor's try of the statement it generated, before anything is saved: the
// same check on a query of its own, no row fetched, no box shown. Empty when the engine takes
// the statement; else the reason (the engine's own words), written to ErrorLog.txt with the
// statement.
QString ReportStatementRefusal(const QString& sql);

// The report definition the manager runs: its number (bbbh), name, layout file and stored
// statement (its words upper-cased, literals and quoted names as written; the run dialogs
// splice their conditions into it).
struct ReportDefinition {
  QString number;
  QString name;
  QString templatePath;
  QString sql;
};
// The definition the open report manager (F_Main) runs; an empty one when none is open.
const ReportDefinition& RunningReport();

// What a run dialog asks when the layout file is missing, and whether it writes the heading
// into the layout's "Memo2".
struct ReportRunOptions {
  QString missingText;
  QString missingCaption;
  bool heading = false;
  QString headingText;
};
// Loads the layout at path into the report. A missing layout is asked about (text, caption,
// 确定/取消); 确定 makes the default grid layout and saves it at path, so the next run finds it
// (a save that fails is said, and the run goes on with the new layout). False when the user
// declines or the layout cannot be read (shown in the default error box).
bool LoadOrCreateLayout(Report* report, const QString& path, const QString& text, const QString& caption);
// Loads the running report's layout (RunningReport().templatePath) into F_Main's report, binds the query, writes the heading,
// prepares and previews; then closes the dialog. False, with the dialog left open, when the
// user declines to re-create a missing layout, the layout cannot be read (shown in the
// default error box) or the report manager is not open.
bool RunReportTemplate(QDialog* dialog, Query* query, const ReportRunOptions& options);
