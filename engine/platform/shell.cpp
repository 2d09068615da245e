#include "platform/shell.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "audio/audio_engine.h"
#include "audio/recording_audio.h"
#include "audio/sdl_mixer_audio.h"
#include "core/director.h"
#include "core/harness.h"
#include "core/input_limits.h"
#include "core/random.h"
#include "core/trace.h"
#include "core/view.h"
#include "jni/desktop_side.h"
#include "jni/host_backend.h"
#include "jni/jni_helper.h"
#include "platform/application.h"
#include "platform/asset_check.h"
#include "platform/frame_stats.h"
#include "platform/overlays.h"
#include "platform/script.h"
#include "platform/sdl_renderer.h"
#include "platform/window_fit.h"
#include "platform/window_renderer.h"
#include "render/image.h"
#include "render/software_renderer.h"
#include "render/text.h"
#include "render/texture.h"
#include "spine/skeleton_cache.h"
#include "store/key_value_store.h"
#include "ui/render_context.h"

namespace fs = std::filesystem;

namespace eng::platform {
namespace {
// The calling thread's CPU time: a frame that took long on the clock but not here was kept
// waiting (for a core, a lock, another thread), not working.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}
}  // namespace

std::string usage() {
  return "Usage: pellmore [options]\n"
         "  (no options)            open the game in a window (without a display: play the\n"
         "                          demo session headless, its screenshots in build/demo-shots)\n"
         "  --headless              run without a window or sound (with --script, or the demo)\n"
         "  --window                a window or nothing: exit 3 when none can be opened\n"
         "  --script FILE           play a scripted session (commands below)\n"
         "  --trace FILE.jsonl      write the session trace (JSON lines)\n"
         "  --shots DIR             where 'shot NAME' writes NAME.png; a script's shots need it\n"
         "  --scene-shots           also write scene-NN-CLASS.png of every screen the session\n"
         "                          reaches, half a second after it has come in\n"
         "  --seed N                seed of the shared random engine, 0 to 4294967295\n"
         "                          (default 1 in sessions)\n"
         "  --data-dir DIR          where the saved game lives\n"
         "                          (default $XDG_DATA_HOME/pellmore or ~/.local/share/pellmore)\n"
         "  --assets DIR            the asset folder (default: the generated pack)\n"
         "  --texture-budget MIB    pictures nothing shows are released past this much memory\n"
         "                          (default 48 in a window, 24 headless; 0 keeps every picture)\n"
         "  --frame-size WxH        the device frame in pixels (default: 1080x1920 in a window,\n"
         "                          768x1024 in scripted sessions and their screenshots)\n"
         "  --renderer KIND         the window's renderer: gl (SDL's), software (the engine's\n"
         "                          own), or auto (default: gl unless that GL draws on the\n"
         "                          processor itself, as under Xvfb)\n"
         "  --java                  call the Java side through an embedded JVM\n"
         "  --check-assets DIR      check every asset of the manifest in DIR, exit 0 when all is "
         "well\n"
         "  --describe-skeleton F   print what a skeleton .json holds and what the game needs\n"
         "  --version               the name and version\n"
         "  --help                  this text\n"
         "\n"
         "Script commands (one a line, '#' starts a comment; points in design units,\n"
         "768 x 1024, origin bottom left):\n"
         "  wait SECONDS            run frames for that long (at most one day)\n"
         "  tap X Y | down X Y | move X Y | up X Y\n"
         "  drag X1 Y1 X2 Y2 STEPS\n"
         "  tap-layer X Y | down-layer X Y | move-layer X Y | up-layer X Y |\n"
         "  drag-layer X1 Y1 X2 Y2 STEPS\n"
         "                          the same, with points in the running screen's layer\n"
         "  tap-sprite PICTURE [N]  tap the N-th visible sprite showing PICTURE\n"
         "  down-sprite PICTURE [N] press it (move and up go on from there)\n"
         "  drag-sprite PICTURE [N] X Y STEPS\n"
         "                          drag it to X Y in STEPS moves\n"
         "  back                    the back key\n"
         "  background | foreground what minimising and restoring the window do\n"
         "  shot NAME               write the frame to the shots folder as NAME.png\n"
         "  quit                    end the session\n"
         "\n"
         "In the window: F11 or Alt+Enter toggles fullscreen; Escape or Backspace is the back "
         "key.\n";
}

bool parseOptions(int argc, const char* const* argv, ShellOptions& o, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // The next word is the value, unless it is missing or is the next option.
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      const std::string v = argv[i + 1];
      if (v.empty() || v.rfind("--", 0) == 0) return false;
      dst = v;
      ++i;
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--window") {
      o.windowRequired = true;
    } else if (a == "--java") {
      o.java = true;
    } else if (a == "--scene-shots") {
      o.sceneShots = true;
    } else if (a == "--script") {
      if (!value(o.script)) return fail("--script needs a file");
    } else if (a == "--trace") {
      if (!value(o.trace)) return fail("--trace needs a file");
    } else if (a == "--shots") {
      if (!value(o.shots)) return fail("--shots needs a folder");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--assets") {
      if (!value(o.assets)) return fail("--assets needs a folder");
    } else if (a == "--texture-budget") {
      std::string v;
      if (!value(v)) return fail("--texture-budget needs a number of MiB");
      const bool digits =
          !v.empty() && v.size() <= 6 &&
          std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits) return fail("bad texture budget '" + v + "' (want a whole number of MiB)");
      o.textureBudgetMiB = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
    } else if (a == "--renderer") {
      std::string v;
      if (!value(v)) return fail("--renderer needs auto, gl or software");
      const auto r = parseWindowRenderer(v);
      if (!r) return fail("bad renderer '" + v + "' (want auto, gl or software)");
      o.renderer = *r;
    } else if (a == "--check-assets") {
      if (!value(o.checkAssets)) return fail("--check-assets needs a folder");
    } else if (a == "--describe-skeleton") {
      if (!value(o.describeSkeleton)) return fail("--describe-skeleton needs a file");
    } else if (a == "--seed") {
      std::string v;
      if (!value(v)) return fail("--seed needs a number");
      const bool digits = v.size() <= 10 && std::all_of(v.begin(), v.end(), [](char c) {
                            return c >= '0' && c <= '9';
                          });
      const unsigned long long n = digits ? std::strtoull(v.c_str(), nullptr, 10) : 0;
      if (!digits || n > 4294967295ull)
        return fail("bad seed '" + v + "' (want a whole number from 0 to 4294967295)");
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--frame-size") {
      std::string v;
      if (!value(v)) return fail("--frame-size needs WxH");
      int w = 0, h = 0;
      char x = 0, extra = 0;
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
          w < 1 || h < 1 || w > 16384 || h > 16384)
        return fail("bad frame size '" + v + "' (want WxH, e.g. 1536x2048)");
      o.frameWidth = w;
      o.frameHeight = h;
      o.frameSizeGiven = true;
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  if (o.headless && o.windowRequired)
    return fail("--headless and --window contradict each other: choose one");
  return true;
}

long peakRssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program starts, before main: the first frame's figure counts from here.
const Clock::time_point g_processStart = Clock::now();

// Draws in design units onto a picture of any size: the frame as a device of that size shows it.
class DesignScaler : public Renderer {
 public:
  DesignScaler(Renderer& out, float sx, float sy) : out_(out), sx_(sx), sy_(sy) {}
  void beginFrame(Rgba clear) override { out_.beginFrame(clear); }
  void endFrame() override { out_.endFrame(); }
  void drawTexturedQuad(const Texture* tex, const Quad& quad, Rgba color,
                        BlendMode blend) override {
    Quad q = quad;
    for (auto& p : q.pos) p = scaled(p);
    out_.drawTexturedQuad(tex, q, color, blend);
  }
  void drawTriangles(const Texture* tex, const RVertex* vertices, std::size_t vertexCount,
                     const std::uint16_t* indices, std::size_t indexCount, Rgba color,
                     BlendMode blend) override {
    std::vector<RVertex> v(vertices, vertices + vertexCount);
    for (auto& x : v) x.pos = scaled(x.pos);
    out_.drawTriangles(tex, v.data(), v.size(), indices, indexCount, color, blend);
  }
  void fillQuad(const RVec2 (&corners)[4], Rgba color, BlendMode blend) override {
    RVec2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = scaled(corners[i]);
    out_.fillQuad(c, color, blend);
  }
  void fillScreen(Rgba color) override { out_.fillScreen(color); }
  void pushClip(float x, float y, float w, float h) override {
    out_.pushClip(x * sx_, y * sy_, w * sx_, h * sy_);
  }
  void popClip() override { out_.popClip(); }
  int width() const override { return static_cast<int>(kDesignWidth); }
  int height() const override { return static_cast<int>(kDesignHeight); }

 private:
  RVec2 scaled(RVec2 p) const { return {p.x * sx_, p.y * sy_}; }
  Renderer& out_;
  float sx_, sy_;
};

bool isBackKey(SDL_Keycode k) {
  return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK;
}

}  // namespace

