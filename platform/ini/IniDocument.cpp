#include "platform/ini/IniDocument.h"

#include <algorithm>
#include <cstring>

#include "platform/text/Gbk.h"

namespace {

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// s without leading blanks and without trailing blanks and CRs.
QStringView TrimBlanks(QStringView s) {
  qsizetype b = 0;
  qsizetype e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == QLatin1Char('\r'))) --e;
  return s.sliced(b, e - b);
}

QString TrimBlanks(const QString& s) {
  const QStringView t = TrimBlanks(QStringView(s));
  return t.size() == s.size() ? s : t.toString();
}

char16_t FoldUnit(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

QString FoldAscii(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && FoldUnit(s[i].unicode()) == s[i].unicode()) ++i;
  if (i == s.size()) return s;
  QString out = s;
  for (QChar* c = out.data() + i; c != out.data() + out.size(); ++c) *c = QChar(FoldUnit(c->unicode()));
  return out;
}

// A folded name against a requested one, whose ASCII letters are folded as they are
// compared; in the order of the folded names (by UTF-16 unit).
int CompareFolded(QStringView folded, QStringView name) {
  const qsizetype n = std::min(folded.size(), name.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t a = folded[i].unicode();
    const char16_t b = FoldUnit(name[i].unicode());
    if (a != b) return a < b ? -1 : 1;
  }
  return folded.size() == name.size() ? 0 : folded.size() < name.size() ? -1 : 1;
}

bool EqualFolded(QStringView folded, QStringView name) {
  return folded.size() == name.size() && CompareFolded(folded, name) == 0;
}

// A name or value taken from a decoded line: empty but never null (null marks a line that
// could not be decoded).
QString Owned(QStringView s) { return s.isEmpty() ? QStringLiteral("") : s.toString(); }

bool HasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

bool EnclosedInQuotes(QStringView value) {
  return value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
         value.back() == value.front();
}

// The value as it must stand after the '=' to be read back unchanged: the reader drops
// outer blanks and one pair of enclosing quotes, so such a value is put in double quotes.
QString StoredValue(const QString& value) {
  const bool outer_blank = !value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back()));
  if (outer_blank || EnclosedInQuotes(value)) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

}  // namespace

QByteArrayView IniDocument::EndBytes(LineEnd eol) {
  switch (eol) {
    case LineEnd::kLf:
      return "\n";
    case LineEnd::kCrLf:
      return "\r\n";
    case LineEnd::kCr:
      return "\r";
    case LineEnd::kNone:
      break;
  }
  return {};
}

