// Kills a process that keeps choosing designs, again and again, and checks what the store
// kept each time.
//
//   store_killtest [KILLS [SEED]]     (1000 kills by default)
//
// The child opens the store in one data folder (the first one seeds it, as a first run
// does) and then plays placement visits for ever: a design picked, written and flushed at
// once, as the rooms do; every fifth pick writes two keys in one flush. It tells the parent
// through a pipe what it is about to flush and, once flush() has returned, that it did. The
// parent SIGKILLs it at a random moment (its opening included), then opens the store as the
// next run would and counts:
//   lost     a key older than a flush that had returned
//   torn     one key of a two-key flush written without the other
//   corrupt  a store that did not open, or was moved aside as damaged
// Exit code 0 when all three stay 0.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "store/key_value_store.h"

namespace fs = std::filesystem;

namespace {

// The designs the rooms keep, each written when it is picked.
const std::vector<std::string>& designKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"WallNO",   "TubNO",  "BasingNo", "SWallNo",
                                  "SFloorNO", "SBedNO", "SLampNO",  "SClockNO"};
    for (int i = 1; i <= 6; ++i) {
      k.push_back("ROOM_ITEM" + std::to_string(i));
      k.push_back("FOOD_PITEM" + std::to_string(i));
    }
    return k;
  }();
  return keys;
}

void say(int fd, const std::string& line) {
  // One write per line, shorter than the pipe's atomic size: a kill never splits one.
  const std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(5);
}

[[noreturn]] void child(const std::string& dir, int fd, unsigned seed) {
  eng::KeyValueStore s;
  if (!s.open(dir)) _exit(2);
  if (!s.getBool("IsOnce")) {
    for (const std::string& k : designKeys()) s.setInteger(k, 0);
    s.setBool("IsOnce", true);
    if (!s.flush()) _exit(3);
  }
  // Every value written is larger than all before it, across children.
  long long next = 1;
  for (const std::string& k : designKeys()) next = std::max<long long>(next, s.getInteger(k) + 1);
  say(fd, "open");
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, designKeys().size() - 1);
  for (int n = 0;; ++n, ++next) {
    std::vector<std::string> keys = {designKeys()[pick(rng)]};
    if (n % 5 == 4) {
      std::string other = designKeys()[pick(rng)];
      if (other != keys[0]) keys.push_back(other);
    }
    std::string plan = "will " + std::to_string(next);
    for (const std::string& k : keys) {
      s.setInteger(k, static_cast<int>(next));
      plan += " " + k;
    }
    say(fd, plan);
    if (!s.flush()) _exit(4);
    say(fd, "done " + std::to_string(next));
  }
}

struct Flush {
  long long value = 0;
  std::vector<std::string> keys;
  bool returned = false;
};

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                 : static_cast<unsigned>(std::random_device{}());
  if (kills < 1) {
    std::fprintf(stderr, "usage: store_killtest [KILLS [SEED]]\n");
    return 2;
  }
  char pattern[] = "/tmp/pellmore-killtest-XXXXXX";
  const char* base = mkdtemp(pattern);
  if (!base) return 2;
  const std::string dir = base;
  std::mt19937 rng(seed);
  // Up to 100 ms: the child's opening takes a few, then a flush some tens of microseconds, so
  // most children get past the thousand flushes after which the log is checkpointed.
  std::uniform_int_distribution<int> delayUs(0, 100000);
  long long returned = 0, lost = 0, torn = 0, corrupt = 0, duringOpen = 0;
  for (int round = 0; round < kills; ++round) {
    int fds[2];
    if (pipe(fds) != 0) return 2;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      child(dir, fds[1], static_cast<unsigned>(rng()));
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    std::string text;
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
      text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      std::fprintf(stderr, "round %d: the child ended by itself (status %d)\n", round, status);
      return 1;
    }

    std::vector<Flush> flushes;
    bool opened = false;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string what;
      words >> what;
      if (what == "open") {
        opened = true;
      } else if (what == "will") {
        Flush f;
        words >> f.value;
        for (std::string k; words >> k;) f.keys.push_back(k);
        flushes.push_back(f);
      } else if (what == "done" && !flushes.empty()) {
        flushes.back().returned = true;
      }
    }
    if (!opened) ++duringOpen;

    eng::KeyValueStore next;
    if (!next.open(dir) || !next.movedAsidePath().empty()) {
      ++corrupt;
      std::fprintf(stderr, "round %d: the store did not open intact\n", round);
      // Start again from a healthy file so the next rounds still count.
      next.close();
      fs::remove_all(dir);
      fs::create_directories(dir);
      continue;
    }
    for (const Flush& f : flushes) {
      int kept = 0;
      for (const std::string& k : f.keys) {
        const bool has = next.getInteger(k) >= f.value;
        kept += has;
        if (f.returned && !has) {
          ++lost;
          std::fprintf(stderr, "round %d: %s lost %lld\n", round, k.c_str(), f.value);
        }
      }
      returned += f.returned;
      // A later flush may have overwritten one of the two keys; equal values show this one.
      bool exact = false;
      for (const std::string& k : f.keys) exact |= next.getInteger(k) == f.value;
      if (exact && kept != static_cast<int>(f.keys.size())) {
        ++torn;
        std::fprintf(stderr, "round %d: flush %lld kept in part\n", round, f.value);
      }
    }
    next.close();
  }
  fs::remove_all(dir);
  std::printf(
      "store kill test (seed %u): %d kills (%lld before the store was open), %lld flushes "
      "returned; lost %lld, torn %lld, corrupt %lld\n",
      seed, kills, duringOpen, returned, lost, torn, corrupt);
  return lost || torn || corrupt ? 1 : 0;
}
