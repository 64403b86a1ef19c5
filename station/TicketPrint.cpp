/*
 * Builds and lays out the weighing ticket's report. OpenTicketReport points the list at DICT_CZJL,
 * filtered to one ticket number, and builds the report query DM->adqreport from it. PrepareTicket
 * then lays the loaded template out over that query with the organisation-name variable and the
 * station's formats, so the query must be opened first.
 */
#include "station/TicketPrint.h"

#include "platform/db/Quote.h"
#include "platform/report/Report.h"
#include "shell/ListQuery.h"
#include "shell/UnitDM.h"
#include "shell/dmpas.h"
#include "shell/mdPublic.h"
#include "station/TicketFormats.h"

namespace czyw {

using namespace mdPublic;

void OpenTicketReport(ListQuery* list, const QString& ticket) {
  list->table = QStringLiteral("DICT_CZJL");
  SetListOrder(list, QStringLiteral("  DESC"));
  // QuotedStr embeds the ticket as a quoted literal in the where clause.
  list->where = QStringLiteral(" where  bdh=") + QuotedStr(ticket);
  BuildCaptionSelectWhere(list, DM->adqreport);
}

bool TicketValue(const QString& name, QString* value) {
  if (name != QLatin1String("dwmc")) return false;
  *value = WeighOrgName;
  return true;
}

void PrepareTicket(Report& report) {
  report.SetValueCallback(&TicketValue);
  // Printed as the screen shows them: "35.50", not the stored number's "35.5".
  report.SetFieldFormats(StationTicketFormats());
  report.SetDataSet(DM->adqreport);
  report.PrepareReport();
}

// A complete record always prints; an incomplete one prints unless SkipSecondPrint is exactly "1".
bool PrintsTicket(bool complete) { return complete || SkipSecondPrint != QLatin1String("1"); }

}  // namespace czyw
