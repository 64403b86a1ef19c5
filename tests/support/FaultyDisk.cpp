/*
 * Puts a SQLite file layer (VFS) in front of the default one that forwards every call, except that
 * it can answer writes with SQLITE_FULL and open main database files read-only while the matching
 * flag is set. Install() captures the default layer as g_base and registers this one as the new
 * default. Each file SQLite allocates holds a File header followed by the base layer's own file,
 * and every I/O method reaches that inner file through Real(). The flags are checked on each call,
 * so a test can switch them between statements without reopening anything it does not need to.
 */
#include "tests/support/FaultyDisk.h"

#include <sqlite3.h>

#include <atomic>

namespace {

// Atomic because SQLite reads these from whatever thread runs a statement while the test thread
// sets them.
std::atomic<bool> g_readOnly{false};
std::atomic<bool> g_full{false};
// Null until Install() runs, which is how Install() tells that it has already run.
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

// The layer's file: SQLite's own file follows it in the same allocation.
struct File {
  // Must stay the first member: SQLite reads pMethods from the start of the block it allocated,
  // which is also the start of File.
  sqlite3_file head;
  sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  if (g_full) return SQLITE_FULL;
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReservedLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) {
  return Real(f)->pMethods->xShmMap(Real(f), i, s, e, p);
}
int ShmLock(sqlite3_file* f, int o, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), o, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); }
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); }

const sqlite3_io_methods kMethods = {3,        Close,     Read,   Write,    Truncate,          Sync,
                                     FileSize, Lock,      Unlock, CheckReservedLock, FileControl, SectorSize,
                                     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* f = reinterpret_cast<File*>(file);
  // f + 1 is the first byte after the header, where the base layer's szOsFile bytes were reserved
  // by Install().
  f->real = reinterpret_cast<sqlite3_file*>(f + 1);
  // SQLite skips xClose on a file whose pMethods is null, so a failed open leaves nothing for
  // Close() to forward to.
  f->head.pMethods = nullptr;
  // Only a main database opened read-write is changed; journals and temp files keep their flags.
  // CREATE is cleared too, because SQLite accepts it only together with READWRITE, so a missing
  // file now fails to open.
  if (g_readOnly && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  const int rc = g_base->xOpen(g_base, name, f->real, flags, outFlags);
  // Follows the base layer's own pMethods, even when rc is an error, so Close() runs exactly when
  // the inner file needs closing.
  if (f->real->pMethods) f->head.pMethods = &kMethods;
  return rc;
}

int Access(sqlite3_vfs*, const char* name, int flags, int* result) {
  // Only the writability question is faked; existence checks still reach the disk.
  if (g_readOnly && flags == SQLITE_ACCESS_READWRITE) {
    *result = 0;
    return SQLITE_OK;
  }
  return g_base->xAccess(g_base, name, flags, result);
}

int Delete(sqlite3_vfs*, const char* name, int sync) { return g_base->xDelete(g_base, name, sync); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_base->xFullPathname(g_base, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void DlError(sqlite3_vfs*, int n, char* out) { g_base->xDlError(g_base, n, out); }
void (*DlSym(sqlite3_vfs*, void* h, const char* name))(void) { return g_base->xDlSym(g_base, h, name); }
void DlClose(sqlite3_vfs*, void* h) { g_base->xDlClose(g_base, h); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_base->xSleep(g_base, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return g_base->xCurrentTime(g_base, t); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_base->xGetLastError(g_base, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_base->xCurrentTimeInt64(g_base, t); }

}  // namespace

void FaultyDisk::Install() {
  if (g_base) return;
  g_base = sqlite3_vfs_find(nullptr);
  // Zeroed so that fields left unset, such as pNext and pAppData, start null.
  g_vfs = sqlite3_vfs{};
  g_vfs.iVersion = 2;
  // For example, with a base szOsFile of 120 each file gets sizeof(File) + 120 bytes: the header,
  // then the inner file.
  g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_base->szOsFile;
  g_vfs.mxPathname = g_base->mxPathname;
  g_vfs.zName = "morvane_faulty_disk";
  g_vfs.xOpen = Open;
  g_vfs.xDelete = Delete;
  g_vfs.xAccess = Access;
  g_vfs.xFullPathname = FullPathname;
  g_vfs.xDlOpen = DlOpen;
  g_vfs.xDlError = DlError;
  g_vfs.xDlSym = DlSym;
  g_vfs.xDlClose = DlClose;
  g_vfs.xRandomness = Randomness;
  g_vfs.xSleep = Sleep;
  g_vfs.xCurrentTime = CurrentTime;
  g_vfs.xGetLastError = GetLastError;
  g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes this the default, but only for connections opened after this call.
  sqlite3_vfs_register(&g_vfs, 1);
}

// Affects opens and access checks made after the call; files already open keep their write access.
void FaultyDisk::SetReadOnly(bool on) { g_readOnly = on; }
void FaultyDisk::SetFull(bool on) { g_full = on; }
