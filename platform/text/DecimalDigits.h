#pragma once
// A number as decimal digits, for rounding the way the system shows numbers:
// on the decimal value, halves away from zero (not on the binary value).
#include <string>

namespace decimal_digits {

// 0.d1d2d3... x 10^exponent; the digits carry no trailing zeros; zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

inline void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Keeps n significant digits, rounding half away from zero (nothing left when n < 0).
inline void RoundToDigits(Decimal& d, int n) {
  if (int(d.digits.size()) <= n) return;
  if (n < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[size_t(n)] >= '5';
  d.digits.resize(size_t(n));
  if (up) {
    int i = n - 1;
    while (i >= 0 && d.digits[size_t(i)] == '9') --i;
    if (i < 0) {
      d.digits = "1";
      d.exponent += 1;
    } else {
      d.digits[size_t(i)]++;
      d.digits.resize(size_t(i) + 1);
    }
  }
  StripTrailingZeros(d);
}

inline void RoundToDecimals(Decimal& d, int decimals) { RoundToDigits(d, d.exponent + decimals); }

}  // namespace decimal_digits
