#pragma once
// An INI file read and written key by key with the Windows profile-string rules, in
// GBK. Every call reads the file afresh: several objects, and other code of the station,
// may write the same file.
//
// Reading: section and key names compare case-insensitively for ASCII letters (other
// characters exactly); blanks around names and values are dropped, and a value wholly
// enclosed in matching single or double quotes loses them; lines starting with ';' are
// comments; lines that are neither a "[section]" nor "key=value" are ignored, as is a
// line that is not valid GBK; the first section of a name wins, and within it the first
// key of a name. A missing file, section or key gives the default.
//
// Writing changes only what it must: the value of an existing key is replaced in its
// line (keeping the key's spelling), a new key goes after the last key of its section, a
// new section is appended at the end after an empty line; every other line stays byte
// for byte. A value with outer blanks or wholly enclosed in matching quotes is written in
// double quotes, so that it reads back as it was written. New lines end in the file's
// own line ending (CR LF for a new file). The file is replaced through a temporary file in
// the same folder, so a crash never leaves half a file. Write failures (a value GBK cannot
// hold, a line break in a name or value, an unwritable file) return false and leave the
// file unchanged; nothing throws. IniDocument.h holds the rules on bytes in memory.
#include <QString>
#include <QStringList>

class IniFile {
 public:
  explicit IniFile(const QString& path);

  QString FileName() const;

  // As Windows does, trailing blanks of the default are dropped.
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // StrToIntDef of the stored text ("0x1A" reads as hexadecimal too).
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // The stored whole number is false when 0 and true otherwise; other text gives def.
  bool ReadBool(const QString& section, const QString& key, bool def) const;

  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"

  // Section names in file order (each name once).
  QStringList ReadSections() const;
  // Key names of a section in file order (each name once).
  QStringList ReadSection(const QString& section) const;
  // As in Delphi: a section exists when it holds at least one key.
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  // Removes every section of that name with all its lines (comments included).
  bool EraseSection(const QString& section);
  // Removes the key's line. A missing section or key is not a failure.
  bool DeleteKey(const QString& section, const QString& key);

 private:
  QString path_;
};
