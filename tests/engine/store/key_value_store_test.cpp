/*
 * Tests the store on real files in temporary folders, mostly by writing and flushing through one
 * KeyValueStore and reading through another, so that only what reached the disk counts. Other
 * tests build or inspect store.sqlite directly through SQLite or as raw bytes, to check its format
 * and how damaged files are treated. Crash and permission tests run in forked children, which
 * report by exit code or by dying from SIGKILL, and the parent then examines the folder. Where a
 * complaint is expected, stderr is captured and its newlines counted to show that exactly one line
 * was printed.
 */
#include "store/key_value_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "core/trace.h"
#include "crash_vfs.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using eng::KeyValueStore;

namespace {

using TempDir = testsupport::TempDir;

fs::path storeFile(const TempDir& dir) { return dir.path() / "store.sqlite"; }

// Binary mode keeps the bytes exact for comparison; a file that cannot be opened reads as an empty
// string.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Looks only at the folder itself, not below it, and matches the marker anywhere in the name,
// whatever number follows.
std::vector<fs::path> movedAsideFiles(const std::string& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos)
      out.push_back(e.path());
  return out;
}

// Forks; the child runs `body`, which must end the process itself. Returns the wait status.
template <typename F>
int inChild(F body) {
  // The child works on a copy of the parent's memory, so changes it makes to captured variables do
  // not come back. It has to leave through _exit or a signal, or it would go on running the
  // parent's tests.
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(99);  // body did not end the process
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Separates the planned kill from a normal exit, whose code says which step failed in the child.
bool killedBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

TEST(KeyValueStore, ValuesSurviveCloseAndReopen) {
  TempDir dir;
  const std::vector<std::pair<std::string, int>> ints = {
      {"WallNO", 3}, {"COIN_DATA", -25}, {"big", INT_MAX}, {"small", INT_MIN}, {"zero", 0}};
  {
    // The block destroys this store before the next one opens the same folder, so the values below
    // come from the file and not from memory.
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.str()));
    EXPECT_EQ(s.path(), storeFile(dir).string());
    for (const auto& [k, v] : ints) s.setInteger(k, v);
    s.setBool("IsOnce", true);
    s.setBool("Off", false);
    ASSERT_TRUE(s.flush());
  }
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir.str()));
  EXPECT_TRUE(s.movedAsidePath().empty());
  for (const auto& [k, v] : ints) EXPECT_EQ(s.getInteger(k), v) << k;
  EXPECT_TRUE(s.getBool("IsOnce"));
  EXPECT_FALSE(s.getBool("Off"));
}

TEST(KeyValueStore, KeysNeverWrittenReadZeroAndFalse) {
  TempDir dir;
  KeyValueStore memoryOnly;
  KeyValueStore onDisk;
  ASSERT_TRUE(onDisk.open(dir.str()));
  // Covers a store that was never opened as well as one opened on an empty folder.
  for (KeyValueStore* s : {&memoryOnly, &onDisk}) {
    EXPECT_EQ(s->getInteger("TubNO"), 0);
    EXPECT_FALSE(s->getBool("IsOnce"));
  }
}

TEST(KeyValueStore, KeysAreCaseSensitive) {
  TempDir dir;
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.str()));
    s.setInteger("WallNO", 1);
    s.setInteger("WallNo", 2);
    s.flush();
  }
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir.str()));
  EXPECT_EQ(s.getInteger("WallNO"), 1);
  EXPECT_EQ(s.getInteger("WallNo"), 2);
  // This spelling was never written, so a lookup that ignores case would return 1 or 2 here
  // instead of 0.
  EXPECT_EQ(s.getInteger("wallno"), 0);
}

TEST(KeyValueStore, PendingWritesAreReadableButReachTheFileOnlyOnFlush) {
  TempDir dir;
  KeyValueStore writer;
  ASSERT_TRUE(writer.open(dir.str()));
  writer.setInteger("TubNO", 1);
  writer.flush();
  writer.setInteger("TubNO", 2);
  EXPECT_EQ(writer.getInteger("TubNO"), 2);
  {
    // A second store on the same folder sees what is in the file: still 1, while the writer
    // already answers 2 from its pending write.
    KeyValueStore reader;
    ASSERT_TRUE(reader.open(dir.str()));
    EXPECT_EQ(reader.getInteger("TubNO"), 1);
  }
  ASSERT_TRUE(writer.flush());
  KeyValueStore reader;
  ASSERT_TRUE(reader.open(dir.str()));
  EXPECT_EQ(reader.getInteger("TubNO"), 2);
}

