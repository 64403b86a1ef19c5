#pragma once
// Reads of the weighing station that need no screen: today's date and records, the settings
// rows and the operator's function rights.
#include <QString>

#include "station/ErrorLogLine.h"

namespace czyw {

// Today's date "yyyy-mm-dd" and the grid's condition for today's records.
QString Today();
QString TodayWhere();
// The Infor of a settings row; false (and the value untouched) without a row. A read that
// fails counts as a missing row, its error-log line handed back.
bool ReadInforRow(const QString& code, QString* value, ErrorLogLines* log, bool selectStar = false);
// A function right of the operator; a right that cannot be read is not granted.
bool Allowed(const QString& code);

}  // namespace czyw
