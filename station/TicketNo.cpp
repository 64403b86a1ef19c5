#include "station/TicketNo.h"

QString ReserveTicketNo(const QString&) { return QString(); }
void ReleaseTicketNo() {}
QString NextSysInfoCounter(const QString&) { return QString(); }
