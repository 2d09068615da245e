// The app's Java side on a real VM acts like the host backend's desktop stand-ins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/AdmobManager.h"
#include "ads/Vellora.h"
#include "app/JavaClasses.h"
#include "core/view.h"
#include "host/desktop/java_side.h"
#include "jni/host_backend.h"
#include "jvm_support.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;

// Relative path: testVm() and the last test pass it to findNearExecutable() and use what that
// returns, so the working directory plays no part in finding it.
constexpr const char* kJar = "java/pellmore-java.jar";

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a scripted session observes.
struct Outcome {
  std::vector<int> values;  // every value-returning operation, in order
  std::vector<std::string> overlays;
  std::vector<nlohmann::json> trace;
  std::string analyticsLog;
  bool operator==(const Outcome&) const = default;
};

// One scripted operation: run() in the fixture sets the simulated clock to t just before calling
// it.
struct Step {
  double t;
  std::function<int()> run;  // value operations return theirs, others 0 (ignored)
  bool hasValue;
};

// Steps must stay in ascending order of t, because run() sets the clock straight to each one;
// steps sharing a time run in list order, which matters for pairs such as hide then read at 3.0.
// Adding a value step means adding its result at the same place in expectedOutcome().
std::vector<Step> session() {
  // Gives void functions the int signature Step needs; the 0 is dropped later because hasValue is
  // false.
  auto act = [](double t, void (*f)()) {
    return Step{t,
                [f] {
                  f();
                  return 0;
                },
                false};
  };
  auto read = [](double t, int (*f)()) { return Step{t, f, true}; };
  // Flags become 1 or 0 so that they share the values vector with the banner heights.
  auto flag = [](double t, bool (*f)()) { return Step{t, [f] { return f() ? 1 : 0; }, true}; };
  return {
      read(0.0, Vellora::getBannerHeight),
      act(0.0, Vellora::showBannerAdsTop),
      {0.1,
       [] {
         Vellora::firebase_event("LoadingIsSilent");
         return 0;
       },
       false},
      read(1.5, Vellora::getBannerHeight),
      read(2.0, Vellora::getBannerHeight),
      act(2.5, Vellora::showBannerAdsTop),
      read(2.5, Vellora::getBannerHeight),
      {3.0,
       [] {
         Vellora::showRectangleBanner(RECTANGLE_BANNER_CENTER);
         return 0;
       },
       false},
      act(3.0, Vellora::hideBannerAds),
      read(3.0, Vellora::getBannerHeight),
      act(3.2, Vellora::showMoreApps),
      act(4.0, Vellora::hideRectangleBanner),
      act(4.0, Vellora::showBannerAdsTop),
      read(5.9, Vellora::getBannerHeight),
      read(6.0, Vellora::getBannerHeight),
      act(6.0, Vellora::showInterstitialAds),
      flag(6.0, Vellora::isAlertADLoaded),
      flag(6.0, Vellora::isIconADLoaded),
      {6.1,
       [] {
         Vellora::showIconAd(10, 20, 30, 40);
         return 0;
       },
       false},
      act(6.1, Vellora::hideIconAd),
      {6.2,
       [] {
         Vellora::firebase_event("LevelScreen");
         return 0;
       },
       false},
      act(7.0, AdmobManager::ShowBannerAd),
      read(8.9, AdmobManager::GetBannerHeight),
      read(9.0, AdmobManager::GetBannerHeight),
      act(9.0, AdmobManager::HideBannerAd),
      read(9.0, AdmobManager::GetBannerHeight),
      act(9.5, AdmobManager::ShowRewardedVideo),
      act(9.5, AdmobManager::ShowInterstitialAd),
      act(9.5, AdmobManager::ShowRewardedInterstitial),
      act(9.6, AdmobManager::ShowRectBannerAd),
      act(9.7, AdmobManager::HideRectBannerAd),
      {9.8,
       [] {
         Vellora::firebase_event("View5");
         return 0;
       },
       false},
  };
}