TEST(KeyValueStore, CloseCommitsPendingWrites) {
  TempDir dir;
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.str()));
    // No flush follows, so the value can reach the file only through the destructor.
    s.setInteger("SBedNO", 2);
  }  // destructor closes
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir.str()));
  EXPECT_EQ(s.getInteger("SBedNO"), 2);
}

TEST(KeyValueStore, OpenCreatesMissingDirectories) {
  TempDir dir;
  std::string nested = dir.str() + "/a/b/c";
  KeyValueStore s;
  ASSERT_TRUE(s.open(nested));
  s.setInteger("k", 1);
  s.flush();
  EXPECT_TRUE(fs::is_regular_file(nested + "/store.sqlite"));
}

TEST(KeyValueStore, DirectoryThatCannotExistLeavesAWorkingMemoryStore) {
  TempDir dir;
  // A plain file where a parent folder is needed makes creating the path impossible, even for
  // root.
  writeBytes(fs::path(dir.str()) / "plainfile", "x");
  KeyValueStore s;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(s.open(dir.str() + "/plainfile/sub"));
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("plainfile/sub"), std::string::npos) << err;
  EXPECT_FALSE(s.isPersistent());
  s.setInteger("k", 4);
  // With no file behind the store there is nothing to fail, so a flush reports success and the
  // value stays readable.
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(s.getInteger("k"), 4);
}

TEST(KeyValueStore, FailedFlushKeepsTheWritesPending) {
  TempDir dir;
  std::string sub = dir.str() + "/data";
  KeyValueStore s;
  ASSERT_TRUE(s.open(sub));
  fs::remove_all(sub);  // no room left for the journal
  s.setInteger("SLampNO", 2);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(s.flush());
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // The failed flush must not drop the value: it is still answered from memory.
  EXPECT_EQ(s.getInteger("SLampNO"), 2);
}

// The host's copy of the file follows every flush that wrote to it, and only those.
TEST(KeyValueStore, TheFlushedHookFollowsEveryFlushThatWroteTheFile) {
  TempDir dir;
  const std::string sub = dir.str() + "/data";
  KeyValueStore s;
  int calls = 0;
  // Set before open(), so the hook has to stay in place when the store goes from memory-only to a
  // file.
  s.setFlushedHook([&] { ++calls; });
  s.setInteger("SLampNO", 1);
  EXPECT_TRUE(s.flush());  // memory-only: no file to copy
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(s.open(sub));
  s.setInteger("SLampNO", 2);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(s.flush());  // nothing pending: the file is as it was
  EXPECT_EQ(calls, 1);
  s.setInteger("SLampNO", 3);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(calls, 2);
  // A failed commit is not a file worth keeping.
  KeyValueStore failing;
  int failedCalls = 0;
  failing.setFlushedHook([&] { ++failedCalls; });
  ASSERT_TRUE(failing.open(dir.str() + "/gone"));
  fs::remove_all(dir.str() + "/gone");
  failing.setInteger("SLampNO", 4);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(failing.flush());
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(failedCalls, 0);
}

TEST(KeyValueStore, ARunOfFailedFlushesIsReportedOnce) {
  TempDir dir;
  std::string sub = dir.str() + "/data";
  KeyValueStore s;
  ASSERT_TRUE(s.open(sub));
  fs::remove_all(sub);
  ::testing::internal::CaptureStderr();
  // Each round fails, yet stderr holds one line for all three; the value read afterwards is 2,
  // from the last round.
  for (int i = 0; i < 3; ++i) {
    s.setInteger("SWallNo", i);
    EXPECT_FALSE(s.flush());
  }
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_EQ(s.getInteger("SWallNo"), 2);
}

