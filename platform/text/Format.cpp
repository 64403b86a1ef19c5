/*
 * Formats doubles, exact decimals, argument lists and dates as text by Delphi run-time rules. A
 * double first goes through ShortestDecimal and Displayed into a Decimal, whose value is 0.digits
 * × 10^exponent with a separate sign. Rounding and layout then work on that digit string, and
 * DigitAt supplies '0' for any position outside it. Format scans its pattern once with a single
 * argument cursor, which star widths, star precisions and values all advance in that order.
 * FormatFloat splits a pattern into sections and parses each into a FloatPattern, while
 * AppendDateTime walks date tokens and recurses into named formats up to a fixed depth.
 */
#include "platform/text/Format.h"

#include <QMetaType>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/text/Convert.h"
#include "platform/text/DecimalDigits.h"

namespace {

using namespace decimal_digits;

// The shortest decimal that reads back as v: the number as the user sees it.
Decimal ShortestDecimal(double v) {
  // An empty digit string is what later code reads as zero; the sign is still taken from signbit,
  // so -0.0 is marked negative.
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  char buf[64];
  // Scientific form without a precision gives the fewest digits that read back as the same double,
  // e.g. 1500.0 becomes "1.5e+03".
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string text(buf, res.ptr);  // "d.ddde+xx" or "de+xx"
  const size_t e = text.find('e');
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') d.digits.push_back(text[i]);
  }
  // The printed exponent is one less than the Decimal exponent: "1.5e+03" gives digits "15" and
  // exponent 4 (0.15 × 10^4), and "5e-02" gives digits "5" and exponent -1.
  d.exponent = std::atoi(text.c_str() + e + 1) + 1;
  StripTrailingZeros(d);
  return d;
}

// The value as shown with 15 significant digits, the base of every rounding.
Decimal Displayed(double v) {
  Decimal d = ShortestDecimal(v);
  // Rounding to 15 significant digits drops the binary noise of results like 0.1 + 0.2, whose
  // shortest form has 17 digits.
  RoundToDigits(d, 15);
  return d;
}

char DigitAt(const Decimal& d, int index) {
  // Indexes count from the first significant digit. A negative index (a zero just after the point)
  // or one past the stored digits reads as '0', so digits "15" with exponent 4 give "1500".
  return index >= 0 && index < int(d.digits.size()) ? d.digits[size_t(index)] : '0';
}

QString GroupThousands(const QString& integer) {
  QString out;
  const int n = integer.size();
  for (int i = 0; i < n; ++i) {
    // A comma goes before each digit whose count of remaining digits is a multiple of three, so
    // "1234567" becomes "1,234,567". The input must hold digits only, because callers add the sign
    // afterwards.
    if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
    out += integer.at(i);
  }
  return out;
}

QString IntegerDigits(const Decimal& d) {
  QString s;
  // This is empty for values below 1 (exponent ≤ 0), and callers then write "0" themselves.
  for (int i = 0; i < d.exponent; ++i) s += QLatin1Char(DigitAt(d, i));
  return s;
}

QString FractionDigits(const Decimal& d, int decimals) {
  QString s;
  // The fraction starts at index exponent. For 0.05 (digits "5", exponent -1), two decimals read
  // indexes -1 and 0 and give "05".
  for (int k = 0; k < decimals; ++k) s += QLatin1Char(DigitAt(d, d.exponent + k));
  return s;
}

