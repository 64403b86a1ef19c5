// The device setup form's indicator tests: a weight read from a 3000-byte test buffer with
// a frame format and marker position taken from the input's first bytes, as either
// indicator reads it, and the receive box's lines and the detection's search over the same
// bytes, and the control boxes' replies. A frame that does not fit the buffer gives
// nothing; with up to 5 decimals the weight is a finite number written with those decimals.
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/dmpas.h"
#include "station/commsetupDecode.h"

using fuzz::Shown;
using namespace commsetup;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  // Format: marker, skipped bytes, weight bytes, storage format (0, 1 or another), digit
  // order, decimals (0 to 7), the marker's position (1 to 3000) in two bytes.
  TPortBlock block;
  block.StartTag = data[0];
  block.SpaceNumber = data[1];
  block.ValidNumber = data[2];
  block.StoreFormat = data[3] % 3;
  block.Serial = data[4] & 1;
  const int decimals = data[5] % 8;
  const int pos = 1 + ((data[6] << 8) | data[7]) % kTestBufferSize;
  data += 8;
  size -= 8;

  // The bytes from the marker on, and the same again from byte 1 (the indicator-1 view).
  static unsigned char buffer[kTestBufferSize];
  std::memset(buffer, 0, sizeof buffer);
  std::memcpy(buffer + pos - 1, data, qMin<size_t>(size, size_t(kTestBufferSize - pos + 1)));
  for (const bool indicator1 : {true, false}) {
    const std::optional<QString> text = DecodeWeight(buffer, pos, block, decimals, indicator1);
    const bool fits = pos + block.SpaceNumber + block.ValidNumber <= kTestBufferSize;
    FUZZ_CHECK(fits == bool(text), QStringLiteral("fits %1, shown %2").arg(fits).arg(text ? Shown(*text) : "-"));
    if (!text || decimals > 5) continue;
    double weight = 0;
    FUZZ_CHECK(TryStrToFloat(*text, weight) && std::isfinite(weight), Shown(*text));
    const qsizetype point = text->indexOf(QLatin1Char('.'));
    if (decimals == 0) {
      FUZZ_CHECK(point < 0, Shown(*text));
    } else {
      FUZZ_CHECK(point >= 0 && text->size() - point - 1 == decimals,
                 QStringLiteral("%1 with %2 decimals").arg(Shown(*text)).arg(decimals));
    }
  }

  // The receive box's lines and the detection's search over the first 30 bytes.
  const QStringList hex = HexLines(buffer, 30);
  FUZZ_CHECK(hex.size() == 4, QString::number(hex.size()));
  for (const QString& line : TextLines(buffer, kTestBufferSize))
    FUZZ_CHECK(!line.isEmpty() && line.size() <= 129, QString::number(line.size()));
  const QString typed = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(qMin<size_t>(size, 8)));
  bool found = false;
  const std::optional<FoundLayout> layout = FindLayout(HexBytes(buffer, 30), buffer, WeightPattern(typed), &found);
  if (layout) FUZZ_CHECK(found && layout->between >= 0 && layout->between < 30 && layout->startTag < 256,
                         QStringLiteral("%1 %2").arg(layout->startTag).arg(layout->between));

  // The same bytes as control-box replies.
  const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString judged = Box1ReplyText(reply);
  FUZZ_CHECK(judged == QStringLiteral("回送红外信号 无效！") || judged == QStringLiteral("回送红外信号 有效！"),
             Shown(judged));
  FUZZ_CHECK(Box2HexLine(reply).size() == 3 * qMin<qsizetype>(4, reply.size()), Shown(Box2HexLine(reply)));
  if (reply.size() < 3) FUZZ_CHECK(Box2ReplyText(reply).isEmpty(), Shown(Box2ReplyText(reply)));
  return 0;
}
