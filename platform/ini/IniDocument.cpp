#include "platform/ini/IniDocument.h"

#include <algorithm>

#include "platform/text/Gbk.h"

namespace {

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

QString RequestedName(const QString& name) { return FoldAscii(TrimBlanks(name)); }

bool HasLineBreak(const QString& s) { return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r')); }

bool EnclosedInQuotes(const QString& value) {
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

IniDocument IniDocument::Parse(const QByteArray& bytes) {
  IniDocument doc;
  bool style_found = false;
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
        doc.eol_ = line.eol;
        style_found = true;
      }
      start = nl + 1;
    }

    bool ok = false;
    const QString text = TrimBlanks(FromGbk(line.raw, &ok));
    if (!ok) {
      doc.decoded_ = false;
      // Not GBK: ignored, but a section header still ends the section before it.
      if (line.raw.trimmed().startsWith('[')) line.kind = LineKind::kSection;
    } else if (!text.isEmpty() && !text.startsWith(QLatin1Char(';'))) {
      const int close = text.startsWith(QLatin1Char('[')) ? int(text.lastIndexOf(QLatin1Char(']'))) : -1;
      const int eq = int(text.indexOf(QLatin1Char('=')));
      if (close > 0) {
        line.kind = LineKind::kSection;
        line.name = TrimBlanks(text.mid(1, close - 1));
        line.folded = FoldAscii(line.name);
      } else if (eq >= 0 && !TrimBlanks(text.left(eq)).isEmpty()) {
        line.kind = LineKind::kKey;
        line.name = TrimBlanks(text.left(eq));
        line.folded = FoldAscii(line.name);
        line.value = TrimBlanks(text.mid(eq + 1));
        if (EnclosedInQuotes(line.value)) line.value = line.value.mid(1, line.value.size() - 2);
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

QByteArray IniDocument::Bytes() const {
  QByteArray bytes;
  for (const Line& line : lines_) bytes += line.raw + line.eol;
  return bytes;
}

// Index of the first header of the section, or -1.
int IniDocument::FindSection(const QString& folded, int from) const {
  for (int i = from; i < int(lines_.size()); ++i) {
    const Line& l = lines_[size_t(i)];
    if (l.kind == LineKind::kSection && !l.name.isNull() && l.folded == folded) return i;
  }
  return -1;
}

int IniDocument::FirstSection(const QString& folded) const {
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
  const auto it = std::lower_bound(headers_.begin(), headers_.end(), folded,
                                   [](const auto& entry, const QString& name) { return entry.first < name; });
  return it != headers_.end() && it->first == folded ? it->second : -1;
}

// One past the last line of the section whose header is at `header`.
int IniDocument::SectionEnd(int header) const {
  int i = header + 1;
  while (i < int(lines_.size()) && lines_[size_t(i)].kind != LineKind::kSection) ++i;
  return i;
}

int IniDocument::FindKey(int header, const QString& folded) const {
  const int end = SectionEnd(header);
  for (int i = header + 1; i < end; ++i) {
    const Line& l = lines_[size_t(i)];
    if (l.kind == LineKind::kKey && l.folded == folded) return i;
  }
  return -1;
}

QString IniDocument::Value(const QString& section, const QString& key, bool* found) const {
  if (found != nullptr) *found = false;
  const int header = FirstSection(RequestedName(section));
  if (header < 0) return QString();
  const int k = FindKey(header, RequestedName(key));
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
  const int header = FindSection(RequestedName(section));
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
    QByteArray& eol = lines_[size_t(index)].eol;
    if (eol.isEmpty() || eol == "\r") eol = eol_;
  };

  const int header = FindSection(FoldAscii(section_name));
  if (header >= 0) {
    const int k = FindKey(header, FoldAscii(key_name));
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
  const QString folded = RequestedName(section);
  bool changed = false;
  for (int header = FindSection(folded); header >= 0; header = FindSection(folded, header)) {
    lines_.erase(lines_.begin() + header, lines_.begin() + SectionEnd(header));
    changed = true;
  }
  return changed;
}

bool IniDocument::DeleteKey(const QString& section, const QString& key) {
  indexed_ = false;
  const int header = FindSection(RequestedName(section));
  if (header < 0) return false;
  const int k = FindKey(header, RequestedName(key));
  if (k < 0) return false;
  lines_.erase(lines_.begin() + k);
  return true;
}
