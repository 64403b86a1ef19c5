/*
 * Reads an import file once into memory and later checks that it still holds exactly those bytes.
 * The same bytes, or a device, are cut into lines by ImportLineReader, which skips blank lines,
 * reports their ends through a callback, counts lines the way an editor does and keeps the
 * unclosed tail. Helpers decode a line from GBK, split it at commas into a format's fields and
 * apply each field's trimming and filler. IsUtf8 and GbkFileCheck gather, line by line, which
 * lines make the file refused as UTF-8, as not GBK or for a NUL byte.
 */
#include "packing/ImportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QIODevice>
#include <QVarLengthArray>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/shell/RegularFile.h"
#include "platform/text/Gbk.h"

namespace {
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Every byte up to 0x20 (space and control bytes) counts as blank, and an empty run is blank.
bool IsBlankBytes(const char* data, qsizetype size) {
  for (qsizetype i = 0; i < size; ++i)
    if (static_cast<unsigned char>(data[i]) > 0x20) return false;
  return true;
}
}  // namespace

// Always returns a snapshot; only a successful read sets taken_, every other status leaves an
// error_ that names the path. The size cap is shown in MB by shifting right 20 bits.
ImportSnapshot ImportSnapshot::Take(const QString& path) {
  ImportSnapshot s;
  s.path_ = path;
  FileReadResult r = ReadRegularFile(path, kMaxImportFileBytes);
  switch (r.status) {
    case FileReadStatus::kRead:
      s.taken_ = true;
      s.bytes_ = std::move(r.bytes);
      break;
    case FileReadStatus::kMissing:
      s.error_ = QStringLiteral("文件不存在：") + path;
      break;
    // A FIFO or a device would never end; a folder has no lines.
    case FileReadStatus::kNotRegular:
      s.error_ = QStringLiteral("不是普通文件：") + path;
      break;
    case FileReadStatus::kTooLarge:
      s.error_ = QStringLiteral("文件太大（超过 %1 MB），没有读取：").arg(kMaxImportFileBytes >> 20) + path;
      break;
    case FileReadStatus::kFailed:
      s.error_ = QStringLiteral("无法读取文件 ") + path + QStringLiteral("：") + r.error;
      break;
  }
  return s;
}

// Returns false for a snapshot never taken. The stat gives a cheap exit on a size difference;
// O_NONBLOCK keeps the open from waiting on a FIFO put at the path since, and fstat checks that
// the file actually opened is regular.
bool ImportSnapshot::Unchanged() const {
  if (!taken_) return false;
  // Compared piece by piece as it is read, so a large file is not held twice. As when it was
  // taken, only a regular file is opened (a FIFO or a device never is).
  const QByteArray name = QFile::encodeName(path_);
  struct stat st {};
  if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != bytes_.size()) return false;
  int fd = -1;
  do {
    fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // 256 KiB per read.
  std::vector<char> piece(1 << 18);
  qsizetype done = 0;
  while (same) {
    const ssize_t n = ::read(fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) same = false;
    if (n <= 0) break;
    // Also a file that grew past the bytes taken differs.
    same = qsizetype(n) <= bytes_.size() - done && std::memcmp(piece.data(), bytes_.constData() + done, size_t(n)) == 0;
    done += n;
  }
  ::close(fd);
  // done must reach the snapshot's size, so a file that shrank after the stat also differs.
  return same && done == bytes_.size();
}

// A chunk of at least 1 byte, so every read can make progress.
ImportLineReader::ImportLineReader(QIODevice* device, qint64 chunk) : device_(device), chunk_(qMax<qint64>(1, chunk)) {}

// In memory the whole data is the one buffer; chunk_ is never used.
ImportLineReader::ImportLineReader(const QByteArray& data) : device_(nullptr), chunk_(0), buffer_(data) {}

// offset_ advances by the bytes consumed before the buffer is replaced, so offset_ + pos_ stays
// the absolute offset. A read error sets failed_ and then ends the input like the end of the file.
bool ImportLineReader::Fill() {
  if (atEnd_) return false;
  if (!device_) {
    // The bytes in memory were the one buffer.
    offset_ += pos_;
    buffer_.clear();
    pos_ = 0;
    atEnd_ = true;
    return false;
  }
  offset_ += pos_;
  buffer_.resize(chunk_);
  const qint64 n = device_->read(buffer_.data(), chunk_);
  if (n < 0) failed_ = true;
  if (n <= 0) {
    buffer_.clear();
    pos_ = 0;
    atEnd_ = true;
    return false;
  }
  buffer_.resize(n);
  pos_ = 0;
  return true;
}

