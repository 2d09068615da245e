// The desktop stand-ins of the Java side in the host backend, on simulated time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/AdmobManager.h"
#include "ads/Vellora.h"
#include "core/view.h"
#include "host/desktop/java_side.h"
#include "jni/host_backend.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// Returns the whole file as text. A file that cannot be opened gives an empty string, not an
// error.
std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own backend and its own simulated state, starting at time 0, so banner
// requests and logged events do not carry over from one test to the next.
class DesktopOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setSimTime(0);
    eng::setFrameSize(768, 1024);
    desktop::registerDefaults(host, sim);
    eng::jni::setBackend(&host);
    desktop::setOverlayHandler([this](const std::string& kind) { overlays.push_back(kind); });
  }
  void TearDown() override {
    eng::jni::setBackend(nullptr);
    // The handler holds a pointer to this fixture and the setting is global, so it must be cleared
    // before the fixture goes away.
    desktop::setOverlayHandler(nullptr);
    desktop::setDataDir("");
    if (!dir.empty()) fs::remove_all(dir);
  }

  // The directory is created on first use, so tests without files leave the disk alone. Process id
  // and test name keep parallel runs apart, and leftovers under the same name are removed first.
  // TearDown deletes it.
  const fs::path& tempDir() {
    if (dir.empty()) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      dir = fs::temp_directory_path() /
            ("pellmore-jni-" + std::to_string(getpid()) + "-" + test->name());
      fs::remove_all(dir);
      fs::create_directories(dir);
    }
    return dir;
  }

  eng::jni::HostBackend host;
  desktop::Sim sim;
  std::vector<std::string> overlays;
  fs::path dir;
};

TEST_F(DesktopOnHost, TopBannerReportsItsHeightTwoSecondsAfterItWasAskedFor) {
  enum Action { Read, ShowTop, ShowBottom, Hide };
  struct Step {
    double t;
    Action action;
    int height;  // expected for Read
  };
  const Step steps[] = {
      {0.0, Read, 0},        // never asked for
      {1.0, ShowTop, 0},     //
      {1.5, Read, 0},        //
      {2.99, Read, 0},       //
      {3.0, Read, 90},       // loaded
      {4.0, ShowTop, 0},     // asking again keeps the first request
      {4.0, Read, 90},       //
      {5.0, Hide, 0},        //
      {5.0, Read, 0},        //
      {6.0, ShowBottom, 0},  // the one slot, loading again
      {7.5, Read, 0},        //
      {8.0, Read, 90},       //
  };
  // The steps share one state and must run in time order. A banner is ready two seconds after its
  // request: 1.0 gives 3.0. If the second request at 4.0 restarted the wait, the read at 4.0 would
  // give 0. Hiding drops the request, so the one made at 6.0 is ready at 8.0.
  for (const Step& s : steps) {
    eng::setSimTime(s.t);
    switch (s.action) {
      case Read:
        EXPECT_EQ(Vellora::getBannerHeight(), s.height) << "at " << s.t;
        break;
      case ShowTop:
        Vellora::showBannerAdsTop();
        break;
      case ShowBottom:
        Vellora::showBannerAdsBottom();
        break;
      case Hide:
        Vellora::hideBannerAds();
        break;
    }
  }
}

TEST_F(DesktopOnHost, BannerLoadsOnTheFrameThatCompletesTwoSecondsOfSteps) {
  Vellora::showBannerAdsTop();
  // Time is summed frame by frame as in a running game. Adding 1/60 repeatedly can end a hair off
  // 2.0, yet the banner must appear on frame 120 and not one frame later.
  double t = 0;
  for (int frame = 1; frame < 120; ++frame) {
    t += 1.0 / 60.0;
    eng::setSimTime(t);
    ASSERT_EQ(Vellora::getBannerHeight(), 0) << "frame " << frame;
  }
  t += 1.0 / 60.0;
  eng::setSimTime(t);
  EXPECT_EQ(Vellora::getBannerHeight(), 90);
}

