#pragma once
// Ticket numbers of new weighing records: the number this station has reserved (kept per
// program folder until the record is stored) and the counters shared by every station.
#include <QString>

// The ticket number for a new record under the numbering scheme viewkey (InforCode 0415):
// the number reserved earlier while it is not given back, else a newly drawn one, which
// stays reserved. Empty when the reservation cannot be read or written.
QString ReserveTicketNo(const QString& viewkey);
// Gives the reserved number back once its record is stored.
void ReleaseTicketNo();
// Steps the counter viewkey of ZY_SYSINFO (1 after 1000) and returns the new value.
QString NextSysInfoCounter(const QString& viewkey);
