#pragma once
// A disk that fails for SQLite, for tests that run as any user (root writes a file of mode
// 0444, and no small file system can be mounted without privileges): a file layer (VFS)
// over SQLite's own that, while a fault is set,
//  - ReadOnly: opens database files read-only and answers "not writable" when asked, as a
//    write-protected file or folder does;
//  - Full: fails every write with SQLITE_FULL, as a full disk does.
// Install() makes it SQLite's default file layer for the rest of the process; a connection
// uses the layer it was opened with, so reopen a connection after installing.
class FaultyDisk {
 public:
  static void Install();
  static void SetReadOnly(bool on);
  static void SetFull(bool on);
  // Clears both faults.
  static void Reset() {
    SetReadOnly(false);
    SetFull(false);
  }
};
