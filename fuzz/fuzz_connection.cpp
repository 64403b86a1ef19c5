// The connection string parser: any text parses without harm, and a connection string
// built from parts (each value through QuoteValue, as the station builds its strings)
// parses back to the same parts.
#include <fuzzer/FuzzedDataProvider.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "platform/db/Connection.h"

using fuzz::Shown;

namespace {

const char* const kKnownKeys[] = {"Provider", "User ID", "Password", "Initial Catalog", "Data Source",
                                  "Database Password"};

QString Utf8(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QString Build(const std::vector<std::pair<QString, QString>>& parts, const QString& separator) {
  QStringList pieces;
  for (const auto& p : parts) pieces << p.first + QLatin1Char('=') + ConnectionParams::QuoteValue(p.second);
  return pieces.join(separator);
}

void CheckParsesBack(const std::vector<std::pair<QString, QString>>& parts, const QString& text) {
  const ConnectionParams parsed = ConnectionParams::Parse(text);
  QStringList seen;
  for (const auto& p : parts) {
    if (seen.contains(p.first.toLower())) continue;  // the first of a key wins
    seen << p.first.toLower();
    FUZZ_CHECK(parsed.Has(p.first) && parsed.Value(p.first) == p.second,
               Shown(text) + QStringLiteral("\nkey ") + Shown(p.first) + QStringLiteral(" gave ") +
                   Shown(parsed.Value(p.first)) + QStringLiteral(" for ") + Shown(p.second));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool spaced = in.ConsumeBool();

  // Parts: the keys the station uses and keys of any text, values of any text.
  std::vector<std::pair<QString, QString>> parts;
  const int count = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) {
    QString key;
    if (in.ConsumeBool()) {
      key = Utf8(in.ConsumeRandomLengthString(16)).trimmed();
      // A key is text without '=' or ';' and without outer blanks.
      if (key.isEmpty() || key.contains(QLatin1Char('=')) || key.contains(QLatin1Char(';'))) continue;
    } else {
      key = QLatin1String(kKnownKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKnownKeys) - 1)]);
    }
    parts.push_back({key, Utf8(in.ConsumeRandomLengthString(40))});
  }
  CheckParsesBack(parts, Build(parts, spaced ? QStringLiteral(" ; ") : QStringLiteral(";")));

  // The rest as a connection string: what it gives for the station's keys, built into a
  // string again, parses back to the same.
  const QString text = Utf8(in.ConsumeRemainingBytesAsString());
  const ConnectionParams parsed = ConnectionParams::Parse(text);
  std::vector<std::pair<QString, QString>> known;
  for (const char* k : kKnownKeys) {
    const QString key = QLatin1String(k);
    if (parsed.Has(key)) known.push_back({key, parsed.Value(key)});
  }
  CheckParsesBack(known, Build(known, QStringLiteral(";")));
  return 0;
}
