#pragma once
// Machine-wide keys holding string values, named by Windows registry paths under
// HKEY_LOCAL_MACHINE so that a station keeps its reserved ticket number across
// restarts and users. A key is one small file in the program
// folder, named after the key path ("Software\Microsoft\bdh" is
// "Software_Microsoft_bdh.reg"), one "name=value" line per value, UTF-8. Every write
// goes to a temporary file beside it that is then renamed over it, so a crash or a full
// disk never leaves half a key.
#include <QString>

enum class RegistryRead {
  kValue,    // the value was read
  kNoValue,  // the key was read and holds no such value
  kFailed,   // the key is gone or cannot be read
};

class RegistryKey {
 public:
  // Opens an existing key without creating it; false when there is none or the key path
  // is not a plain path of names separated by "\" ("Software\Microsoft\bdh"; a name holds
  // no "/", "_", ":" or control character and is not "." or "..").
  bool Open(const QString& keyPath);
  // Opens the key, creating it empty when it is missing; false when it cannot be created.
  bool Create(const QString& keyPath);
  bool IsOpen() const { return !path_.isEmpty(); }
  void Close() { path_.clear(); }

  // The text of a value: empty text when it is missing or the key cannot be read (status
  // tells which).
  QString ReadString(const QString& name, RegistryRead* status = nullptr) const;
  // Writes a value and keeps the key's other values. False (and the key as it was) when
  // the key is not open, cannot be read or written, or a name or value holds a line break
  // (or the name a '=').
  bool WriteString(const QString& name, const QString& value);

  // The file of a key path in the program folder; empty for a path that is not plain.
  static QString FilePath(const QString& keyPath);

 private:
  QString path_;  // the key's file while open
};
