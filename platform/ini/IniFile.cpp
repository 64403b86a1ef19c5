#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <vector>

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

struct Document {
  std::vector<Line> lines;
  QByteArray eol = "\r\n";  // the ending for new lines
  bool exists = false;
};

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

void Classify(Line& line, GbkConverter& gbk) {
  bool ok = false;
  const QString text = TrimBlanks(gbk.Decode(line.raw, &ok));
  if (!ok) {
    // Not GBK: ignored, but a section header still ends the section before it.
    const QByteArray trimmed = line.raw.trimmed();
    if (trimmed.startsWith('[')) line.kind = LineKind::kSection;
    return;
  }
  if (text.isEmpty() || text.startsWith(QLatin1Char(';'))) return;
  if (text.startsWith(QLatin1Char('['))) {
    const int close = text.lastIndexOf(QLatin1Char(']'));
    if (close > 0) {
      line.kind = LineKind::kSection;
      line.name = TrimBlanks(text.mid(1, close - 1));
      line.folded = FoldAscii(line.name);
      return;
    }
  }
  const int eq = text.indexOf(QLatin1Char('='));
  if (eq < 0) return;
  const QString name = TrimBlanks(text.left(eq));
  if (name.isEmpty()) return;
  line.kind = LineKind::kKey;
  line.name = name;
  line.folded = FoldAscii(name);
  QString value = TrimBlanks(text.mid(eq + 1));
  if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
      value.back() == value.front()) {
    value = value.mid(1, value.size() - 2);
  }
  line.value = value;
}

Document Load(const QString& path) {
  Document doc;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return doc;
  doc.exists = true;
  const QByteArray bytes = file.readAll();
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
        doc.eol = line.eol;
        style_found = true;
      }
      start = nl + 1;
    }
    Classify(line, gbk);
    doc.lines.push_back(std::move(line));
  }
  return doc;
}

bool Save(const QString& path, const Document& doc) {
  QByteArray bytes;
  for (const Line& line : doc.lines) bytes += line.raw + line.eol;
  QFileInfo info(path);
  if (info.exists() && !info.isWritable()) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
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

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

QString IniFile::FileName() const { return path_; }

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const Document doc = Load(path_);
  const int header = FindSection(doc, RequestedName(section));
  if (header >= 0) {
    const int k = FindKey(doc, header, RequestedName(key));
    if (k >= 0) return doc.lines[size_t(k)].value;
  }
  QString d = def;
  while (!d.isEmpty() && d.back() == QLatin1Char(' ')) d.chop(1);
  return d;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  return StrToIntDef(ReadString(section, key, QString()), def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QString section_name = TrimBlanks(section);
  const QString key_name = TrimBlanks(key);
  if (section_name.isEmpty() || key_name.isEmpty() || HasLineBreak(section_name) || HasLineBreak(key_name) ||
      HasLineBreak(value) || section_name.contains(QLatin1Char(']')) || key_name.contains(QLatin1Char('=')) ||
      key_name.startsWith(QLatin1Char(';')) || key_name.startsWith(QLatin1Char('['))) {
    return false;
  }
  GbkConverter gbk;
  bool ok_section = false, ok_key = false, ok_value = false;
  const QByteArray section_bytes = gbk.Encode(section_name, &ok_section);
  const QByteArray key_bytes = gbk.Encode(key_name, &ok_key);
  const QByteArray value_bytes = gbk.Encode(value, &ok_value);
  if (!ok_section || !ok_key || !ok_value) return false;

  Document doc = Load(path_);
  const std::vector<Line> before = doc.lines;
  auto new_line = [&](const QByteArray& raw) {
    Line l;
    l.raw = raw;
    l.eol = doc.eol;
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
    } else {
      int last = header;
      const int end = SectionEnd(doc, header);
      for (int i = header + 1; i < end; ++i) {
        if (doc.lines[size_t(i)].kind == LineKind::kKey) last = i;
      }
      end_line(last);
      doc.lines.insert(doc.lines.begin() + last + 1, new_line(key_bytes + '=' + value_bytes));
    }
  } else {
    if (!doc.lines.empty()) {
      end_line(int(doc.lines.size()) - 1);
      if (!doc.lines.back().raw.trimmed().isEmpty()) doc.lines.push_back(new_line(QByteArray()));
    }
    doc.lines.push_back(new_line('[' + section_bytes + ']'));
    doc.lines.push_back(new_line(key_bytes + '=' + value_bytes));
  }

  bool same = doc.exists && doc.lines.size() == before.size();
  for (size_t i = 0; same && i < before.size(); ++i) {
    same = doc.lines[i].raw == before[i].raw && doc.lines[i].eol == before[i].eol;
  }
  if (same) return true;
  return Save(path_, doc);
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSections() const {
  const Document doc = Load(path_);
  QStringList names;
  QStringList folded;
  for (const Line& l : doc.lines) {
    if (l.kind == LineKind::kSection && !l.name.isEmpty() && !folded.contains(l.folded)) {
      names << l.name;
      folded << l.folded;
    }
  }
  return names;
}

QStringList IniFile::ReadSection(const QString& section) const {
  const Document doc = Load(path_);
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

bool IniFile::SectionExists(const QString& section) const { return !ReadSection(section).isEmpty(); }

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  const Document doc = Load(path_);
  const int header = FindSection(doc, RequestedName(section));
  return header >= 0 && FindKey(doc, header, RequestedName(key)) >= 0;
}

bool IniFile::EraseSection(const QString& section) {
  Document doc = Load(path_);
  const QString folded = RequestedName(section);
  bool changed = false;
  for (int header = FindSection(doc, folded); header >= 0; header = FindSection(doc, folded, header)) {
    doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + SectionEnd(doc, header));
    changed = true;
  }
  return !changed || Save(path_, doc);
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
  Document doc = Load(path_);
  const int header = FindSection(doc, RequestedName(section));
  if (header < 0) return true;
  const int k = FindKey(doc, header, RequestedName(key));
  if (k < 0) return true;
  doc.lines.erase(doc.lines.begin() + k);
  return Save(path_, doc);
}
