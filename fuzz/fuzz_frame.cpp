// Indicator frames: any bytes through the frame reader, fed whole and in pieces of lengths
// drawn from the input (empty and single bytes among them), with a frame format taken from
// the input's first bytes. Every split gives the same weights; each is what a whole frame
// of the bytes states (its marker, skipped bytes and weight bytes, after the frame before
// it), a finite number written with the configured decimals; the reader never holds a
// whole frame. The line settings text of a port is read from the same input.
#include <QString>
#include <QStringList>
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

void CheckText(const QString& text, int decimals) {
  double weight = 0;
  FUZZ_CHECK(TryStrToFloat(text, weight) && std::isfinite(weight), Shown(text));
  FUZZ_CHECK(text.size() >= 8, QStringLiteral("narrower than 8: %1").arg(Shown(text)));
  const int d = qMin(decimals, 5);
  const QString shown = Trim(text);
  const qsizetype point = shown.indexOf(QLatin1Char('.'));
  if (d == 0) {
    FUZZ_CHECK(point < 0, Shown(text));
  } else {
    FUZZ_CHECK(point >= 0 && shown.size() - point - 1 == d,
               QStringLiteral("%1 with %2 decimals").arg(Shown(text)).arg(d));
  }
}

// The weights of the bytes read in pieces of the lengths `next` gives (0 allowed).
template <typename NextLength>
QStringList Read(const QByteArray& bytes, const TPortBlock& block, int decimals, NextLength next) {
  czyw::IndicatorFrameReader reader;
  const qsizetype frameLength = 1 + block.SpaceNumber + block.ValidNumber;
  QStringList out;
  qsizetype pos = 0;
  while (pos < bytes.size()) {
    const qsizetype length = qMin<qsizetype>(next(), bytes.size() - pos);
    out += reader.Add(bytes.constData() + pos, length, block, decimals);
    FUZZ_CHECK(reader.Pending() < frameLength, QStringLiteral("holds %1 bytes").arg(reader.Pending()));
    pos += length;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 7) return 0;
  // The frame format: marker, skipped bytes, weight bytes, storage format (0, 1 or
  // another), digit order and decimals (0 to 7, above 5 included); a seed for the pieces.
  TPortBlock block;
  block.StartTag = data[0];
  block.SpaceNumber = data[1] % 8;
  block.ValidNumber = data[2] % 16;
  block.StoreFormat = data[3] % 3;
  block.Serial = data[4] & 1;
  const int decimals = data[5] % 8;
  quint32 seed = data[6];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 7), qsizetype(size - 7));

  const QStringList whole = Read(bytes, block, decimals, [&] { return bytes.size(); });
  const QStringList pieces = Read(bytes, block, decimals, [&] {
    seed = seed * 1103515245u + 12345u;
    return qsizetype((seed >> 16) % 20);  // 0 and 1 among them
  });
  FUZZ_CHECK(pieces == whole, whole.join('|') + QStringLiteral(" / in pieces: ") + pieces.join('|'));

  // Each weight is stated by a whole frame after the one before.
  const qsizetype frameLength = 1 + block.SpaceNumber + block.ValidNumber;
  qsizetype from = 0;
  for (const QString& text : whole) {
    CheckText(text, decimals);
    bool found = false;
    for (qsizetype at = bytes.indexOf(char(block.StartTag), from); at >= 0 && at + frameLength <= bytes.size();
         at = bytes.indexOf(char(block.StartTag), at + 1)) {
      const auto* frame = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
      const std::optional<QString> stated =
          czyw::ParseIndicatorWeight(frame + 1 + block.SpaceNumber, block.ValidNumber, block, decimals);
      if (stated && *stated == text) {
        from = at + frameLength;
        found = true;
        break;
      }
    }
    FUZZ_CHECK(found, QStringLiteral("%1 stated by no frame").arg(Shown(text)));
  }

  // The same bytes as a port's line settings text.
  const QString protocl = QString::fromLatin1(bytes.left(64));
  const czyw::ProtoclSettings line = czyw::ParseProtocl(protocl);
  if (!protocl.contains(QLatin1Char(','))) FUZZ_CHECK(line.baudRate == -1 && !line.parity, Shown(protocl));
  if (line.byteSize) FUZZ_CHECK(*line.byteSize >= 5 && *line.byteSize <= 8, Shown(protocl));
  return 0;
}
