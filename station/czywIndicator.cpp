#include "station/czywIndicator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/dmpas.h"

namespace czyw {

IndicatorFrameReader IndicatorReader;
IndicatorFrameReader IndicatorReader2;
LiveWeightState LiveWeight;
LiveWeightState LiveWeight2;
QString LastWeightText;
QString LastWeightText2;
int StableReadings = 0;
int StableReadings2 = 0;
QString AutoWeighState;
QString AutoWeighState2;
QDateTime LastUnstableTime = ZeroDateTime();
QDateTime LastStableTime = ZeroDateTime();
QDateTime LastUnstableTime2 = ZeroDateTime();
QDateTime LastStableTime2 = ZeroDateTime();
QDateTime LastOnScaleTime = ZeroDateTime();
QDateTime AutoWeighTime2 = ZeroDateTime();
QString ManualBarrierFlag;

bool ShowsNoReading(const QString& displayText) { return displayText.trimmed() == kNoReadingText; }

QDateTime ZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

qint64 WholeSecondsBetween(const QDateTime& a, const QDateTime& b) { return qAbs(a.msecsTo(b)) / 1000; }

void ResetIndicatorState() {
  IndicatorReader.Clear();
  IndicatorReader2.Clear();
  LiveWeight = LiveWeightState();
  LiveWeight2 = LiveWeightState();
  LastWeightText.clear();
  LastWeightText2.clear();
  StableReadings = 0;
  StableReadings2 = 0;
  AutoWeighState.clear();
  AutoWeighState2.clear();
  LastUnstableTime = LastStableTime = ZeroDateTime();
  LastUnstableTime2 = LastStableTime2 = ZeroDateTime();
  LastOnScaleTime = AutoWeighTime2 = ZeroDateTime();
  ManualBarrierFlag.clear();
}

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

std::optional<QString> ParseIndicatorWeight(const unsigned char* weight, int count, const TPortBlock& block,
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
}  // namespace

QStringList IndicatorFrameReader::Add(const char* data, qsizetype size, const TPortBlock& block, int decimals) {
  QStringList out;
  if (size > 0) pending_.append(data, size);
  const char marker = char(block.StartTag);
  const qsizetype length = 1 + qsizetype(block.SpaceNumber) + block.ValidNumber;
  qsizetype at = 0;  // the first byte not yet judged
  for (;;) {
    const qsizetype start = pending_.indexOf(marker, at);
    if (start < 0) {
      at = pending_.size();
      break;
    }
    at = start;
    if (pending_.size() - start < length) break;  // the frame is not complete yet
    const auto* frame = reinterpret_cast<const unsigned char*>(pending_.constData() + start);
    // An ASCII frame with a second marker is one cut short by the next frame (unless the
    // marker is a character a weight is written with).
    const bool cut = block.StoreFormat == 0 && !MayBeInWeight(marker) &&
                     std::memchr(frame + 1, block.StartTag, size_t(length - 1)) != nullptr;
    const std::optional<QString> text =
        cut ? std::nullopt
            : ParseIndicatorWeight(frame + 1 + block.SpaceNumber, block.ValidNumber, block, decimals);
    if (!text) {
      at = start + 1;  // not a frame: the next marker may begin one
      continue;
    }
    out << *text;
    at = start + length;
  }
  pending_.remove(0, at);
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