QString SpecialValue(double v) {
  if (std::isnan(v)) return QStringLiteral("NAN");
  return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Fixed notation with `decimals` decimals ("-1,234.50").
QString FixedText(double v, int decimals, bool thousands) {
  if (!std::isfinite(v)) return SpecialValue(v);
  Decimal d = Displayed(v);
  RoundToDecimals(d, decimals);
  QString integer = IntegerDigits(d);
  if (integer.isEmpty()) integer = QStringLiteral("0");
  if (thousands) integer = GroupThousands(integer);
  QString s;
  // The minus sign is written only if nonzero digits survive rounding, so -0.001 at two decimals
  // prints "0.00", not "-0.00".
  if (d.negative && !d.digits.empty()) s += QLatin1Char('-');
  s += integer;
  if (decimals > 0) s += QLatin1Char('.') + FractionDigits(d, decimals);
  return s;
}

// Delphi's exponent form: `precision` significant digits, "E", sign, at least
// `exp_digits` exponent digits ("1.50E+003").
QString ExponentText(double v, int precision, int exp_digits, bool plus_sign) {
  if (!std::isfinite(v)) return SpecialValue(v);
  Decimal d = Displayed(v);
  // A precision above 15 reads past the displayed digits, so the extra places come from DigitAt as
  // zeros.
  RoundToDigits(d, precision);
  QString s;
  if (d.negative && !d.digits.empty()) s += QLatin1Char('-');
  s += QLatin1Char(DigitAt(d, 0));
  if (precision > 1) {
    s += QLatin1Char('.');
    for (int i = 1; i < precision; ++i) s += QLatin1Char(DigitAt(d, i));
  }
  // For 1500, exponent 4 gives E+003; precision 3 then prints "1.50E+003". Zero prints exponent 0.
  const int exp = d.digits.empty() ? 0 : d.exponent - 1;
  s += QLatin1Char('E');
  if (exp < 0) {
    s += QLatin1Char('-');
  } else if (plus_sign) {
    s += QLatin1Char('+');
  }
  // rightJustified pads but never truncates, so an exponent wider than exp_digits is kept whole.
  s += QString::number(std::abs(exp)).rightJustified(exp_digits, QLatin1Char('0'));
  return s;
}

// Delphi's general form with `precision` significant digits.
QString GeneralText(double v, int precision) {
  if (!std::isfinite(v)) return SpecialValue(v);
  Decimal d = Displayed(v);
  RoundToDigits(d, precision);
  if (d.digits.empty()) return QStringLiteral("0");
  QString s;
  if (d.negative) s += QLatin1Char('-');
  const int n = int(d.digits.size());
  // Scientific form is chosen when more integer digits exist than the precision, or when the
  // exponent falls below -3. So 0.0001 (exponent -3) prints "0.0001", while 0.00001 (exponent -4)
  // prints "1E-5".
  if (d.exponent > precision || d.exponent < -3) {
    s += QLatin1Char(d.digits[0]);
    if (n > 1) s += QLatin1Char('.') + QString::fromLatin1(d.digits.c_str() + 1);
    s += QLatin1Char('E') + QString::number(d.exponent - 1);
    return s;
  }
  if (d.exponent <= 0) {
    // Writes -exponent zeros after the point and then the digits, so 0.05 prints "0.05".
    s +=
        QStringLiteral("0.") + QString(-d.exponent, QLatin1Char('0')) + QString::fromLatin1(d.digits.c_str());
    return s;
  }
  s += IntegerDigits(d);
  // For 12.5, digits "125" with exponent 2 give "12" followed by ".5".
  if (n > d.exponent) s += QLatin1Char('.') + QString::fromLatin1(d.digits.c_str() + d.exponent);
  return s;
}

// ---- Format --------------------------------------------------------------

[[noreturn]] void ThrowInvalidFormat(const QString& specifier) {
  throw ConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(specifier));
}

[[noreturn]] void ThrowMissingArgument(const QString& specifier) {
  throw ConvertError(QStringLiteral("No argument for format '%1'").arg(specifier));
}

// Whole-number argument; `bits` is 64 for 64-bit types, else 32.
bool IntegerArgument(const QVariant& v, qint64& out, int& bits) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
      out = v.toLongLong();
      bits = v.metaType().id() == QMetaType::Long && sizeof(long) == 8 ? 64 : 32;
      return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
      // Unsigned 32-bit values fit in qint64 and stay non-negative; only a 64-bit ULong can wrap.
      out = qint64(v.toULongLong());
      bits = v.metaType().id() == QMetaType::ULong && sizeof(long) == 8 ? 64 : 32;
      return true;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      out = v.toLongLong();
      bits = 64;
      return true;
    default:
      return false;
  }
}

