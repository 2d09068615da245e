#include "platform/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "audio/sdl_mixer_audio.h"
#include "core/director.h"
#include "core/trace.h"
#include "core/view.h"
#include "platform/screenshots.h"
#include "platform/sdl_renderer.h"
#include "platform/session.h"
#include "render/image.h"
#include "render/software_renderer.h"
#include "render/texture.h"

namespace fs = std::filesystem;

namespace eng::platform {
namespace {
bool isBackKey(SDL_Keycode k) {
  return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK;
}
}  // namespace

bool isFullscreenToggle(int keycode, int modifiers) {
  if (keycode == SDLK_F11) return true;
  return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

WindowHost::WindowHost(std::string title, std::string icon)
    : title_(std::move(title)), icon_(std::move(icon)) {}

WindowHost::~WindowHost() { close(); }

bool WindowHost::makeWindow(const WindowSize& size, const WindowSize& min) {
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return false;
  SDL_SetWindowMinimumSize(window_, min.w, min.h);
  if (!icon_.empty())
    if (auto icon = loadImageFile((fs::path(textureCache().assetRoot()) / icon_).string())) {
      SDL_Surface* s =
          SDL_CreateRGBSurfaceWithFormatFrom(icon->pixels.data(), icon->width, icon->height, 32,
                                             icon->width * 4, SDL_PIXELFORMAT_RGBA32);
      if (s) {
        SDL_SetWindowIcon(window_, s);
        SDL_FreeSurface(s);
      }
    }
  return true;
}

bool WindowHost::rendererIsSoftware() {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdl_, &info) != 0 || !info.name) return false;
  if (std::strcmp(info.name, "software") == 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current: ask the GL who draws.
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  glName_ = name ? reinterpret_cast<const char*>(name) : "";
  return isSoftwareGl(glName_);
}

bool WindowHost::open(FrameChoice frame, WindowRenderer choice) {
#ifdef __linux__
  // No X and no Wayland display: nothing to open. Asking SDL would have Wayland's client print
  // an alarming XDG_RUNTIME_DIR error before the headless fallback.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    return false;
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that show nothing; unless asked for, that is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!asked && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 0, 0};
  const WindowSize size = windowSizeFor(frame.w, frame.h, usable.w, usable.h);
  const WindowSize min = minimumWindowSize(frame.w, frame.h);
  if (!makeWindow(size, min)) return false;
  if (choice == WindowRenderer::Auto && !displayHasHardwareGl(window_))
    choice = WindowRenderer::Software;
  if (choice != WindowRenderer::Software) {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (sdl_ && choice == WindowRenderer::Auto && rendererIsSoftware()) {
      // The engine's renderer is faster on the processor than a GL drawing there. The window
      // is made again without GL (the GL's libraries stay mapped, its textures do not).
      SDL_DestroyRenderer(sdl_);
      sdl_ = nullptr;
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      if (!makeWindow(size, min)) return false;
    }
  }
  if (sdl_) {
    renderer_ = std::make_unique<SdlRenderer>(sdl_);
  } else {
    // Straight to the window system: SDL would otherwise put a GL renderer under the surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window_)) {
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    softwareWindow_ = true;
  }
  const char* drawnBy = softwareWindow_ ? "software" : "gl";
  if (glName_.empty())
    trace::emit("window", {{"renderer", drawnBy}});
  else
    trace::emit("window", {{"renderer", drawnBy}, {"gl", glName_}});
  return true;
}

std::string WindowHost::lastError() { return SDL_GetError(); }

void WindowHost::close() {
  renderer_.reset();
  windowRenderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  sdl_ = nullptr;
  window_ = nullptr;
}

std::unique_ptr<AudioEngine> WindowHost::makeAudio() { return std::make_unique<SdlMixerAudio>(); }

Viewport WindowHost::pictureInWindow() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  const FrameSize f = frameSize();
  return fitFrame(w, h, static_cast<int>(f.width), static_cast<int>(f.height));
}

std::optional<Vec2> WindowHost::toDesign(int x, int y, bool clampInside) const {
  return outputToDesign(pictureInWindow(), static_cast<float>(x), static_cast<float>(y),
                        clampInside);
}

void WindowHost::pumpEvents(Session& session) {
  if (!window_) return;
  SDL_Event e;
  auto& director = Director::get();
  const bool input = session.interactive();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        session.quit();
        break;
      case SDL_WINDOWEVENT: {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        session.setWindowHidden((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0);
        break;
      }
      case SDL_MOUSEBUTTONDOWN: {
        if (e.button.button != SDL_BUTTON_LEFT || !input) break;
        const auto p = toDesign(e.button.x, e.button.y, false);
        if (session.overlayClick(p)) break;
        if (!p) break;  // on a band beside the picture
        mouseDown_ = true;
        director.queueTouch(Director::InputKind::Down, *p);
        break;
      }
      case SDL_MOUSEMOTION:
        if (!mouseDown_ || !input) break;
        // Clamped to the picture's edge; nothing only while the window has no size at all.
        if (const auto p = toDesign(e.motion.x, e.motion.y, true))
          director.queueTouch(Director::InputKind::Move, *p);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_ || !input) break;
        mouseDown_ = false;
        director.queueTouch(Director::InputKind::Up,
                            toDesign(e.button.x, e.button.y, true).value_or(Vec2{0, 0}));
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && isFullscreenToggle(e.key.keysym.sym, e.key.keysym.mod)) {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          break;
        }
        [[fallthrough]];
      case SDL_KEYUP: {
        if (!input || !isBackKey(e.key.keysym.sym)) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (session.overlayBackKey(down)) break;
        director.queueKey(down ? Director::InputKind::KeyDown : Director::InputKind::KeyUp,
                          kKeyBack);
        break;
      }
      default:
        break;
    }
  }
}

