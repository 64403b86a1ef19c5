#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/ini/IniDocument.h"
#include "platform/text/Convert.h"

namespace {

struct Loaded {
  IniDocument doc;
  bool exists = false;
};

Loaded Load(const QString& path) {
  Loaded loaded;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return loaded;
  loaded.exists = true;
  loaded.doc = IniDocument::Parse(file.readAll());
  return loaded;
}

bool Save(const QString& path, const IniDocument& doc) {
  const QByteArray bytes = doc.Bytes();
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

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

QString IniFile::FileName() const { return path_; }

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  bool found = false;
  const QString value = Load(path_).doc.Value(section, key, &found);
  if (found) return value;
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
  Loaded loaded = Load(path_);
  const QByteArray before = loaded.doc.Bytes();
  if (!loaded.doc.SetValue(section, key, value)) return false;
  if (loaded.exists && loaded.doc.Bytes() == before) return true;
  return Save(path_, loaded.doc);
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::ReadSections() const { return Load(path_).doc.Sections(); }

QStringList IniFile::ReadSection(const QString& section) const { return Load(path_).doc.Keys(section); }

bool IniFile::SectionExists(const QString& section) const { return !ReadSection(section).isEmpty(); }

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  bool found = false;
  Load(path_).doc.Value(section, key, &found);
  return found;
}

bool IniFile::EraseSection(const QString& section) {
  Loaded loaded = Load(path_);
  return !loaded.doc.EraseSection(section) || Save(path_, loaded.doc);
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
  Loaded loaded = Load(path_);
  return !loaded.doc.DeleteKey(section, key) || Save(path_, loaded.doc);
}