bool FloatArgument(const QVariant& v, double& out) {
  switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
      out = v.toDouble();
      return true;
    default: {
      qint64 i = 0;
      int bits = 0;
      if (!IntegerArgument(v, i, bits)) return false;
      // A ULongLong is read again as unsigned, so values above 2^63 do not become negative.
      out = v.metaType().id() == QMetaType::ULongLong ? double(v.toULongLong()) : double(i);
      return true;
    }
  }
}

bool TextArgument(const QVariant& v, QString& out) {
  switch (v.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::Char16:
      out = v.toString();
      return true;
    case QMetaType::QByteArray:
      out = QString::fromUtf8(v.toByteArray());
      return true;
    default:
      return false;
  }
}

QString Pad(const QString& s, int width, bool left_justify) {
  // A width never shortens the text; it only adds blanks.
  if (s.size() >= width) return s;
  return left_justify ? s.leftJustified(width) : s.rightJustified(width);
}

QString UnsignedText(quint64 value, int base) { return QString::number(value, base).toUpper(); }

}  // namespace

// FloatToStr is GeneralText at 15 significant digits.
QString FloatToStr(double v) { return GeneralText(v, 15); }

double RoundHalfAway(double v, int decimals) {
  if (!std::isfinite(v)) return v;
  Decimal d = Displayed(v);
  RoundToDecimals(d, decimals);
  // A value that rounds to zero returns plain 0.0, so any negative sign is dropped.
  if (d.digits.empty()) return 0.0;
  // The rounded Decimal is rebuilt as text and parsed. 2.675 at two decimals has digits "268" and
  // exponent 1, which gives "0.268e1", parsed as 2.68.
  const std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent);
  double out = 0;
  // Only the largest doubles fail here, their 15 digits rounding past the range; they have
  // no decimals to round, so they stay as they are.
  if (std::from_chars(text.data(), text.data() + text.size(), out).ec != std::errc()) return v;
  return out;
}

