#pragma once
// The data of the weighing ticket, without the screen: the report query on the record of a
// ticket, the report's variables and formats over it, and whether a save prints one.
#include <QString>

class Report;
struct ListQuery;

namespace czyw {

// Opens the report query on the record of a ticket number under the captions of the list
// (what a ticket print and preview show); the list keeps the ticket's filter.
void OpenTicketReport(ListQuery* list, const QString& ticket);
// The report's value of a variable: "dwmc" (exactly) is the organisation name; false for
// any other.
bool TicketValue(const QString& name, QString* value);
// The loaded template over the report query, with the ticket's variables and formats, laid out.
void PrepareTicket(Report& report);
// 第二不打印: a first weighing (the record is not complete yet) is saved without a ticket.
bool PrintsTicket(bool complete);

}  // namespace czyw
