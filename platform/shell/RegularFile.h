#pragma once
// Reading a whole settings or picture file, safely: only a regular file of a bounded size is
// read. A FIFO would block the reader for ever, a device such as /dev/zero never ends, and a
// huge file would exhaust memory; none of them is a file the station ever means to read.
// Anything that is not a regular file is never even opened (opening a serial or tape device
// has side effects).
#include <QByteArray>
#include <QString>
#include <functional>

enum class FileReadStatus {
  kRead,        // bytes holds the whole file
  kMissing,     // there is no such file (or a folder on the way is missing)
  kNotRegular,  // a folder, FIFO, socket or device
  kTooLarge,    // larger than the limit
  kFailed,      // exists but cannot be read (permissions, too many open files, I/O error)
};

struct FileReadResult {
  FileReadStatus status = FileReadStatus::kMissing;
  QByteArray bytes;
  QString error;  // why it was not read, without the path ("Permission denied"); empty on kRead
};

// Reads the file at path (following symbolic links) when it is a regular file of at most
// maxBytes bytes.
FileReadResult ReadRegularFile(const QString& path, qint64 maxBytes);

// Test seam: a file that exists but cannot be read, also for a test that runs as root. While a
// fault is installed, ReadRegularFile asks it first; when it returns true (filling *error) an
// existing file reads as kFailed. nullptr removes it.
using FileReadFault = std::function<bool(const QString& path, QString* error)>;
void SetFileReadFault(FileReadFault fault);
