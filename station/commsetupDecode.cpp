/*
 * Turns what the setup form's device tests receive into text: a weight read from an indicator
 * buffer by a TPortBlock frame format, hexadecimal and text lines for a receive box with its line
 * cap, and the control boxes' command bytes and reply texts. Auto-detection builds a pattern from
 * the typed weight with WeightPattern. FindLayout then searches for that pattern in the HexBytes
 * text of the block and works out the marker and the gap from the byte where the match starts.
 */
#include "station/commsetupDecode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/text/Convert.h"
#include "platform/text/Format.h"
#include "shell/dmpas.h"

namespace commsetup {

namespace {
const char kHexDigits[] = "0123456789ABCDEF";

// The item up to the next comma and the rest after it, at most 100 characters.
QString TakeItem(QString& rest) {
  // For "9600,N,8,1" the first call returns "9600" and leaves "N,8,1"; with no comma left the item
  // is empty and mid(0, 100) keeps the whole rest for the caller.
  const int comma = int(rest.indexOf(QLatin1Char(',')));
  const QString item = comma < 0 ? QString() : rest.left(comma);
  rest = rest.mid(comma + 1, 100);
  return item;
}

// The text as a number a 32-bit float holds; false when it is none or out of its range.
bool ReadSingle(const QString& text, float& out) {
  double v = 0;
  // Infinities, NaN and magnitudes beyond FLT_MAX are refused before the narrowing to float, so
  // such text reads as no number.
  if (!TryStrToFloat(text, v) || !std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return false;
  out = float(v);
  return true;
}

QString WithoutBlanksAndNuls(QString text) {
  text.remove(QLatin1Char(' '));
  text.remove(QChar(0));
  return text;
}

// The number of the text, failing that of the text without blanks and NUL bytes, else 0.
float ReadWeight(const QString& text) {
  float v = 0;
  if (ReadSingle(text, v)) return v;
  if (ReadSingle(WithoutBlanksAndNuls(text), v)) return v;
  return 0;
}

QString FormatWeight(float weight, int decimals) {
  // Decimals 2 gives the format "%8.2f"; DecodeWeight trims the padding of the width 8 afterwards.
  return Format(QStringLiteral("%8.%1f").arg(decimals), {double(weight)});
}

void AppendHex(QString& text, unsigned char byte) {
  text += QLatin1Char(' ');
  text += QLatin1Char(kHexDigits[byte >> 4]);
  text += QLatin1Char(kHexDigits[byte & 0x0F]);
}
}  // namespace

LineItems SplitProtocl(const QString& protocl) {
  LineItems items;
  QString rest = protocl;
  items.baud = TakeItem(rest);
  items.parity = TakeItem(rest);
  items.dataBits = TakeItem(rest);
  items.stopBits = rest;
  return items;
}

QString JoinProtocl(const LineItems& items) {
  return items.baud + QLatin1Char(',') + items.parity + QLatin1Char(',') + items.dataBits + QLatin1Char(',') +
         items.stopBits;
}

std::optional<QString> DecodeWeight(const unsigned char* buffer, int pos, const TPortBlock& format, int decimals,
                                    bool indicator1) {
  // The marker is at 1-based position pos, so 0-based index pos is the byte after it; with
  // SpaceNumber 1 and ValidNumber 6 the last index read is pos + 6, hence pos + 7 must not exceed
  // 3000.
  if (pos < 1 || pos + format.SpaceNumber + format.ValidNumber > kTestBufferSize) return std::nullopt;
  // Buffer index of the first weight byte (0-based).
  const int first = pos + format.SpaceNumber;
  const int count = format.ValidNumber;
  QString text;
  if (format.StoreFormat == 0) {
    text.reserve(count);
    // A StoreFormat other than 0 or 1 leaves the text empty.
    for (int i = 0; i < count; ++i) text += QChar(char16_t(buffer[first + i]));
  } else if (format.StoreFormat == 1) {
    // Packed BCD, the least significant byte sent first: the third, second and first byte.
    for (int i = std::min(count, 3) - 1; i >= 0; --i) {
      // Bytes 34 12 00 at first, first + 1 and first + 2 give the text "001234".
      text += QLatin1Char(kHexDigits[buffer[first + i] >> 4]);
      text += QLatin1Char(kHexDigits[buffer[first + i] & 0x0F]);
    }
  }
  text = Trim(text);
  // Trimming comes before the turn: with Serial false, "521.00" becomes "00.125".
  if (!format.Serial && format.StoreFormat == 0) std::reverse(text.begin(), text.end());

  QString shown;
  const int point = int(text.indexOf(QLatin1Char('.')));
  if (point >= 0) {
    if (indicator1) {
      // Only the digits around the first point: a sign or a unit drops out.
      QString kept;
      for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "-012.50kg" keeps "012.50": the point at the first point's index stays, while the sign,
        // the letters and any later point drop out.
        if (i == point || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) kept += c;
      }
      text = kept;
    }
    shown = decimals <= 5 ? FormatWeight(ReadWeight(text), decimals) : text;
  } else {
    // Without a point the digits carry the decimals.
    text = WithoutBlanksAndNuls(text);
    if (decimals <= 5) {
      float weight = 0;
      if (!ReadSingle(text, weight)) weight = 0;
      // "001234" with decimals 2 reads 1234 and shows "12.34"; text that is no number reads as 0.
      weight = float(double(weight) / std::pow(10.0, decimals));
      shown = FormatWeight(weight, decimals);
    } else {
      shown = text;
    }
  }
  return Trim(shown);
}

QString HexBytes(const unsigned char* bytes, int count) {
  QString text;
  text.reserve(count * 3);
  for (int i = 0; i < count; ++i) AppendHex(text, bytes[i]);
  return text;
}

QStringList HexLines(const unsigned char* bytes, int count) {
  QStringList lines;
  lines.reserve(count / 7 + 1);
  QString line;
  for (int i = 0; i < count; ++i) {
    AppendHex(line, bytes[i]);
    // Each byte adds three characters, so the seventh byte makes 21 and closes the line.
    if (line.size() > 20) {
      lines << line;
      line.clear();
    }
  }
  // A tail needs at least four bytes (12 characters): 16 bytes give two lines of seven and leave
  // out the last two.
  if (line.size() > 10) lines << line;
  return lines;
}

QStringList TextLines(const unsigned char* bytes, int count) {
  QStringList lines;
  QString line;
  int length = 0;
  auto add = [&] {
    if (!line.isEmpty()) lines << line;
    line.clear();
    length = 0;
  };
  for (int i = 0; i < count; ++i) {
    if (bytes[i] != 0) line += QChar(char16_t(bytes[i]));
    // NUL bytes count toward the length, so each line covers 129 input bytes: 300 bytes give lines
    // from 129, 129 and 42 bytes.
    if (++length > 128) add();
  }
  add();
  return lines;
}

QStringList AddBoxLines(QStringList lines, const QStringList& added, bool* cleared) {
  bool any = false;
  for (const QString& line : added) {
    // The check runs before each line is added, so a box can reach 101 lines; the next line clears
    // it and starts the box again.
    if (lines.size() > kMaxBoxLines) {
      lines.clear();
      any = true;
    }
    lines << line;
  }
  if (cleared) *cleared = any;
  return lines;
}

QString WeightPattern(const QString& weight) {
  QStringList items;
  // "12.5" has 4 characters and gets two "30" items: "30 30 31 32 2E 35", the same form HexBytes
  // writes, without its leading blank.
  for (int i = int(weight.size()); i < 6; ++i) items << QStringLiteral("30");
  for (const QChar c : weight) items << (c == QLatin1Char('.') ? QStringLiteral("2E") : QStringLiteral("3") + c);
  return items.join(QLatin1Char(' '));
}

int WeightPatternBytes(const QString& weight) { return std::max(6, int(weight.size())); }

std::optional<FoundLayout> FindLayout(const QString& hexText, const unsigned char* block, const QString& pattern,
                                      bool* found) {
  const int index = pattern.isEmpty() ? -1 : int(hexText.indexOf(pattern));
  *found = index >= 0;
  if (index < 0) return std::nullopt;
  // 1-based character position p; the weight starts at byte (p + 2) div 3.
  const int weightByte = (index + 1 + 2) / 3;
  // A match at index 13 (byte 5's digits in the " XX" text) gives byte (14 + 2) / 3 = 5 and four
  // head bytes.
  const int head = weightByte - 1;
  // With six or fewer head bytes the last one never recurs and is taken at the latest; with more,
  // all six candidates may recur and there is no result although the pattern was found.
  for (int j = 1; j <= std::min(6, head); ++j) {
    bool again = false;
    for (int k = j + 1; k <= head; ++k) again = again || block[k - 1] == block[j - 1];
    if (again) continue;
    FoundLayout layout;
    layout.startTag = int(HexToInt64(HexBytes(block + j - 1, 1).mid(1)));
    // Head 02 02 41 20 before weight byte 5: byte 1 recurs at byte 2 and is skipped, byte 2 is
    // unique, so startTag is 0x02 and between is 5 - 2 - 1 = 2.
    layout.between = weightByte - j - 1;
    return layout;
  }
  return std::nullopt;
}

qint64 HexToInt64(const QString& hex) {
  quint64 value = 0;
  for (const QChar c : hex) {
    int digit = 0;
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = c.unicode() - '0';
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) digit = c.unicode() - 'A' + 10;
    else if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) digit = c.unicode() - 'a' + 10;
    // Every character shifts the value by one digit, even one counted as 0: "1Z" gives 16.
    value = value * 16 + quint64(digit);
  }
  return qint64(value);
}

