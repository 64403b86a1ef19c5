// Text to number and date conversions: any text converts or is refused (ConvertError
// from the throwing forms, false from the Try forms, the default from the Def forms,
// all three agreeing); what converts, written out and read again, gives the same value.
#include <QDateTime>
#include <QString>
#include <cmath>
#include <cstdint>

#include "FuzzCheck.h"
#include "platform/shell/Clock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"

using fuzz::Shown;

namespace {

void CheckInteger(const QString& s) {
  int v = 0;
  const bool ok = TryStrToInt(s, v);
  bool thrown = false;
  try {
    FUZZ_CHECK(StrToInt(s) == v, Shown(s));
  } catch (const ConvertError&) {
    thrown = true;
  }
  FUZZ_CHECK(thrown == !ok, Shown(s));
  FUZZ_CHECK(StrToIntDef(s, ok ? v ^ 1 : 12345) == (ok ? v : 12345), Shown(s));
  if (!ok) return;
  int back = 0;
  FUZZ_CHECK(TryStrToInt(QString::number(v), back) && back == v, Shown(s));
  FUZZ_CHECK(Format(QStringLiteral("%d"), {v}) == QString::number(v), Shown(s));

  qint64 wide = 0;
  FUZZ_CHECK(TryStrToInt64(s, wide), Shown(s));
  // Hexadecimal fills the bits of its width, so only a decimal text has one value for both.
  const bool hex = s.contains(QLatin1Char('$')) || s.contains(QLatin1Char('x'), Qt::CaseInsensitive);
  FUZZ_CHECK(hex || wide == v, Shown(s));
}

void CheckFloat(const QString& s) {
  double v = 0;
  const bool ok = TryStrToFloat(s, v);
  FUZZ_CHECK(!ok || std::isfinite(v), Shown(s));
  bool thrown = false;
  try {
    const double w = StrToFloat(s);
    FUZZ_CHECK(ok && (w == v || (std::isnan(w) && std::isnan(v))), Shown(s));
  } catch (const ConvertError&) {
    thrown = true;
  }
  FUZZ_CHECK(thrown == !ok, Shown(s));
  // The general form keeps 15 significant digits, so near the largest double it can round
  // past it; below that it reads back to a number with the same general form.
  if (!ok || std::fabs(v) >= 1e300) return;
  const QString text = FloatToStr(v);
  double back = 0;
  FUZZ_CHECK(TryStrToFloat(text, back), Shown(s) + QStringLiteral(" -> ") + text);
  FUZZ_CHECK(FloatToStr(back) == text, Shown(s) + QStringLiteral(" -> ") + text + QStringLiteral(" -> ") +
                                           FloatToStr(back));
}

void CheckDate(const QString& s) {
  QDate d;
  if (TryStrToDate(s, d)) {
    FUZZ_CHECK(d.isValid(), Shown(s));
    QDate back;
    FUZZ_CHECK(TryStrToDate(DateToStr(d), back) && back == d, Shown(s) + QStringLiteral(" -> ") + DateToStr(d));
  }
  QDateTime dt;
  if (TryStrToDateTime(s, dt)) {
    FUZZ_CHECK(dt.isValid(), Shown(s));
    // The text form has whole seconds.
    const QDateTime whole(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    QDateTime back;
    FUZZ_CHECK(TryStrToDateTime(DateTimeToStr(dt), back) && back == whole,
               Shown(s) + QStringLiteral(" -> ") + DateTimeToStr(dt));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Two-digit years are placed around today: a fixed day keeps every run the same.
  TestClock::Set(QDateTime(QDate(2026, 12, 13), QTime(8, 0)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString s = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  CheckInteger(s);
  CheckFloat(s);
  CheckDate(s);
  try {
    HexToIntStrict(s);
  } catch (const ConvertError&) {
  }
  return 0;
}
