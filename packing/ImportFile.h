#pragma once
// The comma-separated GBK data files other programs export for the packing check, as pure
// functions (no database, no widgets): reading lines from a stream, the blank rule, the
// encoding check, the characters a pass removes and the split of a line into the fields of
// its format.
//
// - Lines: every CR and every LF ends a line, so CR LF ends a line and then an empty one. A
//   line of nothing but bytes 0x00-0x20 is blank and counts for nothing. Text after the last
//   CR or LF is no line (it may be still being written); the reader keeps it as the tail.
// - Fields: separated by commas in the format's order; the last runs to the end of the line,
//   commas included. See SplitImportFields.
// - Removal: a pass may take out the characters “ and ” (GBK A1 B0, A1 B1) or the double quote,
//   on the decoded characters, so a character whose bytes merely contain A1 B0 stays whole.
// - Text: a line is GBK text when GBK decodes it and it holds no NUL byte. GBK would take the
//   zero bytes of UTF-16 without its byte-order mark (or of a binary file) for characters, and
//   the engines disagree on a NUL in a value; so such a line is refused like any that is not GBK.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;
class GbkConverter;

// Far beyond any data file the other programs export; a larger file is not read.
inline constexpr qint64 kMaxImportFileBytes = qint64(1) << 30;

// A data file's bytes as the import command reads them once, when it takes the file: the
// preview, the validation and the import all work on these bytes, so what is stored is what
// was shown and checked. Unchanged() tells whether the file still holds exactly them, so a
// file another program wrote to since (grown, cut short, replaced) is not imported.
class ImportSnapshot {
 public:
  ImportSnapshot() = default;
  // Reads the whole file: a regular file of at most kMaxImportFileBytes.
  static ImportSnapshot Take(const QString& path);
  QString Path() const { return path_; }
  bool Taken() const { return taken_; }
  // Why the file was not read, naming it (empty when it was).
  QString Error() const { return error_; }
  const QByteArray& Bytes() const { return bytes_; }
  // The file holds the bytes taken, no more and no fewer; false also when it cannot be read now.
  bool Unchanged() const;

 private:
  QString path_;
  bool taken_ = false;
  QString error_;
  QByteArray bytes_;
};

enum class ImportFormat { SpecialProduct, PickerLocation, TurnoverBox, Product, PickerOrder, Shipment };

enum class RemovedChars { None, CurlyQuotes, DoubleQuote };

// A line as the reader hands it over.
struct ImportLine {
  QByteArray bytes;      // the line's bytes, without its line end
  qint64 editorLine = 0;  // the line's number as an editor counts (CR, LF or CR LF end one line)
  qint64 endOffset = 0;   // byte offset just past the CR or LF that ended it
};

// Reads a device from its current position to its end in chunks, line by line; or bytes held
// in memory (a snapshot's), whose lines are handed over without a copy: their bytes point into
// data and stay valid as long as data does.
class ImportLineReader {
 public:
  // chunk: the bytes read at a time (64 KiB; the fuzz target reads in small pieces to put line
  // ends on every chunk boundary).
  explicit ImportLineReader(QIODevice* device, qint64 chunk = 1 << 16);
  explicit ImportLineReader(const QByteArray& data);
  // The next line that is not blank; false at the end of the data (or on a read error).
  // blankLineEnd, when set, is called at the end of every blank line it skips, with the
  // offset just past that line end (a returned line carries its own in endOffset).
  bool Next(ImportLine* line, const std::function<void(qint64 endOffset)>& blankLineEnd = {});
  // After the end: the bytes no CR or LF closed (empty when the data ends with a line end).
  QByteArray Tail() const { return tail_; }
  qint64 TailEditorLine() const { return editorLine_; }
  // The offset just past the last line end read so far.
  qint64 LastLineEnd() const { return lastLineEnd_; }
  // True when the device failed to read (not at its end).
  bool Failed() const { return failed_; }

 private:
  bool Fill();
  QIODevice* device_;
  qint64 chunk_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  qint64 offset_ = 0;      // file offset of buffer_[0]
  qint64 editorLine_ = 1;  // editor number of the line being collected
  qint64 lastLineEnd_ = 0;
  bool lastWasCr_ = false;
  bool atEnd_ = false;
  bool failed_ = false;
  QByteArray line_;
  QByteArray tail_;
};

// Only bytes 0x00-0x20 (or nothing).
bool IsBlankBytes(const QByteArray& bytes);
// Only characters up to U+0020 (or nothing); U+3000 and other wide blanks are text.
bool IsBlankText(QStringView text);
// The text without leading and trailing characters up to U+0020.
QString TrimBlank(const QString& text);
QStringView TrimBlankView(QStringView text);

// The line's bytes decoded from GBK (strictly: false in *ok for a line that is not GBK text,
// see above), with the removed characters taken out.
QString DecodeImportLine(const QByteArray& bytes, RemovedChars removed, GbkConverter& gbk, bool* ok);
// Why a line that DecodeImportLine refused is no GBK text: "含有NUL字节" or "不是GBK编码".
QString NotTextReason(const QByteArray& bytes);

// Splits a line into count fields: for each field but the last, the text before the first
// comma as cut, the rest after it trimmed (TrimBlank); no comma left: the field is empty and
// the rest stays. The last field is the rest, trimmed. The line itself is not trimmed.
QStringList SplitImportFields(const QString& line, int count);
// The same fields as views of the line, into fields[0 .. count-1].
void SplitImportFieldViews(QStringView line, int count, QStringView* fields);

// The number of fields of a format and its columns in file order.
QStringList ImportColumns(ImportFormat format);
// The fields of a line as they are stored: split, trimmed where the format says, and the
// format's filler in a field that is empty or blank (TurnoverBox has none).
QStringList ImportValues(ImportFormat format, const QString& line);

// The encoding check over every line of a file: the file is refused when it begins with a
// UTF-8 byte-order mark, when its non-ASCII bytes all form UTF-8, or when a line is not GBK
// or holds a NUL byte.
class GbkFileCheck {
 public:
  // A line as read (gbk: whether GBK decoded its bytes).
  void AddLine(const QByteArray& bytes, qint64 editorLine, bool gbk);
  // The editor numbers of the lines that make the file refused, in order; empty when it is GBK.
  QList<qint64> BadLines() const;
  // Those of them that hold a NUL byte.
  QList<qint64> NulLines() const { return nulLines_; }
  bool Refused() const { return !BadLines().isEmpty(); }

 private:
  bool bom_ = false;
  bool first_ = true;
  bool allNonAsciiUtf8_ = true;
  QList<qint64> nonAsciiLines_;
  QList<qint64> notGbkLines_;
  QList<qint64> nulLines_;
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const QByteArray& bytes);
