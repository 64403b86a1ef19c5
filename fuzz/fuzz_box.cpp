// Control-box replies: any bytes as box 1's and box 2's reply. Box 1's text is a blank and two
// upper-case hexadecimal digits per byte of its first 112, reads back to those bytes, and
// reports blocked beams exactly when one of them is 53h or 55h. Box 2 tells clear or blocked
// only for 33h 50h or 33h 57h in bytes 2 and 3.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "FuzzCheck.h"
#include "station/BoxReply.h"

using fuzz::Shown;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));

  const QString text = boxreply::Box1ReplyText(reply);
  const QByteArray read = reply.left(112);
  FUZZ_CHECK(text.size() == 3 * read.size(), Shown(text));
  QByteArray back;
  for (qsizetype i = 0; i < text.size(); i += 3) {
    FUZZ_CHECK(text.at(i) == QLatin1Char(' '), Shown(text));
    const QString pair = text.mid(i + 1, 2);
    FUZZ_CHECK(pair == pair.toUpper(), Shown(text));
    bool ok = false;
    back.append(char(pair.toUInt(&ok, 16)));
    FUZZ_CHECK(ok, Shown(text));
  }
  FUZZ_CHECK(back == read, Shown(text));
  FUZZ_CHECK(boxreply::Box1ReportsBlocked(text) == (read.contains('\x53') || read.contains('\x55')), Shown(text));

  const std::optional<bool> clear = boxreply::Box2ReportsClear(reply);
  const bool code = size >= 3 && data[1] == 0x33 && (data[2] == 0x50 || data[2] == 0x57);
  FUZZ_CHECK(clear.has_value() == code, Shown(QString::fromLatin1(reply.toHex())));
  if (clear) FUZZ_CHECK(*clear == (data[2] == 0x50), Shown(QString::fromLatin1(reply.toHex())));
  return 0;
}
