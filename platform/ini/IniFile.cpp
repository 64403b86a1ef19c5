#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <vector>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/RegularFile.h"
#include "platform/text/Convert.h"
#include "platform/text/Gbk.h"

namespace {

enum class LineKind { kOther, kSection, kKey };

// One line of the file: its raw bytes without the line ending, the line ending, and
// what the line means once decoded.
struct Line {
  QByteArray raw;
  QByteArray eol;  // "\r\n", "\n" or empty (last line without an ending)
  LineKind kind = LineKind::kOther;
  QString name;    // section or key name as written (trimmed); null when undecodable
  QString folded;  // name with ASCII letters folded, for comparisons
  QString value;   // key value, trimmed and unquoted
};

}  // namespace

struct IniDocument {
  std::vector<Line> lines;
  QByteArray eol = "\r\n";  // the ending for new lines
  IniLoadStatus status = IniLoadStatus::kMissing;
  QString error;         // why it was not read (kUnreadable)
  bool decoded = true;   // every line was valid GBK
};

namespace {

using Document = IniDocument;

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QString TrimBlanks(const QString& s) {
  int b = 0;
  int e = s.size();
  while (b < e && IsBlank(s.at(b))) ++b;
  while (e > b && (IsBlank(s.at(e - 1)) || s.at(e - 1) == QLatin1Char('\r'))) --e;
  return s.mid(b, e - b);
}

QString FoldAscii(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(ushort(c.unicode() + ('a' - 'A')));
  }
  return out;
}

// False when the line is not valid GBK.
bool Classify(Line& line, GbkConverter& gbk) {
  bool ok = false;
  const QString text = TrimBlanks(gbk.Decode(line.raw, &ok));
  if (!ok) {
    // Not GBK: ignored, but a section header still ends the section before it.
    const QByteArray trimmed = line.raw.trimmed();
    if (trimmed.startsWith('[')) line.kind = LineKind::kSection;
    return false;
  }
  if (text.isEmpty() || text.startsWith(QLatin1Char(';'))) return true;
  if (text.startsWith(QLatin1Char('['))) {
    const int close = text.lastIndexOf(QLatin1Char(']'));
    if (close > 0) {
      line.kind = LineKind::kSection;
      line.name = TrimBlanks(text.mid(1, close - 1));
      line.folded = FoldAscii(line.name);
      return true;
    }
  }
  const int eq = text.indexOf(QLatin1Char('='));
  if (eq < 0) return true;
  const QString name = TrimBlanks(text.left(eq));
  if (name.isEmpty()) return true;
  line.kind = LineKind::kKey;
  line.name = name;
  line.folded = FoldAscii(name);
  QString value = TrimBlanks(text.mid(eq + 1));
  if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
      value.back() == value.front()) {
    value = value.mid(1, value.size() - 2);
  }
  line.value = value;
  return true;
}

QString UnreadableText(const QString& path, const FileReadResult& r) {
  switch (r.status) {
    case FileReadStatus::kNotRegular:
      return QStringLiteral("%1 不是普通文件，不能作为设置文件读取。").arg(path);
    case FileReadStatus::kTooLarge:
      return QStringLiteral("设置文件 %1 太大（超过 %2 MB），没有读取。").arg(path).arg(kMaxIniFileBytes >> 20);
    default:
      return QStringLiteral("无法读取设置文件 %1：%2。").arg(path, r.error);
  }
}