// Returns the next non-blank line without its line end; each blank line's end goes only to
// blankLineEnd, with its offset. At the end, bytes no line end closed become tail_ and false is
// returned.
bool ImportLineReader::Next(ImportLine* line, const std::function<void(qint64)>& blankLineEnd) {
  for (;;) {
    if (pos_ >= buffer_.size() && !Fill()) {
      tail_ = line_;
      line_.clear();
      return false;
    }
    const char* data = buffer_.constData();
    const qsizetype size = buffer_.size();
    qsizetype i = pos_;
    while (i < size && !IsLineEnd(data[i])) ++i;
    if (i > pos_) lastWasCr_ = false;
    // No line end in the rest of the buffer: the bytes are carried in line_ and the next chunk is
    // read.
    if (i == size) {
      line_.append(data + pos_, i - pos_);
      pos_ = size;
      continue;
    }
    // The line: what an earlier chunk left, or else its bytes where they stand in the buffer
    // (in memory: without a copy).
    const qsizetype start = pos_;
    if (!line_.isEmpty()) line_.append(data + start, i - start);
    const bool empty = line_.isEmpty() && i == start;
    // A line end: CR LF is one line end for an editor, two for the import.
    const char c = data[i];
    const qint64 startLine = editorLine_;
    // LF right after CR with nothing between adds no editor line, also across a chunk boundary
    // since lastWasCr_ is kept. For "a\r\n\r\nb" the line b is two editor lines after a; "\n\r"
    // counts as two.
    if (!(c == '\n' && lastWasCr_ && empty)) ++editorLine_;
    lastWasCr_ = c == '\r';
    pos_ = i + 1;
    lastLineEnd_ = offset_ + pos_;
    // Checks the carried bytes when a previous chunk left some, otherwise the bytes in place in
    // the buffer.
    const bool blank = line_.isEmpty() ? IsBlankBytes(data + start, i - start) : IsBlankBytes(line_);
    if (blank) {
      line_.clear();
      if (blankLineEnd) blankLineEnd(lastLineEnd_);
      continue;
    }
    // In memory the line is a raw view into the data, valid while that data lives; from a device
    // it is copied, since the next Fill overwrites the buffer.
    if (!line_.isEmpty()) {
      line->bytes = line_;
      line_.clear();
    } else if (!device_) {
      line->bytes = QByteArray::fromRawData(data + start, i - start);
    } else {
      line->bytes = QByteArray(data + start, i - start);
    }
    // startLine is the count before this line end was counted, that is this line's own editor
    // number.
    line->editorLine = startLine;
    line->endOffset = lastLineEnd_;
    return true;
  }
}

bool IsBlankBytes(const QByteArray& bytes) { return IsBlankBytes(bytes.constData(), bytes.size()); }

bool IsBlankText(QStringView text) {
  for (QChar c : text)
    if (c.unicode() > 0x20) return false;
  return true;
}

// Strips bytes up to 0x20 at both ends; an all-blank text gives an empty view.
QStringView TrimBlankView(QStringView text) {
  qsizetype b = 0, e = text.size();
  while (b < e && text[b].unicode() <= 0x20) ++b;
  while (e > b && text[e - 1].unicode() <= 0x20) --e;
  return text.sliced(b, e - b);
}

// Returns the text itself when nothing was trimmed, avoiding a new string.
QString TrimBlank(const QString& text) {
  const QStringView v = TrimBlankView(text);
  return v.size() == text.size() ? text : v.toString();
}

QString NotTextReason(const QByteArray& bytes) {
  return bytes.contains('\0') ? QStringLiteral("含有NUL字节") : QStringLiteral("不是GBK编码");
}

// A NUL byte fails the line without trying GBK; on failure ok is false and a null string returns.
// Quotes are removed after decoding, the curly pair U+201C and U+201D or the ASCII double quote.
QString DecodeImportLine(const QByteArray& bytes, RemovedChars removed, GbkConverter& gbk, bool* ok) {
  bool decoded = !bytes.contains('\0');
  QString text = decoded ? gbk.Decode(bytes, &decoded) : QString();
  if (ok) *ok = decoded;
  if (!decoded) return QString();
  if (removed == RemovedChars::CurlyQuotes) {
    text.remove(QChar(0x201C));
    text.remove(QChar(0x201D));
  } else if (removed == RemovedChars::DoubleQuote) {
    text.remove(QLatin1Char('"'));
  }
  return text;
}

// The first count-1 fields end at commas; the last takes all the rest, commas included. Each field
// after the first starts trimmed, the first does not. For count 3, "a , b,c,d" gives "a ", "b",
// "c,d". A missing comma leaves that field empty and keeps the rest, so "a" gives "", "", "a".
void SplitImportFieldViews(QStringView line, int count, QStringView* fields) {
  QStringView rest = line;
  for (int i = 0; i + 1 < count; ++i) {
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    if (comma < 0) {
      fields[i] = QStringView();
      continue;
    }
    fields[i] = rest.first(comma);
    rest = TrimBlankView(rest.sliced(comma + 1));
  }
  if (count > 0) fields[count - 1] = TrimBlankView(rest);
}

