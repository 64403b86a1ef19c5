// Scanned box labels: any text gives a refusal or a delivery-order number of at most 13
// characters with a "-"; a label is accepted only when the prefix stands at positions 4 to 11
// of the trimmed text, and a malformed prefix refuses everything.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "FuzzCheck.h"
#include "packing/BoxLabel.h"

using fuzz::Shown;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the prefix: the right one, one digit off, or a malformed one.
  static const QString prefixes[] = {QStringLiteral("69012345"), QStringLiteral("69012346"), QStringLiteral("6901234"),
                                     QStringLiteral("6901234a"), QString()};
  const QString prefix = prefixes[data[0] % 5];
  const QString label = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const BoxLabel result = BoxLabelRule(label, prefix);
  if (!result.accepted) {
    FUZZ_CHECK(result.number.isEmpty(), Shown(result.number));
    return 0;
  }
  FUZZ_CHECK(IsCompanyPrefix(prefix), Shown(prefix));
  FUZZ_CHECK(label.trimmed().mid(3, 8) == prefix, Shown(label));
  FUZZ_CHECK(result.number.size() <= 13 && result.number.contains(QLatin1Char('-')), Shown(result.number));
  return 0;
}