TEST(KeyValueStore, KeysThatLookLikeSqlAreStoredVerbatim) {
  TempDir dir;
  // Each entry would break or change a statement, or be cut short, if keys were pasted into SQL or
  // handled as C strings. The last one passes its length, 10, because the constructor would
  // otherwise stop at the NUL.
  const std::vector<std::string> keys = {"x'); DROP TABLE kv;--",
                                         "\"double\" and 'single' quotes",
                                         "'; DELETE FROM kv WHERE '1'='1",
                                         "?1 ?2 :name @x $y",
                                         "",
                                         "line\nbreak",
                                         "Schüssel",
                                         std::string("nul\0inside", 10)};
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.str()));
    s.setInteger("WallNO", 7);
    // Values start at 100, so a key that was lost (0) or mixed up with "WallNO" (7) cannot pass by
    // chance.
    for (size_t i = 0; i < keys.size(); ++i) s.setInteger(keys[i], static_cast<int>(i) + 100);
    ASSERT_TRUE(s.flush());
  }
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir.str()));
  EXPECT_EQ(s.getInteger("WallNO"), 7);
  for (size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(s.getInteger(keys[i]), static_cast<int>(i) + 100) << "key #" << i;
  // Had the last key been cut at its NUL byte, its value 107 would be found under "nul".
  EXPECT_EQ(s.getInteger("nul"), 0);
}

// The observer is a plain function with a void pointer, so the log passes itself as that pointer
// and gets it back in observe.
struct TraceLog {
  std::vector<nlohmann::json> events;
  static void observe(const nlohmann::json& ev, void* self) {
    static_cast<TraceLog*>(self)->events.push_back(ev);
  }
};

TEST(KeyValueStore, SetsAndFlushesAreTraced) {
  TraceLog log;
  eng::trace::setObserver(&TraceLog::observe, &log);
  KeyValueStore s;
  s.setInteger("WallNO", 3);
  s.setBool("IsOnce", true);
  s.flush();
  // The observer is process-wide and points at a local log; leaving it set would let later tests
  // write into a destroyed object.
  eng::trace::setObserver(nullptr, nullptr);

  // Two sets and one flush give three events, although this store has no file.
  ASSERT_EQ(log.events.size(), 3u);
  for (const auto& ev : log.events) EXPECT_EQ(ev["kind"], "store");
  EXPECT_EQ(log.events[0]["op"], "set");
  EXPECT_EQ(log.events[0]["key"], "WallNO");
  EXPECT_EQ(log.events[0]["value"], 3);
  EXPECT_EQ(log.events[1]["key"], "IsOnce");
  EXPECT_EQ(log.events[1]["value"], true);
  EXPECT_TRUE(log.events[1]["value"].is_boolean());
  EXPECT_EQ(log.events[2]["op"], "flush");
}

// Relies on no other test in this process opening the shared store, since it must still be
// memory-only here.
TEST(KeyValueStore, ProcessStoreWorksBeforeAnyoneOpensIt) {
  EXPECT_EQ(&eng::store(), &eng::store());
  EXPECT_FALSE(eng::store().isPersistent());
  eng::store().setInteger("COIN_DATA", 5);
  EXPECT_TRUE(eng::store().flush());
  EXPECT_EQ(eng::store().getInteger("COIN_DATA"), 5);
}