std::shared_ptr<const Document> LoadDocument(const QString& path) {
  auto doc = std::make_shared<Document>();
  const FileReadResult r = ReadRegularFile(path, kMaxIniFileBytes);
  if (r.status == FileReadStatus::kMissing) return doc;
  if (r.status != FileReadStatus::kRead) {
    doc->status = IniLoadStatus::kUnreadable;
    doc->error = UnreadableText(path, r);
    return doc;
  }
  doc->status = IniLoadStatus::kRead;
  const QByteArray& bytes = r.bytes;
  bool style_found = false;
  GbkConverter gbk;
  qsizetype start = 0;
  while (start < bytes.size()) {
    qsizetype nl = bytes.indexOf('\n', start);
    Line line;
    if (nl < 0) {
      line.raw = bytes.mid(start);
      if (line.raw.endsWith('\r')) {
        line.raw.chop(1);
        line.eol = "\r";
      }
      start = bytes.size();
    } else {
      line.raw = bytes.mid(start, nl - start);
      line.eol = "\n";
      if (line.raw.endsWith('\r')) {
        line.raw.chop(1);
        line.eol = "\r\n";
      }
      if (!style_found) {
        doc->eol = line.eol;
        style_found = true;
      }
      start = nl + 1;
    }
    if (!Classify(line, gbk)) doc->decoded = false;
    doc->lines.push_back(std::move(line));
  }
  return doc;
}

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes bytes to a new file beside the target and renames it over the target. An existing
// target keeps its mode; a new one gets newMode (less the umask).
bool SaveBytes(const QString& path, const QByteArray& bytes, mode_t newMode, QString* error) {
  // A symbolic link stays a link: its target is what gets replaced.
  QString target = path;
  QFileInfo link(path);
  for (int depth = 0; depth < 32 && link.isSymLink(); ++depth) {
    link.setFile(link.symLinkTarget());
    target = link.filePath();
  }
  const QByteArray targetName = QFile::encodeName(target);
  struct stat st {};
  const bool exists = ::stat(targetName.constData(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    *error = QStringLiteral("%1 不是普通文件，不能写入。").arg(path);
    return false;
  }
  // As on the original platform, a read-only file is not written, although the folder would
  // allow replacing it.
  if (exists && ::access(targetName.constData(), W_OK) != 0) {
    *error = QStringLiteral("设置文件 %1 是只读的，无法写入：%2").arg(path, ErrnoText(errno));
    return false;
  }
  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = targetName + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    // An existing file's mode is set below; creating with at most 0600 keeps the content
    // private meanwhile.
    fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : newMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *error = QStringLiteral("无法写入设置文件 %1：%2").arg(path, ErrnoText(errno));
    return false;
  }
  bool ok = (!exists || ::fchmod(fd, st.st_mode & 07777) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int failure = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && ::rename(temp.constData(), targetName.constData()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(temp.constData());
    *error = QStringLiteral("无法写入设置文件 %1：%2").arg(path, ErrnoText(failure));
    return false;
  }
  // Make the new name durable too.
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

bool Save(const QString& path, const Document& doc, IniNewFileMode mode, QString* error) {
  QByteArray bytes;
  for (const Line& line : doc.lines) bytes += line.raw + line.eol;
  return SaveBytes(path, bytes, mode == IniNewFileMode::kOwnerOnly ? 0600 : 0666, error);
}

// Index of the first header of the section, or -1.
int FindSection(const Document& doc, const QString& folded, int from = 0) {
  for (int i = from; i < int(doc.lines.size()); ++i) {
    const Line& l = doc.lines[size_t(i)];
    if (l.kind == LineKind::kSection && !l.name.isNull() && l.folded == folded) return i;
  }
  return -1;
}

// One past the last line of the section whose header is at `header`.
int SectionEnd(const Document& doc, int header) {
  int i = header + 1;
  while (i < int(doc.lines.size()) && doc.lines[size_t(i)].kind != LineKind::kSection) ++i;
  return i;
}

int FindKey(const Document& doc, int header, const QString& folded) {
  const int end = SectionEnd(doc, header);
  for (int i = header + 1; i < end; ++i) {
    const Line& l = doc.lines[size_t(i)];
    if (l.kind == LineKind::kKey && l.folded == folded) return i;
  }
  return -1;
}

QString RequestedName(const QString& name) { return FoldAscii(TrimBlanks(name)); }

bool HasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

// Applies one write to doc: false (with *error) when the key cannot be written; doc is then
// unchanged.
bool ApplyWrite(Document& doc, GbkConverter& gbk, const QString& section, const QString& key, const QString& value,
                QString* error) {
  const QString section_name = TrimBlanks(section);
  const QString key_name = TrimBlanks(key);
  if (section_name.isEmpty() || key_name.isEmpty() || HasLineBreak(section_name) || HasLineBreak(key_name) ||
      HasLineBreak(value) || section_name.contains(QLatin1Char(']')) || key_name.contains(QLatin1Char('=')) ||
      key_name.startsWith(QLatin1Char(';')) || key_name.startsWith(QLatin1Char('['))) {
    *error = QStringLiteral("[%1] %2 不能写入设置文件：名称为空或含有换行、“]”、“=”等字符，或值含有换行。")
                 .arg(section_name, key_name);
    return false;
  }
  bool ok_section = false, ok_key = false, ok_value = false;
  const QByteArray section_bytes = gbk.Encode(section_name, &ok_section);
  const QByteArray key_bytes = gbk.Encode(key_name, &ok_key);
  const QByteArray value_bytes = gbk.Encode(value, &ok_value);
  if (!ok_section || !ok_key || !ok_value) {
    *error = QStringLiteral("[%1] %2 不能写入设置文件：含有 GBK 编码无法表示的字符。").arg(section_name, key_name);
    return false;
  }

  auto new_line = [&](const QByteArray& raw) {
    Line l;
    l.raw = raw;
    l.eol = doc.eol;
    return l;
  };
  auto key_line = [&]() {
    Line l = new_line(key_bytes + '=' + value_bytes);
    Classify(l, gbk);
    return l;
  };
  // A line that gets a successor needs an ending of its own.
  auto end_line = [&](int index) {
    if (index >= 0 && doc.lines[size_t(index)].eol.isEmpty()) doc.lines[size_t(index)].eol = doc.eol;
  };

  const int header = FindSection(doc, FoldAscii(section_name));
  if (header >= 0) {
    const int k = FindKey(doc, header, FoldAscii(key_name));
    if (k >= 0) {
      // Keep everything up to the '=' and the blanks after it ('=' is never part of a
      // GBK double-byte character).
      Line& line = doc.lines[size_t(k)];
      int cut = line.raw.indexOf('=') + 1;
      while (cut < line.raw.size() && (line.raw.at(cut) == ' ' || line.raw.at(cut) == '\t')) ++cut;
      line.raw = line.raw.left(cut) + value_bytes;
      Classify(line, gbk);
    } else {
      int last = header;
      const int end = SectionEnd(doc, header);
      for (int i = header + 1; i < end; ++i) {
        if (doc.lines[size_t(i)].kind == LineKind::kKey) last = i;
      }
      end_line(last);
      doc.lines.insert(doc.lines.begin() + last + 1, key_line());
    }
  } else {
    if (!doc.lines.empty()) {
      end_line(int(doc.lines.size()) - 1);
      if (!doc.lines.back().raw.trimmed().isEmpty()) doc.lines.push_back(new_line(QByteArray()));
    }
    Line head = new_line('[' + section_bytes + ']');
    Classify(head, gbk);
    doc.lines.push_back(head);
    doc.lines.push_back(key_line());
  }
  return true;
}

bool SameLines(const std::vector<Line>& a, const std::vector<Line>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].raw != b[i].raw || a[i].eol != b[i].eol) return false;
  return true;
}

}  // namespace

