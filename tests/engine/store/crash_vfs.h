#pragma once
// A SQLite VFS that forwards to the default one and SIGKILLs the process just before the
// n-th file operation that changes something on disk (write, truncate, sync, delete, lock,
// unlock, and the write-ahead log's shared-memory locks and barriers), so a test can stop a
// flush at every point of its commit.
namespace crash_vfs {
// Makes the wrapper the default VFS of this process.
void install();
// Kill before the n-th counted operation from now (0 = the very next one); -1 disarms.
void armAfter(int n);
}  // namespace crash_vfs
