#pragma once
// What a number an office types or imports must be, by its kind, in one place: the weighing
// screen's save, the record browsers' edits, the dictionaries, the packing settings, the
// stored-tare register (and the weighing screen's 存皮, which shares the register's check) and
// the data-file imports all check through these, so one text is taken or refused alike
// everywhere and on both engines.
//
// - A weight (and the other decimal figures of a weighing: deductions, percentages) and a
//   price are decimal numbers that are not negative, with at most 14 digits before the point
//   (numeric(18,4)) and at most 15 significant digits: what a double holds exactly, so SQLite
//   stores the same number as PostgreSQL. The decimals allowed are 4 (the columns'), for
//   the weights of a weighing record those of the weight decimals setting (InforCode 0404),
//   with which the station stores and prints them. A text with more decimals is refused,
//   never rounded, so what is stored is what was checked.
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
inline constexpr int kSignificantDigits = 15;
inline constexpr int kCountDigits = 9;

struct Checked {
  bool ok = false;
  double value = 0;
  // The number as checked, ready for SQL and for showing: no blanks, no leading zeros, the
  // decimals as written ("012.50" gives "12.50", "5." gives "5").
  QString text;
  // Why it was refused, naming the field: "皮重必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字".
  QString message;
};

// The trimmed text checked by the rule of its kind, weights and prices with at most
// `decimals` decimals (the columns' 4 unless the caller knows better: a weighing's weights take
// the weight decimals setting); an empty text is refused (the caller decides beforehand what
// an empty entry means).
Checked Check(Kind kind, const QString& text, const QString& what, int decimals = kDecimals);
inline Checked Weight(const QString& text, const QString& what, int decimals = kDecimals) {
  return Check(Kind::Weight, text, what, decimals);
}

// The rule as said after a field's name ("必须是不小于 0 的数，最多 14 位整数、4 位小数、15 位有效数字").
QString RuleText(Kind kind, int decimals = kDecimals);
// The message for a refused entry of the field.
QString Message(Kind kind, const QString& what, int decimals = kDecimals);
// An edit of a weighing whose tare would exceed its gross.
QString NegativeNetText();

// The kind of a number column of the weighing records (DICT_CZJL) by its code; none for a
// column that is no number.
std::optional<Kind> RecordColumnKind(const QString& code);
// A column of the weighing records that holds one of the weighing's weights (gross, tare, net,
// deductions, settlement weight, the stored tare): the station stores and prints it with the
// weight decimals, so a typed one has no more decimals than they.
bool IsRecordWeightColumn(const QString& code);

}  // namespace NumberRules
