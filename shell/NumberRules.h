#pragma once
// What a number an office types or imports must be, by its kind, in one place: the record
// browsers' edits, the dictionaries, the packing settings, the stored-tare register (and the
// weighing screen's 存皮, which shares the register's check) and the data-file imports all
// check through these, so one text is taken or refused alike everywhere and on both engines.
//
// - A weight (and the other decimal figures of a weighing: deductions, percentages) and a
//   price are decimal numbers that are not negative and fit a numeric(18,4) column: at most
//   14 digits before the point and 4 after. A text with more decimals is refused, never
//   rounded, so both engines store what was checked.
// - A count is a whole number that is not negative, at most 9 digits (it fits an integer
//   column).
// Only the digits 0-9 and one point, blanks around them and a leading "+" ignored: no minus
// sign (so "-0" is refused too), no exponent ("1e3"), no thousands separator, no other kind of digit.
#include <QString>
#include <optional>

namespace NumberRules {

enum class Kind { Weight, Price, Count };

inline constexpr int kIntegerDigits = 14;
inline constexpr int kDecimals = 4;
inline constexpr int kCountDigits = 9;

struct Checked {
  bool ok = false;
  double value = 0;
  // The number as checked, ready for SQL and for showing: no blanks, no leading zeros, the
  // decimals as written ("012.50" gives "12.50", "5." gives "5").
  QString text;
  // Why it was refused, naming the field: "皮重必须是不小于 0 的数，最多 14 位整数、4 位小数".
  QString message;
};

// The trimmed text checked by the rule of its kind; an empty text is refused (the caller
// decides beforehand what an empty entry means).
Checked Check(Kind kind, const QString& text, const QString& what);
inline Checked Weight(const QString& text, const QString& what) { return Check(Kind::Weight, text, what); }

// The rule as said after a field's name ("必须是不小于 0 的数，最多 14 位整数、4 位小数").
QString RuleText(Kind kind);
// The message for a refused entry of the field.
QString Message(Kind kind, const QString& what);
// An edit of a weighing whose tare would exceed its gross.
QString NegativeNetText();

// The kind of a number column of the weighing records (DICT_CZJL) by its code; none for a
// column that is no number.
std::optional<Kind> RecordColumnKind(const QString& code);

}  // namespace NumberRules
