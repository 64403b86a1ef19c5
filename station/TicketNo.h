#pragma once
// Ticket numbers of new weighing records: the number this station has reserved (kept per
// program folder until the record is stored) and the counters shared by every station.
#include <QDate>
#include <QString>

#include "station/ErrorLogLine.h"

class Connection;

// The ticket number for a new record under the numbering scheme viewkey (InforCode 0415):
// the number reserved earlier while it is not given back, else a newly drawn one, which
// stays reserved. Empty when the reservation cannot be read or written, or no number can be
// drawn; failure then takes the message for the operator (what to mend: the program
// folder, a read-only database, a full disk, a locked file).
// Writes what went wrong to the error log.
QString ReserveTicketNo(const QString& viewkey, QString* failure = nullptr);
// The same, with the error-log lines handed back rather than written (also the line of a
// number drawn but not kept, which is still given).
struct TicketReservation {
  QString number, failure;
  ErrorLogLines log;
};
TicketReservation ReserveTicket(const QString& viewkey);
// The ticket number of a new record, wherever one is handed out (the lookup, the card, a
// save whose number was taken): reserved under the numbering scheme InforCode 0415, "1001"
// where the site has no scheme. A scheme that cannot be read gives no number and says why
// (failure, log), never a guessed one.
TicketReservation ReserveNewRecordTicket();
// Gives the reserved number back once its record is stored; a release that cannot be
// written hands back its error-log line.
ErrorLogLines ReleaseTicket();
// Steps the counter viewkey of ZY_SYSINFO (1 after 1000; "2" without the row, which is not
// created) and returns the new value, inside the write transaction the caller holds on
// connection, so that it counts only when the caller's work commits. A value that is no number is logged and left
// as it is (empty result); a database failure throws, for the caller's transaction to fail.
QString StepSysInfoCounterIn(Connection* connection, const QString& viewkey, ErrorLogLines* log);

// Drawing a number is one step of the shared counter, taken under a lock of the database
// (a row lock on PostgreSQL, the file's write lock on SQLite), so that two stations never
// draw the same number:
//  - the date scheme (any viewkey but "2"): the ZY_SYSINFO row of the viewkey holds the last
//    number drawn, "yyyymmdd" and a 6-digit serial of the day;
//  - the base-number scheme ("2"): InforCode 0416 holds the next number, and each draw
//    advances it by one.
// A missing counter row is created with the number drawn.

// The number after current under the date scheme on day today: the next serial of today,
// or today's first when current is of another day or not of that form. After serial
// 999999 comes 000000.
QString NextDateTicketNo(const QString& current, const QDate& today);
// The number after a base number (digits only, leading zeros kept to its width); false
// when value is no such number.
bool NextBaseTicketNo(const QString& value, QString* next);
