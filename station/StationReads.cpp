/*
 * Supplies the date text the grid compares czrq with, taken from Now(). Allowed turns an exception
 * from the rights check into a logged refusal.
 */
#include "station/StationReads.h"

#include "platform/db/Quote.h"
#include "platform/shell/Clock.h"
#include "platform/text/Format.h"
#include "shell/Rights.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

namespace czyw {

QString Today() { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), Now()); }

// Today's records: the filter of the grid.
QString TodayWhere() { return QStringLiteral(" where  czrq=") + QuotedStr(Today()); }

bool Allowed(const QString& code) {
  try {
    return HasFunctionRight(code);
  } catch (const std::exception& e) {
    // The log line names the right's code, so the failing check can be traced to the function it
    // guarded.
    mdPublic::WriteErrorLog(&e, QStringLiteral("Tfwczyw=>HasFunctionRight ") + code, QString());
    return false;
  }
}

}  // namespace czyw
