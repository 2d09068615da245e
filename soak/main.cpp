// pellmore_soak: seeded random event streams over every screen, split over processes, with the
// interruption invariants checked as they run. Exit 0 when nothing broke (or only what
// --known names), 1 otherwise; every broken rule comes with its seed and a shrunken script.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/trace.h"
#include "soak/soak.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Settings from the command line. A non-empty replay or the routes flag selects another mode in
// main; the other fields shape the soak run.
struct Options {
  std::size_t events = 1000000;
  std::size_t episodes = 0;  // exact count instead of events
  std::size_t perEpisode = 400;
  // main replaces this with the number of online processors before parsing, so --jobs still wins.
  unsigned jobs = 1;
  std::uint32_t seed = 1;
  std::string pack = PELLMORE_SOAK_PACK, scripts = PELLMORE_SOAK_SCRIPTS;
  std::string out = "soak-out";
  std::set<std::string> known;  // "invariant" or "invariant:screen"
  bool shrink = true, routes = false;
  std::string replay;
  std::uint32_t gameSeed = 1;
};

const char* usage =
    "usage: pellmore_soak [--events N] [--episodes N] [--episode-events N] [--jobs N] [--seed N]\n"
    "                     [--pack DIR] [--scripts DIR] [--out DIR] [--known INVARIANT[:SCREEN]]... "
    "[--no-shrink]\n"
    "       pellmore_soak --replay SCRIPT [--game-seed N] [--pack DIR]\n"
    "       pellmore_soak --routes   (walks every known path once)\n";

// Stops with false at the first unknown flag, missing value or malformed number; options read
// before that point have already been stored in o.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances i, so the loop does not take the value for a flag; gives null when the flag was the
    // last argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    auto number = [&](auto& field) {
      const char* v = value();
      if (!v) return false;
      char* end = nullptr;
      const unsigned long long n = std::strtoull(v, &end, 10);
      // The whole text must be used up: "12x" stops at the x and fails, and so does an empty
      // argument.
      if (*v == '\0' || *end != '\0') return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(n);
      return true;
    };
    bool ok = true;
    if (a == "--events")
      ok = number(o.events);
    else if (a == "--episodes")
      ok = number(o.episodes);
    else if (a == "--episode-events")
      ok = number(o.perEpisode);
    else if (a == "--jobs")
      ok = number(o.jobs) && o.jobs > 0;
    else if (a == "--seed")
      ok = number(o.seed);
    else if (a == "--game-seed")
      ok = number(o.gameSeed);
    else if (a == "--no-shrink")
      o.shrink = false;
    else if (a == "--routes")
      o.routes = true;
    else if (a == "--pack" || a == "--scripts" || a == "--out" || a == "--replay" ||
             a == "--known") {
      const char* v = value();
      if (!v) return false;
      if (a == "--pack")
        o.pack = v;
      else if (a == "--scripts")
        o.scripts = v;
      else if (a == "--out")
        o.out = v;
      else if (a == "--replay")
        o.replay = v;
      else
        o.known.insert(v);
    } else
      ok = false;
    if (!ok) return false;
  }
  return true;
}

// A replayed script ends with the wait the way out starts with, so what its last events set
// going shows in the pellmore command's trace too.
constexpr const char* kSettle = "wait 1.5\n";

// Writes the invariant by name, since main groups violations by the text of "what" and "screen".
json toJson(const soak::Violation& v) {
  return {{"what", soak::invariantName(v.what)},
          {"screen", v.screen},
          {"command", v.command},
          {"t", v.t},
          {"detail", v.detail}};
}

// An entry without a screen covers the invariant on every screen; one with a screen covers that
// pair only.
bool isKnown(const Options& o, const std::string& what, const std::string& screen) {
  return o.known.count(what) || o.known.count(what + ":" + screen);
}

