#include "platform/ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ini/IniDocument.h"
#include "platform/shell/RegularFile.h"
#include "platform/shell/SafeSave.h"
#include "platform/text/Convert.h"

// The file as one load found it: the document (empty unless read), and whether and why not.
struct IniLoadedFile {
  IniDocument doc;
  IniLoadStatus status = IniLoadStatus::kMissing;
  QString error;  // why it was not read (kUnreadable)
};

namespace {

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

std::shared_ptr<const IniLoadedFile> LoadFile(const QString& path) {
  auto file = std::make_shared<IniLoadedFile>();
  const FileReadResult r = ReadRegularFile(path, kMaxIniFileBytes);
  if (r.status == FileReadStatus::kMissing) return file;
  if (r.status != FileReadStatus::kRead) {
    file->status = IniLoadStatus::kUnreadable;
    file->error = UnreadableText(path, r);
    return file;
  }
  file->status = IniLoadStatus::kRead;
  file->doc = IniDocument::Parse(r.bytes);
  return file;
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
  // A read-only file is not written, although the folder would allow replacing it: marking
  // a settings file read-only is how a site keeps a station's settings fixed, and a write
  // through a new file would lift that mark without anyone noticing.
  if (exists && ::access(targetName.constData(), W_OK) != 0) {
    *error = QStringLiteral("设置文件 %1 是只读的，无法写入：%2").arg(path, ErrnoText(errno));
    return false;
  }
  QByteArray temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // The name SafeSaveFile gives its temporary files, so the start-up removes one a killed
    // save left.
    temp = NameBeside(targetName,
                      ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36).rightJustified(13, '0'));
    // An existing file's mode is set below; creating with at most 0600 keeps the content
    // private meanwhile.
    fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : newMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *error = QStringLiteral("无法写入设置文件 %1：%2").arg(path, ErrnoText(errno));
    return false;
  }
  ::flock(fd, LOCK_EX | LOCK_NB);  // a live save's file, not a leftover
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

bool Save(const QString& path, const IniDocument& doc, IniNewFileMode mode, QString* error) {
  return SaveBytes(path, doc.Bytes(), mode == IniNewFileMode::kOwnerOnly ? 0600 : 0666, error);
}

// The file loaded for an edit; null, with *error set, when it could not be read (writing it
// would replace every setting it holds).
std::shared_ptr<const IniLoadedFile> LoadForEdit(const QString& path, QString* error) {
  std::shared_ptr<const IniLoadedFile> loaded = LoadFile(path);
  if (loaded->status == IniLoadStatus::kUnreadable) {
    *error = loaded->error + QStringLiteral("为免其中的设置丢失，没有写入。");
    return nullptr;
  }
  return loaded;
}

}  // namespace

// --- IniSnapshot ---------------------------------------------------------------------------

IniSnapshot::IniSnapshot(std::shared_ptr<const IniLoadedFile> file) : file_(std::move(file)) {}

IniLoadStatus IniSnapshot::Status() const { return file_->status; }

QString IniSnapshot::ErrorString() const { return file_->error; }

bool IniSnapshot::FullyDecoded() const { return file_->doc.FullyDecoded(); }

bool IniSnapshot::IsText() const { return FullyDecoded() && !file_->doc.Bytes().contains('\0'); }

bool IniSnapshot::StartsWithUtf8Mark() const { return file_->doc.StartsWithUtf8Mark(); }

QString IniSnapshot::ReadString(const QString& section, const QString& key, const QString& def) const {
  bool found = false;
  const QString value = file_->doc.Value(section, key, &found);
  if (found) return value;
  qsizetype n = def.size();
  while (n > 0 && def[n - 1] == QLatin1Char(' ')) --n;
  return n == def.size() ? def : def.left(n);
}

int IniSnapshot::ReadInteger(const QString& section, const QString& key, int def) const {
  return StrToIntDef(ReadString(section, key, QString()), def);
}

bool IniSnapshot::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QStringList IniSnapshot::ReadSections() const { return file_->doc.Sections(); }

QStringList IniSnapshot::ReadSection(const QString& section) const { return file_->doc.Keys(section); }

bool IniSnapshot::SectionExists(const QString& section) const { return !ReadSection(section).isEmpty(); }

bool IniSnapshot::ValueExists(const QString& section, const QString& key) const {
  bool found = false;
  file_->doc.Value(section, key, &found);
  return found;
}

// --- IniFile -------------------------------------------------------------------------------

IniFile::IniFile(const QString& path, IniNewFileMode newFileMode) : path_(path), newFileMode_(newFileMode) {}

QString IniFile::FileName() const { return path_; }

IniSnapshot IniFile::Load() const { return IniSnapshot(LoadFile(path_)); }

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
  const std::shared_ptr<const IniLoadedFile> loaded = LoadForEdit(path_, &error_);
  if (loaded == nullptr) return false;
  IniDocument doc = loaded->doc;
  bool all = true;
  for (const IniValue& v : values) {
    QString why;
    if (!doc.SetValue(v.section, v.key, v.value, &why)) {
      if (all) error_ = why;
      all = false;
    }
  }
  const QByteArray bytes = doc.Bytes();
  // Nothing to change (and the file is there), or nothing to put in a new file: no write.
  if (loaded->status == IniLoadStatus::kRead && bytes == loaded->doc.Bytes()) return all;
  if (bytes.isEmpty()) return all;
  QString why;
  if (!Save(path_, doc, newFileMode_, &why)) {
    error_ = why;
    return false;
  }
  return all;
}

bool IniFile::EraseSection(const QString& section) {
  error_.clear();
  const std::shared_ptr<const IniLoadedFile> loaded = LoadForEdit(path_, &error_);
  if (loaded == nullptr) return false;
  IniDocument doc = loaded->doc;
  return !doc.EraseSection(section) || Save(path_, doc, newFileMode_, &error_);
}

bool IniFile::DeleteKey(const QString& section, const QString& key) {
  error_.clear();
  const std::shared_ptr<const IniLoadedFile> loaded = LoadForEdit(path_, &error_);
  if (loaded == nullptr) return false;
  IniDocument doc = loaded->doc;
  return !doc.DeleteKey(section, key) || Save(path_, doc, newFileMode_, &error_);
}

QString IniFile::ErrorString() const { return error_; }
