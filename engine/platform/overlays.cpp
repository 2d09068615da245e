/*
 * Tracks which ads lie over the game and reports when a full-screen one starts or stops covering
 * it. Requests set the state, while clicks and the back key are offered here first and clear it;
 * an empty full-screen kind means none is up.
 */
#include "platform/overlays.h"

#include "jni/desktop_side.h"

namespace eng::platform {
namespace {
// The more-games page is the game's own: it does not send the app to the background.
bool covers(const std::string& kind) { return kind != jni::desktop::kMoreApps; }
}  // namespace

AdOverlays::Cover AdOverlays::show(const std::string& kind, double now, bool interactive) {
  namespace d = jni::desktop;
  if (kind == d::kTopBanner) {
    // A repeated request keeps the first time.
    if (!topBannerSince_) topBannerSince_ = now;
  } else if (kind == d::kTopBannerHide) {
    topBannerSince_.reset();
  } else if (kind == d::kRectangleBanner) {
    rectangleBanner_ = true;
  } else if (kind == d::kRectangleBannerHide) {
    rectangleBanner_ = false;
  } else if (interactive) {
    // Replacing one covering ad with another reports no change, so the app is not sent to the
    // background twice.
    const bool wasCovering = !fullScreen_.empty() && covers(fullScreen_);
    fullScreen_ = kind;
    if (covers(kind) && !wasCovering) return Cover::Covered;
    if (!covers(kind) && wasCovering) return Cover::Uncovered;
  }
  return Cover::Same;
}

// Both callers first make sure a full-screen ad is up.
AdOverlays::Cover AdOverlays::close() {
  const bool wasCovering = covers(fullScreen_);
  fullScreen_.clear();
  return wasCovering ? Cover::Uncovered : Cover::Same;
}

bool AdOverlays::click(Vec2 p, Cover* cover) {
  if (cover) *cover = Cover::Same;
  if (!fullScreen_.empty()) {
    const Cover c = close();
    if (cover) *cover = c;
    return true;
  }
  if (rectangleBanner_ && kRectBanner.containsPoint(p)) {
    rectangleBanner_ = false;  // a click on the ad closes it, as on a phone
    return true;
  }
  return false;
}

bool AdOverlays::backKey(bool down, Cover* cover) {
  if (cover) *cover = Cover::Same;
  if (down && !fullScreen_.empty()) {
    const Cover c = close();
    if (cover) *cover = c;
    // Remembered until the key comes up.
    swallowBackUp_ = true;
    return true;
  }
  if (!down && swallowBackUp_) {
    swallowBackUp_ = false;
    return true;
  }
  return false;
}

}  // namespace eng::platform
