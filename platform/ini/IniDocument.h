#pragma once
// The lines of an INI file in memory, read and edited with the rules described in
// IniFile.h. IniFile loads one for every call and saves it after an edit; code that
// holds the bytes already (tests, the fuzz target) uses it directly.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <utility>
#include <vector>

class IniDocument {
 public:
  IniDocument() = default;
  static IniDocument Parse(const QByteArray& bytes);
  // The lines as they are now: unchanged lines byte for byte.
  QByteArray Bytes() const;
  // False when some line is not valid GBK: it was skipped, so a key on it, or a section
  // header, was not seen.
  bool FullyDecoded() const { return decoded_; }
  // The bytes start with the UTF-8 byte-order mark (EF BB BF), which is valid GBK: a file
  // saved as UTF-8 with its mark can decode without a fault.
  bool StartsWithUtf8Mark() const;

  // The value of the first key of that name in the first section of that name;
  // *found tells whether there is one.
  QString Value(const QString& section, const QString& key, bool* found = nullptr) const;
  QStringList Sections() const;
  QStringList Keys(const QString& section) const;

  // Sets a value, changing only what it must (see IniFile::WriteString). False, the
  // document unchanged and the reason in *error (Chinese), when the name or value cannot be
  // written.
  bool SetValue(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
  // Removes every section of that name; false when there was none.
  bool EraseSection(const QString& section);
  // Removes the key's line; false when there was none.
  bool DeleteKey(const QString& section, const QString& key);

 private:
  enum class LineKind : unsigned char { kOther, kSection, kKey };
  enum class LineEnd : unsigned char { kNone, kLf, kCrLf, kCr };
  // One line: its raw bytes without the line ending, the line ending, and what the
  // line means once decoded. A line read from the file keeps its bytes in the document's
  // copy of the file (source_); an edited or new line owns its own.
  struct Line {
    QByteArray raw;
    LineEnd eol = LineEnd::kNone;  // none: the last line, without an ending
    LineKind kind = LineKind::kOther;
    QString name;    // section or key name as written (trimmed); null when undecodable
    QString folded;  // name with ASCII letters folded, for comparisons
    QString value;   // key value, trimmed and unquoted
  };

  static QByteArrayView EndBytes(LineEnd eol);
  // Lookups take the requested name trimmed but not folded: its ASCII letters are folded
  // as it is compared.
  int FindSection(QStringView name, int from = 0) const;
  // The first header of that name, through an index of the headers built on the first read
  // and dropped by every edit (a layout pass reads thousands of keys from one document, a
  // dozen from each section in a row: the last name asked for is kept with its answer).
  int FirstSection(QStringView name) const;
  int SectionEnd(int header) const;
  int FindKey(int header, QStringView name) const;

  QByteArray source_;  // the bytes parsed (shared by copies of the document)
  std::vector<Line> lines_;
  LineEnd eol_ = LineEnd::kCrLf;  // the ending for new lines
  bool decoded_ = true;           // every line was valid GBK
  mutable std::vector<std::pair<QString, int>> headers_;  // folded name -> first header, sorted
  mutable bool indexed_ = false;
  mutable QString last_name_;  // with the index: the last section asked for, and its header
  mutable int last_header_ = -1;
};
