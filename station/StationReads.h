#pragma once
// Reads of the weighing station that need no screen: today's date and records and the
// operator's function rights.
#include <QString>

namespace czyw {

// Today's date "yyyy-mm-dd" and the grid's condition for today's records.
QString Today();
QString TodayWhere();
// A function right of the operator; a right that cannot be read is not granted.
bool Allowed(const QString& code);

}  // namespace czyw
