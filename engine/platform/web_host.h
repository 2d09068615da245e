#pragma once
// A browser page as a host: the canvas shows the engine's own picture at the window's size in
// device pixels, with bands; the page's pointer (the first finger) and keys come in through
// web/page.js; a hidden page is the background; the browser's frame callback drives the
// frames, so nothing blocks. Only in the web build, and only in a page (not under node).
#include <memory>
#include <optional>
#include <vector>

#include "core/math.h"
#include "platform/host.h"
#include "platform/window_fit.h"

namespace eng {
class SoftwareRenderer;
}

namespace eng::platform {

class Launch;
struct GameHooks;

// runMain in a page: the program on a WebHost; a script plays to its end at once (for
// measurements), a person's session goes on in the browser's frames.
int playInPage(int argc, const char* const* argv, const GameHooks& hooks);

class WebHost : public Host {
 public:
  WebHost();
  ~WebHost() override;

  // Whether this program runs in a browser page (false natively and under node).
  static bool inPage();
  // Hands the launched session's frames to the browser's frame callback and returns to the
  // browser for good (what called it is not run again): the frames go on until the session is
  // done, then the launch finishes.
  [[noreturn]] void playLive(std::unique_ptr<Launch> launch);

  bool showsFrames() const override { return true; }
  void pumpEvents(Session& session) override;
  Presented present(Session& session) override;
  void close() override;
  std::string dataFolder(const std::string& name) const override;
  std::string assetRoot() const override;
  std::unique_ptr<AudioEngine> makeAudio() override;
  void storeWritten() override;

  // What web/page.js reports, in canvas pixels; kept until the next frame's pumpEvents.
  enum class Pointer { Down = 0, Move = 1, Up = 2 };
  void pointer(Pointer kind, float x, float y);
  void backKey(bool down);
  // At once, not at the next frame: a hidden page gets no frames.
  void visible(bool shown);

  // The host of the running page (nullptr before playLive and after the session).
  static WebHost* running();
  long frames() const { return frames_; }
  long inputFrame() const { return inputFrame_; }
  // A point in design units on the canvas, in its pixels, as the last frame showed it.
  std::optional<Vec2> designToCanvas(Vec2 p) const;

 private:
  struct Event {
    enum class Kind { Pointer, Key } kind;
    Pointer pointer;
    float x, y;
    bool down;
  };
  void frame();
  std::optional<Vec2> toDesign(float x, float y, bool clampInside) const;

  std::unique_ptr<Launch> launch_;
  Session* session_ = nullptr;
  std::vector<Event> events_;
  std::unique_ptr<SoftwareRenderer> renderer_;
  Viewport picture_{};  // where the picture lies on the canvas, in its pixels
  bool fingerDown_ = false, firstFrameShown_ = false, fixedStep_ = false;
  double lastFrameMs_ = -1;
  long frames_ = 0, holdAt_ = 0, inputFrame_ = 0;
};

}  // namespace eng::platform
