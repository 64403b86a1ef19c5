#pragma once
// An INI file read and written key by key with the Windows profile-string rules, in
// GBK. Every call of IniFile reads the file afresh: several objects, and other code of the
// station, may write the same file. A caller that reads many keys takes one Load() and
// reads them from it, so the file is read and parsed once for the lot.
//
// Reading: section and key names compare case-insensitively for ASCII letters (other
// characters exactly); blanks around names and values are dropped, and a value wholly
// enclosed in matching single or double quotes loses them; lines starting with ';' are
// comments; lines that are neither a "[section]" nor "key=value" are ignored, as is a
// line that is not valid GBK; the first section of a name wins, and within it the first
// key of a name. A missing file, section or key gives the default.
//
// Only a regular file of at most kMaxIniFileBytes is read. A file that exists but cannot
// be read (no permission, too many open files, a folder, FIFO or device, too large) reads
// like a missing one, and the load says so (IniLoadStatus::kUnreadable). Such a file is
// never written: a write would replace every setting it holds with the one key written.
//
// Writing changes only what it must: the value of an existing key is replaced in its
// line (keeping the key's spelling), a new key goes after the last key of its section, a
// new section is appended at the end after an empty line; every other line stays byte
// for byte. A value with outer blanks or wholly enclosed in matching quotes is written in
// double quotes, so that it reads back as it was written. A section name may hold ']'
// (the header's last ']' closes it). New lines end in the file's own line ending (CR LF
// for a new file; a lone CR at the very end ends no line). The file
// is replaced through a temporary file in the same folder, so a crash never leaves half
// a file; the file keeps its mode, and a new file gets the mode the object was made for
// (owner-only for files that hold secrets). A symbolic link is followed: its target is
// replaced. Write failures (a value GBK cannot hold, a line break in a name or value, an
// unreadable or read-only file, a failed write) return false, leave the file unchanged and
// leave the reason in ErrorString(); nothing throws. IniDocument.h holds the rules on the
// bytes in memory; this class adds the file.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// Larger than any settings file the station writes by far; a file beyond it is not one.
inline constexpr qint64 kMaxIniFileBytes = 4 * 1024 * 1024;

enum class IniLoadStatus {
  kRead,        // the file was read
  kMissing,     // there is no such file: every key has its default
  kUnreadable,  // the file exists but was not read (see ErrorString): every key has its default
};

// Mode of a file the object creates; an existing file always keeps its own.
enum class IniNewFileMode {
  kShared,     // 0666 less the process's umask, as any new file
  kOwnerOnly,  // 0600: the file holds secrets or their hashes
};

struct IniLoadedFile;

// The file as one load found it.
class IniSnapshot {
 public:
  IniLoadStatus Status() const;
  // Why the file was not read (kUnreadable), in Chinese with the system's reason, naming the
  // file; empty otherwise.
  QString ErrorString() const;
  // False when some line is not valid GBK: it was skipped, so a key on it, or a section
  // header, was not seen.
  bool FullyDecoded() const;
  // The file read is text: every line GBK and no NUL byte. A binary file (or one in UTF-16)
  // reads without error but holds no settings that can be trusted. A missing file is text.
  bool IsText() const;
  // The file read starts with the UTF-8 byte-order mark, which decodes as GBK: a file saved as
  // UTF-8 with its mark can read without a fault (FullyDecoded), with every name wrong.
  bool StartsWithUtf8Mark() const;

  // As Windows does, trailing blanks of the default are dropped.
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // StrToIntDef of the stored text ("0x1A" reads as hexadecimal too).
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // The stored whole number is false when 0 and true otherwise; other text gives def.
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  // Section names in file order (each name once).
  QStringList ReadSections() const;
  // Key names of a section in file order (each name once).
  QStringList ReadSection(const QString& section) const;
  // A section exists when it holds at least one key: an empty section reads like a
  // missing one everywhere else (no keys, every default).
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

 private:
  friend class IniFile;
  explicit IniSnapshot(std::shared_ptr<const IniLoadedFile> file);
  std::shared_ptr<const IniLoadedFile> file_;
};

// One key to write.
struct IniValue {
  QString section;
  QString key;
  QString value;
};

class IniFile {
 public:
  explicit IniFile(const QString& path, IniNewFileMode newFileMode = IniNewFileMode::kShared);

  QString FileName() const;

  // Reads the file once.
  IniSnapshot Load() const;

  // Each of these loads the file afresh (see IniSnapshot for the rules).
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  QStringList ReadSections() const;
  QStringList ReadSection(const QString& section) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"
  // Several keys in one load and one save, in order, as WriteString would write them one by
  // one. A key that cannot be written (see WriteString) is skipped and makes the result false;
  // the others are still written. An unreadable file, or a failed save, writes none.
  bool WriteValues(const QList<IniValue>& values);

  // Removes every section of that name with all its lines (comments included).
  bool EraseSection(const QString& section);
  // Removes the key's line. A missing section or key is not a failure.
  bool DeleteKey(const QString& section, const QString& key);

  // Why the last write, erase or delete returned false (Chinese, naming the file); empty after
  // one that succeeded.
  QString ErrorString() const;

 private:
  QString path_;
  IniNewFileMode newFileMode_;
  QString error_;
};
