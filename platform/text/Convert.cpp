/*
 * Converts text to integers, floating-point numbers, dates and times. Each public function is a
 * throwing, defaulting or Try wrapper over one private parser. ParseInteger and ParseFloat scan
 * the whole text themselves and refuse any character left over. Dates and times go through small
 * scanners that move a shared position index forward, so a caller can chain ScanDate, ScanBlanks
 * and ScanTime and then check that the index reached the end. A date without a year, or with a
 * two-digit year, depends on Today().
 */
#include "platform/text/Convert.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/shell/Clock.h"

ConvertError::ConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

// Decodes what() as UTF-8, the encoding toStdString produced in the constructor, so a non-ASCII
// text quoted in the message comes back intact.
QString ConvertError::Message() const { return QString::fromUtf8(what()); }

namespace {

[[noreturn]] void ThrowInvalid(const QString& s, const char* what) {
  throw ConvertError(QStringLiteral("'%1' is not a valid %2").arg(s, QLatin1String(what)));
}

int HexDigit(QChar c) {
  ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

bool IsAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Delphi's Val for integers of `bits` (32 or 64) bits.
bool ParseInteger(const QString& s, int bits, qint64& out) {
  // Digits build up as unsigned numbers up to the full width of `bits`, so hexadecimal can reach
  // every bit pattern. Decimal values are checked against positive_max only after the loop.
  const quint64 unsigned_max = bits == 64 ? std::numeric_limits<quint64>::max() : 0xFFFFFFFFull;
  const quint64 positive_max = unsigned_max >> 1;
  int i = 0;
  const int n = s.size();
  while (i < n && s.at(i) == QLatin1Char(' ')) ++i;
  bool negative = false;
  if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
    negative = s.at(i) == QLatin1Char('-');
    ++i;
  }
  bool hex = false;
  // A lone '$', 'x' or 'X' also marks hexadecimal, and it comes after the sign: "-$10" is -16.
  if (i < n && (s.at(i) == QLatin1Char('$') || s.at(i) == QLatin1Char('x') || s.at(i) == QLatin1Char('X'))) {
    hex = true;
    ++i;
  } else if (i + 1 < n && s.at(i) == QLatin1Char('0') &&
             (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
    hex = true;
    i += 2;
  }
  if (i >= n) return false;
  quint64 value = 0;
  for (; i < n; ++i) {
    const int d = hex ? HexDigit(s.at(i)) : (IsAsciiDigit(s.at(i)) ? s.at(i).unicode() - '0' : -1);
    if (d < 0) return false;
    const quint64 base = hex ? 16 : 10;
    // Refused before the multiplication, so value never wraps. For 32 bits, "4294967296" fails
    // here, while "4294967295" passes and is refused below as above positive_max.
    if (value > (unsigned_max - quint64(d)) / base) return false;
    value = value * base + quint64(d);
  }
  if (hex) {
    // Hexadecimal fills the bits: $FFFFFFFF is -1 for a 32-bit integer.
    if (negative) value = (~value + 1) & unsigned_max;
    if (bits == 64) {
      out = qint64(value);
    } else {
      out = qint64(qint32(quint32(value)));
    }
    return true;
  }
  if (negative) {
    if (value > positive_max + 1) return false;
    // The one magnitude a negative number may have beyond positive_max: "-2147483648" gives the
    // 32-bit minimum. It is set directly because for 64 bits the magnitude 2^63 does not fit in
    // qint64.
    if (value == positive_max + 1) {
      out = bits == 64 ? std::numeric_limits<qint64>::min() : qint64(std::numeric_limits<qint32>::min());
    } else {
      out = -qint64(value);
    }
    return true;
  }
  if (value > positive_max) return false;
  out = qint64(value);
  return true;
}

locale_t CLocale() {
  // Created once for the whole process. With it, strtod_l reads '.' as the decimal separator
  // whatever the user's locale.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// The grammar is checked here first because strtod_l alone would also take "inf", "nan" or
// hexadecimal floats. Digits may stand on either side of the point, so ".5" and "5." both pass,
// but at least one digit is needed.
bool ParseFloat(const QString& s, double& out) {
  int i = 0;
  const int n = s.size();
  while (i < n && s.at(i) == QLatin1Char(' ')) ++i;
  int start = i;
  if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) ++i;
  int digits = 0;
  while (i < n && IsAsciiDigit(s.at(i))) ++i, ++digits;
  if (i < n && s.at(i) == QLatin1Char('.')) {
    ++i;
    while (i < n && IsAsciiDigit(s.at(i))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
    ++i;
    if (i < n && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) ++i;
    int exp_digits = 0;
    while (i < n && IsAsciiDigit(s.at(i))) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  int end = i;
  while (i < n && s.at(i) == QLatin1Char(' ')) ++i;
  if (i != n) return false;
  const QByteArray text = s.mid(start, end - start).toLatin1();
  char* stop = nullptr;
  errno = 0;
  double v = strtod_l(text.constData(), &stop, CLocale());
  if (stop != text.constData() + text.size()) return false;
  // Only overflow is refused: "1e999" fails, while an underflowing "1e-999" keeps whatever
  // strtod_l returns.
  if (errno == ERANGE && std::isinf(v)) return false;
  out = v;
  return true;
}

// Delphi's ScanNumber: up to four digits; `len` gets the number of digits read.
bool ScanNumber(const QString& s, int& pos, int& value, int& len) {
  value = 0;
  len = 0;
  // Stops once the value reaches 1000, so at most four digits are read. "12345" gives 1234 with
  // len 4 and leaves pos on the '5', which then fails the caller's end-of-text check.
  while (pos < s.size() && IsAsciiDigit(s.at(pos)) && value < 1000) {
    value = value * 10 + (s.at(pos).unicode() - '0');
    ++pos;
    ++len;
  }
  return len > 0;
}

void ScanBlanks(const QString& s, int& pos) {
  while (pos < s.size() && s.at(pos) == QLatin1Char(' ')) ++pos;
}

bool ScanChar(const QString& s, int& pos, QChar c) {
  ScanBlanks(s, pos);
  if (pos < s.size() && s.at(pos) == c) {
    ++pos;
    return true;
  }
  return false;
}

const QChar kDateSeparator = QLatin1Char('-');

bool ScanDate(const QString& s, int& pos, QDate& out) {
  int n1, n2, n3, l1, l2, l3;
  ScanBlanks(s, pos);
  if (!ScanNumber(s, pos, n1, l1)) return false;
  if (!ScanChar(s, pos, kDateSeparator)) return false;
  ScanBlanks(s, pos);
  if (!ScanNumber(s, pos, n2, l2)) return false;
  int year, month, day, year_len;
  // With no second separator, pos returns to just after the second number, leaving any blanks for
  // the caller: "1-5 10:00" is 5 January of this year at ten o'clock.
  int save = pos;
  if (ScanChar(s, pos, kDateSeparator)) {
    ScanBlanks(s, pos);
    if (!ScanNumber(s, pos, n3, l3)) return false;
    year = n1;
    year_len = l1;
    month = n2;
    day = n3;
  } else {
    // Month and day only: the current year.
    pos = save;
    year = Today().year();
    year_len = 4;
    month = n1;
    day = n2;
  }
  // Only a year written with one or two digits is windowed, so "0026-1-5" stays year 26. In 2026,
  // century_base is 1976: "26" first gives 1926, which is below 1976, so it becomes 2026, while
  // "80" stays 1980.
  if (year <= 99 && year_len <= 2) {
    const int window = 50;
    const int century_base = Today().year() - window;
    year += century_base / 100 * 100;
    if (year < century_base) year += 100;
  }
  QDate d(year, month, day);
  if (!d.isValid() || year < 1) return false;
  out = d;
  return true;
}

bool ScanTime(const QString& s, int& pos, QTime& out) {
  int hour, minute, second = 0, msec = 0, len;
  ScanBlanks(s, pos);
  if (!ScanNumber(s, pos, hour, len)) return false;
  if (!ScanChar(s, pos, QLatin1Char(':'))) return false;
  ScanBlanks(s, pos);
  if (!ScanNumber(s, pos, minute, len)) return false;
  if (ScanChar(s, pos, QLatin1Char(':'))) {
    ScanBlanks(s, pos);
    if (!ScanNumber(s, pos, second, len)) return false;
    if (ScanChar(s, pos, QLatin1Char('.'))) {
      ScanBlanks(s, pos);
      // The digits after '.' count milliseconds as written: ".5" is 5 ms and ".500" is 500 ms.
      if (!ScanNumber(s, pos, msec, len)) return false;
    }
  }
  ScanBlanks(s, pos);
  if (hour > 23 || minute > 59 || second > 59 || msec > 999) return false;
  out = QTime(hour, minute, second, msec);
  return out.isValid();
}

}  // namespace

int StrToInt(const QString& s) {
  qint64 v = 0;
  if (!ParseInteger(s, 32, v)) ThrowInvalid(s, "integer value");
  return int(v);
}

int StrToIntDef(const QString& s, int def) {
  qint64 v = 0;
  return ParseInteger(s, 32, v) ? int(v) : def;
}

bool TryStrToInt(const QString& s, int& out) {
  qint64 v = 0;
  if (!ParseInteger(s, 32, v)) return false;
  out = int(v);
  return true;
}

qint64 StrToInt64(const QString& s) {
  qint64 v = 0;
  if (!ParseInteger(s, 64, v)) ThrowInvalid(s, "integer value");
  return v;
}

qint64 StrToInt64Def(const QString& s, qint64 def) {
  qint64 v = 0;
  return ParseInteger(s, 64, v) ? v : def;
}

bool TryStrToInt64(const QString& s, qint64& out) { return ParseInteger(s, 64, out); }

int HexToIntStrict(const QString& s) {
  // Every character must be a hexadecimal digit before '$' goes in front. Blanks, a sign or "0x",
  // which ParseInteger would take, are refused. "FFFFFFFF" is -1, as for StrToInt.
  if (s.isEmpty()) ThrowInvalid(s, "integer value");
  for (QChar c : s) {
    if (HexDigit(c) < 0) ThrowInvalid(s, "integer value");
  }
  qint64 v = 0;
  if (!ParseInteger(QLatin1Char('$') + s, 32, v)) ThrowInvalid(s, "integer value");
  return int(v);
}

double StrToFloat(const QString& s) {
  double v = 0;
  if (!ParseFloat(s, v)) ThrowInvalid(s, "floating point value");
  return v;
}

double StrToFloatDef(const QString& s, double def) {
  double v = 0;
  return ParseFloat(s, v) ? v : def;
}

bool TryStrToFloat(const QString& s, double& out) { return ParseFloat(s, out); }

bool TryStrToDate(const QString& s, QDate& out) {
  int pos = 0;
  QDate d;
  if (!ScanDate(s, pos, d)) return false;
  ScanBlanks(s, pos);
  if (pos != s.size()) return false;
  out = d;
  return true;
}

bool TryStrToStorableFloat(const QString& s, double& out) {
  double v = 0;
  if (!TryStrToFloat(s, v) || !std::isfinite(v)) return false;
  double stored = 0;
  // Only this check uses the 15-digit text; out gets the value as parsed.
  if (!TryStrToFloat(QString::number(v, 'g', 15), stored) || !std::isfinite(stored)) return false;
  out = v;
  return true;
}

QDate StrToDate(const QString& s) {
  QDate d;
  if (!TryStrToDate(s, d)) ThrowInvalid(s, "date");
  return d;
}

bool TryStrToDateTime(const QString& s, QDateTime& out) {
  int pos = 0;
  QDate d;
  QTime t(0, 0);
  if (ScanDate(s, pos, d)) {
    ScanBlanks(s, pos);
    if (pos == s.size() || (ScanTime(s, pos, t) && pos == s.size())) {
      out = QDateTime(d, t);
      return true;
    }
  }
  // Starts again from the beginning, reading a time without a date. A date reading fails at once
  // on "10:30" because ':' is not the date separator.
  pos = 0;
  if (ScanTime(s, pos, t) && pos == s.size()) {
    out = QDateTime(QDate(1899, 12, 30), t);
    return true;
  }
  return false;
}

QDateTime StrToDateTime(const QString& s) {
  QDateTime dt;
  if (!TryStrToDateTime(s, dt)) ThrowInvalid(s, "date and time");
  return dt;
}