TEST_F(DesktopOnHost, BannerHeightScalesWithTheFrameHeight) {
  // The height is 90 per 1024 units of frame height, cut to an integer: 1920 gives 168.75 and so
  // 168, and 800 gives 70.3 and so 70. The width stays at 600 throughout and plays no part.
  const std::pair<float, int> cases[] = {{1024, 90}, {1920, 168}, {800, 70}, {2048, 180}};
  Vellora::showBannerAdsTop();
  eng::setSimTime(2);
  for (const auto& [frameHeight, height] : cases) {
    eng::setFrameSize(600, frameHeight);
    EXPECT_EQ(Vellora::getBannerHeight(), height) << frameHeight;
  }
}

TEST_F(DesktopOnHost, AdmobBannerLoadsOnItsOwn) {
  AdmobManager::ShowBannerAd();
  eng::setSimTime(1.9);
  EXPECT_EQ(AdmobManager::GetBannerHeight(), 0);
  eng::setSimTime(2.0);
  EXPECT_EQ(AdmobManager::GetBannerHeight(), 90);
  // The two banner families keep separate requests: a loaded AdmobManager banner must not give
  // Vellora a height.
  EXPECT_EQ(Vellora::getBannerHeight(), 0);
  AdmobManager::HideBannerAd();
  EXPECT_EQ(AdmobManager::GetBannerHeight(), 0);
}

TEST_F(DesktopOnHost, AdsThatCoverTheScreenGoToTheOverlayHandler) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[] { Vellora::showBannerAdsTop(); }, desktop::kTopBanner},
      {[] { Vellora::hideBannerAds(); }, desktop::kTopBannerHide},
      {[] { Vellora::showInterstitialAds(); }, desktop::kInterstitial},
      {[] { Vellora::showMoreApps(); }, desktop::kMoreApps},
      {[] { Vellora::showRectangleBanner(RECTANGLE_BANNER_CENTER); }, desktop::kRectangleBanner},
      {[] { Vellora::hideRectangleBanner(); }, desktop::kRectangleBannerHide},
      {[] { AdmobManager::ShowInterstitialAd(); }, desktop::kInterstitial},
      {[] { AdmobManager::ShowRewardedVideo(); }, desktop::kRewardedVideo},
      {[] { AdmobManager::ShowRewardedInterstitial(); }, desktop::kRewardedInterstitial},
      {[] { AdmobManager::ShowRectBannerAd(); }, desktop::kRectangleBanner},
      {[] { AdmobManager::HideRectBannerAd(); }, desktop::kRectangleBannerHide},
  };
  for (const auto& [run, kind] : cases) {
    overlays.clear();
    run();
    // Comparing the whole list also catches an operation that reports twice. Both ad classes share
    // kinds, such as the interstitial, so the handler cannot tell which class asked.
    EXPECT_EQ(overlays, std::vector<std::string>{kind});
  }
  overlays.clear();
  // These must not reach the handler. AdmobManager's banner is among them, although Vellora's top
  // banner does report an overlay.
  for (auto run : {Vellora::ShowAlertAD, Vellora::ShowIconAD, Vellora::hideIconAd,
                   AdmobManager::ShowBannerAd}) {
    run();
  }
  Vellora::showIconAd(1, 2, 3, 4);
  Vellora::firebase_event("MainScreen");
  EXPECT_TRUE(overlays.empty());
}

TEST_F(DesktopOnHost, WithoutAnOverlayHandlerAdsAreOnlyTraced) {
  desktop::setOverlayHandler(nullptr);
  jnitest::JavaTrace trace;
  Vellora::showInterstitialAds();
  AdmobManager::ShowRewardedVideo();
  EXPECT_EQ(trace.lines().size(), 2u);
  EXPECT_TRUE(overlays.empty());
}

TEST_F(DesktopOnHost, CrossPromotionAlertAndIconNeverLoad) {
  EXPECT_FALSE(Vellora::isAlertADLoaded());
  EXPECT_FALSE(Vellora::isIconADLoaded());
}

TEST_F(DesktopOnHost, AnalyticsEventsAreAppendedToTheLogInTheDataDirectory) {
  const fs::path log = tempDir() / desktop::kAnalyticsLog;
  { std::ofstream(log) << "Earlier\n"; }
  // The log is seeded before the directory is set, so the check shows that events are added behind
  // existing text. The list in memory holds only the events of this run.
  desktop::setDataDir(tempDir().string());
  Vellora::firebase_event("LevelScreen");
  Vellora::firebase_event("MiniGame2");
  EXPECT_EQ(readFile(log), "Earlier\nLevelScreen\nMiniGame2\n");
  EXPECT_EQ(sim.events, (std::vector<std::string>{"LevelScreen", "MiniGame2"}));
}

