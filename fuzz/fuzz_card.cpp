// Card frames: any block a reader may send, read with a ValidNumber and ReceiveNumber taken
// from the input's first two bytes. The number is at most 49 characters, each one byte of
// the block from its second on; a number judged valid is not empty and, trimmed, holds only
// ASCII letters and digits. The same rule on the bytes as typed text (UTF-8) holds too.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "FuzzCheck.h"
#include "platform/text/Format.h"
#include "shell/dmpas.h"
#include "station/CardFrame.h"

using fuzz::Shown;

namespace {

void CheckJudged(const QString& number) {
  if (!cardframe::IsValidCardNumber(number)) return;
  const QString trimmed = Trim(number);
  FUZZ_CHECK(!trimmed.isEmpty(), Shown(number));
  for (const QChar c : trimmed) {
    const char16_t u = c.unicode();
    FUZZ_CHECK((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'), Shown(number));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  TPortBlock port;
  port.ValidNumber = data[0];
  port.ReceiveNumber = data[1];
  const QByteArray block(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

  const QString number = cardframe::CardFrame(block, port);
  FUZZ_CHECK(number.size() <= cardframe::kCardBlockSize - 1, Shown(number));
  if (port.ReceiveNumber > cardframe::kCardBlockSize || port.ValidNumber < 2) FUZZ_CHECK(number.isEmpty(), Shown(number));
  FUZZ_CHECK(number == QString::fromLatin1(block.mid(1, number.size())), Shown(number));
  FUZZ_CHECK(number.size() == qMax<qsizetype>(0, qMin<qsizetype>(qMin<qsizetype>(block.size(), 50), port.ValidNumber) - 1) ||
                 number.isEmpty(),
             Shown(number));
  CheckJudged(number);
  CheckJudged(QString::fromUtf8(block));
  return 0;
}
