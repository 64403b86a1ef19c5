#pragma once
// The control boxes' replies, read without the screen. Box 1 reports the infrared beams of
// side 1 in any reply, box 2 those of side 2 in bytes 2 and 3 of a reply.
#include <QByteArray>
#include <QString>
#include <optional>

namespace boxreply {

// Box 1 keeps at most 500 bytes of a reply and reads the first 112 as text, each byte a
// blank and two upper-case hexadecimal digits (" 53 0D").
QString Box1ReplyText(const QByteArray& reply);
// The beams are blocked when the text holds "53" or "55" (bytes 53h "S" and 55h "U").
bool Box1ReportsBlocked(const QString& replyText);

// Box 2: bytes 2 and 3 (of at most 50 kept) are 33h 50h = clear, 33h 57h = blocked; any
// other pair, or a reply too short to hold it, tells nothing.
std::optional<bool> Box2ReportsClear(const QByteArray& reply);

}  // namespace boxreply