// One worker: episodes j, j + jobs, ... until its share of events is run; one JSON line each
// to `file`, a "start" line before each so a crash names its episode.
void work(const Options& o, unsigned j, const fs::path& file) {
  std::ofstream out(file);
  soak::Game game(o.pack, o.scripts);
  // Rounded up so that the shares together reach the total: 1000000 events over 7 jobs give 142858
  // each.
  const std::size_t share = (o.events + o.jobs - 1) / o.jobs;
  std::size_t done = 0;
  // Kept per worker, so each worker shrinks a given invariant and screen at most once; main later
  // picks the shortest among the workers.
  std::set<std::string> shrunk;
  for (std::size_t k = j;; k += o.jobs) {
    // With an episode count the index decides: for 10 episodes and 4 jobs, worker 1 runs 1, 5 and
    // 9. Otherwise the events done so far decide.
    if (o.episodes ? k >= o.episodes : done >= share) break;
    // Depends on the episode index and not on the worker, so with base seed 1 episode 5 has seed 6
    // under any number of jobs.
    const std::uint32_t seed = o.seed + static_cast<std::uint32_t>(k);
    // endl flushes, which puts the line in the file before the episode can crash.
    out << json{{"start", seed}}.dump() << std::endl;
    // The last episode is cut to what is left of the share: a share of 1000 with 400 per episode
    // asks for 400, 400 and 200.
    const std::size_t want = o.episodes ? o.perEpisode : std::min(o.perEpisode, share - done);
    soak::EpisodeResult r = soak::runEpisode(game, seed, want);
    done += r.events;
    json line{
        {"seed", seed},           {"game_seed", r.gameSeed},         {"route", r.route},
        {"events", r.events},     {"per_screen", r.eventsPerScreen}, {"violations", json::array()},
        {"repros", json::array()}};
    for (const auto& v : r.violations) {
      line["violations"].push_back(toJson(v));
      const std::string what = soak::invariantName(v.what), key = what + ":" + v.screen;
      // The insert comes last so that a violation skipped for another reason does not use up its
      // key.
      if (!o.shrink || isKnown(o, what, v.screen) || !shrunk.insert(key).second) continue;
      std::vector<soak::Command> cmds = r.commands;
      // Drops what came after the violation but never part of the path: with a path of 10, a
      // violation at index 25 keeps 26 commands and one at index 4 keeps 10.
      if (v.command < cmds.size()) cmds.resize(std::max(r.routeLength, v.command + 1));
      const auto small = soak::shrink(game, r.gameSeed, cmds, r.routeLength, v.what, v.screen);
      line["repros"].push_back({{"what", what},
                                {"screen", v.screen},
                                {"route_length", r.routeLength},
                                {"length", small.size() - r.routeLength},
                                {"script", soak::toScript(small) + kSettle}});
    }
    out << line.dump() << std::endl;
  }
}

// Runs one script against gameSeed, not seed. Returns 0 when nothing broke, 1 when something did
// and 2 when the script could not be loaded.
int runReplay(const Options& o) {
  eng::platform::ScriptError err;
  auto script = eng::platform::loadScript(o.replay, &err);
  if (!script) {
    std::fprintf(stderr, "pellmore_soak: %s\n", err.describe().c_str());
    return 2;
  }
  soak::Game game(o.pack, o.scripts);
  const auto v = soak::replay(game, o.gameSeed, *script);
  for (const auto& x : v)
    std::printf("%s on %s at %.3f s (command %zu): %s\n", soak::invariantName(x.what),
                x.screen.c_str(), x.t, x.command + 1, x.detail.c_str());
  std::printf("%zu broken\n", v.size());
  return v.empty() ? 0 : 1;
}

