#pragma once
// Number and date formatting with the Delphi run-time rules the program's texts were
// written against. Decimal rounding is always half away from zero on the decimal value
// as shown with 15 significant digits, so 2.675 at two decimals is "2.68" and 0.1 + 0.2
// is "0.3" (glibc printf would round the binary value, and halves to even).
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

#include "platform/text/DecimalDigits.h"

// Delphi's general form: up to 15 significant digits, no trailing zeros, '.' as decimal
// separator; scientific ("1E15", "1.5E-7") when more than 15 digits stand before the
// point or the value is below 1E-5.
QString FloatToStr(double v);

// v rounded to `decimals` decimals, halves away from zero.
double RoundHalfAway(double v, int decimals);

// Delphi's Format. Specifiers: "%" ["index:"] ["-"] [width] ["." precision] type, with
// "*" taking width or precision from the arguments. Types: d (precision = minimum
// digits), u, x (upper-case hex), s (precision = maximum characters), f (default 2
// decimals), n (as f with thousands separators), e (precision = significant digits,
// default 15, "1.5E+003"), g (general, default 15 significant digits), %%.
// d/u/x take whole numbers, f/n/e/g any number, s text. A missing argument or one of
// the wrong kind throws ConvertError, as Delphi raises EConvertError.
//   Format("%8.2f", {x});  Format("%s-%.4d", {prefix, n});
QString Format(const QString& fmt, const QVariantList& args);

// Delphi's FormatFloat patterns: '0' (digit), '#' (digit if any), '.', ',' (thousands
// separators), quoted literals and other characters copied, up to three sections
// "positive;negative;zero". An empty pattern gives FloatToStr. Scientific patterns and
// literals between digit placeholders are not supported (literals there are written
// after the digits).
QString FormatFloat(const QString& pattern, double v);
// The same on an exact decimal value (a report's total), rounded on its own digits rather than
// on 15 significant ones; an empty pattern writes every digit in fixed notation.
QString FormatFloat(const QString& pattern, const decimal_digits::Decimal& value);

// Delphi's FormatDateTime: yy/yyyy, m/mm (month; minutes right after an h/hh token),
// mmm/mmmm, d/dd, ddd/dddd (day names), ddddd (short date), h/hh, n/nn, s/ss, z/zzz,
// t/tt (short/long time), c (short date, then the long time unless it is midnight),
// '/' the date separator, ':' the time separator, '...' and "..." literal text; other
// characters are copied.
QString FormatDateTime(const QString& fmt, const QDateTime& dt);
QString FormatDateTime(const QString& fmt, const QDate& d);

// The program's own formats (it never changes the operating system's locale): short
// date "yyyy-mm-dd", long time "hh:nn:ss", date separator '-'.
QString ShortDateFormat();
QString LongTimeFormat();
QString DateToStr(const QDate& d);  // "2024-03-05"
QString TimeToStr(const QTime& t);  // "08:05:09"
// "2024-03-05 08:05:09"; as in Delphi the time is left out when it is exactly midnight.
QString DateTimeToStr(const QDateTime& dt);

// Blanks and control characters off both ends, and nothing else (Delphi's Trim):
// a full-width blank (U+3000) stays, as it is a character of a name or a password.
QString Trim(const QString& s);