// --- IniSnapshot ---------------------------------------------------------------------------

IniSnapshot::IniSnapshot(std::shared_ptr<const IniDocument> doc) : doc_(std::move(doc)) {}

IniLoadStatus IniSnapshot::Status() const { return doc_->status; }

QString IniSnapshot::ErrorString() const { return doc_->error; }

bool IniSnapshot::FullyDecoded() const { return doc_->decoded; }

QString IniSnapshot::ReadString(const QString& section, const QString& key, const QString& def) const {
  const Document& doc = *doc_;
  const int header = FindSection(doc, RequestedName(section));
  if (header >= 0) {
    const int k = FindKey(doc, header, RequestedName(key));
    if (k >= 0) return doc.lines[size_t(k)].value;
  }
  QString d = def;
  while (!d.isEmpty() && d.back() == QLatin1Char(' ')) d.chop(1);
  return d;
}

int IniSnapshot::ReadInteger(const QString& section, const QString& key, int def) const {
  return StrToIntDef(ReadString(section, key, QString()), def);
}

bool IniSnapshot::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QStringList IniSnapshot::ReadSections() const {
  QStringList names;
  QStringList folded;
  for (const Line& l : doc_->lines) {
    if (l.kind == LineKind::kSection && !l.name.isEmpty() && !folded.contains(l.folded)) {
      names << l.name;
      folded << l.folded;
    }
  }
  return names;
}

