/*
 * Reads a card number out of a reader's receive block, then checks that after trimming it is
 * non-empty ASCII letters and digits.
 */
#include "station/CardFrame.h"

#include <algorithm>

#include "platform/text/Format.h"
#include "shell/dmpas.h"

namespace cardframe {

QString CardFrame(const QByteArray& block, const TPortBlock& port) {
  if (port.ReceiveNumber > kCardBlockSize || port.ValidNumber < 2) return QString();
  const int held = std::min<int>(block.size(), kCardBlockSize);
  // A short block caps the number: ValidNumber 6 with a 4-byte block gives last 4, so bytes 2 to 4
  // come back as three characters.
  const int last = std::min<int>(port.ValidNumber, held);  // 1-based position of the last byte
  if (last < 2) return QString();
  // The first byte is skipped.
  return QString::fromLatin1(block.constData() + 1, last - 1);
}

bool IsValidCardNumber(const QString& number) {
  const QString trimmed = Trim(number);
  if (trimmed.isEmpty()) return false;
  for (const QChar c : trimmed) {
    const char16_t u = c.unicode();
    const bool ok = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
    if (!ok) return false;
  }
  return true;
}

}  // namespace cardframe