TEST(KeyValueStore, DefaultDataDirFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied at once, because later setenv calls may invalidate what getenv returned. The old
  // pointers are used afterwards only to tell an unset variable from an empty one.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  setenv("HOME", "/home/kid", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(eng::defaultDataDir("pellmore"), "/data/xdg/pellmore");
  setenv("XDG_DATA_HOME", "relative/dir", 1);  // not absolute: ignored
  EXPECT_EQ(eng::defaultDataDir("pellmore"), "/home/kid/.local/share/pellmore");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(eng::defaultDataDir("pellmore"), "/home/kid/.local/share/pellmore");

  // A variable that was unset before is unset again, not left as an empty string.
  oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

// ---- the file's format across versions -------------------------------------------------

void makeOther(const std::string& dir, const char* sql) {
  // Builds store.sqlite through SQLite itself, so a test can start from a file the store did not
  // write. A failed ASSERT here returns from this helper only, not from the calling test.
  sqlite3* db = nullptr;
  sqlite3_open((fs::path(dir) / "store.sqlite").c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The journal mode a file says it has, as its header records it (1 rollback, 2 write-ahead).
int headerJournal(const fs::path& file) {
  const std::string bytes = readBytes(file);
  // Byte 18 of a SQLite header is its write version. A file too short to hold it, or one that
  // cannot be read, gives -1, which matches neither mode.
  return bytes.size() > 19 ? bytes[18] : -1;
}

// Reads every row the way a store before the write-ahead log did.
std::map<std::string, long long> readAsBefore(const fs::path& file) {
  std::map<std::string, long long> rows;
  sqlite3* db = nullptr;
  // Opened without the create flag, so a missing file is an error instead of a new empty database.
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // Leaving write-ahead mode makes SQLite copy the log into the file and delete the log, which the
  // caller checks afterwards.
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=EXTRA;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_exec(
      db, "SELECT key, value FROM kv",
      [](void* out, int, char** v, char**) {
        (*static_cast<std::map<std::string, long long>*>(out))[v[0]] = std::atoll(v[1]);
        // Any value other than 0 would make SQLite stop the query after this row.
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

TEST(KeyValueStore, FlushesGoToAWriteAheadLogThatOlderVersionsStillRead) {
  TempDir dir;
  const int status = inChild([&] {
    KeyValueStore s;
    if (!s.open(dir.str())) _exit(2);
    s.setInteger("WallNO", 4);
    if (!s.flush()) _exit(3);
    // Checked inside the child while the store is open, since a normal close of the last
    // connection would fold the log into the file and remove it. The kill that follows skips that
    // close and leaves the log behind.
    if (headerJournal(storeFile(dir)) != 2 || !fs::exists(storeFile(dir).string() + "-wal"))
      _exit(4);
    kill(getpid(), SIGKILL);
  });
  ASSERT_TRUE(killedBySigkill(status)) << status;
  // The flush is in the log only; a version from before the log replays it and goes back to
  // its rollback journal.
  const auto rows = readAsBefore(storeFile(dir));
  EXPECT_EQ(rows.size(), 1u);
  // Looks before calling at(), which would throw on a missing key and hide the failed comparison.
  EXPECT_EQ(rows.count("WallNO") ? rows.at("WallNO") : -1, 4);
  EXPECT_EQ(headerJournal(storeFile(dir)), 1);
  EXPECT_FALSE(fs::exists(storeFile(dir).string() + "-wal"));
  KeyValueStore again;
  ASSERT_TRUE(again.open(dir.str()));
  EXPECT_EQ(again.getInteger("WallNO"), 4);
  EXPECT_EQ(headerJournal(storeFile(dir)), 2);
}

TEST(KeyValueStore, AStoreWithARollbackJournalKeepsItsValuesOnUpgrade) {
  TempDir dir;
  // Writes by hand the table the store uses, but in rollback mode, so opening it has to convert
  // the journal and keep the rows.
  makeOther(dir.str(),
            "PRAGMA journal_mode=DELETE;"
            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
            "INSERT INTO kv VALUES('IsOnce', 1), ('TubNO', 3), ('ROOM_ITEM2', 5);");
  ASSERT_EQ(headerJournal(storeFile(dir)), 1);
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir.str()));
  EXPECT_TRUE(s.movedAsidePath().empty());
  EXPECT_TRUE(s.getBool("IsOnce"));
  EXPECT_EQ(s.getInteger("TubNO"), 3);
  EXPECT_EQ(s.getInteger("ROOM_ITEM2"), 5);
  s.setInteger("TubNO", 1);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(headerJournal(storeFile(dir)), 2);
}

// The log is copied into the file on a thread of its own: nothing but that thread's
// checkpoint writes to the file while the store stays open.
TEST(KeyValueStore, ALongLogIsCheckpointedIntoTheFileWhileTheStoreStaysOpen) {
  TempDir dir;
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir.str()));
  s.setInteger("WallNO", 1);
  ASSERT_TRUE(s.flush());
  // Flushes append to the log and leave the main file alone, so a later difference from this
  // snapshot shows that a checkpoint ran.
  const std::string before = readBytes(storeFile(dir));
  // Keys cycle through ROOM_ITEM1 to ROOM_ITEM6, so the log grows while the table stays small. The
  // last round, i = 1499, has remainder 5 and so writes ROOM_ITEM6, the value checked at the end.
  for (int i = 0; i < 1500; ++i) {
    s.setInteger("ROOM_ITEM" + std::to_string(i % 6 + 1), i);
    ASSERT_TRUE(s.flush());
  }
  // It runs below the game's priority: give a busy machine a generous while.
  bool copied = false;
  // Polls up to 2000 times with 10 ms between tries, about 20 seconds, and stops as soon as the
  // file differs.
  for (int i = 0; i < 2000 && !copied; ++i) {
    copied = readBytes(storeFile(dir)) != before;
    if (!copied) usleep(10000);
  }
  EXPECT_TRUE(copied);
  s.close();
  KeyValueStore again;
  ASSERT_TRUE(again.open(dir.str()));
  EXPECT_EQ(again.getInteger("WallNO"), 1);
  EXPECT_EQ(again.getInteger("ROOM_ITEM6"), 1499);
}

// Two processes on one data folder: each flush reaches the file while the other holds it.
TEST(KeyValueStore, TwoProcessesOnOneFolderBothKeepTheirFlushes) {
  TempDir dir;
  KeyValueStore here;
  ASSERT_TRUE(here.open(dir.str()));
  here.setInteger("WallNO", 1);
  ASSERT_TRUE(here.flush());
  // The child opens a store of its own and leaves by _exit, so the inherited copy of `here` is
  // neither used nor closed there; a SQLite connection must not be carried across a fork.
  const int status = inChild([&] {
    KeyValueStore there;
    if (!there.open(dir.str()) || there.getInteger("WallNO") != 1) _exit(2);
    there.setInteger("SBedNO", 2);
    _exit(there.flush() ? 0 : 3);
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  // `here` was opened before the other process wrote SBedNO, so this flush must add its own key
  // without wiping one it has not seen.
  here.setInteger("TubNO", 3);
  ASSERT_TRUE(here.flush());
  KeyValueStore later;
  ASSERT_TRUE(later.open(dir.str()));
  EXPECT_EQ(later.getInteger("WallNO"), 1);
  EXPECT_EQ(later.getInteger("SBedNO"), 2);
  EXPECT_EQ(later.getInteger("TubNO"), 3);
}

// ---- bad files -------------------------------------------------------------------------

// Writes a healthy store big enough to span several pages.
void writeBigStore(const std::string& dir) {
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir));
  // 400 keys of up to 62 characters make roughly 24 KB, enough for the cases below to damage part
  // of the file and leave the rest whole.
  for (int i = 0; i < 400; ++i)
    s.setInteger("LEVEL1BOOSTERSTORED" + std::to_string(i) + std::string(40, 'x'), i);
  ASSERT_TRUE(s.flush());
}

// The recursion has no end condition, so a full read of this view would not finish, although its
// name and columns match the real table.
constexpr const char* kEndlessView =
    "CREATE VIEW kv(key, value) AS WITH RECURSIVE r(k, v) AS "
    "(SELECT 'a', 1 UNION ALL SELECT k || 'a', v + 1 FROM r) SELECT k, v FROM r";
// The table is the right one; only the extra trigger, which would run on inserts into kv, sets
// this file apart.
constexpr const char* kTrigger =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE TRIGGER t AFTER INSERT ON kv BEGIN SELECT 1; END;";

// `make` is a plain function pointer, so the lambdas below can capture nothing and get the folder
// as an argument. `name` also supplies the test's name.
struct BadFile {
  const char* name;
  void (*make)(const std::string& dir);
};

const BadFile kBadFiles[] = {
    {"random bytes",
     [](const std::string& dir) {
       // A fixed seed gives the same bytes on every run, so a failure can be repeated.
       std::mt19937 rng(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(rng());
       writeBytes(fs::path(dir) / "store.sqlite", bytes);
     }},
    {"text file",
     [](const std::string& dir) { writeBytes(fs::path(dir) / "store.sqlite", "hi\n"); }},
    {"truncated database",
     [](const std::string& dir) {
       writeBigStore(dir);
       fs::path f = fs::path(dir) / "store.sqlite";
       // The header survives, but it describes a database larger than the half that is left.
       fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"truncated header",
     [](const std::string& dir) {
       writeBigStore(dir);
       // A SQLite header takes 100 bytes, so 60 leaves it incomplete.
       fs::resize_file(fs::path(dir) / "store.sqlite", 60);
     }},
    {"page overwritten with garbage",
     [](const std::string& dir) {
       writeBigStore(dir);
       fs::path f = fs::path(dir) / "store.sqlite";
       std::string bytes = readBytes(f);
       // Changes bytes 4104 to 8191 at most and leaves the first 4096, header included, as they
       // were, so the damage does not show from the start of the file.
       for (size_t i = 4096 + 8; i < 4096 * 2 && i < bytes.size(); ++i)
         bytes[i] = static_cast<char>(i * 131);
       writeBytes(f, bytes);
     }},
    {"database of another shape",
     [](const std::string& dir) {
       // A healthy SQLite file, but its kv table has other columns.
       sqlite3* db = nullptr;
       sqlite3_open((fs::path(dir) / "store.sqlite").c_str(), &db);
       ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(a, b)", nullptr, nullptr, nullptr), SQLITE_OK);
       sqlite3_close(db);
     }},
    // A few kilobytes that pass the integrity check but would be read for ever.
    {"kv is an endless view", [](const std::string& dir) { makeOther(dir, kEndlessView); }},
    {"kv carries a trigger", [](const std::string& dir) { makeOther(dir, kTrigger); }},
};

class BadStoreFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadStoreFile, IsMovedAsideKeptIntactAndReplacedByDefaults) {
  TempDir dir;
  GetParam().make(dir.str());
  // A failed ASSERT in the maker returns only from the maker; without this check the test would go
  // on with a file that was not prepared.
  if (::testing::Test::HasFatalFailure()) return;
  // Read before open(), so the comparison with the moved file covers anything the store might have
  // changed on the way.
  const std::string original = readBytes(storeFile(dir));

  KeyValueStore s;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(s.open(dir.str()));
  std::string err = ::testing::internal::GetCapturedStderr();

  const std::string aside = storeFile(dir).string() + ".corrupt-1";
  EXPECT_EQ(s.movedAsidePath(), aside);
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(readBytes(aside), original);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(aside), std::string::npos) << err;

  // In the cases built from the big store this key held 1. Reading 0 shows that nothing is carried
  // over from a rejected file.
  EXPECT_EQ(s.getInteger("LEVEL1BOOSTERSTORED1" + std::string(40, 'x')), 0);
  s.setInteger("WallNO", 2);
  ASSERT_TRUE(s.flush());
  s.close();
  KeyValueStore again;
  ASSERT_TRUE(again.open(dir.str()));
  // An empty path on the second open shows that the replacement file is accepted as healthy.
  EXPECT_TRUE(again.movedAsidePath().empty());
  EXPECT_EQ(again.getInteger("WallNO"), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadStoreFile, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                           std::string name = info.param.name;
                           // Test names may not contain spaces, so "random bytes" becomes
                           // "random_bytes". The cast is needed because isalnum is undefined for
                           // negative char values.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(KeyValueStore, APathSQLiteCannotOpenIsLeftInPlace) {
  TempDir dir;
  // Failing to open the path says nothing about damaged contents, so the store must fall back to
  // memory and rename nothing.
  fs::create_directory(storeFile(dir));  // a directory where the file should be
  KeyValueStore s;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(s.open(dir.str()));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_TRUE(s.movedAsidePath().empty());
  EXPECT_TRUE(fs::is_directory(storeFile(dir)));
  EXPECT_TRUE(movedAsideFiles(dir.str()).empty());
  s.setInteger("WallNO", 3);
  EXPECT_EQ(s.getInteger("WallNO"), 3);
}

TEST(KeyValueStore, AFolderNameTooLongForTheSystemNeverThrows) {
  TempDir dir;
  KeyValueStore s;
  ::testing::internal::CaptureStderr();
  // 300 characters is over the usual limit of 255 for one name, so the file system reports an
  // error, which has to come back as false and not as an exception.
  EXPECT_FALSE(s.open(dir.str() + "/" + std::string(300, 'd')));
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(s.isPersistent());
}

// Runs `body` in a child without root's power over permissions; it returns the exit code.
template <typename F>
int asNobody(F body) {
  const int status = inChild([&] {
    // The group is dropped first, because after setuid the process may no longer change it. When
    // the tests do not run as root, the child keeps its user, and 98 marks a failed switch.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(98);
    _exit(body());
  });
  // A child that died from a signal gives -1, which cannot be mistaken for the 0 that means
  // success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KeyValueStore, AnIntactSaveOutOfReachIsNeverMovedAside) {
  TempDir dir;
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.str()));
    s.setInteger("ROOM_ITEM1", 5);
    ASSERT_TRUE(s.flush());
  }
  const std::string original = readBytes(storeFile(dir));
  // Lets the child, which may run as another user, enter the folder and create files there, so
  // each case below is limited only by the permission it sets.
  fs::permissions(dir.path(), fs::perms::all);
  fs::create_directory(dir.path() / "locked");
  fs::permissions(dir.path() / "locked", fs::perms::none);

  // Unreadable file: left alone, memory only.
  fs::permissions(storeFile(dir), fs::perms::none);
  // The child returns 1 if the store opened with a file or moved one aside, and 0 if it did
  // neither.
  EXPECT_EQ(asNobody([&] {
              KeyValueStore s;
              return s.open(dir.str()) || !s.movedAsidePath().empty() ? 1 : 0;
            }),
            0);
  EXPECT_EQ(readBytes(storeFile(dir)), original);
  EXPECT_TRUE(movedAsideFiles(dir.str()).empty());

  // Readable but not writable: the values show, the file stays as it is.
  fs::permissions(storeFile(dir),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Returns 1 if the store claims to be persistent, 2 if the saved 5 did not show, and 0
  // otherwise. The 9 is set and flushed on purpose: the byte comparison after it proves that it
  // stayed in memory.
  EXPECT_EQ(asNobody([&] {
              KeyValueStore s;
              const bool persistent = s.open(dir.str());
              const int before = s.getInteger("ROOM_ITEM1");
              s.setInteger("ROOM_ITEM1", 9);
              s.flush();
              return persistent ? 1 : before == 5 ? 0 : 2;
            }),
            0);
  EXPECT_EQ(readBytes(storeFile(dir)), original);

  // The same in a folder nothing can be created in: the values still show.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // A database in write-ahead mode normally needs side files next to it, and here they cannot be
  // created, so reading the value takes more than read permission on the file.
  EXPECT_EQ(asNobody([&] {
              KeyValueStore s;
              const bool persistent = s.open(dir.str());
              return persistent ? 1 : s.getInteger("ROOM_ITEM1") == 5 ? 0 : 2;
            }),
            0);
  EXPECT_EQ(readBytes(storeFile(dir)), original);
  fs::permissions(dir.path(), fs::perms::all);

  // A data folder under a parent that cannot be searched.
  EXPECT_EQ(asNobody([&] {
              KeyValueStore s;
              return s.open((dir.path() / "locked/sub/data").string()) ? 1 : 0;
            }),
            0);
  // Gives access back so that the temporary folder can be emptied and removed.
  fs::permissions(dir.path() / "locked", fs::perms::owner_all);
}

TEST(KeyValueStore, EarlierMovedAsideFilesAreNeverOverwritten) {
  TempDir dir;
  for (const char* junk : {"first junk", "second junk"}) {
    // In the second round this overwrites the healthy file the first round left, so the same
    // folder has to take a second moved-aside file beside the first.
    writeBytes(storeFile(dir), junk);
    KeyValueStore s;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(s.open(dir.str()));
    ::testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(readBytes(storeFile(dir).string() + ".corrupt-1"), "first junk");
  EXPECT_EQ(readBytes(storeFile(dir).string() + ".corrupt-2"), "second junk");
}

// ---- crashes ---------------------------------------------------------------------------

TEST(KeyValueStore, FlushedValueSurvivesSigkillRightAfterTheFlush) {
  TempDir dir;
  // The child dies without closing the store, so the value can come only from what flush() itself
  // put on disk.
  int status = inChild([&] {
    KeyValueStore s;
    if (!s.open(dir.str())) _exit(2);
    s.setInteger("TubNO", 3);
    if (!s.flush()) _exit(3);
    kill(getpid(), SIGKILL);
  });
  ASSERT_TRUE(killedBySigkill(status)) << status;
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir.str()));
  EXPECT_EQ(s.getInteger("TubNO"), 3);
}

