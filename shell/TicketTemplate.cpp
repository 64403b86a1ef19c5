/*
 * Finds and loads the weighing ticket's report template. ReadTicketTemplatePath builds a path from
 * the Infor text of InforCode 0401, read through the shared adqRead dataset. LoadTicketTemplate
 * refuses a path that is not a direct child of Report/, loads it, and falls back to 过称单.rmf when
 * it does not load. Messages go to the caller's callback or to a warning box.
 */
#include "shell/TicketTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

#include "platform/db/Quote.h"
#include "platform/report/Report.h"
#include "platform/shell/ProgramDir.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

using namespace mdPublic;

QString ReadTicketTemplatePath() {
  const QString sql = QStringLiteral("select Infor from InforCode where code=") + QuotedStr(QStringLiteral("0401"));
  try {
    // Eof after a successful open means there is no 0401 row; the empty path then leaves the
    // choice of fallback to the loader.
    if (!OpenQueryOn(DM->adqRead, sql) || DM->adqRead->Eof()) return QString();
    return ProgramPath(QStringLiteral("Report/")) + DM->adqRead->FieldByName(QStringLiteral("Infor")).AsString() +
           QStringLiteral(".rmf");
  } catch (const std::exception& e) {
    WriteErrorLog(&e, QStringLiteral("TicketTemplate=>InforCode 0401"), sql);
    return QString();
  }
}

bool LoadTicketTemplate(Report& report, const QString& configured, QWidget* parent, bool forDesign,
                        const std::function<void(const QString&)>& tell) {
  auto say = [&](const QString& text) {
    if (tell)
      tell(text);
    else
      MessageBox(text, QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, 0, parent);
  };
  const QString fallback = ProgramPath(QStringLiteral("Report/过称单.rmf"));
  QString path = configured;
  if (path.isEmpty() && forDesign) path = fallback;
  // An empty 0401 names no file: the fallback is used, as for a missing one.
  if (!path.isEmpty() && path != fallback && QFileInfo(path).completeBaseName().trimmed().isEmpty() &&
      path.startsWith(ProgramPath(QStringLiteral("Report/"))))
    path = forDesign ? fallback : QString();
  // The configured name (InforCode 0401) stays inside Report/.
  if (!path.isEmpty()) {
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(QLatin1String(".rmf"), Qt::CaseInsensitive)) name.chop(4);
    const QString reportDir = ProgramPath(QStringLiteral("Report/"));
    QString error;
    // Subfolders are refused too: Report/sub/a.rmf leaves sub/a.rmf after the folder, which holds
    // a slash.
    if (!path.startsWith(reportDir) || path.mid(reportDir.size()).contains(QLatin1Char('/')) ||
        ReportFilePath(name, QStringLiteral(".rmf"), &error).isEmpty()) {
      say(error.isEmpty() ? QStringLiteral("磅单模板“%1”无效：模板只能放在 Report 文件夹中。")
                                .arg(QDir::toNativeSeparators(path))
                          : error);
      return false;
    }
  }
  try {
    // A configured file that does not load drops through to the fallback rather than failing.
    if (!path.isEmpty() && report.LoadFromFile(path)) return true;
    if (report.LoadFromFile(fallback)) return true;
    say(QStringLiteral("找不到磅单模板：%1").arg(fallback));
  } catch (const ReportError& e) {
    say(e.Message());
  }
  return false;
}
