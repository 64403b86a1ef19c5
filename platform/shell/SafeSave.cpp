#include "platform/shell/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kBufferBytes = 1 << 16;
const char kTempMarker[] = ".tmp-";

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Every byte to the descriptor, going on after interrupted and short writes.
bool WriteFd(int fd, const char* p, qint64 left) {
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

// 13 base-36 digits (a 64-bit random number), so that a name of ours is not taken for a
// user's file, nor one of theirs for ours.
QByteArray RandomPart() { return QByteArray::number(QRandomGenerator::global()->generate64(), 36).rightJustified(13, '0'); }

SaveFault& Fault() {
  static SaveFault fault;
  return fault;
}

}  // namespace

void SetSaveFault(SaveFault fault) { Fault() = std::move(fault); }

// The device handed to writers that take one: every write goes through the owner's checked
// buffer, and after the first failure every write fails.
class SafeSaveFile::Sink : public QIODevice {
 public:
  explicit Sink(SafeSaveFile* owner) : owner_(owner) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override { return owner_->Write(data, size) ? size : -1; }

 private:
  SafeSaveFile* owner_;
};

SafeSaveFile::SafeSaveFile(const QString& path, mode_t newMode) : path_(path), newMode_(newMode) {}

SafeSaveFile::~SafeSaveFile() { Cancel(); }

bool SafeSaveFile::Fail(const QString& reason) {
  if (!failed_) error_ = reason;
  failed_ = true;
  return false;
}

bool SafeSaveFile::Fail(int error) { return Fail(ErrnoText(error)); }

bool SafeSaveFile::Open() {
  if (fd_ >= 0 || failed_) return Fail(QStringLiteral("文件已打开"));
  if (path_.isEmpty()) return Fail(QStringLiteral("没有文件名"));
  // A symbolic link stays a link: its target is what gets replaced.
  QString target = QFileInfo(path_).absoluteFilePath();
  QFileInfo link(target);
  for (int depth = 0; depth < 32 && link.isSymLink(); ++depth) {
    link.setFile(link.symLinkTarget());
    target = link.absoluteFilePath();
  }
  target_ = QFile::encodeName(target);
  struct stat st {};
  const bool exists = ::stat(target_.constData(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return Fail(QStringLiteral("不是普通文件"));
  if (exists && ::access(target_.constData(), W_OK) != 0) return Fail(errno);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = NameBeside(target_, kTempMarker + RandomPart());
    // At most 0600 while it is written; an existing file's mode is set below.
    fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : newMode_);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    return Fail(errno);
  }
  room_ = Fault() ? Fault()(path_) : -1;
  // The lock tells the start-up's clean-up that this file belongs to a live save.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  if (exists && ::fchmod(fd_, st.st_mode & 07777) != 0) return Fail(errno);
  return true;
}

bool SafeSaveFile::WriteOut(const char* data, qint64 size) {
  if (room_ >= 0 && written_ + size > room_) {
    // The fault lets the part that fits reach the file, as a full disk does.
    const qint64 part = qMax<qint64>(0, room_ - written_);
    if (WriteFd(fd_, data, part)) written_ += part;
    return Fail(ENOSPC);
  }
  if (!WriteFd(fd_, data, size)) return Fail(errno);
  written_ += size;
  return true;
}

bool SafeSaveFile::FlushBuffer() {
  if (failed_) return false;
  if (buffer_.isEmpty()) return true;
  if (!WriteOut(buffer_.constData(), buffer_.size())) return false;
  buffer_.clear();
  return true;
}

bool SafeSaveFile::Write(const char* data, qint64 size) {
  if (failed_) return false;
  if (fd_ < 0) return Fail(QStringLiteral("文件没有打开"));
  if (size <= 0) return true;
  if (buffer_.size() + size <= kBufferBytes) {
    buffer_.append(data, qsizetype(size));
    return true;
  }
  if (!FlushBuffer()) return false;
  if (size >= kBufferBytes) return WriteOut(data, size);
  buffer_.append(data, qsizetype(size));
  return true;
}

bool SafeSaveFile::Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }

QIODevice* SafeSaveFile::Device() {
  if (!sink_) sink_ = std::make_unique<Sink>(this);
  return sink_.get();
}

bool SafeSaveFile::Commit() {
  if (fd_ < 0 && !failed_) Fail(QStringLiteral("文件没有打开"));
  if (!FlushBuffer()) {
    Cancel();
    return false;
  }
  // The size on the disk is what was written, or some write was lost on the way.
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    Fail(errno);
  } else if (st.st_size != written_) {
    Fail(QStringLiteral("只写入了 %1 字节（应为 %2 字节）").arg(qint64(st.st_size)).arg(written_));
  } else if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    // A file system that cannot sync (EINVAL) still has the data; a delayed write that
    // failed (no space, I/O error) does not.
    Fail(errno);
  }
  if (failed_) {
    Cancel();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    Fail(errno);
    ::unlink(temp_.constData());
    temp_.clear();
    return false;
  }
  if (::rename(temp_.constData(), target_.constData()) != 0) {
    Fail(errno);
    ::unlink(temp_.constData());
    temp_.clear();
    return false;
  }
  temp_.clear();
  // Make the new name durable too.
  const int dirFd = ::open(QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void SafeSaveFile::Cancel() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.isEmpty()) {
    ::unlink(temp_.constData());
    temp_.clear();
  }
  buffer_.clear();
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* reason, mode_t newMode) {
  SafeSaveFile file(path, newMode);
  if (file.Open() && file.Write(bytes) && file.Commit()) {
    if (reason) reason->clear();
    return true;
  }
  if (reason) *reason = file.ErrorString();
  return false;
}

QByteArray NameBeside(const QByteArray& target, const QByteArray& suffix) {
  const qsizetype slash = target.lastIndexOf('/');
  const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
  QByteArray name = target.mid(slash + 1);
  const long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
  const qsizetype room = qMax<qsizetype>(1, (longest > 0 ? longest : 255) - suffix.size());
  if (name.size() > room) {
    qsizetype cut = room;
    // Not inside a UTF-8 character: its continuation bytes are 10xxxxxx.
    while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.truncate(cut);
  }
  return target.left(slash + 1) + name + suffix;
}

bool IsSafeSaveTemporaryName(const QString& fileName) {
  static const QRegularExpression re(QStringLiteral("^.+\\.tmp-[0-9a-z]{13}$"));
  return re.match(fileName).hasMatch();
}

QStringList RemoveLeftoverSaveFiles(const QString& folder) {
  QStringList removed;
  const QDir dir(folder);
  const QStringList names = dir.entryList(QStringList{QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (!IsSafeSaveTemporaryName(name)) continue;
    const QByteArray path = QFile::encodeName(dir.filePath(name));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // A save that is still running holds its lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.constData()) == 0) removed << dir.filePath(name);
    ::close(fd);
  }
  return removed;
}
