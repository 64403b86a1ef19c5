// Delphi-style Format and FormatFloat: any format text with any arguments gives a text
// or a ConvertError, never anything else; the fixed forms of Format and FormatFloat
// agree; rounding first changes nothing that the display rounds anyway.
#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <QVariantList>
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"

using fuzz::Shown;

namespace {

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Widths and precisions are capped at a million characters (a unit test shows that);
// texts that long are right but slow, so the fuzzed formats keep them below 10,000.
bool SmallWidths(const QString& format) {
  int run = 0;
  for (const QChar c : format) {
    run = c.isDigit() ? run + 1 : 0;
    if (run > 4) return false;
  }
  return true;
}

QVariant Argument(FuzzedDataProvider& in, bool small) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
      return small ? in.ConsumeIntegralInRange(-9999, 9999) : in.ConsumeIntegral<int>();
    case 1:
      return QVariant::fromValue(small ? qint64(in.ConsumeIntegralInRange(-9999, 9999)) : in.ConsumeIntegral<qint64>());
    case 2:
      return QVariant::fromValue(small ? uint(in.ConsumeIntegralInRange(0, 9999)) : in.ConsumeIntegral<uint>());
    case 3:
      return in.ConsumeFloatingPoint<double>();
    case 4:
      return QVariant::fromValue(small ? quint64(in.ConsumeIntegralInRange(0, 9999)) : in.ConsumeIntegral<quint64>());
    default:
      return Utf8(in.ConsumeRandomLengthString(12));
  }
}

// Fixed notation with `decimals` decimals: Format's %f and %n and FormatFloat's
// "0.00" and "#,##0.00" are the same numbers.
void CheckFixed(double v, int decimals) {
  const QString zeros = decimals > 0 ? QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : QString();
  const QString f = Format(QStringLiteral("%.*f"), {decimals, v});
  FUZZ_CHECK(f == FormatFloat(QStringLiteral("0") + zeros, v),
             QStringLiteral("%1 at %2: %3 / %4").arg(v, 0, 'g', 17).arg(decimals).arg(f, FormatFloat(QStringLiteral("0") + zeros, v)));
  const QString n = Format(QStringLiteral("%.*n"), {decimals, v});
  FUZZ_CHECK(n == FormatFloat(QStringLiteral("#,##0") + zeros, v),
             QStringLiteral("%1 at %2: %3 / %4").arg(v, 0, 'g', 17).arg(decimals).arg(n, FormatFloat(QStringLiteral("#,##0") + zeros, v)));
  if (!std::isfinite(v)) return;
  // Rounding to the shown decimals first shows the same text.
  const double r = RoundHalfAway(v, decimals);
  FUZZ_CHECK(Format(QStringLiteral("%.*f"), {decimals, r}) == f,
             QStringLiteral("%1 rounded to %2 is %3: %4").arg(v, 0, 'g', 17).arg(decimals).arg(r, 0, 'g', 17).arg(f));
  // The fixed text reads back as the rounded number (below the largest doubles, which the
  // 15-digit rounding can carry past the range).
  if (std::fabs(v) >= 1e300) return;
  double back = 0;
  FUZZ_CHECK(TryStrToFloat(f, back), f);
  FUZZ_CHECK(Format(QStringLiteral("%.*f"), {decimals, back}) == f, f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const double v = in.ConsumeFloatingPoint<double>();
  CheckFixed(v, in.ConsumeIntegralInRange(0, 6));

  // Whole numbers: %d is the decimal text, %x the upper-case hexadecimal of the bits.
  const int i = in.ConsumeIntegral<int>();
  FUZZ_CHECK(Format(QStringLiteral("%d"), {i}) == QString::number(i), QString::number(i));
  FUZZ_CHECK(Format(QStringLiteral("%x"), {i}) == QString::number(uint(i), 16).toUpper(), QString::number(i));
  const int width = in.ConsumeIntegralInRange(0, 40);
  const QString padded = Format(QStringLiteral("%*d|%-*d"), {width, i, width, i});
  FUZZ_CHECK(padded.size() >= 2 * width + 1 && padded.trimmed().contains(QString::number(i)), padded);

  // A pattern of any text formats any number.
  const QString pattern = Utf8(in.ConsumeRandomLengthString(24));
  const QString pattern_text = FormatFloat(pattern, v);
  if (std::isfinite(v) && !pattern.isEmpty()) FUZZ_CHECK(!pattern_text.contains(QLatin1String("INF")) || pattern.contains(QLatin1String("INF")), pattern_text);

  // A format of any text with any arguments: text or ConvertError.
  const QString format = Utf8(in.ConsumeRandomLengthString(32));
  if (!SmallWidths(format)) return 0;
  // An argument may be a width ("*"): then whole numbers stay small too.
  const bool star = format.contains(QLatin1Char('*'));
  QVariantList args;
  const int count = in.ConsumeIntegralInRange(0, 4);
  for (int k = 0; k < count; ++k) args << Argument(in, star);
  try {
    Format(format, args);
  } catch (const ConvertError&) {
  }
  return 0;
}
