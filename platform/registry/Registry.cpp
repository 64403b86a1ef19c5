/*
 * Keeps each registry key as a small UTF-8 file of name=value lines. FilePath maps a backslash key
 * path to a file in the program folder, and Open or Create fixes that file in path_. Every
 * ReadString and WriteString reads the whole file afresh through ReadKey. A write changes the
 * parsed lists and saves every line again with WriteKey, so values keep their order and new ones
 * go last.
 */
#include "platform/registry/Registry.h"

#include <QFileInfo>
#include <QStringList>

#include "platform/shell/ProgramDir.h"
#include "platform/shell/RegularFile.h"
#include "platform/shell/SafeSave.h"

namespace {

// A key holds a few short values; anything larger is not a key this program wrote.
constexpr qint64 kMaxKeyBytes = 64 * 1024;

// Names are joined with '_' into one file name, so a '_' inside a name is refused: otherwise "a_b"
// and "a\b" would share one file.
bool IsPlainName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('_') || c.unicode() < 0x20 || c == QLatin1Char(':')) return false;
  return true;
}

bool HasLineBreak(const QString& text) {
  return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text.contains(QChar(0));
}

struct KeyText {
  bool ok = false;
  QStringList names, values;
};

KeyText ReadKey(const QString& path) {
  KeyText key;
  const FileReadResult read = ReadRegularFile(path, kMaxKeyBytes);
  if (read.status != FileReadStatus::kRead) return key;
  // Empty lines are skipped. A line without '=', or one starting with it, is dropped, and a value
  // keeps any later '='. A file with no valid line still reads as an empty key (ok).
  for (const QString& line : QString::fromUtf8(read.bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    key.names << line.left(eq);
    key.values << line.mid(eq + 1);
  }
  key.ok = true;
  return key;
}

bool WriteKey(const QString& path, const KeyText& key) {
  QByteArray bytes;
  for (int i = 0; i < key.names.size(); ++i) bytes += (key.names[i] + QLatin1Char('=') + key.values[i]).toUtf8() + '\n';
  return SaveWholeFile(path, bytes, nullptr);
}

}  // namespace

QString RegistryKey::FilePath(const QString& keyPath) {
  // An empty name from a doubled or trailing backslash makes the whole path not plain.
  const QStringList names = QString(keyPath).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
  for (const QString& name : names)
    if (!IsPlainName(name)) return QString();
  return ProgramPath(names.join(QLatin1Char('_')) + QStringLiteral(".reg"));
}

bool RegistryKey::Open(const QString& keyPath) {
  // Cleared first, so a failed Open leaves the key closed.
  path_.clear();
  const QString path = FilePath(keyPath);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  path_ = path;
  return true;
}

bool RegistryKey::Create(const QString& keyPath) {
  if (Open(keyPath)) return true;
  const QString path = FilePath(keyPath);
  if (path.isEmpty() || QFileInfo::exists(path)) return false;  // not plain, or a folder or device there
  if (!WriteKey(path, KeyText{true, {}, {}})) return false;
  path_ = path;
  return true;
}

QString RegistryKey::ReadString(const QString& name, RegistryRead* status) const {
  RegistryRead result = RegistryRead::kFailed;
  QString value;
  if (IsOpen()) {
    const KeyText key = ReadKey(path_);
    if (key.ok) {
      // Names match exactly and case-sensitively; when a name has several lines, the first wins.
      const int i = key.names.indexOf(name);
      result = i < 0 ? RegistryRead::kNoValue : RegistryRead::kValue;
      if (i >= 0) value = key.values[i];
    }
  }
  if (status) *status = result;
  return value;
}

bool RegistryKey::WriteString(const QString& name, const QString& value) {
  // A '=' in the name would move the split on reading, and a line break would split the line in
  // two.
  if (!IsOpen() || name.isEmpty() || name.contains(QLatin1Char('=')) || HasLineBreak(name) || HasLineBreak(value))
    return false;
  KeyText key = ReadKey(path_);
  if (!key.ok) return false;
  const int i = key.names.indexOf(name);
  if (i < 0) {
    key.names << name;
    key.values << value;
  } else {
    key.values[i] = value;
  }
  return WriteKey(path_, key);
}
