#pragma once
// Replacing a file only by a whole new one. The new content goes to a temporary file beside
// the target; every write is checked, the data is flushed and synced, the temporary file's
// size is compared with what was written, and only then is it renamed over the target. On
// any failure the temporary file is removed and the target stays as it was.
//
// QSaveFile is not used: on a full disk its commit() can report success for a short or empty
// file (a buffered write that failed to flush is not remembered), and its temporary files
// cannot be told from other files after a crash. Ours are named "<target>.tmp-<random>" and
// locked while a save runs, so the start-up removes only those no live save holds.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>

class QIODevice;

class SafeSaveFile {
 public:
  // newMode: the permissions of a file that does not exist yet (less the umask); an existing
  // file keeps its own.
  explicit SafeSaveFile(const QString& path, mode_t newMode = 0666);
  ~SafeSaveFile();  // a save not committed is discarded
  SafeSaveFile(const SafeSaveFile&) = delete;
  SafeSaveFile& operator=(const SafeSaveFile&) = delete;

  bool Open();
  // Writes the bytes at the end; false (and every later call false) once a write failed.
  bool Write(const QByteArray& bytes);
  bool Write(const char* data, qint64 size);
  // A device over the same file for writers that take one (PDF, pictures). Its writes are
  // buffered and checked the same way; a failure shows at Commit at the latest.
  QIODevice* Device();
  // Makes the new file the target; false, with the target untouched, unless every byte
  // written is on the disk.
  bool Commit();
  void Cancel();

  QString FileName() const { return path_; }
  // Whether a write has failed (Commit will refuse): a long writer may stop early.
  bool Failed() const { return failed_; }
  // Why the save failed, in the system's words ("No space left on device"); no path.
  QString ErrorString() const { return error_; }

 private:
  class Sink;
  bool Fail(const QString& reason);
  bool Fail(int error);
  bool FlushBuffer();
  bool WriteOut(const char* data, qint64 size);

  QString path_;
  QByteArray target_, temp_;
  mode_t newMode_;
  int fd_ = -1;
  bool failed_ = false;
  QString error_;
  QByteArray buffer_;
  qint64 written_ = 0;  // bytes handed to the system
  qint64 room_ = -1;    // what the test seam lets through; -1 everything
  std::unique_ptr<Sink> sink_;
};

// The whole file in one call; false with the reason in *reason (no path).
bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* reason, mode_t newMode = 0666);

// Test seam, a failing device: while installed, a save of a file takes at most the number of
// bytes the fault returns for its path (the rest fails as on a full disk); -1 takes all.
// nullptr removes it.
using SaveFault = std::function<qint64(const QString& path)>;
void SetSaveFault(SaveFault fault);

// True for a name SafeSaveFile gives its temporary files: "<target>.tmp-" and 13 base-36 digits.
bool IsSafeSaveTemporaryName(const QString& fileName);

// The path of a file beside target (encoded as the system spells it) that will be renamed over
// it: target's own name followed by suffix. Where the whole would be longer than the longest
// name target's folder takes, target's name is cut short (at a character boundary) to make room,
// so every name the system accepts as a target has a temporary name beside it.
QByteArray NameBeside(const QByteArray& target, const QByteArray& suffix);

// Removes the temporary files of saves that were killed midway from the folder (not its
// sub-folders); a temporary file a running save holds is left. Returns the files removed.
QStringList RemoveLeftoverSaveFiles(const QString& folder);
