#include "store/key_value_store.h"

#include <sqlite3.h>

#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "core/background_thread.h"
#include "core/trace.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "store.sqlite";

// Opened as it is (a fresh file or one from an older version has a rollback journal) and
// checked before anything is written to it.
constexpr const char* kSetup = "PRAGMA synchronous=EXTRA;";
// Then switched to a write-ahead log with synchronous=NORMAL: a flush appends its pages to
// the log with no sync (a few tens of microseconds, against about a millisecond for the
// rollback journal's five syncs), and the log is synced only when it is copied back into
// the file (a checkpoint: on a thread of its own once the log holds kCheckpointPages pages,
// so the main thread never waits for the disk, and when the last connection closes).
// What that buys and costs:
// - a flush that returned survives the process being killed at any moment after it (the
//   pages are in the system's cache, and the next open replays the log);
// - a power loss or a crash of the system keeps the file intact, holding all the writes of
//   some earlier flush: flushes since the last checkpoint may be lost, never half of one.
// The log needs shared memory (a "-shm" file) beside the store, which every process on one
// machine shares, so several processes may still use one data folder. A file that cannot be
// switched (a read-only one, or one another process holds in the old mode) keeps the rollback
// journal at synchronous=EXTRA.
constexpr const char* kWal = "PRAGMA journal_mode=WAL";
constexpr const char* kWalSync = "PRAGMA synchronous=NORMAL";
// SQLite's own default for checkpointing (which it would do inside a commit): about 4 MiB.
constexpr int kCheckpointPages = 1000;
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
    "WITHOUT ROWID";
// What sqlite_master holds for kv when the store made it: anything else there (a view, a
// trigger, an index, other columns) was not made by us and counts as damage.
constexpr const char* kStoredSchema =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
// Reading a real store takes a few instructions per key; a file that needs more than this
// is not one the store wrote.
constexpr int kProgressStep = 1000;
constexpr long long kMaxReadSteps = 200000;  // times kProgressStep
constexpr const char* kUpsert =
    "INSERT INTO kv(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// What went wrong while opening, and whether the file itself is to blame.
struct OpenFailure {
  std::string reason;
  bool fileAtFault = true;
};

std::string errorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool fileAtFault(int rc) {
  // Only SQLite's own verdict on the contents condemns a file. A lock held elsewhere, a
  // permission, a full disk or an I/O error says nothing about them, and a save that is
  // merely out of reach must not be thrown away.
  rc &= 0xff;
  return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

// Whether kv is absent (it is made next) or exactly the table the store makes.
bool schemaIsOurs(sqlite3* db, OpenFailure& fail) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(
      db, "SELECT type, name, sql FROM sqlite_master WHERE name = 'kv' OR tbl_name = 'kv'", -1, &st,
      nullptr);
  bool ours = rc == SQLITE_OK;
  while (ours && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    ours = type && name && sql && std::string_view(type) == "table" &&
           std::string_view(name) == "kv" && std::string_view(sql) == kStoredSchema;
    if (!ours)
      fail.reason = std::string("\"kv\" is not the store's table (") + (type ? type : "?") + " " +
                    (name ? name : "?") + ")";
  }
  if (ours && rc != SQLITE_DONE) {
    fail.reason = errorOf(db);
    fail.fileAtFault = fileAtFault(rc);
    ours = false;
  }
  sqlite3_finalize(st);
  return ours;
}

bool quickCheck(sqlite3* db, OpenFailure& fail) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &st, nullptr);
  bool ok = false;
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      std::string first = text ? text : "";
      ok = first == "ok";
      // The report spans lines; the stderr note must stay one line.
      for (char& c : first)
        if (c == '\n') c = ' ';
      if (!ok) fail.reason = "integrity check: " + first;
    }
  }
  if (rc != SQLITE_ROW) {
    fail.reason = errorOf(db);
    fail.fileAtFault = fileAtFault(rc);
  }
  sqlite3_finalize(st);
  return ok;
}

void removeQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// Renames a bad store (and any journal it left) to the first free store.sqlite.corrupt-<n>.
bool moveAside(const fs::path& file, std::string& movedTo) {
  std::error_code ec;
  for (int n = 1; n < 100000; ++n) {
    fs::path target = file;
    target += ".corrupt-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    fs::rename(file, target, ec);
    if (ec) return false;
    for (const char* companion : {"-journal", "-wal"}) {
      fs::path from = file;
      from += companion;
      fs::path to = target;
      to += companion;
      if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, to, ec);
    }
    fs::path shm = file;
    shm += "-shm";
    removeQuietly(shm);  // only an index of the WAL, rebuilt on demand
    movedTo = target.string();
    return true;
  }
  return false;
}

// Switches a healthy, writable store to the write-ahead log; on any refusal the file keeps
// its rollback journal and the setup's synchronous=EXTRA, which is durable on its own.
// Returns whether the log is in use.
bool useWal(sqlite3* db) {
#ifdef __EMSCRIPTEN__
  // A page's files are in memory and copied out whole after each flush (browser_save.h):
  // a log would be a second file to copy, and its checkpoints want a thread.
  (void)db;
  return false;
#endif
  sqlite3_stmt* st = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(db, kWal, -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const char* mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    wal = mode && std::string_view(mode) == "wal";
  }
  sqlite3_finalize(st);
  if (wal) sqlite3_exec(db, kWalSync, nullptr, nullptr, nullptr);
  return wal;
}

int toInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

// Copies the log back into the file on a connection and a thread of its own, started the
// first time the log is long enough. A passive checkpoint never blocks the main thread's
// commits; one that cannot finish is asked for again by the next commit.
class KeyValueStore::Checkpointer {
 public:
  explicit Checkpointer(std::string path) : path_(std::move(path)) {}
  ~Checkpointer() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable()) thread_.join();
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void request() {
    {
      std::lock_guard<std::mutex> lock(m_);
      wanted_ = true;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    cv_.notify_one();
  }

 private:
  void run() {
    lowerThisThreadsPriority();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_busy_timeout(db, 2000);
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || wanted_; });
      if (stop_) break;
      wanted_ = false;
      lock.unlock();
      // A connection finds the log only once it has read the file.
      sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
    sqlite3_close_v2(db);
  }

  const std::string path_;
  std::mutex m_;
  std::condition_variable cv_;
  bool wanted_ = false, stop_ = false;
  std::thread thread_;
};

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& dir) {
  close();
  movedAside_.clear();

  // Every filesystem call takes an error code: none of them may throw here.
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::error_code dirEc;
  if (!fs::is_directory(dir, dirEc)) {
    if (!ec) ec = dirEc;
    std::fprintf(stderr, "store: cannot create %s (%s); keeping values in memory only\n",
                 dir.c_str(), ec ? ec.message().c_str() : "not a directory");
    return false;
  }
  fs::path file = fs::path(dir) / kFileName;

  auto attempt = [&](OpenFailure& fail) -> bool {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::map<std::string, long long> rows;
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, 2000);
      // The file may come from anywhere: no schema may make the store run its SQL.
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
      rc = sqlite3_exec(db, kSetup, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && (!quickCheck(db, fail) || !schemaIsOurs(db, fail))) {
      sqlite3_close_v2(db);
      return false;
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    long long steps = 0;
    if (rc == SQLITE_OK) {
      sqlite3_progress_handler(
          db, kProgressStep,
          [](void* n) { return ++*static_cast<long long*>(n) > kMaxReadSteps ? 1 : 0; }, &steps);
      sqlite3_stmt* st = nullptr;
      rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &st, nullptr);
      while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        rows[key] = sqlite3_column_int64(st, 1);
        rc = SQLITE_OK;
      }
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
      sqlite3_finalize(st);
      sqlite3_progress_handler(db, 0, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
      fail.reason = errorOf(db);
      fail.fileAtFault = fileAtFault(rc) || steps > kMaxReadSteps;
      sqlite3_close_v2(db);
      return false;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
      // Readable but not writable: its values are shown, and the file is left as it is.
      fail.reason = "read-only";
      fail.fileAtFault = false;
      sqlite3_close_v2(db);
      committed_ = std::move(rows);
      return false;
    }
    if (useWal(db)) {
      // In place of SQLite's checkpoint inside the commit, which syncs on the main thread.
      sqlite3_wal_hook(
          db,
          [](void* self, sqlite3*, const char*, int pages) {
            if (pages >= kCheckpointPages) static_cast<KeyValueStore*>(self)->checkpointSoon();
            return SQLITE_OK;
          },
          this);
    }
    db_ = db;
    committed_ = std::move(rows);
    return true;
  };

  OpenFailure fail;
  if (attempt(fail)) {
    path_ = file.string();
    return true;
  }
  const bool present = fs::exists(fs::symlink_status(file, ec));
  if (!fail.fileAtFault || !present) {
    std::fprintf(stderr, "store: cannot open %s (%s); keeping values in memory only\n",
                 file.c_str(), fail.reason.c_str());
    return false;
  }
  if (!moveAside(file, movedAside_)) {
    std::fprintf(stderr,
                 "store: %s is unreadable (%s) and could not be moved aside; keeping values in "
                 "memory only\n",
                 file.c_str(), fail.reason.c_str());
    return false;
  }
  std::fprintf(stderr, "store: %s was unreadable (%s); moved it to %s and started with defaults\n",
               file.c_str(), fail.reason.c_str(), movedAside_.c_str());
  OpenFailure again;
  if (!attempt(again)) {
    std::fprintf(stderr, "store: cannot create %s (%s); keeping values in memory only\n",
                 file.c_str(), again.reason.c_str());
    return false;
  }
  path_ = file.string();
  return true;
}

