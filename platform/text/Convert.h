#pragma once
// Text to number and date conversions with the Delphi run-time rules the program was
// written against. Failures throw ConvertError (Delphi's EConvertError) with Delphi's
// message text, e.g. "'abc' is not a valid integer value".
#include <QDate>
#include <QDateTime>
#include <QString>
#include <stdexcept>

class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(const QString& message);
  QString Message() const;
};

// Optional leading blanks, optional sign, then decimal digits or hexadecimal digits
// after "$" or "0x". Anything else (trailing blanks included), an empty text or a value
// outside the range is an error. Hexadecimal takes the full 32 (64) bits as the two's
// complement pattern, so "$FFFFFFFF" is -1.
int StrToInt(const QString& s);
int StrToIntDef(const QString& s, int def);
bool TryStrToInt(const QString& s, int& out);
qint64 StrToInt64(const QString& s);
qint64 StrToInt64Def(const QString& s, qint64 def);
bool TryStrToInt64(const QString& s, qint64& out);
// The whole text read as a hexadecimal number without prefix: "1A" is 26.
int HexToIntStrict(const QString& s);

// Optional blanks around an optional sign, digits with '.' as the decimal separator and
// an optional exponent ("1.5E-3"). No thousands separators; overflow is an error.
double StrToFloat(const QString& s);
double StrToFloatDef(const QString& s, double def);
bool TryStrToFloat(const QString& s, double& out);
// A number that can be stored: TryStrToFloat, and still finite when written with the 15
// significant digits numbers go to the database with (1.7976931348623157e308 would become
// 1.79769313486232e308, beyond the largest double, and be stored as infinity).
bool TryStrToStorableFloat(const QString& s, double& out);

// Dates in the program's own short date format "yyyy-mm-dd" (1-2 digit month and day,
// a 1-2 digit year is placed in the 50-year window around today, so "26-1-5" is
// 2026-01-05), and date and time: the date, blanks, then "hh:mm[:ss[.zzz]]". A time alone
// gives that time on 1899-12-30, day zero of the stored date-time numbers.
QDate StrToDate(const QString& s);
bool TryStrToDate(const QString& s, QDate& out);
QDateTime StrToDateTime(const QString& s);
bool TryStrToDateTime(const QString& s, QDateTime& out);
