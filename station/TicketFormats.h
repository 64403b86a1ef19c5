#pragma once
// The number patterns of a printed weighing ticket, so that the ticket shows what the screen
// showed: the weights with the weight decimals (InforCode 0404, the screen's `Decimal`),
// the unit price and the amount with the decimals the save stores them with (0411, 0413).
// Keyed by the record's columns, for Report::SetFieldFormats.
#include <QHash>
#include <QString>

QHash<QString, QString> TicketFieldFormats(int weightDecimals, int priceDecimals, int amountDecimals);
// The same from the station's settings: the weight decimals by the station's one reading
// (what a take shows), price decimals and amount precision as the save reads them.
QHash<QString, QString> StationTicketFormats();
