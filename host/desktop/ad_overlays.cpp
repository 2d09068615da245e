/*
 * Tracks the advertisements shown over the desktop game, draws them, and lets clicks and the back
 * key close them. Requests arrive by name through the handler set in attach and become state in
 * AdOverlays, which reports when the game has just been covered or uncovered; AdOverlayLayer
 * passes only such changes to its callback. draw paints that state in a 768 x 1024 space with y
 * upwards. The handler holds a pointer to the layer, so detach must run before the layer is
 * destroyed.
 */
#include "host/desktop/ad_overlays.h"

#include <algorithm>
#include <cstdio>

#include "core/trace.h"
#include "core/view.h"
#include "host/desktop/java_side.h"
#include "render/renderer.h"

namespace desktop {
namespace {
// The more-games page is the game's own: it does not send the app to the background.
bool covers(const std::string& kind) { return kind != kMoreApps; }
}  // namespace

// Any kind other than the four banner names counts as a full-screen page and is ignored unless
// interactive. One page is held at a time, a new one replacing the old: kMoreApps over a covering
// ad gives Uncovered, one ad over another gives Same.
AdOverlays::Cover AdOverlays::show(const std::string& kind, double now, bool interactive) {
  if (kind == kTopBanner) {
    // A repeated request keeps the first time, so the wait for the banner to load does not start
    // over.
    if (!topBannerSince_) topBannerSince_ = now;
  } else if (kind == kTopBannerHide) {
    topBannerSince_.reset();
  } else if (kind == kRectangleBanner) {
    rectangleBanner_ = true;
  } else if (kind == kRectangleBannerHide) {
    rectangleBanner_ = false;
  } else if (interactive) {
    // Must be read before fullScreen_ is overwritten. The empty test matters because covers is
    // true for every name but kMoreApps.
    const bool wasCovering = !fullScreen_.empty() && covers(fullScreen_);
    fullScreen_ = kind;
    if (covers(kind) && !wasCovering) return Cover::Covered;
    if (!covers(kind) && wasCovering) return Cover::Uncovered;
  }
  return Cover::Same;
}

AdOverlays::Cover AdOverlays::close() {
  const bool wasCovering = covers(fullScreen_);
  fullScreen_.clear();
  return wasCovering ? Cover::Uncovered : Cover::Same;
}

// One click closes one thing: an open page takes it wherever it lands, and a rectangle banner
// beneath stays for the next click.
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
    // The release of this press is still to come and is taken too, so the game does not see a
    // release without its press.
    swallowBackUp_ = true;
    return true;
  }
  if (!down && swallowBackUp_) {
    swallowBackUp_ = false;
    return true;
  }
  return false;
}

void AdOverlayLayer::attach(bool interactive, CoverChanged coverChanged) {
  interactive_ = interactive;
  coverChanged_ = std::move(coverChanged);
  // Both Java backends report the banners here, so they are drawn alike for either. Scripted
  // sessions close every full-screen ad at once.
  setOverlayHandler([this](const std::string& kind) {
    apply(overlays_.show(kind, eng::simTime(), interactive_));
  });
}

void AdOverlayLayer::detach() {
  setOverlayHandler(nullptr);
  coverChanged_ = nullptr;
  texts_.clear();
}

void AdOverlayLayer::apply(AdOverlays::Cover c) {
  if (c == AdOverlays::Cover::Same || !coverChanged_) return;
  coverChanged_(c == AdOverlays::Cover::Covered);
}

bool AdOverlayLayer::click(std::optional<Vec2> p) {
  AdOverlays::Cover c = AdOverlays::Cover::Same;
  // Beside the picture only a full-screen ad can take the click.
  const bool taken = overlays_.click(p.value_or(Vec2{-1, -1}), &c);
  apply(c);
  return taken;
}

bool AdOverlayLayer::backKey(bool down) {
  AdOverlays::Cover c = AdOverlays::Cover::Same;
  const bool taken = overlays_.backKey(down, &c);
  apply(c);
  return taken;
}

eng::TexturePtr AdOverlayLayer::text(float size, const std::string& text, eng::Rgba color,
                                     eng::TextAlign align) {
  // The same few texts frame after frame and shot after shot: each is rendered once.
  char look[64];
  // The '|' ends the look, so digits at the start of the text cannot be mistaken for part of it.
  std::snprintf(look, sizeof look, "%g %u %u %u %u %d|", size, color.r, color.g, color.b, color.a,
                static_cast<int>(align));
  const std::string key = look + text;
  auto it = texts_.find(key);
  if (it != texts_.end()) return it->second;
  // Holds the cache to 16 entries by emptying it whole; texts still in use are rendered again when
  // next asked for.
  if (texts_.size() >= 16) texts_.clear();
  return texts_[key] = eng::renderText("", size, text, color, std::nullopt, align);
}

void AdOverlayLayer::draw(eng::Renderer& r) {
  using eng::Quad;
  using eng::Rgba;
  using eng::TexturePtr;
  // The top banner, once loaded.
  const auto& since = overlays_.topBannerSince();
  if (since && bannerLoaded(*since, eng::simTime())) {
    // Converts the banner's pixels to units of the 1024-high picture: 100 pixels in a 2048-pixel
    // frame give 50, filling y 974 to 1024. The max avoids dividing by a zero height.
    const float h =
        static_cast<float>(bannerPixelHeight()) * 1024.f / std::max(1.f, eng::frameSize().height);
    r.fillRect(0, 1024 - h, 768, h, Rgba{30, 30, 30, 230});
    const TexturePtr t = text(22, "advertisement banner", Rgba{220, 220, 220, 255});
    if (t && !t->empty()) {
      const float x = 384 - t->width() / 2.f, y = 1024 - h / 2 - t->height() / 2.f;
      r.drawTexturedQuad(t.get(), Quad{{{x, y},
                                        {x + t->width(), y},
                                        {x + t->width(), y + t->height()},
                                        {x, y + t->height()}}});
    }
  }
  if (overlays_.rectangleBanner()) {
    const Rect& b = AdOverlays::kRectBanner;
    r.fillRect(b.minX(), b.minY(), b.size.width, b.size.height, Rgba{60, 60, 90, 220});
  }
  if (overlays_.fullScreen().empty()) return;
  r.fillRect(0, 0, 768, 1024, Rgba{0, 0, 0, 210});
  const TexturePtr t = text(30, overlays_.fullScreen() + "\n(click or back to close)",
                            Rgba{255, 255, 255, 255}, eng::TextAlign::Center);
  if (t && !t->empty()) {
    const float x = 384 - t->width() / 2.f, y = 512 - t->height() / 2.f;
    r.drawTexturedQuad(t.get(), Quad{{{x, y},
                                      {x + t->width(), y},
                                      {x + t->width(), y + t->height()},
                                      {x, y + t->height()}}});
  }
}

}  // namespace desktop
