/*
 * Reads a whole file only after checking that it is a regular file within the size limit, once by
 * path and again on the opened descriptor. Any refusal or system error becomes a FileReadResult
 * with a status and the errno text. A test fault, held under a mutex, can turn an existing regular
 * file into kFailed before it is opened.
 */
#include "platform/shell/RegularFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex g_faultMutex;
FileReadFault g_fault;

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// ENOTDIR counts as missing: a plain file in place of a folder on the path means the named file
// cannot exist.
bool IsMissingError(int error) { return error == ENOENT || error == ENOTDIR; }

FileReadResult Failure(FileReadStatus status, const QString& error) {
  FileReadResult r;
  r.status = status;
  r.error = error;
  return r;
}

FileReadResult NotRegular() {
  return Failure(FileReadStatus::kNotRegular, QStringLiteral("not a regular file"));
}

FileReadResult TooLarge(qint64 maxBytes) {
  return Failure(FileReadStatus::kTooLarge, QStringLiteral("larger than %1 bytes").arg(maxBytes));
}

}  // namespace

void SetFileReadFault(FileReadFault fault) {
  QMutexLocker lock(&g_faultMutex);
  g_fault = std::move(fault);
}

FileReadResult ReadRegularFile(const QString& path, qint64 maxBytes) {
  const QByteArray name = QFile::encodeName(path);
  if (path.isEmpty()) return Failure(FileReadStatus::kMissing, QStringLiteral("no file name"));
  // Look before opening: a device is never opened.
  struct stat st {};
  // stat follows symbolic links, so a link is judged by the file it points to.
  if (::stat(name.constData(), &st) != 0) {
    const int error = errno;
    return Failure(IsMissingError(error) ? FileReadStatus::kMissing : FileReadStatus::kFailed,
                   ErrnoText(error));
  }
  if (!S_ISREG(st.st_mode)) return NotRegular();
  if (st.st_size > maxBytes) return TooLarge(maxBytes);
  {
    QMutexLocker lock(&g_faultMutex);
    QString why;
    // The fault is asked only once the file is known to be a regular file within the limit, so a
    // missing or oversized file still reports its own status.
    if (g_fault && g_fault(path, &why))
      return Failure(FileReadStatus::kFailed, why);
  }

  // O_NONBLOCK: should the name have become a FIFO since the look, opening does not wait for
  // a writer; fstat below then refuses it.
  int fd = -1;
  do {
    fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    return Failure(IsMissingError(error) ? FileReadStatus::kMissing : FileReadStatus::kFailed,
                   ErrnoText(error));
  }
  FileReadResult r;
  // The name may have changed since the look (now a FIFO, or a larger file), so the opened
  // descriptor is checked again.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return NotRegular();
  }
  if (st.st_size > maxBytes) {
    ::close(fd);
    return TooLarge(maxBytes);
  }
  // The file may grow while it is read: read at most one byte past the limit to notice.
  QByteArray bytes;
  bytes.resize(qsizetype(st.st_size) + 1);
  qsizetype used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > maxBytes) {
        ::close(fd);
        return TooLarge(maxBytes);
      }
      // The buffer is doubled plus 4096 bytes, capped at maxBytes + 1. For example, with maxBytes
      // 100 and a 10-byte file, the buffer starts at 11 bytes and grows to min(101, 4118) = 101;
      // filling all 101 bytes means the file is too large.
      bytes.resize(qsizetype(qMin<qint64>(maxBytes + 1, qint64(used) * 2 + 4096)));
    }
    const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return Failure(FileReadStatus::kFailed, ErrnoText(error));
    }
    if (n == 0) break;
    used += n;
  }
  ::close(fd);
  if (used > maxBytes) return TooLarge(maxBytes);
  bytes.resize(used);
  r.status = FileReadStatus::kRead;
  r.bytes = std::move(bytes);
  return r;
}
