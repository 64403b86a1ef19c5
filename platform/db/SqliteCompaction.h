#pragma once
// Compaction of an SQLite database file: VACUUM INTO a new file in the same folder while a
// write lock on the source file keeps every writer out, PRAGMA integrity_check on the copy, then
// the copy renamed over the source file (atomic), so the file is either the old one or the
// complete compacted one.
#include <QString>

// The steps of a compaction that touch files, replaceable so that tests can make each one
// fail (also when they run as a user whom file permissions do not stop).
class CompactionFiles {
 public:
  virtual ~CompactionFiles() = default;
  // Creates an empty file with a new name in the folder and gives its path; false with
  // *error when it cannot.
  virtual bool CreateEmptyFile(const QString& folder, QString* path, QString* error);
  // Flushes a file (or a folder's entries) to the disk; false when it could not.
  virtual bool Sync(const QString& path, bool folder);
  // Puts the file from in to's place in one step; false with *error when it cannot.
  virtual bool Rename(const QString& from, const QString& to, QString* error);
};

// The file steps compactions use: the real ones, or what a test installed (nullptr: the
// real ones again).
CompactionFiles& CurrentCompactionFiles();
void SetCompactionFilesForTests(CompactionFiles* files);

// True when the file was replaced by its compacted copy; otherwise *error (when given) says
// why, the file is untouched and no copy is left behind. Refused for a database in WAL mode
// (its committed pages in the file beside it would belong to the replaced file).
[[nodiscard]] bool CompactSqliteFile(const QString& file, QString* error);
