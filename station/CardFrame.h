#pragma once
// A card reader's data: each receive event delivers one block, and the card number is
// read from it by the reader's port block. The weighing screen's card path and the
// device setup form's reader test both read cards through these two routines, so a
// number the screen refuses is never registered by the setup form either.
#include <QByteArray>
#include <QString>

struct TPortBlock;

namespace cardframe {

// The readers' receive buffer: bytes beyond it are not part of the card number.
constexpr int kCardBlockSize = 50;

// The card number as read: bytes 2 to ValidNumber of the block's first 50 bytes, one
// character per byte (Latin-1), as far as the block reaches. Empty when ValidNumber is
// below 2 or the port block's ReceiveNumber is above 50.
QString CardFrame(const QByteArray& block, const TPortBlock& port);

// A number that may be looked up or registered: after the system's Trim it is not empty
// and holds ASCII letters and digits only (readers send decimal or hexadecimal numbers).
// Anything else is line noise or a hostile frame.
bool IsValidCardNumber(const QString& number);

}  // namespace cardframe
