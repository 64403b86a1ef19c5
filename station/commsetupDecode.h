#pragma once
// The device setup form's receive tests without the form: reading a weight from an
// indicator test buffer, the receive box's hexadecimal and text lines, the auto-detection's
// search for the frame layout, and the control boxes' commands and replies. The test
// decoding is the setup form's own; the weighing screen reads its indicators by
// czywIndicator.h.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct TPortBlock;

namespace commsetup {

// The indicator tests' receive buffers and the detection's work buffer.
constexpr int kTestBufferSize = 3000;
// Indicator 2's chunk buffer and the part of it taken from each chunk.
constexpr int kChunkBufferSize = 52;
constexpr int kChunkPartSize = 18;
// The receive buffers of the card readers and control boxes.
constexpr int kCardBufferSize = 50;
constexpr int kBox1BufferSize = 1150;
constexpr int kBox2BufferSize = 50;
// A receive box holding more lines than this is cleared before the next line.
constexpr int kMaxBoxLines = 100;

// The four items of a line settings text "baud,parity,data bits,stop bits": each item is
// the text before the next comma (empty when there is none), the rest goes on with at most
// 100 characters after that comma, and the stop bits are what is left after the third.
struct LineItems {
  QString baud, parity, dataBits, stopBits;
};
LineItems SplitProtocl(const QString& protocl);
QString JoinProtocl(const LineItems& items);

// The weight shown for a frame whose start marker stands at `pos` (1-based) of a test
// buffer (kTestBufferSize bytes), read with the frame format of `format` and `decimals`.
// No result when the frame does not fit the buffer. Indicator 1 keeps only the digits and
// the first point of a weight with a point; indicator 2 reads it as it stands. A text that
// is no number reads as 0; decimals above 5 show the weight text itself.
std::optional<QString> DecodeWeight(const unsigned char* buffer, int pos, const TPortBlock& format, int decimals,
                                    bool indicator1);

// " XX" per byte, upper case.
QString HexBytes(const unsigned char* bytes, int count);

// The lines a receive box gets for `count` bytes shown as hexadecimal: a line is added as
// soon as it is longer than 20 characters (seven bytes); the rest only when it is longer
// than 10.
QStringList HexLines(const unsigned char* bytes, int count);
// The lines for `count` bytes shown as text, one character per byte (Latin-1): a line is
// added when longer than 128 bytes, and the rest at the end. NUL bytes count toward the
// length but show nothing; a line that shows nothing is left out.
QStringList TextLines(const unsigned char* bytes, int count);

// A receive box's lines after adding `added`: before each added line a box of more than
// kMaxBoxLines lines is cleared. True in *cleared when that happened at least once.
QStringList AddBoxLines(QStringList lines, const QStringList& added, bool* cleared);

// The detection's pattern for a typed weight: its characters as hexadecimal ASCII items
// ("2E" for the point, "3" and the character otherwise), blank-separated, with an item
// "30" in front for each character short of 6.
QString WeightPattern(const QString& weight);
// The number of bytes the pattern stands for.
int WeightPatternBytes(const QString& weight);

// The frame layout the detection found in a block: the start marker's value and the
// number of bytes between the marker and the weight.
struct FoundLayout {
  int startTag = 0;
  int between = 0;
};
// Finds the pattern in the hexadecimal text of the block's first 30 bytes (HexBytes of the
// work buffer). Not found: *found false. Found with no start marker before the weight:
// *found true and no result. The marker is the first of the weight's head bytes 1 to 6
// whose value does not occur again in the head after it.
std::optional<FoundLayout> FindLayout(const QString& hexText, const unsigned char* block, const QString& pattern,
                                      bool* found);

// Hexadecimal digits to a number, most significant first; an empty text gives 0. Other
// characters count as digit 0.
qint64 HexToInt64(const QString& hex);

// Control box 1: the bytes its command entry sends, empty for any other text. Two bytes are
// sent with the long pause between them.
QByteArray Box1Command(const QString& entry);
// Control box 1's reply judged by its first 112 bytes.
QString Box1ReplyText(const QByteArray& block);
// Control box 2: the hexadecimal line of the block's first four bytes and the text of its
// code (bytes 2 and 3), empty for a code not in the table or a block of fewer than 3 bytes.
QString Box2HexLine(const QByteArray& block);
QString Box2ReplyText(const QByteArray& block);

}  // namespace commsetup