QStringList IniSnapshot::ReadSection(const QString& section) const {
  const Document& doc = *doc_;
  QStringList names;
  QStringList folded;
  const int header = FindSection(doc, RequestedName(section));
  if (header < 0) return names;
  const int end = SectionEnd(doc, header);
  for (int i = header + 1; i < end; ++i) {
    const Line& l = doc.lines[size_t(i)];
    if (l.kind == LineKind::kKey && !folded.contains(l.folded)) {
      names << l.name;
      folded << l.folded;
    }
  }
  return names;
}

bool IniSnapshot::SectionExists(const QString& section) const { return !ReadSection(section).isEmpty(); }

bool IniSnapshot::ValueExists(const QString& section, const QString& key) const {
  const int header = FindSection(*doc_, RequestedName(section));
  return header >= 0 && FindKey(*doc_, header, RequestedName(key)) >= 0;
}

// --- IniFile -------------------------------------------------------------------------------

IniFile::IniFile(const QString& path, IniNewFileMode newFileMode) : path_(path), newFileMode_(newFileMode) {}

QString IniFile::FileName() const { return path_; }

IniSnapshot IniFile::Load() const { return IniSnapshot(LoadDocument(path_)); }

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  return Load().ReadString(section, key, def);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  return Load().ReadInteger(section, key, def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return Load().ReadBool(section, key, def);
}

QStringList IniFile::ReadSections() const { return Load().ReadSections(); }

QStringList IniFile::ReadSection(const QString& section) const { return Load().ReadSection(section); }

bool IniFile::SectionExists(const QString& section) const { return Load().SectionExists(section); }

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  return Load().ValueExists(section, key);
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  return WriteValues({{section, key, value}});
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::WriteValues(const QList<IniValue>& values) {
  error_.clear();
  const std::shared_ptr<const Document> loaded = LoadDocument(path_);
  if (loaded->status == IniLoadStatus::kUnreadable) {
    error_ = loaded->error + QStringLiteral("为免其中的设置丢失，没有写入。");
    return false;
  }
  Document doc = *loaded;
  GbkConverter gbk;
  bool all = true;
  for (const IniValue& v : values) {
    QString why;
    if (!ApplyWrite(doc, gbk, v.section, v.key, v.value, &why)) {
      if (all) error_ = why;
      all = false;
    }
  }
  // Nothing to change (and the file is there): no rewrite.
  if (doc.status == IniLoadStatus::kRead && SameLines(doc.lines, loaded->lines)) return all;
  if (doc.lines.empty()) return all;
  QString why;
  if (!Save(path_, doc, newFileMode_, &why)) {
    error_ = why;
    return false;
  }
  return all;
}

bool IniFile::EraseSection(const QString& section) {
  error_.clear();
  const std::shared_ptr<const Document> loaded = LoadDocument(path_);
  if (loaded->status == IniLoadStatus::kUnreadable) {
    error_ = loaded->error + QStringLiteral("为免其中的设置丢失，没有写入。");
    return false;
  }
  Document doc = *loaded;
  const QString folded = RequestedName(section);
  bool changed = false;
  for (int header = FindSection(doc, folded); header >= 0; header = FindSection(doc, folded, header)) {
    doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + SectionEnd(doc, header));
    changed = true;
  }
  return !changed || Save(path_, doc, newFileMode_, &error_);
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
  error_.clear();
  const std::shared_ptr<const Document> loaded = LoadDocument(path_);
  if (loaded->status == IniLoadStatus::kUnreadable) {
    error_ = loaded->error + QStringLiteral("为免其中的设置丢失，没有写入。");
    return false;
  }
  Document doc = *loaded;
  const int header = FindSection(doc, RequestedName(section));
  if (header < 0) return true;
  const int k = FindKey(doc, header, RequestedName(key));
  if (k < 0) return true;
  doc.lines.erase(doc.lines.begin() + k);
  return Save(path_, doc, newFileMode_, &error_);
}

QString IniFile::ErrorString() const { return error_; }
