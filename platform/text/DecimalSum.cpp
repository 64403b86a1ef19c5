#include "platform/text/DecimalSum.h"

#include <algorithm>

namespace {

constexpr uint32_t kLimbBase = 1000000000;  // nine decimal digits a limb

// The number in the text as its digits times ten to *exponent; false when it is no number.
bool ParseDecimal(const QString& input, bool* negative, std::string* digits, int* exponent) {
  // trimmed() strips any white space, tabs and newlines included, not only blanks.
  const QString s = input.trimmed();
  int i = 0;
  const int n = s.size();
  *negative = false;
  if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) *negative = s[i++] == QLatin1Char('-');
  digits->clear();
  int seen = 0, fraction = 0;
  bool point = false;
  for (; i < n; ++i) {
    const QChar c = s[i];
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      ++seen;
      if (point) ++fraction;
      digits->push_back(char(c.unicode()));
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
    } else {
      break;
    }
    // A cheap early bound on the digit count; Add checks the exact limits.
    if (seen > 2 * DecimalSum::kMaxDigits) return false;
  }
  if (seen == 0) return false;
  int power = 0;
  if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
    ++i;
    bool minus = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) minus = s[i++] == QLatin1Char('-');
    const int start = i;
    for (; i < n && s[i] >= QLatin1Char('0') && s[i] <= QLatin1Char('9'); ++i) {
      power = power * 10 + (s[i].unicode() - '0');
      // Capped so a long exponent cannot overflow power.
      if (power > 10 * DecimalSum::kMaxDigits) return false;
    }
    if (i == start) return false;
    if (minus) power = -power;
  }
  if (i != n) return false;
  // Leading zeros carry nothing.
  const size_t first = digits->find_first_not_of('0');
  // All zeros leave digits empty, which Add takes as zero. "35.50" ends as digits "3550" with
  // exponent -2; "1.5E2" ends as "15" with exponent 1.
  digits->erase(0, first == std::string::npos ? digits->size() : first);
  *exponent = power - fraction;
  return true;
}

void AddDigits(std::vector<uint32_t>& into, const std::string& digits) {
  size_t limb = 0;
  uint32_t carry = 0;
  // Takes nine digits at a time from the right, one limb each, and goes on while a carry remains:
  // "1234567890" adds 234567890 to limb 0 and 1 to limb 1.
  for (size_t end = digits.size(); end > 0 || carry; ++limb) {
    uint32_t chunk = 0;
    if (end > 0) {
      const size_t begin = end >= 9 ? end - 9 : 0;
      for (size_t k = begin; k < end; ++k) chunk = chunk * 10 + uint32_t(digits[k] - '0');
      end = begin;
    }
    if (limb == into.size()) into.push_back(0);
    uint64_t v = uint64_t(into[limb]) + chunk + carry;
    carry = v >= kLimbBase ? 1 : 0;
    into[limb] = uint32_t(v - (carry ? kLimbBase : 0));
  }
}

void Trim(std::vector<uint32_t>& v) {
  while (!v.empty() && v.back() == 0) v.pop_back();
}

// Compares limb counts first, so neither side may carry high zero limbs; ScaledDigits trims both
// before calling.
bool Less(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i];
  return false;
}

// a - b for a >= b.
std::vector<uint32_t> Subtract(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int64_t v = int64_t(a[i]) - borrow - (i < b.size() ? int64_t(b[i]) : 0);
    borrow = v < 0 ? 1 : 0;
    a[i] = uint32_t(v + (borrow ? kLimbBase : 0));
  }
  Trim(a);
  return a;
}

}  // namespace

bool DecimalSum::Add(const QString& text) {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  if (!ParseDecimal(text, &negative, &digits, &exponent)) return false;
  // The decimals as written: "35.50" has two, "1.5E2" none.
  const int decimals = std::max(0, -exponent);
  // The second test bounds the digits before the point: "1.5E2" has 2 + 1 = 3.
  if (decimals > kMaxDigits || int(digits.size()) + exponent > kMaxDigits) return false;
  // Rescaling comes before the zero test, so adding "0.000" still gives the sum three decimals.
  if (decimals > scale_) {
    MultiplyByPowerOfTen(plus_, decimals - scale_);
    MultiplyByPowerOfTen(minus_, decimals - scale_);
    scale_ = decimals;
  }
  if (digits.empty()) return true;  // a zero
  // exponent + scale_ is never negative because scale_ is at least -exponent. With scale_ 2,
  // "1.5E2" becomes "15000", that is 150.00 in hundredths.
  digits.append(size_t(exponent + scale_), '0');  // in whole units of 10^-scale_
  AddDigits(negative ? minus_ : plus_, digits);
  return true;
}

void DecimalSum::Clear() {
  plus_.clear();
  minus_.clear();
  scale_ = 0;
}

void DecimalSum::MultiplyByPowerOfTen(Limbs& value, int power) {
  while (power > 0 && !value.empty()) {
    // Steps of at most nine digits keep factor at or below 10^9, so limb * factor + carry stays
    // below 2^64. An empty (zero) value is left as it is.
    const int step = std::min(power, 9);
    uint64_t factor = 1;
    for (int k = 0; k < step; ++k) factor *= 10;
    uint64_t carry = 0;
    for (uint32_t& limb : value) {
      const uint64_t v = uint64_t(limb) * factor + carry;
      limb = uint32_t(v % kLimbBase);
      carry = v / kLimbBase;
    }
    if (carry) value.push_back(uint32_t(carry));
    power -= step;
  }
}

std::string DecimalSum::ScaledDigits(bool* negative) const {
  Limbs plus = plus_, minus = minus_;
  Trim(plus);
  Trim(minus);
  *negative = Less(plus, minus);
  const Limbs difference = *negative ? Subtract(minus, plus) : Subtract(plus, minus);
  // A zero difference is reported as not negative, so Text never shows "-0".
  if (difference.empty()) {
    *negative = false;
    return std::string();
  }
  std::string out = std::to_string(difference.back());
  for (size_t i = difference.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(difference[i]);
    out.append(9 - limb.size(), '0');
    out += limb;
  }
  return out;
}

decimal_digits::Decimal DecimalSum::Value() const {
  decimal_digits::Decimal d;
  const std::string digits = ScaledDigits(&d.negative);
  d.digits = digits;
  // "4750" with scale_ 2 is 0.4750 x 10^2, which is stripped to digits "475" with exponent 2.
  d.exponent = int(digits.size()) - scale_;
  decimal_digits::StripTrailingZeros(d);
  return d;
}

QString DecimalSum::Text() const {
  bool negative = false;
  std::string digits = ScaledDigits(&negative);
  // Leading zeros ensure a digit before the point: "5" with scale_ 1 becomes "05" and then "0.5",
  // and an empty zero with scale_ 2 becomes "0.00".
  if (int(digits.size()) <= scale_) digits.insert(0, size_t(scale_ + 1) - digits.size(), '0');
  if (scale_ > 0) digits.insert(digits.size() - size_t(scale_), 1, '.');
  if (negative) digits.insert(0, 1, '-');
  return QString::fromLatin1(digits.c_str());
}

// Goes through the exact text, so the result is the double nearest the decimal sum.
double DecimalSum::ToDouble() const { return Text().toDouble(); }
