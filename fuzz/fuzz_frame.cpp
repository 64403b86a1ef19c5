// Indicator frames: any bytes through the frame reader, with a frame format taken from the
// input's first bytes and pauses on the line at a period the input chooses. The line is fed
// a segment (the bytes between two pauses) at a time, and again in pieces of lengths drawn
// from the input (single bytes among them), the pauses told with the next bytes or as the
// port's empty chunk: every way gives the same weights. Each weight is a finite number
// written with the configured decimals, stated by a whole frame of the line after the frame
// before it: its marker, skipped and weight bytes within one segment, then a tail of a length
// the reader learned (it may learn anew), ended by a marker or a pause. The reader holds no
// more than two frames with the longest tail. The line settings text of a port is read from
// the same input.
//
// The same input also chooses a line of frames damaged on the way (bytes lost, stray, doubled
// and changed, damage that lasts after a silence or not, both formats,
// tests/support/DamagedFrames.h): every reading is a weight that was sent, in the order sent,
// and the weight after damage that lasted is read.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "FuzzCheck.h"
#include "platform/serial/PortBlock.h"
#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "station/czywIndicator.h"
#include "tests/support/DamagedFrames.h"

using fuzz::Shown;

namespace {

constexpr int kPauseMs = 1000;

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

// The weights of the line read a segment at a time, each in pieces of the lengths `next`
// gives (at least 1); a pause before every segment after the first and after the last (an
// empty segment makes the pause before the next one a silence). `tails`: the tail lengths the
// reader learned.
template <typename NextLength>
QStringList Read(const std::vector<QByteArray>& segments, const TPortBlock& block, int decimals, bool pauseWithBytes,
                 NextLength next, std::set<int>* tails = nullptr) {
  czyw::IndicatorFrameReader reader;
  const qsizetype head = 1 + block.SpaceNumber + block.ValidNumber;
  QStringList out;
  auto check = [&] {
    // A frame held (a tail beyond the learned length is kept: it may teach a new one), or
    // one whose boundary waits for the next frame's bytes with those.
    FUZZ_CHECK(reader.Pending() <= 2 * (head + czyw::IndicatorFrameReader::kMaxTail) + 1,
               QStringLiteral("holds %1 bytes").arg(reader.Pending()));
    FUZZ_CHECK(reader.TailLength() <= czyw::IndicatorFrameReader::kMaxTail, QStringLiteral("learned a longer tail"));
    if (tails && reader.TailLength() >= 0) tails->insert(reader.TailLength());
  };
  int pause = kPauseMs;
  for (size_t s = 0; s < segments.size(); ++s) {
    const QByteArray& bytes = segments[s];
    if (bytes.isEmpty()) {
      pause = czyw::kIndicatorSilenceMs;
      continue;
    }
    bool paused = s > 0;
    if (paused && !pauseWithBytes) {
      out += reader.Add(nullptr, 0, block, decimals, pause);
      paused = false;
    }
    qsizetype pos = 0;
    while (pos < bytes.size()) {
      const qsizetype length = qMin<qsizetype>(qMax<qsizetype>(next(), 1), bytes.size() - pos);
      out += reader.Add(bytes.constData() + pos, length, block, decimals, paused ? pause : 0);
      check();
      paused = false;
      pos += length;
    }
    pause = kPauseMs;
  }
  out += reader.Add(nullptr, 0, block, decimals, kPauseMs);
  check();
  FUZZ_CHECK(reader.Pending() == 0, QStringLiteral("holds bytes after a pause"));
  FUZZ_CHECK(out.isEmpty() || reader.TailLength() >= 0, QStringLiteral("a reading without a learned length"));
  return out;
}

// The choices of a damaged line, from the input's bytes (0 once they are used up).
class InputDraw {
 public:
  InputDraw(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  quint32 operator()(quint32 below) {
    quint32 value = 0;
    for (quint32 range = 1; range < below; range <<= 8) value = value << 8 | (at_ < size_ ? data_[at_++] : 0);
    return value % below;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

void CheckDamagedLine(const uint8_t* data, size_t size) {
  // About two of the input's bytes choose a frame.
  InputDraw draw(data, size);
  const damaged_frames::Line line = damaged_frames::Make(draw, int(std::min<size_t>(size / 2, 60)));
  const std::vector<QByteArray> segments(line.segments.begin(), line.segments.end());
  auto shown = [&] {
    QStringList bytes;
    for (const QByteArray& segment : line.segments)
      bytes << (segment.isEmpty() ? QStringLiteral("silence") : QString::fromLatin1(segment.toHex(' ')));
    return bytes.join(QStringLiteral(" | quiet | "));
  };
  // Read a segment at a time (any split gives the same weights: the checks on the raw bytes).
  const QStringList readings = Read(segments, line.block, 2, true, [] { return qsizetype(4096); });
  QString wrong;
  FUZZ_CHECK(damaged_frames::InOrderSent(readings, line.sent, &wrong),
             QStringLiteral("%1 was not sent after the readings before it: %2\nsent: %3\n%4")
                 .arg(wrong, readings.join('|'), line.sent.join('|'), shown()));
  for (const QString& back : line.back)
    FUZZ_CHECK(readings.contains(back), QStringLiteral("%1 never read after damage that lasted: %2\n%3")
                                            .arg(back, readings.join('|'), shown()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckDamagedLine(data, size);
  if (size < 7) return 0;
  // The frame format: marker, skipped bytes, weight bytes, storage format (0, 1 or
  // another), digit order and decimals (0 to 7, above 5 included); a pause before every
  // n-th byte of the line (n 0: none); a seed for the pieces and how pauses are told.
  TPortBlock block;
  block.StartTag = data[0];
  block.SpaceNumber = data[1] % 8;
  block.ValidNumber = data[2] % 16;
  block.StoreFormat = data[3] % 3;
  block.Serial = data[4] & 1;
  const int pauseEvery = (data[4] >> 1) % 16;
  const int decimals = data[5] % 8;
  quint32 seed = data[6];
  const QByteArray bytes(reinterpret_cast<const char*>(data + 7), qsizetype(size - 7));

  // The line's segments, and where each byte's segment ends.
  std::vector<QByteArray> segments;
  std::vector<qsizetype> segmentEnd(size_t(bytes.size()));
  for (qsizetype at = 0; at < bytes.size();) {
    const qsizetype length = pauseEvery > 0 ? qMin<qsizetype>(pauseEvery, bytes.size() - at) : bytes.size() - at;
    segments.push_back(bytes.mid(at, length));
    for (qsizetype i = at; i < at + length; ++i) segmentEnd[size_t(i)] = at + length;
    at += length;
  }

  const QStringList whole = Read(segments, block, decimals, true, [&] { return bytes.size(); });
  // The lengths learned, looked at after every byte (a read of many bytes may learn one
  // length and then another).
  std::set<int> tails;
  FUZZ_CHECK(Read(segments, block, decimals, true, [] { return qsizetype(1); }, &tails) == whole,
             QStringLiteral("byte by byte: other weights"));
  const bool pauseWithBytes = seed & 1;
  const QStringList pieces = Read(segments, block, decimals, pauseWithBytes, [&] {
    seed = seed * 1103515245u + 12345u;
    return qsizetype((seed >> 16) % 20);
  });
  FUZZ_CHECK(pieces == whole, whole.join('|') + QStringLiteral(" / in pieces: ") + pieces.join('|'));

  // Each weight is stated by a whole frame after the one before, each with a tail length
  // the reader learned.
  const qsizetype head = 1 + block.SpaceNumber + block.ValidNumber;
  const char marker = char(block.StartTag);
  qsizetype from = 0;
  for (const QString& text : whole) {
    CheckText(text, decimals);
    bool found = false;
    for (qsizetype at = bytes.indexOf(marker, from); at >= 0 && at + head <= bytes.size();
         at = bytes.indexOf(marker, at + 1)) {
      const qsizetype end = segmentEnd[size_t(at)];
      if (at + head > end) continue;  // a pause inside the frame
      const auto* frame = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
      const std::optional<QString> stated =
          czyw::ParseIndicatorFrame(frame + 1 + block.SpaceNumber, block.ValidNumber, block, decimals);
      if (!stated || *stated != text) continue;
      // The tail: up to a marker after the weight bytes, or up to the pause.
      const qsizetype next = bytes.indexOf(marker, at + head);
      const qsizetype frameEnd = next >= 0 && next < end ? next : end;
      if (!tails.count(int(frameEnd - at - head))) continue;
      from = frameEnd;
      found = true;
      break;
    }
    FUZZ_CHECK(found, QStringLiteral("%1 stated by no whole frame").arg(Shown(text)));
  }

  // The same bytes as a port's line settings text.
  const QString protocl = QString::fromLatin1(bytes.left(64));
  const czyw::ProtoclSettings line = czyw::ParseProtocl(protocl);
  if (!protocl.contains(QLatin1Char(','))) FUZZ_CHECK(line.baudRate == -1 && !line.parity, Shown(protocl));
  if (line.byteSize) FUZZ_CHECK(*line.byteSize >= 5 && *line.byteSize <= 8, Shown(protocl));
  return 0;
}
