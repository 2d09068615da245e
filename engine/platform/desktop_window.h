#pragma once
// The desktop's window as a host: SDL's window with either renderer, the mouse as the finger,
// the back key and the fullscreen switch, minimising as the background, and the live loop that
// plays in real time.
#include <memory>
#include <optional>
#include <string>

#include "core/math.h"
#include "platform/host.h"
#include "platform/window_fit.h"
#include "platform/window_renderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {
class SoftwareRenderer;
}

namespace eng::platform {

class SdlRenderer;

// F11, or Alt with Enter: the window's fullscreen switch (SDL key code and modifiers).
bool isFullscreenToggle(int keycode, int modifiers);

class WindowHost : public Host {
 public:
  // `title` names the window; `icon` is a picture of the pack ("" for none).
  WindowHost(std::string title, std::string icon);
  ~WindowHost() override;

  // Opens the window for a device frame; false when there is no display (SDL_GetError() may
  // say why).
  bool open(FrameChoice frame, WindowRenderer choice);
  // Why the last window call failed, in SDL's words.
  static std::string lastError();
  // Plays in real time until the session is done: frames at the director's interval, none
  // while minimised.
  void playLive(Session& session);

  bool showsFrames() const override { return window_ != nullptr; }
  void pumpEvents(Session& session) override;
  Presented present(Session& session) override;
  void useSpareTime(Clock::time_point start, double presentMs) override;
  void prepareFirstFrame(Session& session) override;
  void close() override;
  std::unique_ptr<AudioEngine> makeAudio() override;

 private:
  bool makeWindow(const WindowSize& size, const WindowSize& min);
  // SDL's renderer draws on the processor (its own software one, or a software GL).
  bool rendererIsSoftware();
  // Draws the frame without presenting it; false when there is nothing to draw on.
  bool render(Session& session);
  // The engine's renderer into the window's framebuffer; false when there is nothing to show.
  bool drawSoftware(Session& session);
  // What vertical sync does for a GL window: the present waits for the next refresh.
  void waitForRefresh();
  // The picture's rectangle in the window (window coordinates, not output pixels).
  Viewport pictureInWindow() const;
  std::optional<Vec2> toDesign(int x, int y, bool clampInside) const;

  std::string title_, icon_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SoftwareRenderer> windowRenderer_;  // the software window's
  bool softwareWindow_ = false;
  std::string glName_;  // GL_RENDERER of the GL that was tried, if any
  std::optional<Clock::time_point> firstRefresh_;
  bool mouseDown_ = false;
  double uploadMsPerMib_ = 4;  // how long putting a picture on the display takes, lately
};

}  // namespace eng::platform
