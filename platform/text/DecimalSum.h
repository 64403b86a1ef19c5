#pragma once
// An exact sum of numbers given as decimal text: what a report's totals add up. A sum of
// doubles gathers binary noise (100,000 weights of two decimals printed 3497321361.57999 for
// ...61.58); this one adds the decimal digits themselves, so the total is the sum of the
// numbers as they were shown, to the last digit.
//
//   DecimalSum sum;
//   for (...) sum.Add(query.CellText(row, field));
//   sum.Text();                    // "3497321361.58": the decimals of the numbers added
//   FormatFloat("0.0", sum.Value());  // rounded on the exact value
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/text/DecimalDigits.h"

class DecimalSum {
 public:
  // Adds a number written as TryStrToFloat reads it: blanks around an optional sign, digits
  // with '.' as the decimal separator, an optional exponent ("1.5E-3"). False, and nothing
  // added, for any other text and for a number with more than kMaxDigits digits before or
  // after the point (no value of a database column has them).
  bool Add(const QString& text);
  void Clear();

  // The most decimals of a number added, as written ("35.5": 1, "12.25": 2, "1E-3": 3).
  int Decimals() const { return scale_; }
  // The exact sum (zero when nothing was added).
  decimal_digits::Decimal Value() const;
  // The sum with Decimals() decimals: "47.50" for 35.25 + 12.25, "-0.5", "0".
  QString Text() const;
  // The sum as the nearest double.
  double ToDouble() const;

  static constexpr int kMaxDigits = 400;

 private:
  using Limbs = std::vector<uint32_t>;  // base 1e9, least significant first
  static void MultiplyByPowerOfTen(Limbs& value, int power);
  // The digits of the scaled whole number plus_ - minus_, without leading zeros ("" for 0).
  std::string ScaledDigits(bool* negative) const;

  // The positive and the negative numbers added apart (each only ever grows), as whole numbers
  // of 10^-scale_: one subtraction when the sum is read.
  Limbs plus_, minus_;
  int scale_ = 0;
};
