// Report templates (the layer's own XML) from any bytes: a file that is no template of ours
// gives a ReportError naming the file, never a crash or another error; a template that loads
// saves to a file that loads again, and saving that gives the same bytes.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "FuzzCheck.h"
#include "platform/report/ReportTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString source = QStringLiteral("Report/模板.rmf");
  ReportTemplate loaded;
  try {
    loaded = ReportTemplate::FromXml(bytes, source);
  } catch (const ReportError& e) {
    FUZZ_CHECK(e.Message().contains(source), e.Message());
    return 0;
  }
  const QByteArray saved = loaded.ToXml();
  ReportTemplate again;
  try {
    again = ReportTemplate::FromXml(saved, source);
  } catch (const ReportError& e) {
    FUZZ_CHECK(false, QStringLiteral("a saved template does not load: ") + e.Message() + QLatin1Char('\n') +
                          QString::fromUtf8(saved));
  }
  const QByteArray resaved = again.ToXml();
  FUZZ_CHECK(resaved == saved, QString::fromUtf8(saved) + QStringLiteral("\n--- saved again ---\n") +
                                   QString::fromUtf8(resaved));
  return 0;
}