QString Format(const QString& fmt, const QVariantList& args) {
  QString out;
  // A single cursor serves every specifier. An "index:" prefix moves it, and later specifiers
  // continue from there: in "%1:s %s" the second %s takes argument 2.
  int arg_index = 0;
  const int n = fmt.size();
  int i = 0;
  while (i < n) {
    const QChar c = fmt.at(i);
    if (c != QLatin1Char('%')) {
      out += c;
      ++i;
      continue;
    }
    const int spec_start = i;
    ++i;
    // "%%" gives a literal percent sign and uses no argument.
    if (i < n && fmt.at(i) == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++i;
      continue;
    }
    // The text from '%' through the current character, used only in error messages.
    auto spec_text = [&]() { return fmt.mid(spec_start, qMin(i + 1, n) - spec_start); };
    auto next_argument = [&]() -> const QVariant& {
      if (arg_index >= args.size()) ThrowMissingArgument(spec_text());
      return args.at(arg_index++);
    };
    // A number, or "*" for the next argument; -1 when neither is there.
    auto read_number = [&]() -> int {
      if (i < n && fmt.at(i) == QLatin1Char('*')) {
        ++i;
        const QVariant& a = next_argument();
        qint64 v = 0;
        int bits = 0;
        if (!IntegerArgument(a, v, bits)) ThrowInvalidFormat(spec_text());
        // Capped as a written number is, so that no argument asks for gigabytes of blanks.
        return int(qBound(-(qint64(1) << 20), v, qint64(1) << 20));
      }
      if (i >= n || fmt.at(i).unicode() < '0' || fmt.at(i).unicode() > '9') return -1;
      int v = 0;
      while (i < n && fmt.at(i).unicode() >= '0' && fmt.at(i).unicode() <= '9') {
        v = qMin(v * 10 + (fmt.at(i).unicode() - '0'), 1 << 20);
        ++i;
      }
      return v;
    };

    // ["index:"]
    {
      // Digits not followed by ':' were a width, so the scan goes back to them.
      const int save = i;
      int index = -1;
      if (i < n && fmt.at(i).unicode() >= '0' && fmt.at(i).unicode() <= '9') {
        index = 0;
        while (i < n && fmt.at(i).unicode() >= '0' && fmt.at(i).unicode() <= '9') {
          index = qMin(index * 10 + (fmt.at(i).unicode() - '0'), 1 << 20);
          ++i;
        }
      }
      if (index >= 0 && i < n && fmt.at(i) == QLatin1Char(':')) {
        arg_index = index;
        ++i;
      } else {
        i = save;
      }
    }
    bool left_justify = false;
    if (i < n && fmt.at(i) == QLatin1Char('-')) {
      left_justify = true;
      ++i;
    }
    int width = read_number();
    // A negative star width becomes 0; it does not turn on left justification, which only a
    // written '-' does.
    if (width < 0) width = 0;
    int precision = -1;
    if (i < n && fmt.at(i) == QLatin1Char('.')) {
      ++i;
      precision = read_number();
      if (precision < 0) precision = 0;
    }
    // A '%' at the end of the pattern, with no type, throws.
    if (i >= n) ThrowInvalidFormat(fmt.mid(spec_start));
    // Type letters are case-insensitive.
    const QChar type = fmt.at(i).toLower();
    // The value argument comes after any star width and star precision, in that order.
    const QVariant& arg = next_argument();
    QString text;
    switch (type.unicode()) {
      case 'd':
      case 'u':
      case 'x': {
        qint64 v = 0;
        int bits = 32;
        if (!IntegerArgument(arg, v, bits)) ThrowInvalidFormat(spec_text());
        bool negative = false;
        quint64 magnitude = 0;
        if (type == QLatin1Char('d')) {
          // A ULongLong above 2^63 is printed unsigned by %d rather than as a negative number.
          negative = v < 0 && arg.metaType().id() != QMetaType::ULongLong;
          // Subtracting in unsigned arithmetic also gives the magnitude of the most negative
          // qint64.
          magnitude = negative ? quint64(0) - quint64(v) : quint64(v);
        } else {
          // u and x read 32-bit arguments as unsigned 32 bits, so an int -1 gives "4294967295" or
          // "FFFFFFFF".
          magnitude = bits == 64 ? quint64(v) : quint64(quint32(v));
        }
        QString digits = UnsignedText(magnitude, type == QLatin1Char('x') ? 16 : 10);
        // Zero padding goes inside the sign: %.4d of -7 gives "-0007".
        if (precision > digits.size()) digits = digits.rightJustified(precision, QLatin1Char('0'));
        text = negative ? QLatin1Char('-') + digits : digits;
        break;
      }
      case 's': {
        if (!TextArgument(arg, text)) ThrowInvalidFormat(spec_text());
        if (precision >= 0 && precision < text.size()) text.truncate(precision);
        break;
      }
      case 'f':
      case 'n':
      case 'e':
      case 'g': {
        double v = 0;
        if (!FloatArgument(arg, v)) ThrowInvalidFormat(spec_text());
        if (type == QLatin1Char('f') || type == QLatin1Char('n')) {
          // f and n default to 2 decimals and are capped at 18; e and g clamp precision to at
          // least 1.
          text = FixedText(v, precision < 0 ? 2 : qMin(precision, 18), type == QLatin1Char('n'));
        } else if (type == QLatin1Char('e')) {
          text = ExponentText(v, precision < 0 ? 15 : qBound(1, precision, 18), 3, true);
        } else {
          text = GeneralText(v, precision < 0 ? 15 : qBound(1, precision, 15));
        }
        break;
      }
      default:
        ThrowInvalidFormat(spec_text());
    }
    out += Pad(text, width, left_justify);
    // Skips the type character.
    ++i;
  }
  return out;
}