QStringList SplitImportFields(const QString& line, int count) {
  // Up to eight views stay inline; a count of 0 or less gives an empty list.
  QVarLengthArray<QStringView, 8> views(qMax(0, count));
  SplitImportFieldViews(line, count, views.data());
  QStringList fields;
  fields.reserve(count);
  for (const QStringView v : views) fields << v.toString();
  return fields;
}

namespace {
// A column name, whether the value is trimmed, and the value that replaces a blank one.
struct FieldRule {
  const char16_t* column;
  bool trimmed;
  const char* filler;  // null: none
};

// The lists are built once; a value outside the enumeration gets the special-product rules.
const QList<FieldRule>& Rules(ImportFormat format) {
  static const QList<FieldRule> special{{u"产品编号", false, "   "}, {u"开始时间", false, "  "}, {u"结束时间", true, "  "}};
  static const QList<FieldRule> location{{u"库位", true, "  "},
                                         {u"摆货人编号", false, "   "},
                                         {u"摆货人姓名", false, "  "},
                                         {u"起始时间", false, "  "},
                                         {u"结束时间", true, "  "}};
  static const QList<FieldRule> box{{u"周转箱编号", true, nullptr}, {u"重量", true, nullptr}};
  static const QList<FieldRule> product{
      {u"产品编号", true, "001"}, {u"产品名称", false, "   "}, {u"条形码", false, "  "}, {u"属性", true, "  "}};
  static const QList<FieldRule> order{{u"发货单号", false, "   "}, {u"捡货人员", true, "  "}};
  static const QList<FieldRule> shipment{{u"发货单号", true, nullptr}, {u"产品编号", true, nullptr},
                                         {u"产品数量", true, nullptr}, {u"库位", true, nullptr},
                                         {u"合计重量", true, nullptr}, {u"箱子型号", true, nullptr},
                                         {u"帐号", true, nullptr}};
  switch (format) {
    case ImportFormat::SpecialProduct: return special;
    case ImportFormat::PickerLocation: return location;
    case ImportFormat::TurnoverBox: return box;
    case ImportFormat::Product: return product;
    case ImportFormat::PickerOrder: return order;
    case ImportFormat::Shipment: return shipment;
  }
  return special;
}
}  // namespace

QStringList ImportColumns(ImportFormat format) {
  QStringList columns;
  for (const FieldRule& r : Rules(format)) columns << QString::fromUtf16(r.column);
  return columns;
}

// Trimming comes before the blank test, so a field of spaces in an untrimmed column still gets its
// filler. For the product line ",name,x,y" the product number becomes "001".
QStringList ImportValues(ImportFormat format, const QString& line) {
  const QList<FieldRule>& rules = Rules(format);
  QStringList values = SplitImportFields(line, int(rules.size()));
  for (qsizetype i = 0; i < rules.size(); ++i) {
    if (rules[i].trimmed) values[i] = TrimBlank(values[i]);
    if (rules[i].filler && IsBlankText(values[i])) values[i] = QString::fromLatin1(rules[i].filler);
  }
  return values;
}

// Strict: lead bytes C2–DF, E0–EF or F0–F4, each followed by 10xxxxxx bytes; overlong three- and
// four-byte forms, values above U+10FFFF and surrogates fail, as does a sequence cut off at the
// end. Pure ASCII and empty input pass.
bool IsUtf8(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len;
    unsigned int cp;
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    else return false;
    if (i + len > n) return false;
    for (int k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

void GbkFileCheck::AddLine(const QByteArray& bytes, qint64 editorLine, bool gbk) {
  if (first_) {
    first_ = false;
    bom_ = bytes.startsWith("\xEF\xBB\xBF") && editorLine == 1;
  }
  bool ascii = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (!ascii) {
    if (allNonAsciiUtf8_ && !IsUtf8(bytes)) allNonAsciiUtf8_ = false;
    // The lines with non-ASCII bytes count only while the file may still be refused as UTF-8.
    if (bom_ || allNonAsciiUtf8_)
      nonAsciiLines_ << editorLine;
    else
      nonAsciiLines_.clear();
  }
  if (!gbk) notGbkLines_ << editorLine;
  if (bytes.contains('\0')) nulLines_ << editorLine;
}

QList<qint64> GbkFileCheck::BadLines() const {
  const QList<qint64>& encoding =
      bom_ || (!nonAsciiLines_.isEmpty() && allNonAsciiUtf8_) ? nonAsciiLines_ : notGbkLines_;
  // Both lists are in line order.
  QList<qint64> bad;
  std::set_union(encoding.cbegin(), encoding.cend(), nulLines_.cbegin(), nulLines_.cend(), std::back_inserter(bad));
  return bad;
}
