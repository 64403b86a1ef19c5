// Prepared reports (the preview's saved pages, the layer's own XML) from any bytes: a file that
// is no prepared report of ours gives a ReportError naming the file, never a crash or another
// error; pages that load save to a file that loads again, and saving that gives the same bytes.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "FuzzCheck.h"
#include "platform/report/ReportPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString source = QStringLiteral("Report/磅单.rmp");
  PreparedPages loaded;
  try {
    loaded = PreparedPagesFromXml(bytes, source);
  } catch (const ReportError& e) {
    FUZZ_CHECK(e.Message().contains(source), e.Message());
    return 0;
  }
  for (const PreparedPage& page : loaded)
    FUZZ_CHECK(page.width > 0 && page.height > 0 && page.width <= kMaxPageSideMm && page.height <= kMaxPageSideMm,
               QStringLiteral("a page of %1 × %2 mm was taken").arg(page.width).arg(page.height));
  const QByteArray saved = PreparedPagesToXml(loaded);
  PreparedPages again;
  try {
    again = PreparedPagesFromXml(saved, source);
  } catch (const ReportError& e) {
    FUZZ_CHECK(false, QStringLiteral("saved pages do not load: ") + e.Message() + QLatin1Char('\n') +
                          QString::fromUtf8(saved));
  }
  const QByteArray resaved = PreparedPagesToXml(again);
  FUZZ_CHECK(resaved == saved, QString::fromUtf8(saved) + QStringLiteral("\n--- saved again ---\n") +
                                   QString::fromUtf8(resaved));
  return 0;
}