const Outcome& expectedOutcome() {
  static const Outcome expected = [] {
    // Built once, on the first call. It is written out by hand and not taken from either backend,
    // so two backends sharing the same error would still fail.
    Outcome o;
    // Banner of 90 px per 1024 on a 1920 px frame: 168.
    o.values = {0, 0, 168, 168, 0, 0, 168, 0, 0, 0, 168, 0};
    // Thirteen overlays, in call order. The icon ad steps at 6.1 and the AdMob banner's show and
    // hide at 7.0 and 9.0 add none, while the AdMob rectangle, interstitial and rewarded calls do.
    o.overlays = {desktop::kTopBanner,
                  desktop::kTopBanner,
                  desktop::kRectangleBanner,
                  desktop::kTopBannerHide,
                  desktop::kMoreApps,
                  desktop::kRectangleBannerHide,
                  desktop::kTopBanner,
                  desktop::kInterstitial,
                  desktop::kRewardedVideo,
                  desktop::kInterstitial,
                  desktop::kRewardedInterstitial,
                  desktop::kRectangleBanner,
                  desktop::kRectangleBannerHide};
    o.analyticsLog = "LoadingIsSilent\nLevelScreen\nView5\n";
    return o;
  }();
  return expected;
}

class DesktopOnJvm : public ::testing::Test {
 protected:
  void SetUp() override {
    vm = jnitest::testVm(kJar);
    ASSERT_NE(vm, nullptr);
    ASSERT_TRUE(vm->hasDesktopHost());
    env = vm->env();
    // The VM lives as long as the process, so Java-side state from an earlier test would otherwise
    // carry over into this one.
    jnitest::callJava(env, java_classes::kDesktopHost, "reset", "()V");
    // Cleared after the reset call, so that TearDown judges just what this test made the VM print.
    jnitest::vmMessages().clear();
    // The expected height of 168 depends on this frame being 1920 high.
    eng::setFrameSize(1080, 1920);
    eng::setSimTime(0);
    // The handler captures this, so TearDown has to remove it before the fixture goes away.
    desktop::setOverlayHandler([this](const std::string& kind) { overlays.push_back(kind); });
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    base = fs::temp_directory_path() /
           ("pellmore-jvm-" + std::to_string(getpid()) + "-" + test->name());
    fs::remove_all(base);
  }
  void TearDown() override {
    eng::jni::setBackend(nullptr);
    desktop::setOverlayHandler(nullptr);
    desktop::setDataDir("");
    eng::setFrameSize(768, 1024);
    fs::remove_all(base);
    EXPECT_TRUE(jnitest::vmMessages().empty()) << "the VM reported JNI misuse:\n"
                                               << jnitest::vmMessages().substr(0, 1500);
  }

  // Plays the whole session on one backend and gathers what it left behind. Each call needs its
  // own name: the directory under base then starts without an analytics log, and the log read at
  // the end holds this run's events alone.
  Outcome run(eng::jni::Backend& backend, const std::string& name) {
    const fs::path dir = base / name;
    fs::create_directories(dir);
    desktop::setDataDir(dir.string());
    eng::jni::setBackend(&backend);
    overlays.clear();
    Outcome o;
    // Observes from here to the end of the function, so both runs collect their own Java calls.
    jnitest::JavaTrace trace;
    for (const Step& s : session()) {
      eng::setSimTime(s.t);
      const int v = s.run();
      if (s.hasValue) o.values.push_back(v);
    }
    o.overlays = overlays;
    o.trace = trace.lines();
    o.analyticsLog = readFile(dir / desktop::kAnalyticsLog);
    eng::jni::setBackend(nullptr);
    return o;
  }

  eng::jni::JvmBackend* vm = nullptr;
  JNIEnv* env = nullptr;
  std::vector<std::string> overlays;
  fs::path base;
};