// ---- FormatFloat ---------------------------------------------------------

namespace {

// One section of a FormatFloat pattern, split into the literal text before the digits,
// after them, and the digit layout.
struct FloatPattern {
  // Literal text met before any placeholder, point or comma.
  QString prefix;
  // Literal text met after the digit layout starts, wherever it appears.
  QString suffix;
  bool has_digits = false;
  bool thousands = false;
  int min_integer = 0;   // '0' placeholders before the point
  int min_decimals = 0;  // up to the last '0' after the point
  int max_decimals = 0;  // all placeholders after the point
};

QStringList SplitSections(const QString& pattern) {
  QStringList sections;
  QString current;
  QChar quote;
  for (QChar c : pattern) {
    if (!quote.isNull()) {
      // Inside quotes a ';' is not a section break; the quotes stay in the section for
      // ParsePattern.
      if (c == quote) quote = QChar();
      current += c;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
      current += c;
    } else if (c == QLatin1Char(';')) {
      sections << current;
      current.clear();
    } else {
      current += c;
    }
  }
  // The last section is always appended, so the list is never empty, even for an empty pattern.
  sections << current;
  return sections;
}

FloatPattern ParsePattern(const QString& section) {
  FloatPattern p;
  bool after_point = false;
  int decimals_seen = 0;
  const int n = section.size();
  for (int i = 0; i < n; ++i) {
    const QChar c = section.at(i);
    QString literal;
    // A quoted run is copied without its quotes. An unterminated quote runs to the end of the
    // section.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = i + 1;
      while (j < n && section.at(j) != c) literal += section.at(j++);
      i = j;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      p.has_digits = true;
      if (after_point) {
        ++decimals_seen;
        p.max_decimals = decimals_seen;
        // With "0.0#", min_decimals is 1 and max_decimals is 2.
        if (c == QLatin1Char('0')) p.min_decimals = decimals_seen;
      } else if (c == QLatin1Char('0')) {
        ++p.min_integer;
      }
      continue;
    } else if (c == QLatin1Char('.') && !after_point) {
      p.has_digits = true;
      after_point = true;
      continue;
    } else if (c == QLatin1Char(',') && !after_point) {
      p.has_digits = true;
      p.thousands = true;
      continue;
    } else {
      literal = c;
    }
    (p.has_digits ? p.suffix : p.prefix) += literal;
  }
  return p;
}

QString ApplyPattern(const FloatPattern& p, const Decimal& d, bool sign) {
  QString s = sign ? QStringLiteral("-") : QString();
  s += p.prefix;
  if (p.has_digits) {
    QString integer = IntegerDigits(d);
    // Integer zeros pad to min_integer. A pattern of only '#' leaves the integer empty, so "#.##"
    // prints 0.5 as ".5".
    if (integer.size() < p.min_integer) integer = integer.rightJustified(p.min_integer, QLatin1Char('0'));
    if (p.thousands) integer = GroupThousands(integer);
    QString fraction = FractionDigits(d, p.max_decimals);
    while (fraction.size() > p.min_decimals && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    s += integer;
    if (!fraction.isEmpty()) s += QLatin1Char('.') + fraction;
  }
  s += p.suffix;
  return s;
}

}  // namespace

QString FormatFloat(const QString& pattern, double v) {
  if (pattern.isEmpty()) return FloatToStr(v);
  if (!std::isfinite(v)) return SpecialValue(v);
  // Patterns on a double round from its 15-digit displayed value.
  return FormatFloat(pattern, Displayed(v));
}