bool WindowHost::drawSoftware(Session& session) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);  // made again after a resize
  if (!s || s->w < 1 || s->h < 1) return false;
  const FrameSize f = frameSize();
  const Viewport vp = fitFrame(s->w, s->h, static_cast<int>(f.width), static_cast<int>(f.height));
  if (vp.w < 1 || vp.h < 1) return false;
  // Drawn over opaque black, premultiplied is what the window shows: no straight copy.
  const std::uint32_t* picture = session.drawInSoftware(windowRenderer_, vp.w, vp.h);
  // Black bands where the window's shape differs from the frame's.
  const SDL_Rect bands[4] = {{0, 0, s->w, vp.y},
                             {0, vp.y + vp.h, s->w, s->h - vp.y - vp.h},
                             {0, vp.y, vp.x, vp.h},
                             {vp.x + vp.w, vp.y, s->w - vp.x - vp.w, vp.h}};
  const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
  for (const SDL_Rect& b : bands)
    if (b.w > 0 && b.h > 0) SDL_FillRect(s, &b, black);
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const int bpp = s->format->BytesPerPixel;
  SDL_ConvertPixels(vp.w, vp.h, SDL_PIXELFORMAT_RGBA32, picture, vp.w * 4, s->format->format,
                    static_cast<std::uint8_t*>(s->pixels) + vp.y * s->pitch + vp.x * bpp, s->pitch);
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return true;
}

void WindowHost::waitForRefresh() {
  const double interval = Director::get().frameInterval();
  const auto now = Clock::now();
  if (!firstRefresh_ || interval <= 0) {
    firstRefresh_ = now;
    return;
  }
  const double since = std::chrono::duration<double>(now - *firstRefresh_).count();
  const double next = std::ceil(since / interval) * interval;
  std::this_thread::sleep_until(*firstRefresh_ + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(next)));
}

bool WindowHost::render(Session& session) {
  if (softwareWindow_) return drawSoftware(session);
  if (!renderer_) return false;
  renderer_->beginFrame(Rgba{0, 0, 0, 255});
  session.drawFrame(*renderer_);
  return true;
}

Presented WindowHost::present(Session& session) {
  Presented p;
  const auto drawing = Clock::now();
  if (!render(session)) return p;
  const auto presenting = Clock::now();
  if (softwareWindow_) {
    waitForRefresh();
    SDL_UpdateWindowSurface(window_);
  } else {
    renderer_->endFrame();
  }
  p.drawn = true;
  p.at = Clock::now();
  p.drawMs = msBetween(drawing, presenting);
  p.presentMs = msBetween(presenting, p.at);
  return p;
}

void WindowHost::prepareFirstFrame(Session& session) {
  pumpEvents(session);
  render(session);
}

void WindowHost::useSpareTime(Clock::time_point start, double presentMs) {
  if (!renderer_ || softwareWindow_) return;  // drawn on the processor: nothing to upload
  // Half a refresh of work at most, so the frame still has room. A picture is begun only if
  // it should end within that, at the slowest pace seen lately.
  constexpr double kUntilMs = 8;
  const auto until = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double, std::milli>(kUntilMs + presentMs));
  bool waiting = false, uploaded = false;
  for (const TexturePtr& t : textureCache().readyAhead()) {
    if (t->gpuHandle) continue;
    const double mib = static_cast<double>(t->bytes()) / (1 << 20);
    const auto begun = Clock::now();
    const double left = msBetween(begun, until);
    if (left <= 0) break;
    if (mib * uploadMsPerMib_ > left) {  // a smaller one may fit
      waiting = true;
      continue;
    }
    renderer_->upload(t.get());
    uploaded = true;
    const double ms = msBetween(begun, Clock::now());
    if (mib > 0.01) uploadMsPerMib_ = std::max(ms / mib, 0.75 * uploadMsPerMib_ + 0.25 * ms / mib);
  }
  // A pace measured on one slow upload fades only while it keeps every picture waiting, so it
  // does not stop them for good.
  if (waiting && !uploaded) uploadMsPerMib_ = std::max(1.0, 0.99 * uploadMsPerMib_);
}

void WindowHost::playLive(Session& session) {
  auto last = Clock::now();
  while (!session.done()) {
    const auto now = Clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    dt = std::min(dt, 0.1);  // a stall is not a jump in game time
    session.step(dt);
    if (session.hidden()) {
      // Minimised: nothing runs or draws; sleep until the window system says something.
      SDL_WaitEventTimeout(nullptr, 100);
      last = Clock::now();
      continue;
    }
    // Without vsync the loop would spin; keep to the director's frame interval.
    const double interval =
        Director::get().isAnimating() ? Director::get().frameInterval() : 1.0 / 60;
    const double spare = interval - std::chrono::duration<double>(Clock::now() - now).count();
    if (spare > 0.001) SDL_Delay(static_cast<Uint32>(spare * 1000));
  }
}

}  // namespace eng::platform
