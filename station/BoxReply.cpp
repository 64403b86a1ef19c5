/*
 * Reads control-box replies: box 1's becomes spaced hex text searched for two codes, while box 2's
 * second and third bytes give clear, blocked or no verdict.
 */
#include "station/BoxReply.h"

namespace boxreply {

namespace {
constexpr int kBox1Kept = 500;
constexpr int kBox1Read = 112;
constexpr int kBox2Kept = 50;
}  // namespace

QString Box1ReplyText(const QByteArray& reply) {
  // Only the first 112 bytes reach the text, so a 300-byte reply gives 112 entries of three
  // characters, 336 in all.
  const QByteArray read = reply.left(kBox1Kept).left(kBox1Read);
  QString text;
  text.reserve(read.size() * 3);
  for (const char byte : read)
    text += QLatin1Char(' ') + QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper();
  return text;
}

bool Box1ReportsBlocked(const QString& replyText) {
  return replyText.contains(QLatin1String("53")) || replyText.contains(QLatin1String("55"));
}

std::optional<bool> Box2ReportsClear(const QByteArray& reply) {
  const QByteArray kept = reply.left(kBox2Kept);
  if (kept.size() < 3) return std::nullopt;
  // at(1) and at(2) are the reply's second and third bytes.
  if (kept.at(1) != 0x33) return std::nullopt;
  if (kept.at(2) == 0x50) return true;
  if (kept.at(2) == 0x57) return false;
  return std::nullopt;
}

}  // namespace boxreply