IniDocument IniDocument::Parse(const QByteArray& bytes) {
  IniDocument doc;
  // The document's own copy: the lines read keep their bytes in it, whatever becomes of
  // the caller's array.
  doc.source_ = QByteArray(bytes.constData(), bytes.size());
  const char* const data = doc.source_.constData();
  const qsizetype size = doc.source_.size();
  const qsizetype line_feeds = std::count(data, data + size, '\n');
  doc.lines_.reserve(size_t(line_feeds) + 1);

  // The whole file in one conversion. GBK never has a 0x0A or 0x0D byte inside a character,
  // so the text has its line feeds and CRs where the bytes have them, and a file that
  // converts whole has every line valid. Otherwise each line is converted on its own, to
  // find the ones that are not GBK.
  bool whole = false;
  const QString text = size > 0 ? FromGbk(doc.source_, &whole) : QString();
  if (whole && (text.count(QLatin1Char('\n')) != line_feeds ||
                text.count(QLatin1Char('\r')) != std::count(data, data + size, '\r')))
    whole = false;  // not the converter this relies on: line by line
  qsizetype text_start = 0;

  bool style_found = false;
  qsizetype start = 0;
  while (start < size) {
    const auto* nl = static_cast<const char*>(std::memchr(data + start, '\n', size_t(size - start)));
    const qsizetype end = nl != nullptr ? qsizetype(nl - data) : size;
    const bool cr = end > start && data[end - 1] == '\r';
    Line line;
    line.raw = QByteArray::fromRawData(data + start, end - start - (cr ? 1 : 0));
    line.eol = nl != nullptr ? (cr ? LineEnd::kCrLf : LineEnd::kLf) : (cr ? LineEnd::kCr : LineEnd::kNone);
    if (nl != nullptr && !style_found) {
      doc.eol_ = line.eol;
      style_found = true;
    }
    start = end + 1;

    bool ok = true;
    QString own;
    QStringView decoded;
    if (whole) {
      qsizetype text_end = nl != nullptr ? text.indexOf(QLatin1Char('\n'), text_start) : text.size();
      decoded = QStringView(text).sliced(text_start, text_end - text_start - (cr ? 1 : 0));
      text_start = text_end + 1;
    } else {
      own = FromGbk(line.raw, &ok);
      decoded = own;
    }

    if (!ok) {
      doc.decoded_ = false;
      // Not GBK: ignored, but a section header still ends the section before it.
      if (line.raw.trimmed().startsWith('[')) line.kind = LineKind::kSection;
      doc.lines_.push_back(std::move(line));
      continue;
    }
    const QStringView t = TrimBlanks(decoded);
    if (!t.isEmpty() && t.front() != QLatin1Char(';')) {
      const qsizetype close = t.front() == QLatin1Char('[') ? t.lastIndexOf(QLatin1Char(']')) : -1;
      const qsizetype eq = t.indexOf(QLatin1Char('='));
      if (close > 0) {
        line.kind = LineKind::kSection;
        line.name = Owned(TrimBlanks(t.sliced(1, close - 1)));
        line.folded = FoldAscii(line.name);
      } else if (eq >= 0 && !TrimBlanks(t.first(eq)).isEmpty()) {
        line.kind = LineKind::kKey;
        line.name = Owned(TrimBlanks(t.first(eq)));
        line.folded = FoldAscii(line.name);
        QStringView value = TrimBlanks(t.sliced(eq + 1));
        if (EnclosedInQuotes(value)) value = value.sliced(1, value.size() - 2);
        line.value = Owned(value);
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

QByteArray IniDocument::Bytes() const {
  qsizetype size = 0;
  for (const Line& line : lines_) size += line.raw.size() + EndBytes(line.eol).size();
  QByteArray bytes;
  bytes.reserve(size);
  for (const Line& line : lines_) {
    bytes += line.raw;
    bytes += EndBytes(line.eol);
  }
  return bytes;
}

bool IniDocument::StartsWithUtf8Mark() const {
  // The mark holds no line break: it is all in the first line.
  return !lines_.empty() && lines_.front().raw.startsWith("\xEF\xBB\xBF");
}

// Index of the first header of the section, or -1.
int IniDocument::FindSection(QStringView name, int from) const {
  for (int i = from; i < int(lines_.size()); ++i) {
    const Line& l = lines_[size_t(i)];
    if (l.kind == LineKind::kSection && !l.name.isNull() && EqualFolded(l.folded, name)) return i;
  }
  return -1;
}

int IniDocument::FirstSection(QStringView name) const {
  if (indexed_ && name == last_name_) return last_header_;
  if (!indexed_) {
    headers_.clear();
    for (int i = 0; i < int(lines_.size()); ++i) {
      const Line& l = lines_[size_t(i)];
      if (l.kind == LineKind::kSection && !l.name.isNull()) headers_.emplace_back(l.folded, i);
    }
    // By name, and the first header first among equal names.
    std::stable_sort(headers_.begin(), headers_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    indexed_ = true;
  }
  const auto it = std::lower_bound(headers_.begin(), headers_.end(), name, [](const auto& entry, QStringView n) {
    return CompareFolded(entry.first, n) < 0;
  });
  last_name_ = name.toString();
  last_header_ = it != headers_.end() && EqualFolded(it->first, name) ? it->second : -1;
  return last_header_;
}

// One past the last line of the section whose header is at `header`.
int IniDocument::SectionEnd(int header) const {
  int i = header + 1;
  while (i < int(lines_.size()) && lines_[size_t(i)].kind != LineKind::kSection) ++i;
  return i;
}

int IniDocument::FindKey(int header, QStringView name) const {
  for (int i = header + 1; i < int(lines_.size()); ++i) {
    const Line& l = lines_[size_t(i)];
    if (l.kind == LineKind::kSection) break;
    if (l.kind == LineKind::kKey && EqualFolded(l.folded, name)) return i;
  }
  return -1;
}

QString IniDocument::Value(const QString& section, const QString& key, bool* found) const {
  if (found != nullptr) *found = false;
  const int header = FirstSection(TrimBlanks(QStringView(section)));
  if (header < 0) return QString();
  const int k = FindKey(header, TrimBlanks(QStringView(key)));
  if (k < 0) return QString();
  if (found != nullptr) *found = true;
  return lines_[size_t(k)].value;
}

QStringList IniDocument::Sections() const {
  QStringList names;
  QStringList folded;
  for (const Line& l : lines_) {
    if (l.kind == LineKind::kSection && !l.name.isEmpty() && !folded.contains(l.folded)) {
      names << l.name;
      folded << l.folded;
    }
  }
  return names;
}

QStringList IniDocument::Keys(const QString& section) const {
  QStringList names;
  QStringList folded;
  const int header = FindSection(TrimBlanks(QStringView(section)));
  if (header < 0) return names;
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const Line& l = lines_[size_t(i)];
    if (l.kind == LineKind::kKey && !folded.contains(l.folded)) {
      names << l.name;
      folded << l.folded;
    }
  }
  return names;
}

bool IniDocument::SetValue(const QString& section, const QString& key, const QString& value, QString* error) {
  indexed_ = false;
  const QString section_name = TrimBlanks(section);
  const QString key_name = TrimBlanks(key);
  // A key starting with '[' could read as a section header, one with '=' or a leading ';'
  // as another key or a comment.
  if (section_name.isEmpty() || key_name.isEmpty() || HasLineBreak(section_name) || HasLineBreak(key_name) ||
      HasLineBreak(value) || key_name.contains(QLatin1Char('=')) || key_name.startsWith(QLatin1Char(';')) ||
      key_name.startsWith(QLatin1Char('['))) {
    if (error != nullptr) {
      *error = QStringLiteral("[%1] %2 不能写入设置文件：名称为空或含有换行、“=”等字符，或值含有换行。")
                   .arg(section_name, key_name);
    }
    return false;
  }
  bool ok_section = false, ok_key = false, ok_value = false;
  const QByteArray section_bytes = ToGbk(section_name, &ok_section);
  const QByteArray key_bytes = ToGbk(key_name, &ok_key);
  const QByteArray value_bytes = ToGbk(StoredValue(value), &ok_value);
  if (!ok_section || !ok_key || !ok_value) {
    if (error != nullptr) {
      *error = QStringLiteral("[%1] %2 不能写入设置文件：含有 GBK 编码无法表示的字符。").arg(section_name, key_name);
    }
    return false;
  }

  auto new_key_line = [&]() {
    Line l;
    l.raw = key_bytes + '=' + value_bytes;
    l.eol = eol_;
    l.kind = LineKind::kKey;
    l.name = key_name;
    l.folded = FoldAscii(key_name);
    l.value = value;
    return l;
  };
  // A line that gets a successor needs an ending of its own (a lone CR ends no line).
  auto end_line = [&](int index) {
    if (index < 0) return;
    LineEnd& eol = lines_[size_t(index)].eol;
    if (eol == LineEnd::kNone || eol == LineEnd::kCr) eol = eol_;
  };

  const int header = FindSection(section_name);
  if (header >= 0) {
    const int k = FindKey(header, key_name);
    if (k >= 0) {
      // Keep everything up to the '=' and the blanks after it ('=' is never part of a
      // GBK double-byte character).
      Line& line = lines_[size_t(k)];
      int cut = line.raw.indexOf('=') + 1;
      while (cut < line.raw.size() && (line.raw.at(cut) == ' ' || line.raw.at(cut) == '\t')) ++cut;
      line.raw = line.raw.left(cut) + value_bytes;
      line.value = value;
    } else {
      int last = header;
      const int end = SectionEnd(header);
      for (int i = header + 1; i < end; ++i) {
        if (lines_[size_t(i)].kind == LineKind::kKey) last = i;
      }
      end_line(last);
      lines_.insert(lines_.begin() + last + 1, new_key_line());
    }
  } else {
    if (!lines_.empty()) {
      end_line(int(lines_.size()) - 1);
      if (!lines_.back().raw.trimmed().isEmpty()) {
        Line blank;
        blank.eol = eol_;
        lines_.push_back(blank);
      }
    }
    Line head;
    head.raw = '[' + section_bytes + ']';
    head.eol = eol_;
    head.kind = LineKind::kSection;
    head.name = section_name;
    head.folded = FoldAscii(section_name);
    lines_.push_back(head);
    lines_.push_back(new_key_line());
  }
  return true;
}

bool IniDocument::EraseSection(const QString& section) {
  indexed_ = false;
  const QStringView name = TrimBlanks(QStringView(section));
  bool changed = false;
  for (int header = FindSection(name); header >= 0; header = FindSection(name, header)) {
    lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
    changed = true;
  }
  return changed;
}

bool IniDocument::DeleteKey(const QString& section, const QString& key) {
  indexed_ = false;
  const int header = FindSection(TrimBlanks(QStringView(section)));
  if (header < 0) return false;
  const int k = FindKey(header, TrimBlanks(QStringView(key)));
  if (k < 0) return false;
  lines_.erase(lines_.begin() + k);
  return true;
}