bool isFullscreenToggle(int keycode, int modifiers) {
  if (keycode == SDLK_F11) return true;
  return (keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

namespace {

class Session {
 public:
  Session(const ShellOptions& o, const GameHooks& hooks) : o_(o), hooks_(hooks) {}
  ~Session() { shutdown(); }
  int run(std::vector<ScriptCommand> script, bool scripted, const std::string& scriptFile);
  bool openWindow(FrameChoice frame, WindowRenderer choice);
  bool windowed() const { return window_ != nullptr; }

 private:
  void frame(double dt);
  void draw();
  // The engine's renderer into the window's framebuffer; false when there is nothing to show.
  bool drawSoftware();
  // What vertical sync does for a GL window: the present waits for the next refresh.
  void waitForRefresh();
  bool makeWindow(const WindowSize& size, const WindowSize& min);
  // SDL's renderer draws on the processor (its own software one, or a software GL).
  bool rendererIsSoftware();
  // Draws the frame into the window's renderer without presenting it; false when there is
  // nothing to draw on.
  bool render();
  // The window's first events and the first screen's uploads, with start-up rather than inside
  // the first frame: nothing is shown and no game time passes.
  void prepareFirstFrame();
  // Puts pictures decoded ahead on the display while the frame begun at `start` has time left.
  void uploadAhead(Clock::time_point start);
  void pumpEvents();
  // The picture's rectangle in the window (window coordinates, not output pixels).
  Viewport pictureInWindow() const;
  std::optional<Vec2> toDesign(int x, int y, bool clampInside) const;
  bool execute(const ScriptCommand& c);
  // The world centre of the visible sprite a -sprite command names; none (said) when absent.
  std::optional<Vec2> spriteCentre(const ScriptCommand& c) const;
  void tapAt(Vec2 p);
  void dragFrom(Vec2 p1, Vec2 p2, int steps);
  // "file:line: " of a script command, for the messages that stop a session.
  std::string where(const ScriptCommand& c) const;
  // The points of a -layer command in screen space; false when no screen layer holds them.
  bool toScreen(const ScriptCommand& c, Vec2& p1, Vec2& p2) const;
  bool shot(const ScriptCommand& c);
  // Writes NAME.png into the shots folder and traces it; `where` prefixes the error message.
  bool writeShot(const std::string& name, const std::string& where);
  // --scene-shots: the screen that came in last, shot once it has settled.
  void onSceneChange(const std::string& op, Scene* scene, float fade);
  bool takeSceneShot();
  void onOverlay(const std::string& kind);
  void applyCover(AdOverlays::Cover c);
  // Minimised, hidden, sent away by a script or covered by an ad: the app is in the
  // background, its frame loop and sound stop; all clear again: the foreground.
  void updateBackground();
  bool hidden() const { return windowHidden_ || scriptHidden_; }
  void drawOverlay(Renderer& r);
  TexturePtr overlayText(float size, const std::string& text, Rgba color,
                         TextAlign align = TextAlign::Left);
  void shutdown();

  const ShellOptions& o_;  // runMain may still settle some options after building the session
  GameHooks hooks_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<SoftwareRenderer> shotRenderer_;
  std::map<std::string, TexturePtr> overlayTexts_;
  std::unique_ptr<SoftwareRenderer> windowRenderer_;  // the software window's
  bool softwareWindow_ = false;
  std::string glName_;  // GL_RENDERER of the GL that was tried, if any
  std::optional<Clock::time_point> firstRefresh_;
  bool quit_ = false;
  bool scripted_ = false;
  std::string scriptFile_;
  bool mouseDown_ = false;
  AdOverlays overlays_;
  bool windowHidden_ = false, scriptHidden_ = false, covered_ = false, background_ = false;
  // A count and the folder, not every name: a session may run for hours.
  std::size_t shotsWritten_ = 0;
  fs::path shotsFolder_;
  struct SceneShot {
    std::string name;
    double at = 0;
  };
  std::optional<SceneShot> sceneShot_;
  int sceneShots_ = 0;
  bool shotFailed_ = false;
  // Stats for the closing trace line.
  Clock::time_point started_ = Clock::now();
  double firstFrameMs_ = -1, slowestFrameMs_ = 0;
  FrameStats stats_;
  double presentMs_ = 0;       // the last draw's wait for the display
  double drawMs_ = 0;          // the last draw's own work, before presenting
  double uploadMsPerMib_ = 4;  // how long putting a picture on the display takes, lately
  std::optional<Clock::time_point> lastPresent_;
  std::uint64_t frames_ = 0, drawnFrames_ = 0;
};

bool Session::makeWindow(const WindowSize& size, const WindowSize& min) {
  window_ = SDL_CreateWindow("Pellmore", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                             size.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return false;
  SDL_SetWindowMinimumSize(window_, min.w, min.h);
  if (!hooks_.icon.empty())
    if (auto icon = loadImageFile((fs::path(textureCache().assetRoot()) / hooks_.icon).string())) {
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

bool Session::rendererIsSoftware() {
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

bool Session::openWindow(FrameChoice frame, WindowRenderer choice) {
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

Viewport Session::pictureInWindow() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  const FrameSize f = frameSize();
  return fitFrame(w, h, static_cast<int>(f.width), static_cast<int>(f.height));
}

std::optional<Vec2> Session::toDesign(int x, int y, bool clampInside) const {
  return outputToDesign(pictureInWindow(), static_cast<float>(x), static_cast<float>(y),
                        clampInside);
}

void Session::updateBackground() {
  const bool away = hidden() || covered_;
  if (away == background_) return;
  background_ = away;
  Application* app = Application::getInstance();
  if (away) {
    if (app) app->applicationDidEnterBackground();
    audio().enterBackground();
  } else {
    if (app) app->applicationWillEnterForeground();
    audio().enterForeground();
  }
}

void Session::applyCover(AdOverlays::Cover c) {
  if (c == AdOverlays::Cover::Same) return;
  covered_ = c == AdOverlays::Cover::Covered;
  updateBackground();
}

void Session::onOverlay(const std::string& kind) {
  // Both Java backends report the banners here, so the shell draws them alike for either.
  // Scripted sessions close every full-screen ad at once.
  applyCover(overlays_.show(kind, simTime(), windowed() && !scripted_));
}

void Session::pumpEvents() {
  if (!windowed()) return;
  SDL_Event e;
  auto& director = Director::get();
  AdOverlays::Cover cover = AdOverlays::Cover::Same;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT: {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        windowHidden_ = (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
        updateBackground();
        break;
      }
      case SDL_MOUSEBUTTONDOWN: {
        if (e.button.button != SDL_BUTTON_LEFT || scripted_) break;
        const auto p = toDesign(e.button.x, e.button.y, false);
        if (overlays_.click(p.value_or(Vec2{-1, -1}), &cover)) {
          applyCover(cover);
          break;
        }
        if (!p) break;  // on a band beside the picture
        mouseDown_ = true;
        director.queueTouch(Director::InputKind::Down, *p);
        break;
      }
      case SDL_MOUSEMOTION:
        if (!mouseDown_ || scripted_) break;
        // Clamped to the picture's edge; nothing only while the window has no size at all.
        if (const auto p = toDesign(e.motion.x, e.motion.y, true))
          director.queueTouch(Director::InputKind::Move, *p);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_ || scripted_) break;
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
        if (scripted_ || !isBackKey(e.key.keysym.sym)) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (overlays_.backKey(down, &cover)) {
          applyCover(cover);
          break;
        }
        director.queueKey(down ? Director::InputKind::KeyDown : Director::InputKind::KeyUp,
                          kKeyBack);
        break;
      }
      default:
        break;
    }
  }
}

TexturePtr Session::overlayText(float size, const std::string& text, Rgba color, TextAlign align) {
  // The same few texts frame after frame and shot after shot: each is rendered once.
  char look[64];
  std::snprintf(look, sizeof look, "%g %u %u %u %u %d|", size, color.r, color.g, color.b, color.a,
                static_cast<int>(align));
  const std::string key = look + text;
  auto it = overlayTexts_.find(key);
  if (it != overlayTexts_.end()) return it->second;
  if (overlayTexts_.size() >= 16) overlayTexts_.clear();
  return overlayTexts_[key] = renderText("", size, text, color, std::nullopt, align);
}

void Session::drawOverlay(Renderer& r) {
  // The top banner, once loaded.
  const auto& since = overlays_.topBannerSince();
  if (since && jni::desktop::bannerLoaded(*since, simTime())) {
    const float h = static_cast<float>(jni::desktop::bannerPixelHeight()) * 1024.f /
                    std::max(1.f, frameSize().height);
    r.fillRect(0, 1024 - h, 768, h, Rgba{30, 30, 30, 230});
    const TexturePtr t = overlayText(22, "advertisement banner", Rgba{220, 220, 220, 255});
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
  const TexturePtr t = overlayText(30, overlays_.fullScreen() + "\n(click or back to close)",
                                   Rgba{255, 255, 255, 255}, TextAlign::Center);
  if (t && !t->empty()) {
    const float x = 384 - t->width() / 2.f, y = 512 - t->height() / 2.f;
    r.drawTexturedQuad(t.get(), Quad{{{x, y},
                                      {x + t->width(), y},
                                      {x + t->width(), y + t->height()},
                                      {x, y + t->height()}}});
  }
}

bool Session::drawSoftware() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);  // made again after a resize
  if (!s || s->w < 1 || s->h < 1) return false;
  const FrameSize f = frameSize();
  const Viewport vp = fitFrame(s->w, s->h, static_cast<int>(f.width), static_cast<int>(f.height));
  if (vp.w < 1 || vp.h < 1) return false;
  if (!windowRenderer_ || windowRenderer_->width() != vp.w || windowRenderer_->height() != vp.h)
    windowRenderer_ = std::make_unique<SoftwareRenderer>(vp.w, vp.h);
  DesignScaler r(*windowRenderer_, static_cast<float>(vp.w) / kDesignWidth,
                 static_cast<float>(vp.h) / kDesignHeight);
  r.beginFrame(Rgba{0, 0, 0, 255});
  RenderContext ctx(r);
  Director::get().drawScene(ctx);
  drawOverlay(r);
  // Drawn over opaque black, premultiplied is what the window shows: no straight copy.
  const std::uint32_t* picture = windowRenderer_->pixels();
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

void Session::waitForRefresh() {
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

bool Session::render() {
  if (softwareWindow_) return drawSoftware();
  if (!renderer_) return false;
  renderer_->beginFrame(Rgba{0, 0, 0, 255});
  RenderContext ctx(*renderer_);
  Director::get().drawScene(ctx);
  drawOverlay(*renderer_);
  return true;
}

void Session::draw() {
  const auto drawing = Clock::now();
  if (!render()) return;
  const auto presenting = Clock::now();
  if (softwareWindow_) {
    waitForRefresh();
    SDL_UpdateWindowSurface(window_);
  } else {
    renderer_->endFrame();
  }
  const auto presented = Clock::now();
  drawMs_ = std::chrono::duration<double, std::milli>(presenting - drawing).count();
  presentMs_ = std::chrono::duration<double, std::milli>(presented - presenting).count();
  if (lastPresent_)
    stats_.addPresent(std::chrono::duration<double, std::milli>(presented - *lastPresent_).count(),
                      1000.0 * Director::get().frameInterval());
  lastPresent_ = presented;
  ++drawnFrames_;
}

void Session::prepareFirstFrame() {
  if (!windowed() || hidden()) return;
  pumpEvents();
  render();
}

void Session::uploadAhead(Clock::time_point start) {
  if (!renderer_ || softwareWindow_) return;  // drawn on the processor: nothing to upload
  // Half a refresh of work at most, so the frame still has room. A picture is begun only if
  // it should end within that, at the slowest pace seen lately.
  constexpr double kUntilMs = 8;
  const auto until = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double, std::milli>(kUntilMs + presentMs_));
  bool waiting = false, uploaded = false;
  for (const TexturePtr& t : textureCache().readyAhead()) {
    if (t->gpuHandle) continue;
    const double mib = static_cast<double>(t->bytes()) / (1 << 20);
    const auto begun = Clock::now();
    const double left = std::chrono::duration<double, std::milli>(until - begun).count();
    if (left <= 0) break;
    if (mib * uploadMsPerMib_ > left) {  // a smaller one may fit
      waiting = true;
      continue;
    }
    renderer_->upload(t.get());
    uploaded = true;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
    if (mib > 0.01) uploadMsPerMib_ = std::max(ms / mib, 0.75 * uploadMsPerMib_ + 0.25 * ms / mib);
  }
  // A pace measured on one slow upload fades only while it keeps every picture waiting, so it
  // does not stop them for good.
  if (waiting && !uploaded) uploadMsPerMib_ = std::max(1.0, 0.99 * uploadMsPerMib_);
}

void Session::frame(double dt) {
  const auto t0 = Clock::now();
  const double cpu0 = windowed() ? threadCpuMs() : 0;
  pumpEvents();
  const auto updating = Clock::now();
  Director::get().mainLoop(dt);
  const auto updated = Clock::now();
  presentMs_ = drawMs_ = 0;
  auto drawn = updated;
  // Nothing to show while minimised or in the background: no presenting either.
  if (windowed() && !hidden()) {
    draw();
    drawn = Clock::now();
    uploadAhead(t0);
  }
  const auto t1 = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  if (firstFrameMs_ < 0)
    firstFrameMs_ = std::chrono::duration<double, std::milli>(t1 - g_processStart).count();
  slowestFrameMs_ = std::max(slowestFrameMs_, ms);
  const double work = ms - presentMs_;
  stats_.addWork(work);
  // Where a missed refresh went, in a window only (a headless trace has no wall-clock times).
  if (windowed() && work > FrameStats::kFastBudgetMs && trace::enabled()) {
    const auto round = [](double v) { return std::round(v * 1000) / 1000; };
    const auto msOf = [](Clock::duration d) {
      return std::chrono::duration<double, std::milli>(d).count();
    };
    const Scene* s = Director::get().getRunningScene();
    trace::emit("slow-frame", {{"scene", s ? s->screenName() : ""},
                               {"frame", frames_ + 1},
                               {"work_ms", round(work)},
                               {"events_ms", round(msOf(updating - t0))},
                               {"update_ms", round(msOf(updated - updating))},
                               {"draw_ms", round(drawMs_)},
                               {"ahead_ms", round(msOf(t1 - drawn))},
                               {"cpu_ms", round(threadCpuMs() - cpu0)}});
  }
  ++frames_;
  // A trace that can no longer be written ends the session: what it would show is lost.
  if (trace::sinkFailed()) quit_ = true;
  if (sceneShot_ && simTime() >= sceneShot_->at - 1e-6 && !Director::get().inTransition())
    if (!takeSceneShot()) quit_ = true;
  if (Director::get().hasEnded()) quit_ = true;
}

bool Session::shot(const ScriptCommand& c) { return writeShot(c.text, where(c)); }

void Session::onSceneChange(const std::string& op, Scene* scene, float fade) {
  if (!o_.sceneShots || op == "end" || !scene) return;
  // Shot half a second after its fade, when its entry has mostly played; a screen left before
  // then is not shot (scripts wait longer than that on every screen they look at).
  char name[160];
  std::snprintf(name, sizeof name, "scene-%02d-%s", ++sceneShots_, scene->screenName().c_str());
  sceneShot_ = SceneShot{name, simTime() + fade + 0.5};
}

bool Session::takeSceneShot() {
  const SceneShot s = *sceneShot_;
  sceneShot_.reset();
  if (shotFailed_) return false;
  shotFailed_ = !writeShot(s.name, scriptFile_ + ": ");
  return !shotFailed_;
}

bool Session::writeShot(const std::string& name, const std::string& where) {
  fs::path dir = o_.shots.empty() ? fs::path(".") : fs::path(o_.shots);
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The design picture, or the device's picture when a frame size was asked for.
  const int w = o_.frameSizeGiven ? o_.frameWidth : static_cast<int>(kDesignWidth);
  const int h = o_.frameSizeGiven ? o_.frameHeight : static_cast<int>(kDesignHeight);
  // One renderer for every shot of the session: its buffers and threads are made once.
  if (!shotRenderer_ || shotRenderer_->width() != w || shotRenderer_->height() != h)
    shotRenderer_ = std::make_unique<SoftwareRenderer>(w, h);
  SoftwareRenderer& sw = *shotRenderer_;
  DesignScaler r(sw, static_cast<float>(w) / kDesignWidth, static_cast<float>(h) / kDesignHeight);
  r.beginFrame(Rgba{0, 0, 0, 255});
  RenderContext ctx(r);
  Director::get().drawScene(ctx);
  drawOverlay(r);
  const fs::path file = dir / (name + ".png");
  if (!sw.savePng(file.string())) {
    // A tester would rather know at once than find a gallery with holes.
    std::fprintf(stderr, "%scannot write the screenshot %s\n", where.c_str(),
                 file.string().c_str());
    return false;
  }
  if (shotsWritten_++ == 0) shotsFolder_ = file.parent_path();
  Scene* running = Director::get().getRunningScene();
  trace::emit("shot", {{"name", name}, {"scene", running ? running->screenName() : ""}});
  return true;
}

std::string Session::where(const ScriptCommand& c) const {
  return scriptFile_ + ":" + std::to_string(c.line) + ": ";
}

namespace {
Node* findByTag(Node* root, int tag) {
  if (!root) return nullptr;
  if (root->getTag() == tag) return root;
  for (const auto& child : root->getChildren())
    if (Node* n = findByTag(child.get(), tag)) return n;
  return nullptr;
}
}  // namespace

bool Session::toScreen(const ScriptCommand& c, Vec2& p1, Vec2& p2) const {
  p1 = {c.a, c.b};
  p2 = {c.c, c.d};
  if (!c.inLayer) return true;
  Scene* scene = Director::get().getRunningScene();
  Node* layer = findByTag(scene, kScreenLayerTag);
  if (!layer) {
    std::fprintf(stderr, "%sno screen layer (tag %d) in the running scene %s to place the point\n",
                 where(c).c_str(), kScreenLayerTag, scene ? scene->screenName().c_str() : "(none)");
    return false;
  }
  // One transform for the whole command: a drag is a straight line in either space.
  const Affine m = layer->nodeToWorldTransform();
  p1 = m.apply(p1);
  p2 = m.apply(p2);
  return true;
}

std::optional<Vec2> Session::spriteCentre(const ScriptCommand& c) const {
  auto& d = Director::get();
  std::vector<Node*> found;
  for (Node* n : nodesInDrawOrder(d.getRunningScene(), true))
    if (n->pictureName() == c.text) found.push_back(n);
  if (static_cast<int>(found.size()) < c.nth) {
    std::fprintf(stderr, "%sno visible sprite '%s' number %d in %s\n", where(c).c_str(),
                 c.text.c_str(), c.nth,
                 d.getRunningScene() ? d.getRunningScene()->screenName().c_str() : "no scene");
    return std::nullopt;
  }
  return Harness::worldCenter(found[static_cast<std::size_t>(c.nth - 1)]);
}

void Session::tapAt(Vec2 p) {
  Director::get().queueTouch(Director::InputKind::Down, p);
  frame(Harness::kStep);
  Director::get().queueTouch(Director::InputKind::Up, p);
  frame(Harness::kStep);
}

void Session::dragFrom(Vec2 p1, Vec2 p2, int steps) {
  auto& d = Director::get();
  d.queueTouch(Director::InputKind::Down, p1);
  frame(Harness::kStep);
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    d.queueTouch(Director::InputKind::Move, {p1.x + (p2.x - p1.x) * f, p1.y + (p2.y - p1.y) * f});
    frame(Harness::kStep);
  }
  d.queueTouch(Director::InputKind::Up, p2);
  frame(Harness::kStep);
}

bool Session::execute(const ScriptCommand& c) {
  auto& d = Director::get();
  const double step = Harness::kStep;
  using K = ScriptCommand::Kind;
  Vec2 p1, p2;
  if (!toScreen(c, p1, p2)) return false;
  switch (c.kind) {
    case K::Wait: {
      const long n = std::lround(c.a / step);
      for (long i = 0; i < n && !quit_; ++i) frame(step);
      break;
    }
    case K::Tap:
      tapAt(p1);
      break;
    case K::Down:
      d.queueTouch(Director::InputKind::Down, p1);
      frame(step);
      break;
    case K::Move:
      d.queueTouch(Director::InputKind::Move, p1);
      frame(step);
      break;
    case K::Up:
      d.queueTouch(Director::InputKind::Up, p1);
      frame(step);
      break;
    case K::Drag:
      dragFrom(p1, p2, c.steps);
      break;
    case K::Back:
      d.queueKey(Director::InputKind::KeyDown, kKeyBack);
      d.queueKey(Director::InputKind::KeyUp, kKeyBack);
      frame(step);
      break;
    case K::Shot:
      if (!shot(c)) return false;
      break;
    case K::TapSprite:
    case K::DownSprite:
    case K::DragSprite: {
      const std::optional<Vec2> p = spriteCentre(c);
      if (!p) return false;
      if (c.kind == K::TapSprite) tapAt(*p);
      if (c.kind == K::DragSprite) dragFrom(*p, {c.c, c.d}, c.steps);
      if (c.kind == K::DownSprite) {
        d.queueTouch(Director::InputKind::Down, *p);
        frame(step);
      }
      break;
    }
    case K::Background:
    case K::Foreground:
      scriptHidden_ = c.kind == K::Background;
      updateBackground();
      frame(step);
      break;
    case K::Quit:
      quit_ = true;
      break;
  }
  return true;
}

int Session::run(std::vector<ScriptCommand> script, bool scripted, const std::string& scriptFile) {
  scripted_ = scripted;
  scriptFile_ = scriptFile;
  jni::desktop::setOverlayHandler([this](const std::string& kind) { onOverlay(kind); });
  if (hooks_.nativeInit) hooks_.nativeInit();
  Application* app = Application::getInstance();
  if (!app) {
    std::fprintf(stderr, "the game did not create its application\n");
    return 1;
  }
  app->initGLContextAttrs();
  if (windowed()) setOpenGLView(GLView::create("Pellmore"));
  Director::get().onSceneChange = [this](const std::string& op, Scene* s, float fade) {
    onSceneChange(op, s, fade);
  };
  if (!app->applicationDidFinishLaunching()) return 1;
  prepareFirstFrame();

  int rc = 0;
  if (scripted) {
    for (const auto& c : script) {
      if (quit_) break;
      if (!execute(c) || shotFailed_) {
        rc = 1;
        break;
      }
    }
    // The last screen, if the session ended before its shot was due.
    if (rc == 0 && sceneShot_ && !takeSceneShot()) rc = 1;
  } else {
    auto last = Clock::now();
    while (!quit_) {
      const auto now = Clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      dt = std::min(dt, 0.1);  // a stall is not a jump in game time
      frame(dt);
      if (hidden()) {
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
  if (trace::enabled()) {
    trace::emit(
        "stats",
        {{"frames", frames_},
         {"sim_seconds", std::round(simTime() * 1000) / 1000},
         {"wall_seconds",
          std::round(std::chrono::duration<double>(Clock::now() - started_).count() * 1000) / 1000},
         {"first_frame_ms", std::round(std::max(0.0, firstFrameMs_) * 1000) / 1000},
         {"slowest_frame_ms", std::round(slowestFrameMs_ * 1000) / 1000},
         {"drawn_frames", drawnFrames_},
         {"work_p50_ms", std::round(stats_.workPercentileMs(0.5) * 1000) / 1000},
         {"work_p99_ms", std::round(stats_.workPercentileMs(0.99) * 1000) / 1000},
         {"work_max_ms", std::round(stats_.workMaxMs() * 1000) / 1000},
         {"work_over_16ms", stats_.workOverBudget()},
         {"work_over_8ms", stats_.workOverFastBudget()},
         {"late_presents", stats_.latePresents()},
         {"peak_rss_kb", peakRssKb()}});
  }
  if (shotsWritten_ > 0)
    std::printf("%zu screenshots in %s\n", shotsWritten_,
                fs::absolute(shotsFolder_).string().c_str());
  return rc;
}

void Session::shutdown() {
  jni::desktop::setOverlayHandler(nullptr);
  Director::get().reset();
  setOpenGLView(nullptr);
  // GPU textures go before the renderer that made them.
  overlayTexts_.clear();
  textureCache().clear();
  renderer_.reset();
  windowRenderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  sdl_ = nullptr;
  window_ = nullptr;
  setAudio(nullptr);
  store().close();
  trace::setSink(nullptr);
}

}  // namespace

int runMain(int argc, const char* const* argv, const GameHooks& hooks) {
  // Pictures are large and short-lived: have them mapped apart so a released one goes back
  // to the system instead of staying in the heap (glibc otherwise raises this threshold).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  ShellOptions o;
  std::string err;
  if (!parseOptions(argc, argv, o, &err)) {
    std::fprintf(stderr, "pellmore: %s\n\n%s", err.c_str(), usage().c_str());
    return 2;
  }
  if (o.help) {
    std::printf("%s", usage().c_str());
    return 0;
  }
  if (o.version) {
    std::printf("%s %s\n", hooks.name.c_str(),
                hooks.version.empty() ? "(unknown version)" : hooks.version.c_str());
    return 0;
  }
  if (!o.describeSkeleton.empty()) return describeSkeletonCommand(o.describeSkeleton);
  if (!o.checkAssets.empty()) return checkAssetsCommand(o.checkAssets);

  std::vector<ScriptCommand> script;
  bool scripted = !o.script.empty();
  std::string scriptFile = o.script;
  if (scripted) {
    ScriptError se;
    auto s = loadScript(o.script, &se);
    if (!s) {
      std::fprintf(stderr, "pellmore: %s\n", se.describe().c_str());
      return 2;
    }
    script = std::move(*s);
    // Shots have no folder of their own to go to: guessing one scatters pictures where the
    // session happened to be started.
    if (o.shots.empty())
      for (const ScriptCommand& c : script)
        if (c.kind == ScriptCommand::Kind::Shot) {
          std::fprintf(
              stderr, "pellmore: %s\n",
              ScriptError{o.script, c.line, "'shot' needs --shots DIR"}.describe().c_str());
          return 2;
        }
  }

  std::ofstream traceFile;
  if (!o.trace.empty()) {
    std::error_code ec;
    if (fs::path(o.trace).has_parent_path())
      fs::create_directories(fs::path(o.trace).parent_path(), ec);
    traceFile.open(o.trace, std::ios::trunc);
    if (!traceFile) {
      std::fprintf(stderr, "pellmore: cannot write the trace %s\n", o.trace.c_str());
      return 2;
    }
    trace::setSink(&traceFile);
  }
  const auto traceStamp = o.trace.empty() ? std::nullopt : fileStamp(o.trace);

  const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
  if (!o.assets.empty())
    if (const std::string why = assetFolderProblem(o.assets); !why.empty()) {
      std::fprintf(stderr, "pellmore: %s\n", why.c_str());
      return 2;
    }
  const std::string assets = o.assets.empty() ? defaultAssetRoot("pack") : o.assets;
  textureCache().setAssetRoot(assets);

  Session session(o, hooks);
  bool headless = o.headless;
  if (!headless &&
      !session.openWindow(chooseFrame(o.frameSizeGiven, o.frameWidth, o.frameHeight, !scripted),
                          o.renderer)) {
    if (o.windowRequired) {
      std::fprintf(stderr, "pellmore: no window could be opened (%s)\n", SDL_GetError());
      return 3;
    }
    std::printf(scripted ? "No display available: playing the script headless instead.\n"
                         : "No display available: playing the demo session headless instead.\n");
    std::fflush(stdout);
    headless = true;
  }
  if (headless && !scripted) {
    // Without a script a headless run plays the demo session.
    ScriptError se;
    auto s = loadScript(hooks.demoScript, &se);
    if (!s) {
      std::fprintf(stderr, "pellmore: no demo session to play (%s)\n", se.describe().c_str());
      return 1;
    }
    script = std::move(*s);
    scriptFile = hooks.demoScript;
    scripted = true;
    // Beside the build's pack (build/demo-shots), not among the saved games.
    if (o.shots.empty()) {
      const std::string pack = defaultAssetRoot("pack");
      o.shots = ((pack.empty() ? fs::path(dataDir) : fs::path(pack).parent_path()) / "demo-shots")
                    .string();
    }
  }
  // Headless, frames have no display to miss and simulated seconds pass in microseconds:
  // decoding or parsing ahead would only add what nobody asks for.
  textureCache().setPreloading(!headless);
  // A window builds a screen from the pictures' headers: the pixels come on the threads while
  // the frames go on (a fade leaves them its first half), not in the frame that builds it.
  textureCache().setPixelsAfterBuild(!headless);
  spine::skeletonCache().setPreloading(!headless);
  textureCache().setBudget(std::size_t{o.textureBudgetMiB.value_or(
                               headless ? kHeadlessTextureBudgetMiB : kWindowTextureBudgetMiB)}
                           << 20);
  if (scripted || headless)
    setRandomSeed(o.seed.value_or(1));
  else if (o.seed)
    setRandomSeed(*o.seed);
  else
    setRandomSeed(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  const FrameChoice frame =
      chooseFrame(o.frameSizeGiven, o.frameWidth, o.frameHeight, session.windowed() && !scripted);
  setFrameSize(static_cast<float>(frame.w), static_cast<float>(frame.h));

  store().open(dataDir);
  jni::desktop::setDataDir(dataDir);
  if (o.java && !jni::useJvm(""))
    std::fprintf(stderr, "pellmore: the JVM could not be started; using the built-in Java side\n");

  std::unique_ptr<AudioEngine> audioBackend;
  if (session.windowed())
    audioBackend = std::make_unique<SdlMixerAudio>();
  else
    audioBackend = std::make_unique<RecordingAudio>();
  audioBackend->setAssetRoot(assets);
  setAudio(std::move(audioBackend));

  const int rc = session.run(std::move(script), scripted, scriptFile);
  if (o.trace.empty()) return rc;
  // A lost trace is a failed session, whatever the script did: one line, exit 1.
  std::string lost;
  if (trace::sinkFailed()) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", simTime());
    lost = "cannot write the trace " + o.trace + " (" + trace::sinkError() +
           "); the session stopped at " + at + " s";
  } else if (const auto now = fileStamp(o.trace);
             !now || !traceStamp || !now->sameFile(*traceStamp)) {
    lost = "the trace " + o.trace + " was removed or replaced during the session";
  }
  if (lost.empty()) return rc;
  std::fprintf(stderr, "pellmore: %s\n", lost.c_str());
  return 1;
}

}  // namespace eng::platform
