/*
 * Answers the app's Java calls in C++: registerDefaults() binds a lambda to each bridge, AdMob
 * manager and activity method. Banner calls note a simulated request time in the Sim, and heights
 * are worked out from it when asked. Ad calls pass a kind string through showOverlay() to the one
 * handler set for the process. Analytics events go to the Sim's list and, once setDataDir() has
 * named a directory, to a log that is trimmed as it grows. installJavaSide() does the binding once
 * per process.
 */
#include "host/desktop/java_side.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/JavaClasses.h"
#include "core/trace.h"
#include "core/view.h"
#include "jni/host_backend.h"
#include "jni/jni_helper.h"

namespace desktop {
using eng::frameSize;
using eng::simTime;
using eng::jni::Args;
using eng::jni::HostBackend;
using eng::jni::HostMethod;
using eng::jni::Value;

namespace {
std::string g_dataDir;
OverlayHandler g_overlay;
// Frame steps of 1/60 s add up to a hair under whole seconds.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// Multiplies before dividing, so precision is lost only at the end: a 1920 px frame gives 172800 /
// 1024 = 168.75, returned as 168.
int bannerPixelHeight(int frameHeightPixels) {
  return kBannerPixelsPer1024 * frameHeightPixels / 1024;
}

int bannerPixelHeight() { return bannerPixelHeight(static_cast<int>(frameSize().height)); }

// With a request at 0, a summed time of 1.9999995 already counts as loaded, since the threshold is
// 1.999999; without the tolerance the banner would come a frame late.
bool bannerLoaded(double requestedAt, double now) {
  return now - requestedAt >= kBannerLoadSeconds - kTimeTolerance;
}

namespace {
// The log being appended to, so an event costs a write and not an open.
struct OpenLog {
  // Empty while no log is open, which makes the next append open one.
  std::string path;
  std::ofstream out;
  // The size found on opening plus the bytes written since, so that the file system is not asked
  // on each event.
  std::uintmax_t size = 0;
  void close() {
    out.close();
    path.clear();
  }
};
// Never freed, so it stays usable while statics are destroyed at exit.
OpenLog& openLog() {
  static OpenLog* log = new OpenLog;
  return *log;
}
}  // namespace

// Appends first and trims afterwards. With the default sizes a log passing 1048576 bytes shrinks
// to at most 786432, so the next trim is about 262144 bytes away. A `keep` close to `limit` would
// rewrite the file on nearly each event.
void appendToBoundedLog(const std::string& path, const std::string& line, std::uintmax_t limit,
                        std::uintmax_t keep) {
  OpenLog& log = openLog();
  std::error_code ec;
  if (log.path != path || !log.out.is_open()) {
    log.close();
    log.out.open(path, std::ios::app | std::ios::binary);
    if (!log.out) return;  // analytics never stop the game; the next event tries again
    log.path = path;
    log.size = std::filesystem::file_size(path, ec);
    // On failure file_size() returns the largest value, which would upset the count.
    if (ec) log.size = 0;
  }
  log.out << line << '\n';
  log.out.flush();
  log.size += line.size() + 1;
  if (log.size <= limit) return;
  // The appending stream has to go before the rename: it would keep writing to the replaced file,
  // and some systems refuse to replace an open one.
  log.close();
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size <= limit) return;
  std::ifstream in(path, std::ios::binary);
  // std::min stops the unsigned subtraction from wrapping when `keep` exceeds the file's size.
  in.seekg(static_cast<std::streamoff>(size - std::min(keep, size)));
  std::string tail((std::istreambuf_iterator<char>(in)), {});
  in.close();
  // Start at a whole line: the cut lands inside one.
  const auto firstBreak = tail.find('\n');
  // A tail of "ore", "b", "c" on separate lines keeps "b" and "c"; a tail with no line break is
  // dropped whole.
  tail.erase(0, firstBreak == std::string::npos ? tail.size() : firstBreak + 1);
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes this stream before the rename, so the whole tail has been written out
    // by then.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << tail;
    if (!out) return;
  }
  std::filesystem::rename(tmp, path, ec);
  // The long log is still in place then, and the next event tries the cut again.
  if (ec) std::filesystem::remove(tmp, ec);
}

void setDataDir(const std::string& dir) {
  g_dataDir = dir;
  // With an empty directory no later append would come to close the old file.
  openLog().close();
}
const std::string& dataDir() { return g_dataDir; }

void setOverlayHandler(OverlayHandler handler) { g_overlay = std::move(handler); }

void showOverlay(const std::string& kind) {
  if (g_overlay) g_overlay(kind);
}

Sim& defaultSim() {
  static Sim* sim = new Sim;
  return *sim;
}

