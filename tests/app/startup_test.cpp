// Start-up, first-run seeding, lifecycle and the banner adjustment.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/JavaClasses.h"
#include "app/launch_fixture.h"
#include "core/harness.h"
#include "host/desktop/hooks.h"
#include "jni/host_backend.h"
#include "platform/session.h"
#include "platform/shell.h"

using namespace eng;

using StartupTest = LaunchTest;

// Launches on an empty store and folds the recorded events into one list of short strings, so a
// single sequence proves both what start-up does and in which order.
TEST_F(StartupTest, FirstLaunchSeedsEveryKeyOnceThenMusicBannerAndLoading) {
  launch();
  for (const char* key :
       {"WallNO", "TubNO", "BasingNo", "SWallNo", "SFloorNO", "SBedNO", "SLampNO", "SClockNO"})
    EXPECT_EQ(store().getInteger(key), 0) << key;
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(store().getInteger("ROOM_ITEM" + std::to_string(i)), 1);
    EXPECT_EQ(store().getInteger("FOOD_PITEM" + std::to_string(i)), 1);
  }
  EXPECT_TRUE(store().getBool("IsOnce"));

  // One flush, after every seed; then the music, the banner, the first scene.
  std::vector<std::string> order;
  for (const auto& e : eventsAll()) {
    const std::string kind = e["kind"];
    // Any store operation other than a flush counts as "set", whatever the type of the value
    // written.
    if (kind == "store") order.push_back(e["op"] == "flush" ? "flush" : "set");
    if (kind == "sound") order.push_back(std::string(e["op"]) + ":" + e.value("file", ""));
    if (kind == "java") order.push_back(e["method"]);
    if (kind == "scene") order.push_back(std::string(e["op"]) + ":" + std::string(e["scene"]));
  }
  // 21 writes are the 8 room keys, 6 ROOM_ITEM and 6 FOOD_PITEM keys and IsOnce; then come one
  // flush, two sound events, one Java call and one scene. It has to be an ASSERT because the fixed
  // indexes below would run past a shorter list.
  ASSERT_EQ(order.size(), 21u + 1 + 2 + 1 + 1);
  EXPECT_EQ(std::count(order.begin(), order.end(), "set"), 21);
  EXPECT_EQ(order[21], "flush");
  EXPECT_EQ(order[22], "music:QRVN_031020_MainBGSFX.mp3");
  // The volume event is expected without a file, so value() falls back to an empty string and
  // nothing follows the colon.
  EXPECT_EQ(order[23], "music-volume:");
  EXPECT_EQ(order[24], "bannerAdTop");
  EXPECT_EQ(order[25], "run:LoadingScreen");
  EXPECT_FLOAT_EQ(audio->musicVolume(), 0.7f);
  EXPECT_TRUE(iPhone5);
  EXPECT_EQ(WinSize, Size(768, 1024));
  EXPECT_EQ(Device_Resosultion_Height, 1024);
}

TEST_F(StartupTest, SecondLaunchLeavesWhatPlayChanged) {
  launch();
  store().setInteger("TubNO", 3);
  store().setInteger("ROOM_ITEM2", 4);
  store().flush();
  // Dropping the application and resetting the director stands in for a process restart, while the
  // stored values remain. The events must be cleared as well, or the first launch's writes would
  // fail the empty check at the end.
  g_gameApplication.reset();
  Director::get().reset();
  clearEvents();
  launch();
  EXPECT_EQ(store().getInteger("TubNO"), 3);
  EXPECT_EQ(store().getInteger("ROOM_ITEM2"), 4);
  EXPECT_TRUE(events("store").empty());
}

TEST_F(StartupTest, FrameSizeIsReadBeforeTheDesignResolution) {
  setFrameSize(1536, 2048);
  launch();
  EXPECT_EQ(WinSize, Size(1536, 2048));
  EXPECT_EQ(ResolutionSize, WinSize);
  EXPECT_EQ(Device_Resosultion_Height, 2048);
  // The frame is twice the design size on both axes, yet the visible size stays in design units;
  // only the globals follow the frame.
  EXPECT_EQ(Director::get().getVisibleSize(), Size(768, 1024));
}

TEST_F(StartupTest, BackgroundAndForegroundStopAndRestartTheSameScene) {
  launch();
  h.advance(2);
  Scene* s = Director::get().getRunningScene();
  g_gameApplication->applicationDidEnterBackground();
  h.advance(30);
  EXPECT_EQ(Director::get().getRunningScene(), s);
  EXPECT_EQ(h.screenName(), "LoadingScreen");
  g_gameApplication->applicationWillEnterForeground();
  // Time in the background must not count: 2 s before it plus 3.9 s after makes 5.9 s, just short
  // of the change at 6 s, and the next 0.2 s crosses it. Had the 30 s counted, MainScreen would
  // already be showing.
  h.advance(3.9);
  EXPECT_EQ(h.screenName(), "LoadingScreen");
  h.advance(0.2);
  EXPECT_EQ(h.screenName(), "MainScreen");
}

