#pragma once
// What a platform may lay over the game: drawn on top of every frame and shot, and given the
// clicks and the back key before the game sees them (the desktop's stand-ins for a phone's own
// screens over the app, such as its ads).
#include <functional>
#include <optional>

#include "core/math.h"

namespace eng {
class Renderer;
}

namespace eng::platform {

class FrameOverlay {
 public:
  // Whether the overlay now covers the game, as a phone's screen over the app sends it to the
  // background.
  using CoverChanged = std::function<void(bool covered)>;

  virtual ~FrameOverlay() = default;
  // The session begins: `interactive` when a person plays (what needs closing waits for them;
  // scripted sessions see it closed at once).
  virtual void attach(bool interactive, CoverChanged coverChanged) = 0;
  // The session ends: nothing more arrives, and what the overlay drew with is released.
  virtual void detach() = 0;
  // A click in design units, or nowhere (on a band beside the picture): true when taken.
  virtual bool click(std::optional<Vec2> p) = 0;
  // The back key, down or up: true when taken.
  virtual bool backKey(bool down) = 0;
  // Draws over the frame, in design units.
  virtual void draw(Renderer& r) = 0;
};

}  // namespace eng::platform