QByteArray Box1Command(const QString& entry) {
  static const struct {
    const char* entry;
    const char* bytes;
  } commands[] = {
      {"I#l拦道器开", "TQ"},  // barrier 1 up
      {"I#l拦道器关", "RS"},  // barrier 1 down
      {"1#红灯亮", "\x11"},
      {"1#绿灯亮", "1"},
      {"2#l拦道器开", "da"},  // barrier 2 up
      {"2#l拦道器关", "bc"},  // barrier 2 down
      {"2#红灯亮", "\x12"},
      {"2#绿灯亮", "2"},
      {"回送红外信号", "s"},  // report the infrared sensors
  };
  // Entries must match exactly; the byte array stops at the C string's NUL, so the lamp and
  // infrared entries give one byte and the barrier entries two.
  for (const auto& c : commands) {
    if (entry == QString::fromUtf8(c.entry)) return QByteArray(c.bytes);
  }
  return QByteArray();
}

QString Box1ReplyText(const QByteArray& block) {
  const QByteArray judged = block.left(112);
  // An 'S' or 'U' anywhere in the first 112 bytes means 无效; an empty block reads as 有效.
  const bool blocked = judged.contains('S') || judged.contains('U');
  return blocked ? QStringLiteral("回送红外信号 无效！") : QStringLiteral("回送红外信号 有效！");
}