TEST(BannerHeight, SubtractsTheBannerOnceFromASqueezedLayer) {
  Harness h;
  Device_Resosultion_Height = 2000;
  jni::hostBackend().define(java_classes::kAdsBridge, "bannerHeight", "()Ljava/lang/String;",
                            [](const jni::Args&) { return jni::Value{std::string("100")}; });
  auto layer = Layer::create();
  layer->setScaleY(0.8f);
  GameApplication::GetBannerHeight(layer.get());
  // 0.8 of 2000 is 1600; less the 100 banner leaves 1500, and 1500 / 2000 is 0.75. Anchored at its
  // bottom edge and raised by 100, the layer ends up above the banner.
  EXPECT_FLOAT_EQ(layer->getScaleY(), 0.75f);
  EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.f));
  EXPECT_EQ(layer->getPositionY(), 100);
  // A second subtraction would give 0.7, so this call proves that repeating the adjustment is
  // harmless.
  GameApplication::GetBannerHeight(layer.get());
  EXPECT_FLOAT_EQ(layer->getScaleY(), 0.75f);

  auto wide = Layer::create();  // squeezed the other way: never touched
  wide->setScaleX(0.8f);
  GameApplication::GetBannerHeight(wide.get());
  EXPECT_EQ(wide->getScaleY(), 1.f);
  EXPECT_EQ(wide->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // The backend is shared, so the defaults are registered again to keep the made-up height of 100
  // from reaching later tests.
  desktop::registerDefaults(jni::hostBackend(), desktop::defaultSim());
}

namespace {
// A trace file with only the closing figures that do not hang on the clock.
std::string withoutClockFigures(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line, out;
  while (std::getline(in, line)) {
    // The match is on raw text and relies on the trace being written without spaces around the
    // colon. Other lines pass through unchanged, and a file that cannot be opened yields an empty
    // string.
    if (line.find("\"kind\":\"stats\"") != std::string::npos) {
      const auto stats = nlohmann::json::parse(line);
      line =
          nlohmann::json{{"frames", stats["frames"]}, {"sim_seconds", stats["sim_seconds"]}}.dump();
    }
    out += line + "\n";
  }
  return out;
}
}  // namespace

// A host with a frame callback of its own (a browser page) starts the program with Launch and
// steps its frames itself: the trace is the blocking loop's, line for line.
TEST_F(StartupTest, ALaunchSteppedFromOutsideTracesWhatTheBlockingLoopTraces) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("launch-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string script = (dir / "wait.txt").string();
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before a run reads it.
  std::ofstream(script) << "wait 3\n";
  // The returned pointers point into the strings in keep, which must therefore outlive the run and
  // stay unchanged during it. Each run gets its own data directory, so nothing saved by the first
  // can alter the second.
  auto args = [&](const std::string& run, std::vector<std::string>& keep) {
    keep = {"pellmore",   "--headless",
            "--script",   script,
            "--trace",    (dir / run).string() + ".jsonl",
            "--data-dir", (dir / run).string(),
            "--assets",   PELLMORE_TEST_PACK};
    std::vector<const char*> argv;
    for (const auto& a : keep) argv.push_back(a.c_str());
    return argv;
  };
  // Both runs share one process, so globals, simulated device, director and clock go back to their
  // starting state before each; otherwise the second trace would carry over state and time from
  // the first.
  auto fresh = [] {
    ResetGlobals();
    desktop::defaultSim() = desktop::Sim{};
    eng::Director::get().reset();
    eng::setSimTime(0);
  };

  std::vector<std::string> keep;
  fresh();
  auto blocking = args("blocking", keep);
  ASSERT_EQ(eng::platform::runMain(static_cast<int>(blocking.size()), blocking.data(),
                                   desktop::gameHooks("")),
            0);
  g_gameApplication.reset();

  fresh();
  auto stepped = args("stepped", keep);
  int code = -1;
  auto launch = eng::platform::Launch::start(static_cast<int>(stepped.size()), stepped.data(),
                                             desktop::gameHooks(""), &code);
  ASSERT_TRUE(launch) << code;
  ASSERT_TRUE(launch->started());
  // The cap of 180 steps keeps a session that never reports done from looping forever.
  for (int i = 0; i < 180 && !launch->session().done(); ++i)
    launch->session().step(eng::Harness::kStep);
  EXPECT_EQ(launch->finish(0), 0);
  launch.reset();
  g_gameApplication.reset();

  const std::string expected = withoutClockFigures(dir / "blocking.jsonl");
  // Two missing or empty traces would compare equal, so the blocking one must first be shown to
  // contain a scene event.
  EXPECT_NE(expected.find("\"kind\":\"scene\""), std::string::npos) << expected;
  EXPECT_EQ(withoutClockFigures(dir / "stepped.jsonl"), expected);
  fs::remove_all(dir);
}