// Launches afresh with the same seed for each route and shuts down before the next, so no route
// starts from where another ended.
int walkRoutes(const Options& o) {
  soak::Game game(o.pack, o.scripts);
  int broken = 0;
  for (const soak::Route& r : soak::routes()) {
    game.launch(o.seed);
    std::vector<soak::Command> ran;
    const bool ok = game.reach(r, 1, ran);
    broken += ok ? 0 : 1;
    // The temporary string behind c_str lives until the whole printf call is over, so the pointer
    // stays valid.
    std::printf("%-18s %-14s %s after %zu commands, %.1f s\n", r.name, r.until,
                ok ? "reached" : ("NOT reached: on " + game.screen()).c_str(), ran.size(),
                eng::simTime());
    game.shutdown();
  }
  return broken ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // sysconf returns -1 when it cannot tell; the lower bound of 1 keeps the cast from turning that
  // into a huge count.
  o.jobs = static_cast<unsigned>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "%s", usage);
    return 2;
  }
  if (!o.replay.empty()) return runReplay(o);
  if (o.routes) return walkRoutes(o);
  // Spares workers that would have no episode to run.
  if (o.episodes) o.jobs = static_cast<unsigned>(std::min<std::size_t>(o.jobs, o.episodes));
  const auto started = std::chrono::steady_clock::now();
  std::error_code ec;
  fs::create_directories(o.out, ec);
  std::vector<pid_t> pids;
  std::vector<fs::path> files;
  // Unwritten stdio output would be copied into every child by fork and printed again when the
  // child exits.
  std::fflush(nullptr);
  for (unsigned j = 0; j < o.jobs; ++j) {
    files.push_back(fs::path(o.out) / ("worker-" + std::to_string(j) + ".jsonl"));
    const pid_t pid = fork();
    if (pid == 0) {
      // The game's debug lines and any sanitizer report go to the worker's log.
      const std::string log = (fs::path(o.out) / ("worker-" + std::to_string(j) + ".log")).string();
      // _exit skips the exit handlers and buffers inherited from the parent; main sees status 3 as
      // a failed worker.
      if (!std::freopen(log.c_str(), "w", stderr)) _exit(3);
      work(o, j, files.back());
      // A full exit, so LeakSanitizer looks at the worker's heap in a sanitizer build.
      std::exit(0);
    }
    pids.push_back(pid);
  }
  std::vector<std::string> crashes;
  std::size_t events = 0, episodes = 0;
  std::map<std::string, std::size_t> perScreen;
  std::map<std::string, std::map<std::string, std::size_t>> broken;  // invariant -> screen -> count
  std::map<std::string, json> repros;  // shortest per invariant:screen
  std::map<std::string, std::uint32_t> reproSeed;
  // Waits in worker order and reads a file only after its writer has ended, so the file no longer
  // grows while it is read.
  for (unsigned j = 0; j < o.jobs; ++j) {
    int status = 0;
    waitpid(pids[j], &status, 0);
    std::ifstream in(files[j]);
    std::uint32_t lastStart = 0;
    // True while a "start" line has no result line after it, meaning that the worker ended inside
    // that episode.
    bool open = false;
    for (std::string s; std::getline(in, s);) {
      if (s.empty()) continue;
      // Parses without exceptions: a line cut off by a crash is discarded, and open stays true.
      const json line = json::parse(s, nullptr, false);
      if (line.is_discarded()) continue;
      if (line.contains("start")) {
        lastStart = line["start"];
        open = true;
        continue;
      }
      open = false;
      ++episodes;
      events += line["events"].get<std::size_t>();
      for (const auto& [screen, n] : line["per_screen"].items())
        perScreen[screen] += n.get<std::size_t>();
      for (const auto& v : line["violations"]) ++broken[v["what"]][v["screen"]];
      for (const auto& r : line["repros"]) {
        const std::string key = r["what"].get<std::string>() + ":" + r["screen"].get<std::string>();
        // The count check comes first so that the lookup does not create an empty entry. On equal
        // length the earlier one stays.
        if (!repros.count(key) || r["length"] < repros[key]["length"]) {
          repros[key] = r;
          // The script has to be replayed with the game seed it was found under, so the two are
          // replaced together.
          reproSeed[key] = line["game_seed"];
        }
      }
    }
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A worker that exits with 0 is reported too if its last episode has no result.
    if (!clean || open) {
      char buf[256];
      // With one episode and one job the index is 0, so the seed printed here is exactly the one
      // the rerun uses.
      std::snprintf(buf, sizeof buf,
                    "worker %u %s in the episode of seed %u; rerun it alone with: pellmore_soak "
                    "--seed %u --episodes 1 --episode-events %zu --jobs 1",
                    j,
                    WIFSIGNALED(status)
                        ? ("died of signal " + std::to_string(WTERMSIG(status))).c_str()
                        : "failed",
                    lastStart, lastStart, o.perEpisode);
      crashes.push_back(buf);
      std::ifstream log(fs::path(o.out) / ("worker-" + std::to_string(j) + ".log"));
      std::vector<std::string> lines;
      for (std::string l; std::getline(log, l);) lines.push_back(l);
      // Keeps the last 40 lines: 100 lines start at index 60, 30 start at 0. Comparing first
      // avoids an unsigned wrap below zero.
      for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i)
        crashes.back() += "\n    " + lines[i];
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("soak: %zu events in %zu episodes over %u processes, %.1f s (seed %u)\n", events,
              episodes, o.jobs, seconds, o.seed);
  std::printf("events per screen:");
  for (const auto& [screen, n] : perScreen) std::printf(" %s %zu,", screen.c_str(), n);
  std::printf("\n");
  // A crash fails the run whatever --known lists.
  bool failed = !crashes.empty();
  for (const auto& c : crashes) std::printf("CRASH: %s\n", c.c_str());
  for (const auto& [what, screens] : broken) {
    std::printf("%s:", what.c_str());
    for (const auto& [screen, n] : screens) {
      const bool known = isKnown(o, what, screen);
      // Known violations are still counted and printed, but a single unknown pair is enough to
      // fail the run.
      failed = failed || !known;
      std::printf(" %s %zu%s,", screen.c_str(), n, known ? " (known)" : "");
    }
    std::printf("\n");
  }
  for (const auto& [key, r] : repros) {
    const std::string file = (fs::path(o.out) / (key + ".txt")).string();
    std::string name = file;
    for (char& ch : name)
      if (ch == ':') ch = '-';
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // replay command is printed.
    std::ofstream(name) << r["script"].get<std::string>();
    const std::string script = r["script"];
    std::printf(
        "\n%s: game seed %u, shrunk to %zu events after the path of %zu commands\n"
        "  replay: pellmore --headless --seed %u --script %s\n",
        key.c_str(), reproSeed[key], r["length"].get<std::size_t>(),
        r["route_length"].get<std::size_t>(), reproSeed[key], name.c_str());
    std::size_t line = 0, skip = r["route_length"];
    for (std::size_t at = 0; at < script.size();) {
      const std::size_t nl = script.find('\n', at);
      const std::string l = script.substr(at, nl - at);
      if (line++ >= skip) std::printf("    %s\n", l.c_str());
      // Without a final newline, substr has taken the rest and jumping to the end stops the loop.
      at = nl == std::string::npos ? script.size() : nl + 1;
    }
  }
  std::printf("%s\n", failed ? "soak: FAILED" : "soak: ok");
  return failed ? 1 : 0;
}
