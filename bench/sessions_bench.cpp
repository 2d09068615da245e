// Headless scripted sessions as `pellmore --headless --script S --trace T --shots D` plays
// them, on the generated pack: how many simulated seconds pass per wall-clock second.
//
// The session starts the game (loading screen, title) and then plays a navigation cycle a
// number of times: title -> character selection -> hub -> the mini-game chooser -> hub ->
// title, with a shot of each of the four screens it lands on.
//
//   BM_Session/cycles:N      the whole session, start-up and first decodes included
//   BM_SessionWarm/cycles:N  N cycles after a first one: the same session with N more
//                            cycles, less the session with one (wall and simulated time)
//
// The counter `x_real_time` is simulated seconds per wall second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "host/desktop/hooks.h"
#include "host/desktop/java_side.h"
#include "platform/shell.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStart =
    "# The loading screen, then the title with its buttons ready.\n"
    "wait 10\n";
constexpr const char* kCycle =
    "tap-sprite QRVN_031020_MainS_PlayBtn.png\n"
    "wait 1.5\n"
    "shot cycle-character-selection\n"
    "tap-sprite QRVN_031020_CS_Char2.png\n"
    "wait 1.5\n"
    "shot cycle-hub\n"
    "tap-sprite QRVN_031020_LVL_Box.png 5\n"
    "wait 1.5\n"
    "shot cycle-chooser\n"
    "tap-sprite UI_Level.png\n"
    "wait 1.5\n"
    "# Home: back to the title.\n"
    "tap-layer 60 1070\n"
    "wait 3\n"
    "shot cycle-title\n";

struct Played {
  double sim = 0, wall = 0;
  bool ok = false;
};

// Standard output and error are quiet while a session plays (it reports its shots there).
class Quiet {
 public:
  Quiet() {
    std::fflush(stdout);
    std::fflush(stderr);
    out_ = dup(1);
    err_ = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    close(null);
  }
  ~Quiet() {
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out_, 1);
    dup2(err_, 2);
    close(out_);
    close(err_);
  }

 private:
  int out_, err_;
};

class SessionPlayer {
 public:
  explicit SessionPlayer(int cycles) {
    dir_ = fs::temp_directory_path() /
           ("pellmore-bench-session-" + std::to_string(getpid()) + "-" + std::to_string(cycles));
    fs::create_directories(dir_);
    std::string text = kStart;
    for (int i = 0; i < cycles; ++i) text += kCycle;
    text += "quit\n";
    std::ofstream(dir_ / "session.txt") << text;
  }
  ~SessionPlayer() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // One session from a fresh data folder and fresh globals, as a new process would have them.
  Played play() {
    std::error_code ec;
    fs::remove_all(dir_ / "data", ec);
    fs::remove_all(dir_ / "shots", ec);
    ResetGlobals();
    desktop::defaultSim() = desktop::Sim{};
    const std::string script = (dir_ / "session.txt").string(),
                      trace = (dir_ / "trace.jsonl").string(), shots = (dir_ / "shots").string(),
                      data = (dir_ / "data").string();
    const char* argv[] = {"pellmore",   "--headless",  "--script", script.c_str(),
                          "--trace",    trace.c_str(), "--shots",  shots.c_str(),
                          "--data-dir", data.c_str(),  "--assets", PELLMORE_PACK_DIR};
    const eng::platform::GameHooks hooks = desktop::gameHooks("");
    Played p;
    int rc;
    const auto t0 = std::chrono::steady_clock::now();
    {
      Quiet quiet;
      rc = eng::platform::runMain(static_cast<int>(std::size(argv)), argv, hooks);
    }
    p.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    g_gameApplication.reset();
    // The closing statistics line has the simulated time.
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    const auto stats = nlohmann::json::parse(last, nullptr, false);
    if (rc == 0 && stats.is_object() && stats.value("kind", "") == "stats") {
      p.sim = stats.value("sim_seconds", 0.0);
      p.ok = p.sim > 0;
    }
    return p;
  }

 private:
  fs::path dir_;
};

void whole(benchmark::State& state) {
  const int cycles = static_cast<int>(state.range(0));
  SessionPlayer player(cycles);
  double sim = 0, wall = 0;
  for (auto _ : state) {
    const Played p = player.play();
    if (!p.ok) {
      state.SkipWithError("the session failed");
      return;
    }
    state.SetIterationTime(p.wall);
    sim += p.sim;
    wall += p.wall;
  }
  state.counters["x_real_time"] = sim / wall;
  state.counters["shots"] = 4 * cycles;
}

void warm(benchmark::State& state) {
  const int cycles = static_cast<int>(state.range(0));
  SessionPlayer one(1), more(1 + cycles);
  double sim = 0, wall = 0;
  for (auto _ : state) {
    const Played a = one.play(), b = more.play();
    if (!a.ok || !b.ok) {
      state.SkipWithError("the session failed");
      return;
    }
    // Noise can make a difference of two short runs tiny or negative; it is still the
    // figure, averaged over the iterations.
    state.SetIterationTime(std::max(1e-9, b.wall - a.wall));
    sim += b.sim - a.sim;
    wall += b.wall - a.wall;
  }
  state.counters["x_real_time"] = wall > 0 ? sim / wall : 0;
  state.counters["shots"] = 4 * cycles;
}

}  // namespace

BENCHMARK(whole)
    ->Name("BM_Session")
    ->ArgName("cycles")
    ->Arg(1)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(warm)
    ->Name("BM_SessionWarm")
    ->ArgName("cycles")
    ->Arg(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