QString Box2HexLine(const QByteArray& block) {
  return HexBytes(reinterpret_cast<const unsigned char*>(block.constData()), int(std::min<qsizetype>(4, block.size())));
}

QString Box2ReplyText(const QByteArray& block) {
  if (block.size() < 3) return QString();
  // Index 0 is not judged: a reply x 31 32 gives code 0x3132, the text of 1#红灯亮.
  const int code = (quint8(block.at(1)) << 8) | quint8(block.at(2));
  switch (code) {
    case 0x3131: return QStringLiteral("I#l拦道器开 成功！");
    case 0x3130: return QStringLiteral("I#l拦道器关 成功！");
    case 0x3132: return QStringLiteral("1#红灯亮 成功！");
    case 0x3133: return QStringLiteral("1#绿灯亮 成功！");
    case 0x3231: return QStringLiteral("2#l拦道器开 成功！");
    case 0x3230: return QStringLiteral("2#l拦道器关 成功！");
    case 0x3232: return QStringLiteral("2#红灯亮 成功！");
    case 0x3233: return QStringLiteral("2#绿灯亮 成功！");
    case 0x334E: return QStringLiteral("摄像灯开 成功！");
    case 0x334F: return QStringLiteral("摄像灯关 成功！");
    case 0x1234: return QStringLiteral("通讯测试 成功！");
    case 0x3344: return QStringLiteral("查询确认信号 有！");
    case 0x0000: return QStringLiteral("查询确认信号 无！");
    case 0x3350: return QStringLiteral("回送红外信号 有效！");
    case 0x3357: return QStringLiteral("回送红外信号 无效！");
    case 0x3352: return QStringLiteral("重启板卡 成功！");
    default: return QString();
  }
}

}  // namespace commsetup
