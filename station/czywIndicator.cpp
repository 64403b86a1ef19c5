#include "station/czywIndicator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/dmpas.h"

namespace czyw {

unsigned char IndicatorChunk[kIndicatorChunkSize];
unsigned char IndicatorFrame[kIndicatorFrameSize];
int IndicatorChunkState = 0;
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

QDateTime ZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

qint64 WholeSecondsBetween(const QDateTime& a, const QDateTime& b) { return qAbs(a.msecsTo(b)) / 1000; }

void ResetIndicatorState() {
  std::memset(IndicatorChunk, 0, sizeof IndicatorChunk);
  std::memset(IndicatorFrame, 0, sizeof IndicatorFrame);
  IndicatorChunkState = 0;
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

bool AddIndicator1Chunk(const char* data, int size) {
  const int n = std::clamp(size, 0, kIndicatorChunkSize);
  if (n > 0) std::memcpy(IndicatorChunk, data, size_t(n));
  if (IndicatorChunkState < 0 || IndicatorChunkState > 2) return false;
  std::memcpy(IndicatorFrame + IndicatorChunkState * kIndicatorPartSize, IndicatorChunk, kIndicatorPartSize);
  if (IndicatorChunkState < 2) {
    ++IndicatorChunkState;
    return false;
  }
  IndicatorChunkState = 0;
  return true;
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

std::optional<QString> ParseIndicatorFrame(const unsigned char* frame, const TPortBlock& block, int decimals) {
  // 1. The first start marker, up to the second-to-last byte.
  int marker = -1;
  for (int i = 0; i < kIndicatorFrameSize - 1; ++i) {
    if (frame[i] == block.StartTag) {
      marker = i;
      break;
    }
  }
  if (marker < 0) return std::nullopt;
  // 2. The weight bytes after the skipped ones must end inside the buffer.
  const int start = marker + block.SpaceNumber + 1;
  const int count = block.ValidNumber;
  if (start + count > kIndicatorFrameSize) return std::nullopt;
  // 3. The weight text by the storage format.
  QString text;
  if (block.StoreFormat == 0) {
    text.reserve(count);
    for (int i = 0; i < count; ++i) text += QChar(char16_t(frame[start + i]));
  } else if (block.StoreFormat == 1) {
    // Packed BCD, least significant byte first on the wire: the third, second and first
    // byte as two hexadecimal digits each.
    static const char hex[] = "0123456789ABCDEF";
    for (int i = std::min(count, 3) - 1; i >= 0; --i) {
      text += QLatin1Char(hex[frame[start + i] >> 4]);
      text += QLatin1Char(hex[frame[start + i] & 0x0F]);
    }
  }
  // 4. and 5. Blanks off both ends; an ASCII weight sent backwards is turned round.
  text = Trim(text);
  if (!block.Serial && block.StoreFormat == 0) std::reverse(text.begin(), text.end());
  // 6. The number; failing that, the number without blanks and zero bytes; else 0.
  float weight = 0;
  if (!ReadSingle(text, weight)) {
    QString packed = text;
    packed.remove(QLatin1Char(' '));
    packed.remove(QChar(0));
    if (!ReadSingle(packed, weight)) weight = 0;
  }
  // 7. A text without a point carries the decimals in its digits.
  const int d = std::clamp(decimals, 0, 5);
  if (!text.contains(QLatin1Char('.'))) weight = float(double(weight) / std::pow(10.0, d));
  return Format(QStringLiteral("%8.%1f").arg(d), {double(weight)});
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
