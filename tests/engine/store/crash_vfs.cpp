/*
 * Puts a thin layer between SQLite and its default VFS that counts file-changing calls and kills
 * the process when the count runs out. install() copies the default VFS and replaces open and
 * delete; vOpen then gives each file a method table whose functions call tick() where needed and
 * forward to the real file. The countdown is one global for all files, so a test installs first,
 * opens its database, and arms just before the work it wants to interrupt.
 */
#include "crash_vfs.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace crash_vfs {
namespace {
int g_left = -1;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// SQLite hands back a sqlite3_file pointer that is cast to File, so base must stay the first
// member.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
};
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// With armAfter(2) two calls pass, taking g_left from 2 to 0, and the third is killed before it is
// forwarded. SIGKILL cannot be caught, so no destructor or SQLite cleanup runs.
void tick() {
  if (g_left < 0) return;
  if (g_left-- == 0) kill(getpid(), SIGKILL);
}

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
// Reads leave the disk as it is, so they are not counted and add no kill points.
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
  return real(f)->pMethods->xRead(real(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
  tick();
  return real(f)->pMethods->xWrite(real(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  tick();
  return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
  tick();
  return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
  return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
  tick();
  return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
  tick();
  return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
  return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
  return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
  return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  tick();
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
  tick();
  real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
  return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}

// Version 2: shared memory for the write-ahead log, no memory-mapped reads, so every read
// and write goes through the counted calls.
const sqlite3_io_methods g_methods = {2,
                                      xClose,
                                      xRead,
                                      xWrite,
                                      xTruncate,
                                      xSync,
                                      xFileSize,
                                      xLock,
                                      xUnlock,
                                      xCheckReservedLock,
                                      xFileControl,
                                      xSectorSize,
                                      xDeviceCharacteristics,
                                      xShmMap,
                                      xShmLock,
                                      xShmBarrier,
                                      xShmUnmap,
                                      nullptr,
                                      nullptr};

// SQLite allocates szOsFile bytes per file, which install() makes large enough for File plus the
// real file right behind it. A null pMethods after a failed open tells SQLite not to call xClose,
// so that state is passed on.
int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
  file->base.pMethods = file->real->pMethods ? &g_methods : nullptr;
  return rc;
}

int vDelete(sqlite3_vfs*, const char* name, int syncDir) {
  tick();
  return g_real->xDelete(g_real, name, syncDir);
}
}  // namespace

// Call once per process: a second call would find the wrapper as the default and make it forward
// to itself.
void install() {
  g_real = sqlite3_vfs_find(nullptr);
  g_vfs = *g_real;
  g_vfs.zName = "crash";
  g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
  g_vfs.xOpen = vOpen;
  g_vfs.xDelete = vDelete;
  sqlite3_vfs_register(&g_vfs, 1);
}

void armAfter(int n) { g_left = n; }
}  // namespace crash_vfs
