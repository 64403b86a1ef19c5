// Indicator frames: chunks of any bytes through indicator 1's assembly and the frame parse
// (and each chunk alone, as indicator 2 parses it), with a frame format taken from the
// input's first bytes. A frame without its start marker gives no weight; a weight is a
// finite number written with the configured decimals. The line settings text of a port
// is read from the same input.
#include <QString>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/dmpas.h"
#include "station/czywIndicator.h"

using fuzz::Shown;

namespace {

void CheckParse(const unsigned char* frame, const TPortBlock& block, int decimals) {
  const std::optional<QString> text = czyw::ParseIndicatorFrame(frame, block, decimals);
  const bool hasMarker = std::memchr(frame, block.StartTag, czyw::kIndicatorFrameSize - 1) != nullptr;
  if (!hasMarker) FUZZ_CHECK(!text, QStringLiteral("weight %1 without marker").arg(Shown(*text)));
  if (!text) return;

  double weight = 0;
  FUZZ_CHECK(TryStrToFloat(*text, weight) && std::isfinite(weight), Shown(*text));
  FUZZ_CHECK(text->size() >= 8, QStringLiteral("narrower than 8: %1").arg(Shown(*text)));
  const int d = qMin(decimals, 5);
  const QString shown = Trim(*text);
  const qsizetype point = shown.indexOf(QLatin1Char('.'));
  if (d == 0) {
    FUZZ_CHECK(point < 0, Shown(*text));
  } else {
    FUZZ_CHECK(point >= 0 && shown.size() - point - 1 == d,
               QStringLiteral("%1 with %2 decimals").arg(Shown(*text)).arg(d));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  // The frame format: marker, skipped bytes, weight bytes, storage format (0, 1 or
  // another), digit order and decimals (0 to 7, above 5 included).
  TPortBlock block;
  block.StartTag = data[0];
  block.SpaceNumber = data[1];
  block.ValidNumber = data[2];
  block.StoreFormat = data[3] % 3;
  block.Serial = data[4] & 1;
  const int decimals = data[5] % 8;
  data += 6;
  size -= 6;

  // The rest is chunks, each a length byte and that many bytes (fewer at the end).
  czyw::ResetIndicatorState();
  static unsigned char alone[czyw::kIndicatorFrameSize];
  size_t pos = 0;
  while (pos < size) {
    const size_t length = qMin<size_t>(data[pos], size - pos - 1);
    const char* chunk = reinterpret_cast<const char*>(data + pos + 1);
    pos += 1 + length;

    std::memset(alone, 0, sizeof alone);
    std::memcpy(alone, chunk, length);
    CheckParse(alone, block, decimals);
    if (czyw::AddIndicator1Chunk(chunk, int(length))) CheckParse(czyw::IndicatorFrame, block, decimals);
    FUZZ_CHECK(czyw::IndicatorChunkState >= 0 && czyw::IndicatorChunkState <= 2,
               QString::number(czyw::IndicatorChunkState));
  }

  // The same bytes as a port's line settings text.
  const QString protocl = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(qMin<size_t>(size, 64)));
  const czyw::ProtoclSettings line = czyw::ParseProtocl(protocl);
  if (!protocl.contains(QLatin1Char(','))) FUZZ_CHECK(line.baudRate == -1 && !line.parity, Shown(protocl));
  if (line.byteSize) FUZZ_CHECK(*line.byteSize >= 5 && *line.byteSize <= 8, Shown(protocl));
  return 0;
}