TEST_F(DesktopOnJvm, ASessionPlaysTheSameOnBothBackends) {
  eng::jni::HostBackend host;
  desktop::Sim sim;
  desktop::registerDefaults(host, sim);

  const Outcome onJvm = run(*vm, "jvm");
  const Outcome onHost = run(host, "host");
  const Outcome& want = expectedOutcome();
  EXPECT_EQ(onJvm.values, want.values);
  EXPECT_EQ(onJvm.overlays, want.overlays);
  EXPECT_EQ(onJvm.analyticsLog, want.analyticsLog);
  EXPECT_EQ(onHost.values, want.values);
  EXPECT_EQ(onHost.overlays, want.overlays);
  EXPECT_EQ(onHost.analyticsLog, want.analyticsLog);
  // Each step makes exactly one Java call, so the trace has as many lines as the script has steps.
  EXPECT_EQ(onJvm.trace.size(), session().size());
  // Compares whole lines without withoutTime(), so time stamps must agree too; both runs set the
  // same simulated times.
  EXPECT_EQ(onJvm.trace, onHost.trace);
}

TEST_F(DesktopOnJvm, WithoutADataDirectoryEventsStayInTheJavaSide) {
  eng::jni::setBackend(vm);
  desktop::setDataDir("");
  const fs::path before = fs::current_path();
  fs::create_directories(base);
  // With base as the working directory, a log written to a relative path would land there and be
  // noticed by the is_empty check.
  fs::current_path(base);
  Vellora::firebase_event("MainScreen");
  Vellora::firebase_event("CharSelection");
  // The working directory belongs to the whole process, and TearDown deletes base, so it is put
  // back before the checks.
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(base));
  EXPECT_EQ(jnitest::callJavaString(env, java_classes::kDesktopHost, "events"),
            "MainScreen\nCharSelection");
}

TEST_F(DesktopOnJvm, TheAnalyticsLogStaysAsSmallAsOnTheHost) {
  fs::create_directories(base);
  const fs::path log = base / desktop::kAnalyticsLog;
  {
    std::ofstream out(log);
    // Writes 1,588,890 bytes: 100,000 lines of 10 letters and a newline, plus 488,890 digits. The
    // ASSERT below stops the test if the limit is ever raised above that, since nothing would then
    // need trimming.
    for (int i = 0; i < 100000; ++i) out << "MainScreen" << i << "\n";
  }
  ASSERT_GT(fs::file_size(log), desktop::kAnalyticsLogLimit);
  desktop::setDataDir(base.string());
  eng::jni::setBackend(vm);
  Vellora::firebase_event("LevelScreen");
  EXPECT_LE(fs::file_size(log), desktop::kAnalyticsLogLimit);
  const std::string kept = readFile(log);
  // "LevelScreen" and its newline are 12 bytes: the newest event survives the trimming and stands
  // last.
  EXPECT_EQ(kept.substr(kept.size() - 12), "LevelScreen\n");
  // rfind with position 0 can match at the start alone, so this is a prefix check; a cut in the
  // middle of a name would fail it.
  EXPECT_EQ(kept.rfind("MainScreen", 0), 0u) << "starts with a whole line";
}

TEST_F(DesktopOnJvm, UseJvmFindsTheAppJarBesideTheBinary) {
  const fs::path before = fs::current_path();
  // From the root directory a path relative to the working directory would miss the jar, so the
  // lookup has to go by the executable.
  fs::current_path("/");
  EXPECT_EQ(desktop::javaJar(), eng::jni::findNearExecutable(kJar));
  EXPECT_TRUE(eng::jni::useJvm(desktop::javaJar()));
  fs::current_path(before);
  // The VM is already running with this jar, so useJvm() selects the existing backend and does not
  // create a second one.
  EXPECT_EQ(&eng::jni::backend(), vm);
  Vellora::showBannerAdsTop();
  // SetUp put the clock at 0 and the banner was shown then, so 2.0 is the first moment with a
  // height.
  eng::setSimTime(2.0);
  EXPECT_EQ(Vellora::getBannerHeight(), 168);
}

}  // namespace