TEST(KeyValueStore, SigkillBeforeAFlushKeepsTheLastFlushedState) {
  TempDir dir;
  {
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.str()));
    s.setInteger("BasingNo", 1);
    s.flush();
  }
  int status = inChild([&] {
    KeyValueStore s;
    if (!s.open(dir.str())) _exit(2);
    // Both writes are still pending at the kill, so the parent must find the flushed 1 for
    // BasingNo and 0 for WallNO.
    s.setInteger("BasingNo", 2);
    s.setInteger("WallNO", 2);
    kill(getpid(), SIGKILL);
  });
  ASSERT_TRUE(killedBySigkill(status)) << status;
  KeyValueStore s;
  ASSERT_TRUE(s.open(dir.str()));
  EXPECT_TRUE(s.movedAsidePath().empty());
  EXPECT_TRUE(movedAsideFiles(dir.str()).empty());
  EXPECT_EQ(s.getInteger("BasingNo"), 1);
  EXPECT_EQ(s.getInteger("WallNO"), 0);
}

// Kills a flush of many keys at each disk operation in turn: every time, the store reopens
// without being moved aside and holds all the old values or all the new ones.
TEST(KeyValueStore, FlushKilledAtAnyPointIsAllOrNothing) {
  constexpr int kKeys = 300;
  // The 60 padding characters make 300 keys fill several pages, so the flush takes more disk
  // operations and offers more points to kill it.
  auto key = [](int i) { return "ROOM_ITEM" + std::to_string(i) + std::string(60, '-'); };
  int sawOld = 0, sawNew = 0;
  bool finished = false;
  // Each round kills one operation later than the last. The sweep ends when a flush outlives its
  // kill point, and the bound of 1000 stops it if that does not happen.
  for (int killAt = 0; killAt < 1000 && !finished; ++killAt) {
    // A fresh folder per round, so every kill starts from the same state with all keys at 1.
    TempDir dir;
    {
      KeyValueStore s;
      ASSERT_TRUE(s.open(dir.str()));
      for (int i = 0; i < kKeys; ++i) s.setInteger(key(i), 1);
      ASSERT_TRUE(s.flush());
    }
    int status = inChild([&] {
      // Installed before the store opens, because SQLite picks the VFS at that moment, and only in
      // the child, so the parent checks the result through the normal one.
      crash_vfs::install();
      KeyValueStore s;
      if (!s.open(dir.str())) _exit(2);
      for (int i = 0; i < kKeys; ++i) s.setInteger(key(i), 2);
      // Armed after opening and setting, so kill point 0 is the first counted operation from the
      // flush onward, not part of the preparation.
      crash_vfs::armAfter(killAt);
      bool ok = s.flush();
      crash_vfs::armAfter(-1);
      _exit(ok ? 0 : 3);
    });
    // A normal exit means the flush needed no more than killAt counted operations, so every
    // earlier kill point has been tried.
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0) << "flush failed in the child";
      finished = true;
    } else {
      ASSERT_TRUE(killedBySigkill(status)) << status;
    }
    KeyValueStore s;
    ASSERT_TRUE(s.open(dir.str()));
    ASSERT_TRUE(s.movedAsidePath().empty()) << "killed at " << killAt;
    // The first key decides which state the file is in, and all the others must agree; a mix of 1
    // and 2 would be a half-applied flush.
    const int first = s.getInteger(key(0));
    ASSERT_TRUE(first == 1 || first == 2) << "killed at " << killAt;
    for (int i = 1; i < kKeys; ++i)
      ASSERT_EQ(s.getInteger(key(i)), first) << "killed at " << killAt;
    if (finished) {
      EXPECT_EQ(first, 2);
    } else {
      (first == 1 ? sawOld : sawNew)++;
    }
  }
  EXPECT_TRUE(finished);
  // The sweep crossed the commit point: some kills left the old state, some the new.
  EXPECT_GT(sawOld, 0);
  // Counts kills that came after the commit was in place but before the flush had finished its
  // remaining counted operations.
  EXPECT_GT(sawNew, 0);
}

}  // namespace