TEST_F(DesktopOnHost, TheAnalyticsLogKeepsOnlyItsNewestWholeLines) {
  const std::string log = (tempDir() / "small.log").string();
  // Each line is at most 9 bytes, so 500 of them pass the 200-byte limit many times over. A cut
  // keeps about 120 bytes and drops a partial first line, which is why the lower bound below is
  // 100 and not 120.
  for (int i = 0; i < 500; ++i)
    desktop::appendToBoundedLog(log, "Event" + std::to_string(i), 200, 120);
  const std::string text = readFile(log);
  EXPECT_LE(text.size(), 200u);
  EXPECT_GE(text.size(), 100u) << "cut to about what it keeps, not emptied";
  EXPECT_EQ(text.rfind("Event", 0), 0u) << "starts with a whole line: " << text;
  EXPECT_EQ(text.substr(text.size() - 9), "Event499\n");

  // The game's own log, grown past a megabyte by an earlier run, shrinks at the next event.
  const fs::path analytics = tempDir() / desktop::kAnalyticsLog;
  {
    // The inner block closes the stream, so everything is on disk before the size is read. The
    // loop writes 1,588,890 bytes: 11 for the word and newline on each line, plus the digits.
    std::ofstream out(analytics);
    for (int i = 0; i < 100000; ++i) out << "MainScreen" << i << "\n";
  }
  ASSERT_GT(fs::file_size(analytics), desktop::kAnalyticsLogLimit);
  desktop::setDataDir(tempDir().string());
  Vellora::firebase_event("LevelScreen");
  EXPECT_LE(fs::file_size(analytics), desktop::kAnalyticsLogLimit);
  const std::string kept = readFile(analytics);
  EXPECT_EQ(kept.substr(kept.size() - 12), "LevelScreen\n");
  EXPECT_EQ(kept.rfind("MainScreen", 0), 0u);
}

TEST_F(DesktopOnHost, MemoryKeepsTheNewestEventsWhileTheLogHasThemAll) {
  desktop::setDataDir(tempDir().string());
  // Going 40 over the limit must push out exactly Screen0 to Screen39, so Screen40 becomes the
  // oldest in memory, while the file still begins with Screen0.
  const std::size_t total = desktop::kEventsKept + 40;
  for (std::size_t i = 0; i < total; ++i) Vellora::firebase_event("Screen" + std::to_string(i));
  ASSERT_EQ(sim.events.size(), desktop::kEventsKept);
  EXPECT_EQ(sim.events.front(), "Screen40");
  EXPECT_EQ(sim.events.back(), "Screen" + std::to_string(total - 1));
  const std::string text = readFile(tempDir() / desktop::kAnalyticsLog);
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), total);
  EXPECT_EQ(text.rfind("Screen0\n", 0), 0u);
}

TEST_F(DesktopOnHost, WithoutADataDirectoryEventsStayInMemory) {
  const fs::path before = fs::current_path();
  // The working directory is moved to an empty one, so a log written to a relative path by mistake
  // would show up there. It is moved back before the checks, ahead of the directory's removal.
  fs::current_path(tempDir());
  Vellora::firebase_event("MainScreen");
  fs::current_path(before);
  EXPECT_EQ(sim.events, std::vector<std::string>{"MainScreen"});
  EXPECT_TRUE(fs::is_empty(tempDir()));
}

TEST(DesktopDefaults, TheDefaultHostBackendAnswersEveryOperation) {
  eng::jni::HostBackend& host = eng::jni::hostBackend();
  for (const jnitest::Operation& op : jnitest::allOperations()) {
    EXPECT_TRUE(host.has(op.cls, op.method, op.sig)) << op.name;
  }
  eng::jni::setBackend(nullptr);
  // This state belongs to the whole process, so events from earlier tests are wiped before the
  // exact comparison below.
  desktop::defaultSim() = {};
  Vellora::firebase_event("CharSelection");
  Vellora::showBannerAdsTop();
  EXPECT_EQ(desktop::defaultSim().events, std::vector<std::string>{"CharSelection"});
  EXPECT_TRUE(desktop::defaultSim().bannerRequestedAt.has_value());
}

}  // namespace
