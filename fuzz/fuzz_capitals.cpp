// Weights in Chinese capitals: the text states the weight rounded to two decimals (read
// digit by digit with the units, whatever zeros the folding left or removed); a negative
// weight reads as its magnitude.
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "platform/text/Format.h"
#include "shell/ChineseCapitals.h"

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// Reads capital numerals as a sum: each digit times its unit (拾/十, 佰, 千; none for
// units), what stands before 万 or 亿 times that, 零 a digit of no value (with or without
// its unit), after 点 the tenths and the hundredths. Gives the value in hundredths, or -1
// when the text holds anything else, a unit without a digit or a third decimal.
qint64 ReadCents(const QString& text) {
  qint64 total = 0;  // groups finished by 亿
  qint64 tenk = 0;   // groups finished by 万
  qint64 group = 0;  // the group being read
  int pending = -1;  // a digit waiting for its unit
  bool in_decimals = false;
  int decimals = 0;
  qint64 cents = 0;
  for (const QChar c : text) {
    const int digit = int(kDigits.indexOf(c));
    if (in_decimals) {
      if (digit < 0 || ++decimals > 2) return -1;
      cents += digit * (decimals == 1 ? 10 : 1);
      continue;
    }
    if (digit >= 0) {
      if (pending > 0) return -1;  // two digits without a unit between
      pending = digit;
      continue;
    }
    int unit = 0;
    if (c == QChar(u'拾') || c == QChar(u'十')) unit = 10;
    else if (c == QChar(u'佰')) unit = 100;
    else if (c == QChar(u'千')) unit = 1000;
    if (unit > 0) {
      if (pending < 0) return -1;
      group += pending * unit;
      pending = -1;
    } else if (c == QChar(u'万')) {
      tenk += (group + qMax(pending, 0)) * 10000;
      group = 0;
      pending = -1;
    } else if (c == QChar(u'亿')) {
      total += (tenk + group + qMax(pending, 0)) * 100000000LL;
      tenk = 0;
      group = 0;
      pending = -1;
    } else if (c == QChar(u'点')) {
      in_decimals = true;
    } else {
      return -1;
    }
  }
  return (total + tenk + group + qMax(pending, 0)) * 100 + cents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  // A weight in hundredths below 10^12 (the routine's range), or any double.
  quint64 bits = 0;
  std::memcpy(&bits, data, 8);
  double weight = 0;
  if (size > 8 && (data[8] & 1)) {
    std::memcpy(&weight, data, 8);
    if (!std::isfinite(weight) || std::fabs(weight) >= 1e12) return 0;
  } else {
    weight = double(bits % 100000000000000ULL) / 100.0;
  }

  const QString text = WeightToChineseText(weight);
  const QString shown = QString::number(weight, 'f', 6) + QStringLiteral(" -> ") + text;
  FUZZ_CHECK(WeightToChineseText(-weight) == text, shown);
  // The weight as the station shows it with two decimals, in hundredths.
  const QString fixed = FormatFloat(QStringLiteral("0.00"), std::fabs(weight));
  const qint64 expected = QString(fixed).remove(QLatin1Char('.')).toLongLong();
  if (expected == 0) {
    FUZZ_CHECK(text.isEmpty(), shown);
    return 0;
  }
  FUZZ_CHECK(ReadCents(text) == expected, shown + QStringLiteral(" reads as %1").arg(ReadCents(text)));
  return 0;
}