void KeyValueStore::checkpointSoon() {
  if (!checkpointer_) checkpointer_ = std::make_unique<Checkpointer>(path_);
  checkpointer_->request();
}

void KeyValueStore::close() {
  if (db_ && !pending_.empty()) flush();
  // Its connection goes first: the last one to close checkpoints the log and removes it.
  checkpointer_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
  committed_.clear();
  pending_.clear();
}

int KeyValueStore::getInteger(const std::string& key) const {
  if (auto it = pending_.find(key); it != pending_.end()) return toInt(it->second);
  if (auto it = committed_.find(key); it != committed_.end()) return toInt(it->second);
  return 0;
}

bool KeyValueStore::getBool(const std::string& key) const { return getInteger(key) != 0; }

void KeyValueStore::setInteger(const std::string& key, int value) {
  pending_[key] = value;
  trace::emit("store", {{"op", "set"}, {"key", key}, {"value", value}});
}

void KeyValueStore::setBool(const std::string& key, bool value) {
  pending_[key] = value ? 1 : 0;
  trace::emit("store", {{"op", "set"}, {"key", key}, {"value", value}});
}

bool KeyValueStore::flush() {
  trace::emit("store", {{"op", "flush"}});
  if (pending_.empty()) return true;
  if (db_) {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db_, kUpsert, -1, &st, nullptr);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
      sqlite3_reset(st);
      sqlite3_bind_text(st, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
      sqlite3_bind_int64(st, 2, it->second);
      rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      // Once per run of failures: a full disk would otherwise speak at every choice.
      if (!flushFailing_)
        std::fprintf(stderr, "store: flush to %s failed (%s); the writes stay pending\n",
                     path_.c_str(), sqlite3_errmsg(db_));
      flushFailing_ = true;
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (db_ && onFlushed_) onFlushed_();
  flushFailing_ = false;
  for (auto& [key, value] : pending_) committed_[key] = value;
  pending_.clear();
  return true;
}

KeyValueStore& store() {
  // Never destroyed: nothing of it runs during static teardown, when the trace sink may be gone.
  static KeyValueStore* instance = new KeyValueStore();
  return *instance;
}

std::string defaultDataDir(const std::string& name) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid by the XDG rules and are ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / name).string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return (fs::path(home) / ".local/share" / name).string();
  std::error_code ec;
  return (fs::current_path(ec) / name).string();
}

}  // namespace eng
