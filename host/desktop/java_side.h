#pragma once
// What the app's Java side does on the desktop. The Java classes under java/src do the same
// when the JVM backend runs; the host backend gets these C++ stand-ins, so both act alike:
//  - banners: bannerHeight reports "0" until kBannerLoadSeconds of simulated time after a banner
//    was asked for (and not hidden since), then bannerPixelHeight(); asking again while one is
//    up keeps the first request time. The AdMob manager's banner works the same on its own.
//  - the SDK bridge's top banner (asked for or hidden), interstitials, rewarded videos, the
//    rectangle banner and the more-apps page go to the overlay handler, which the desktop shell
//    draws; with none set they are only traced.
//  - the newest kEventsKept analytics events are kept in memory and, with a data directory set,
//    every event is appended as a line to <data dir>/analytics.log (opened once and kept
//    open), which keeps only about the last megabyte.
//  - the cross-promotion alert and icon ads never load on the desktop ("NO").
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng::jni {
class HostBackend;
}

namespace desktop {

inline constexpr double kBannerLoadSeconds = 2.0;
// 90 px on a 1024 px high frame, scaled with the frame height (truncated).
inline constexpr int kBannerPixelsPer1024 = 90;
int bannerPixelHeight(int frameHeightPixels);
// For the current eng::frameSize().
int bannerPixelHeight();
// Loaded once the request is kBannerLoadSeconds old; a tolerance absorbs frame-step sums.
bool bannerLoaded(double requestedAt, double now);

inline constexpr const char* kAnalyticsLog = "analytics.log";
// The log keeps the newest events: past kAnalyticsLogLimit bytes it is cut down to the whole
// lines in its last kAnalyticsLogKeep bytes, so a game left running for months stays small.
inline constexpr std::uintmax_t kAnalyticsLogLimit = 1024 * 1024;
inline constexpr std::uintmax_t kAnalyticsLogKeep = 768 * 1024;
// Appends through a stream kept open for `path` until another path, a cut or setDataDir().
void appendToBoundedLog(const std::string& path, const std::string& line,
                        std::uintmax_t limit = kAnalyticsLogLimit,
                        std::uintmax_t keep = kAnalyticsLogKeep);
// "" (the default) keeps events in memory only. Closes the open log.
void setDataDir(const std::string& dir);
const std::string& dataDir();

// Overlay kinds handed to the shell.
inline constexpr const char* kTopBanner = "top_banner";  // asked for; shown once loaded
inline constexpr const char* kTopBannerHide = "top_banner_hide";
inline constexpr const char* kInterstitial = "interstitial";
inline constexpr const char* kRewardedVideo = "rewarded_video";
inline constexpr const char* kRewardedInterstitial = "rewarded_interstitial";
inline constexpr const char* kRectangleBanner = "rectangle_banner";
inline constexpr const char* kRectangleBannerHide = "rectangle_banner_hide";
inline constexpr const char* kMoreApps = "more_apps";

using OverlayHandler = std::function<void(const std::string& kind)>;
// The desktop shell shows the overlay (an interstitial or video also sends the app to the
// background until it is closed). Empty: overlays are dropped.
void setOverlayHandler(OverlayHandler handler);
void showOverlay(const std::string& kind);

// State of the C++ stand-ins; one per set of registered methods.
// Analytics events the stand-ins remember; the log has them all.
inline constexpr std::size_t kEventsKept = 256;

struct Sim {
  std::optional<double> bannerRequestedAt;       // the SDK bridge's banner
  std::optional<double> admobBannerRequestedAt;  // the AdMob manager's banner
  std::vector<std::string> events;               // the newest analytics events, in order
};

// The process default, used by hostBackend().
Sim& defaultSim();

// Installs every method of the bridge, AdMob manager and activity classes on `backend`, backed
// by `sim`, which must outlive their use.
void registerDefaults(eng::jni::HostBackend& backend, Sim& sim);

// The desktop's Java side for the process, once: these stand-ins on the host backend (backed
// by defaultSim()), and the JVM backend's bridge to the Java side's desktop class, so that
// either backend reports overlays and logs analytics alike.
void installJavaSide();
// The Java side's jar beside the program ("" when it is not there).
std::string javaJar();

}  // namespace desktop