QString FormatFloat(const QString& pattern, const Decimal& value) {
  const QStringList sections = SplitSections(pattern);
  const FloatPattern first = ParsePattern(sections.at(0));
  // Only a direct call with a Decimal reaches this branch, since the double overload handles an
  // empty pattern first.
  if (pattern.isEmpty()) {
    // Every digit of the value, in fixed notation.
    QString integer = IntegerDigits(value);
    if (integer.isEmpty()) integer = QStringLiteral("0");
    // The decimals are the digits past the integer part: digits "12345" with exponent 2 give 3
    // decimals, "12.345".
    const int decimals = std::max(0, int(value.digits.size()) - value.exponent);
    QString s = value.negative && !value.digits.empty() ? QStringLiteral("-") : QString();
    s += integer;
    if (decimals > 0) s += QLatin1Char('.') + FractionDigits(value, decimals);
    return s;
  }
  Decimal d = value;
  // Rounding by the first section decides zero: -0.004 with "0.00;(0.00);zero" rounds to no digits
  // and uses the third section.
  RoundToDecimals(d, first.max_decimals);
  if (d.digits.empty()) {
    if (sections.size() >= 3 && !sections.at(2).isEmpty()) {
      return ApplyPattern(ParsePattern(sections.at(2)), d, false);
    }
    // Zero is laid out without a sign, so it never shows "-0".
    return ApplyPattern(first, d, false);
  }
  if (d.negative && sections.size() >= 2 && !sections.at(1).isEmpty()) {
    // The negative section carries its own signs; it rounds by its own decimals.
    const FloatPattern negative = ParsePattern(sections.at(1));
    // The negative section rounds the original value by its own decimals and adds no '-' of its
    // own.
    Decimal dn = value;
    RoundToDecimals(dn, negative.max_decimals);
    return ApplyPattern(negative, dn, false);
  }
  return ApplyPattern(first, d, d.negative);
}

// ---- Dates ---------------------------------------------------------------