namespace {

Value none() { return {}; }

// A request at 10 s repeated at 11 s still loads at 12 s.
void requestBanner(std::optional<double>& since) {
  if (!since) since = simTime();
}

bool loaded(const std::optional<double>& since) {
  return since && desktop::bannerLoaded(*since, simTime());
}

// Trims before adding: with 256 events held, one is erased to leave 255, and the new one makes 256
// again.
void appendEvent(desktop::Sim& sim, const std::string& name) {
  if (sim.events.size() >= desktop::kEventsKept)
    sim.events.erase(sim.events.begin(),
                     sim.events.end() - static_cast<std::ptrdiff_t>(desktop::kEventsKept - 1));
  sim.events.push_back(name);
  const std::string& dir = desktop::dataDir();
  if (dir.empty()) return;
  desktop::appendToBoundedLog((std::filesystem::path(dir) / desktop::kAnalyticsLog).string(), name);
}

// The lambda keeps the bare pointer, so `kind` must outlive the registration, as the string
// constants do.
HostMethod overlay(const char* kind) {
  return [kind](const Args&) {
    desktop::showOverlay(kind);
    return none();
  };
}

HostMethod nothing() {
  return [](const Args&) { return none(); };
}

}  // namespace

void registerDefaults(HostBackend& b, Sim& sim) {
  using namespace java_classes;
  desktop::Sim* s = &sim;

  // The SDK's bridge. The desktop has one banner slot, so top and bottom share it.
  auto requestTop = [s](const Args&) {
    requestBanner(s->bannerRequestedAt);
    desktop::showOverlay(desktop::kTopBanner);
    return none();
  };
  b.define(kAdsBridge, "bannerAdTop", "()V", requestTop);
  b.define(kAdsBridge, "bannerAdBottom", "()V", requestTop);
  b.define(kAdsBridge, "hideBanner", "()V", [s](const Args&) {
    // The height falls to 0 at once, and a later request waits the full loading time again.
    s->bannerRequestedAt.reset();
    desktop::showOverlay(desktop::kTopBannerHide);
    return none();
  });
  // This bridge returns the height as text, while the AdMob manager's GetBannerHeight returns an
  // int.
  b.define(kAdsBridge, "bannerHeight", "()Ljava/lang/String;", [s](const Args&) -> Value {
    return std::to_string(loaded(s->bannerRequestedAt) ? desktop::bannerPixelHeight() : 0);
  });
  b.define(kAdsBridge, "showRectangleBanner", "(I)V", overlay(desktop::kRectangleBanner));
  b.define(kAdsBridge, "rectangleBannerHide", "()V", overlay(desktop::kRectangleBannerHide));
  b.define(kAdsBridge, "interstitialAd", "()V", overlay(desktop::kInterstitial));
  b.define(kAdsBridge, "moreApps", "()V", overlay(desktop::kMoreApps));
  b.define(kAdsBridge, "ShowAlertAD", "()V", nothing());
  b.define(kAdsBridge, "isAlertLoaded", "()Ljava/lang/String;",
           [](const Args&) -> Value { return std::string("NO"); });
  b.define(kAdsBridge, "IconAdShow", "()V", nothing());
  b.define(kAdsBridge, "isIconLoaded", "()Ljava/lang/String;",
           [](const Args&) -> Value { return std::string("NO"); });
  b.define(kAdsBridge, "showIconAd", "(IIII)V", nothing());

  b.define(kActivity, "firebase_event", "(Ljava/lang/String;)V", [s](const Args& args) {
    appendEvent(*s, std::get<std::string>(args.at(0)));
    return none();
  });

  b.define(kAdmobManager, "ShowInterstitialAd", "()V", overlay(desktop::kInterstitial));
  b.define(kAdmobManager, "ShowRewardedVideo", "()V", overlay(desktop::kRewardedVideo));
  b.define(kAdmobManager, "ShowRewardedInterstitial", "()V",
           overlay(desktop::kRewardedInterstitial));
  b.define(kAdmobManager, "GetBannerHeight", "()I", [s](const Args&) -> Value {
    return loaded(s->admobBannerRequestedAt) ? desktop::bannerPixelHeight() : 0;
  });
  b.define(kAdmobManager, "HideBannerAd", "()V", [s](const Args&) {
    s->admobBannerRequestedAt.reset();
    return none();
  });
  // Changes only the height reported to the game; no overlay is requested for this banner.
  b.define(kAdmobManager, "ShowBannerAd", "()V", [s](const Args&) {
    requestBanner(s->admobBannerRequestedAt);
    return none();
  });
  b.define(kAdmobManager, "HideRectBannerAd", "()V", overlay(desktop::kRectangleBannerHide));
  b.define(kAdmobManager, "ShowRectBannerAd", "()V", overlay(desktop::kRectangleBanner));
}

void installJavaSide() {
  // The static's initializer runs once, even with several callers; later calls do nothing.
  static const bool installed = [] {
    registerDefaults(eng::jni::hostBackend(), defaultSim());
    // The directory is read on each call, so one chosen after installation is still seen.
    eng::jni::setDesktopBridge({java_classes::kDesktopHost, [] { return dataDir(); },
                                [](const std::string& kind) { showOverlay(kind); }});
    return true;
  }();
  (void)installed;
}

std::string javaJar() { return eng::jni::findNearExecutable("java/pellmore-java.jar"); }

}  // namespace desktop
