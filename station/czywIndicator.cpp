#include "station/czywIndicator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/dmpas.h"

namespace czyw {

bool ShowsNoReading(const QString& displayText) { return displayText.trimmed() == kNoReadingText; }

QDateTime ZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

qint64 WholeSecondsBetween(const QDateTime& a, const QDateTime& b) { return qAbs(a.msecsTo(b)) / 1000; }

namespace {
// The text as a number that a 32-bit float holds; false when it is no number or out of
// the float's range.
bool ReadSingle(const QString& text, float& out) {
  double v = 0;
  if (!TryStrToFloat(text, v) || std::fabs(v) > double(FLT_MAX)) return false;
  out = float(v);
  return true;
}
}  // namespace

std::optional<QString> ParseIndicatorFrame(const unsigned char* weight, int count, const TPortBlock& block,
                                           int decimals) {
  // The weight text by the storage format; any other format has none.
  QString text;
  if (block.StoreFormat == 0) {
    text.reserve(count);
    for (int i = 0; i < count; ++i) text += QChar(char16_t(weight[i]));
  } else if (block.StoreFormat == 1) {
    // Packed BCD, least significant byte first on the wire: the third, second and first
    // byte as two hexadecimal digits each.
    static const char hex[] = "0123456789ABCDEF";
    for (int i = std::min(count, 3) - 1; i >= 0; --i) {
      text += QLatin1Char(hex[weight[i] >> 4]);
      text += QLatin1Char(hex[weight[i] & 0x0F]);
    }
  }
  // Blanks off both ends; an ASCII weight sent backwards is turned round.
  text = Trim(text);
  if (!block.Serial && block.StoreFormat == 0) std::reverse(text.begin(), text.end());
  // The number; failing that, the number without blanks and zero bytes. A text that is no
  // number is no reading (never a weight of 0).
  float value = 0;
  if (!ReadSingle(text, value)) {
    QString packed = text;
    packed.remove(QLatin1Char(' '));
    packed.remove(QChar(0));
    if (!ReadSingle(packed, value)) return std::nullopt;
  }
  // A text without a point carries the decimals in its digits.
  const int d = std::clamp(decimals, 0, 5);
  if (!text.contains(QLatin1Char('.'))) value = float(double(value) / std::pow(10.0, d));
  return Format(QStringLiteral("%8.%1f").arg(d), {double(value)});
}

namespace {
bool MayBeInWeight(char c) { return c == 0 || std::strchr("0123456789 +-.", c) != nullptr; }

// The marker, skipped and weight bytes of a frame.
qsizetype HeadLength(const TPortBlock& block) { return 1 + qsizetype(block.SpaceNumber) + block.ValidNumber; }

// Where, from a frame's marker, the marker that ends it may stand: anywhere after it in
// ASCII, only after the weight bytes where the head's bytes may hold the marker's value
// (packed-BCD digits, a marker that is a character of a weight).
qsizetype EndSearchFrom(const TPortBlock& block) {
  const bool markerIsData = block.StoreFormat != 0 || MayBeInWeight(char(block.StartTag));
  return markerIsData ? HeadLength(block) : 1;
}
}  // namespace

void IndicatorFrameReader::Clear() { *this = IndicatorFrameReader(); }

void IndicatorFrameReader::Fail() {
  previous_ = -1;  // a length is learned from frames in a row
  if (++failures_ == 2) failureRun_ = true;
}

void IndicatorFrameReader::Judge(const char* frame, qsizetype size, const TPortBlock& block, int decimals,
                                 QStringList& out) {
  const qsizetype head = HeadLength(block);
  if (size < head) return Fail();  // cut short by the next marker or a pause
  const qsizetype tail = size - head;
  if (learned_ >= 0 ? tail != learned_ : tail > kMaxTail) return Fail();
  const std::optional<QString> text =
      ParseIndicatorFrame(reinterpret_cast<const unsigned char*>(frame) + 1 + block.SpaceNumber, block.ValidNumber,
                          block, decimals);
  if (!text) return Fail();
  if (learned_ < 0) {
    // Learning: a frame proves the length only with the one before it.
    if (tail != previous_) {
      previous_ = int(tail);
      return;
    }
    learned_ = int(tail);
  }
  failures_ = 0;
  out << *text;
}

QStringList IndicatorFrameReader::Add(const char* data, qsizetype size, const TPortBlock& block, int decimals,
                                      int pauseMs) {
  QStringList out;
  // A pause ends the frame held, whole or not.
  if (size <= 0 || (pauseMs >= kMinPauseMs && pauseMs >= StrToIntDef(block.TimeOut, 0))) {
    if (!pending_.isEmpty()) Judge(pending_.constData(), pending_.size(), block, decimals, out);
    pending_.clear();
    searched_ = 0;
  }
  if (size <= 0) return out;

  const char marker = char(block.StartTag);
  if (pending_.isEmpty()) {
    // Bytes before a marker belong to no frame.
    const void* first = std::memchr(data, block.StartTag, size_t(size));
    if (!first) return out;
    size -= static_cast<const char*>(first) - data;
    data = static_cast<const char*>(first);
  }
  pending_.append(data, size);

  const qsizetype head = HeadLength(block);
  const qsizetype endFrom = EndSearchFrom(block);
  qsizetype start = 0;  // the marker of the frame being gathered
  for (;;) {
    const qsizetype end = pending_.indexOf(marker, std::max(searched_, start + endFrom));
    if (end < 0) {
      searched_ = pending_.size();
      // A tail already longer than a whole frame's: the frame fails without waiting for its
      // end, and nothing of it is kept.
      const qsizetype limit = learned_ >= 0 ? learned_ : kMaxTail;
      if (pending_.size() - start - head > limit) {
        Fail();
        start = pending_.size();
      }
      break;
    }
    Judge(pending_.constData() + start, end - start, block, decimals, out);
    start = end;
  }
  pending_.remove(0, start);
  searched_ = std::max<qsizetype>(0, searched_ - start);
  return out;
}

ProtoclSettings ParseProtocl(const QString& protocl) {
  // Positions of the first three commas; -1 for those that are missing.
  int comma[3] = {-1, -1, -1};
  for (int k = 0, from = 0; k < 3; ++k) {
    comma[k] = int(protocl.indexOf(QLatin1Char(','), from));
    if (comma[k] < 0) break;
    from = comma[k] + 1;
  }
  // The item that ends at comma `k` (begins after comma k-1); empty without that comma.
  auto item = [&](int k) -> QString {
    if (comma[k] < 0) return QString();
    const int begin = k == 0 ? 0 : comma[k - 1] + 1;
    return protocl.mid(begin, comma[k] - begin);
  };

  ProtoclSettings s;
  s.baudRate = StrToIntDef(item(0), -1);

  const QString parity = item(1);
  struct {
    const char* name;
    TParity value;
  } const parities[] = {{"None", TParity::None}, {"Odd", TParity::Odd}, {"Even", TParity::Even},
                        {"Mark", TParity::Mark}, {"Space", TParity::Space}};
  for (const auto& p : parities) {
    if (parity.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) s.parity = p.value;
  }

  const QString dataBits = item(2);
  for (int bits = 5; bits <= 8; ++bits) {
    if (dataBits == QString::number(bits)) s.byteSize = bits;
  }

  const QString stopBits = comma[2] < 0 ? QString() : protocl.mid(comma[2] + 1);
  if (stopBits == QLatin1String("1")) s.stopBits = TStopBits::One;
  if (stopBits == QLatin1String("1.5")) s.stopBits = TStopBits::OnePointFive;
  if (stopBits == QLatin1String("2")) s.stopBits = TStopBits::Two;
  return s;
}

void ApplyProtocl(const ProtoclSettings& settings, TComm& comm) {
  comm.BaudRate = settings.baudRate;
  if (settings.parity) comm.Parity = *settings.parity;
  if (settings.byteSize) comm.ByteSize = *settings.byteSize;
  if (settings.stopBits) comm.StopBits = *settings.stopBits;
}

}  // namespace czyw
