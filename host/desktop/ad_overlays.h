#pragma once
// The desktop's stand-ins for the phone's ad screens: the banners drawn over the game and the
// full-screen ads (interstitial, video, more-games page) that cover it until closed.
#include <map>
#include <optional>
#include <string>

#include "core/math.h"
#include "platform/frame_overlay.h"
#include "render/text.h"
#include "render/texture.h"

namespace desktop {

using eng::Rect;
using eng::Vec2;

class AdOverlays {
 public:
  // Where the desktop shows the rectangle banner, in design units.
  static constexpr Rect kRectBanner{234, 700, 300, 250};

  // A change of whether an ad covers the game (the phone's app then goes to the background).
  enum class Cover { Same, Covered, Uncovered };

  // An overlay the Java side asked for at simulated time `now`. Full-screen ads stay until a
  // person closes them when `interactive`; otherwise (scripted sessions) they close at once.
  Cover show(const std::string& kind, double now, bool interactive);
  // A click in design units: true when an overlay took it (a full-screen ad closes, a click on
  // the rectangle banner closes it), false when it belongs to the game.
  bool click(Vec2 p, Cover* cover);
  // The back key, down or up: while a full-screen ad shows it closes the ad and nothing else,
  // and its release does not reach the game either. True when the overlay took the key.
  bool backKey(bool down, Cover* cover);

  const std::string& fullScreen() const { return fullScreen_; }
  bool rectangleBanner() const { return rectangleBanner_; }
  const std::optional<double>& topBannerSince() const { return topBannerSince_; }

 private:
  Cover close();

  std::string fullScreen_;
  bool rectangleBanner_ = false;
  std::optional<double> topBannerSince_;  // asked for and not hidden since
  bool swallowBackUp_ = false;
};

// The overlays over the session's frame: the Java side's requests (either backend) come here,
// and the session draws them and hands them clicks and the back key first.
class AdOverlayLayer : public eng::platform::FrameOverlay {
 public:
  void attach(bool interactive, CoverChanged coverChanged) override;
  void detach() override;
  bool click(std::optional<Vec2> p) override;
  bool backKey(bool down) override;
  void draw(eng::Renderer& r) override;

  const AdOverlays& state() const { return overlays_; }

 private:
  void apply(AdOverlays::Cover c);
  eng::TexturePtr text(float size, const std::string& text, eng::Rgba color,
                       eng::TextAlign align = eng::TextAlign::Left);

  AdOverlays overlays_;
  bool interactive_ = false;
  CoverChanged coverChanged_;
  std::map<std::string, eng::TexturePtr> texts_;
};

}  // namespace desktop
