#pragma once
// Persistent key-value store: integers and booleans by key, kept in one SQLite file.
//
// Writes wait in memory until flush(); a flush commits all of them in one transaction, so
// the file always holds either every write of a flush or none of them. A flush that returned
// survives the process being killed; after a power loss or a crash of the system the file is
// intact but may hold an earlier flush's state (the store writes ahead into a log that is
// synced only every thousand pages or so, on a thread of its own, and on close: see
// key_value_store.cpp).
// Reads see pending writes. A key that was never written reads as 0 / false. Integers and
// booleans share one value per key (a boolean is stored as 0 or 1).
//
// Until open() succeeds the store lives in memory only, so tests and tools can use it freely.
#include <functional>
#include <map>
#include <memory>
#include <string>

struct sqlite3;

namespace eng {

class KeyValueStore {
 public:
  KeyValueStore();
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens (or creates) DIR/store.sqlite, creating DIR and its parents if needed. Anything held
  // before (an earlier file is flushed and closed first; memory-only values are dropped) gives
  // way to the file's contents. Only a damaged file (SQLite finds no database or a failed
  // integrity check, or its "kv" is not the table the store makes) is renamed to
  // store.sqlite.corrupt-<n> beside it, one line on stderr says so, and the store starts
  // empty in a new file. A file out of reach for any other reason (permission, a busy lock,
  // an I/O error) is left as it is and reported in one line; a read-only one still lends its
  // values. Returns true when the store is backed by a file; false means it carries on in
  // memory only. Never throws.
  bool open(const std::string& dir);
  // Flushes pending writes and closes the file; the store is then empty and memory-only.
  void close();

  int getInteger(const std::string& key) const;
  bool getBool(const std::string& key) const;
  void setInteger(const std::string& key, int value);
  void setBool(const std::string& key, bool value);
  // Commits every pending write in one transaction. Returns false if the commit failed; the
  // writes then stay pending (and readable) for the next flush. A failure is reported on
  // stderr once, until a flush succeeds again.
  bool flush();
  // Called after every flush that committed writes to the file: a host whose files are not
  // the disk's (a browser page's) copies the file out there, in flush order.
  void setFlushedHook(std::function<void()> hook) { onFlushed_ = std::move(hook); }

  bool isPersistent() const { return db_ != nullptr; }
  // The database file ("" while memory-only).
  const std::string& path() const { return path_; }
  // Where the last open() moved a bad file ("" if it moved none).
  const std::string& movedAsidePath() const { return movedAside_; }

 private:
  class Checkpointer;
  void checkpointSoon();

  sqlite3* db_ = nullptr;
  std::unique_ptr<Checkpointer> checkpointer_;
  std::string path_;
  std::string movedAside_;
  bool flushFailing_ = false;
  std::function<void()> onFlushed_;
  std::map<std::string, long long> committed_;
  std::map<std::string, long long> pending_;
};

// The store of the process (memory-only until someone opens it).
KeyValueStore& store();

// $XDG_DATA_HOME/NAME, else $HOME/.local/share/NAME: the folder of the program called `name`.
std::string defaultDataDir(const std::string& name);

}  // namespace eng