namespace {

const QChar kDateSeparator = QLatin1Char('-');
const QChar kTimeSeparator = QLatin1Char(':');

QString MonthName(int month) {
  static const char16_t* const names[] = {u"一月", u"二月", u"三月", u"四月", u"五月",   u"六月",
                                          u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
  // month must be 1 to 12; there is no range check.
  return QString::fromUtf16(names[month - 1]);
}

QString DayName(int day_of_week) {  // Qt: 1 = Monday .. 7 = Sunday
  static const char16_t* const names[] = {u"星期一", u"星期二", u"星期三", u"星期四",
                                          u"星期五", u"星期六", u"星期日"};
  return QString::fromUtf16(names[day_of_week - 1]);
}

QString Number(int v, int digits) { return QString::number(v).rightJustified(digits, QLatin1Char('0')); }

void AppendDateTime(QString& out, const QString& fmt, const QDate& date, const QTime& time, int depth) {
  // Named formats (ddddd, dddddd, t, tt, c) recurse. The depth cap makes nesting past two levels
  // write nothing.
  if (depth > 2) return;
  const int n = fmt.size();
  ushort last_token = 0;
  int i = 0;
  while (i < n) {
    const QChar starter = fmt.at(i);
    // Only ASCII characters can be tokens; anything else falls through and is copied.
    ushort token = starter.unicode() < 0x80 ? ushort(QChar::toUpper(starter.unicode())) : 0;
    // "m" right after an hour token means minutes.
    if (token >= 'A' && token <= 'Z') {
      // last_token changes only on letters, so in "h:m" the ':' leaves H in place and m means
      // minutes.
      if (token == 'M' && last_token == 'H') token = 'N';
      last_token = token;
    }
    int count = 1;
    auto take_count = [&]() {
      while (i + count < n && fmt.at(i + count).toUpper() == starter.toUpper()) ++count;
    };
    switch (token) {
      case 'Y':
        take_count();
        // Up to two y's give a two-digit year; three or more give four digits.
        out += count <= 2 ? Number(date.year() % 100, 2) : Number(date.year(), 4);
        break;
      case 'M':
        take_count();
        if (count == 1)
          out += QString::number(date.month());
        else if (count == 2)
          out += Number(date.month(), 2);
        else
          out += MonthName(date.month());
        break;
      case 'D':
        take_count();
        if (count == 1)
          out += QString::number(date.day());
        else if (count == 2)
          out += Number(date.day(), 2);
        else if (count <= 4)
          out += DayName(date.dayOfWeek());
        else
          AppendDateTime(out, count == 5 ? ShortDateFormat() : QStringLiteral("yyyy'年'm'月'd'日'"), date,
                         time, depth + 1);
        break;
      case 'H':
        take_count();
        out += count == 1 ? QString::number(time.hour()) : Number(time.hour(), 2);
        break;
      case 'N':
        take_count();
        out += count == 1 ? QString::number(time.minute()) : Number(time.minute(), 2);
        break;
      case 'S':
        take_count();
        out += count == 1 ? QString::number(time.second()) : Number(time.second(), 2);
        break;
      case 'Z':
        take_count();
        // z and zz write milliseconds unpadded; zzz and longer pad them to three digits.
        out += count <= 2 ? QString::number(time.msec()) : Number(time.msec(), 3);
        break;
      case 'T':
        take_count();
        AppendDateTime(out, count == 1 ? QStringLiteral("hh:nn") : LongTimeFormat(), date, time, depth + 1);
        break;
      case 'C':
        // c takes no run, so "cc" writes the date and time twice.
        AppendDateTime(out, ShortDateFormat(), date, time, depth + 1);
        if (time != QTime(0, 0)) {
          out += QLatin1Char(' ');
          AppendDateTime(out, LongTimeFormat(), date, time, depth + 1);
        }
        break;
      case '/':
        out += kDateSeparator;
        break;
      case ':':
        out += kTimeSeparator;
        break;
      case '\'':
      case '"': {
        int j = i + 1;
        while (j < n && fmt.at(j) != starter) out += fmt.at(j++);
        // count covers the opening quote, the text and the closing quote if there is one.
        count = j - i + (j < n ? 1 : 0);
        break;
      }
      default:
        out += starter;
        break;
    }
    i += count;
  }
}

}  // namespace

QString FormatDateTime(const QString& fmt, const QDateTime& dt) {
  // An empty date and time is day zero, 1899-12-30 00:00:00.
  const QDate date = dt.isValid() ? dt.date() : QDate(1899, 12, 30);
  const QTime time = dt.isValid() ? dt.time() : QTime(0, 0);
  QString out;
  // An empty format means "c".
  AppendDateTime(out, fmt.isEmpty() ? QStringLiteral("c") : fmt, date, time, 0);
  return out;
}

QString FormatDateTime(const QString& fmt, const QDate& d) {
  return FormatDateTime(fmt, QDateTime(d.isValid() ? d : QDate(1899, 12, 30), QTime(0, 0)));
}

QString ShortDateFormat() { return QStringLiteral("yyyy-mm-dd"); }
QString LongTimeFormat() { return QStringLiteral("hh:nn:ss"); }

QString DateToStr(const QDate& d) { return FormatDateTime(ShortDateFormat(), d); }

QString TimeToStr(const QTime& t) {
  return FormatDateTime(LongTimeFormat(), QDateTime(QDate(1899, 12, 30), t.isValid() ? t : QTime(0, 0)));
}

QString DateTimeToStr(const QDateTime& dt) { return FormatDateTime(QStringLiteral("c"), dt); }

QString Trim(const QString& s) {
  qsizetype begin = 0;
  qsizetype end = s.size();
  while (begin < end && s.at(begin).unicode() <= 0x20) ++begin;
  while (end > begin && s.at(end - 1).unicode() <= 0x20) --end;
  return s.mid(begin, end - begin);
}
