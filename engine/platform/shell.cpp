#include "platform/shell.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "audio/audio_engine.h"
#include "audio/recording_audio.h"
#include "audio/sdl_mixer_audio.h"
#include "core/director.h"
#include "core/harness.h"
#include "core/random.h"
#include "core/trace.h"
#include "core/view.h"
#include "jni/desktop_side.h"
#include "jni/host_backend.h"
#include "jni/jni_helper.h"
#include "platform/application.h"
#include "platform/asset_check.h"
#include "platform/script.h"
#include "platform/sdl_renderer.h"
#include "render/software_renderer.h"
#include "render/text.h"
#include "render/texture.h"
#include "store/key_value_store.h"
#include "ui/render_context.h"

namespace fs = std::filesystem;

namespace eng::platform {

std::string usage() {
  return "Usage: pellmore [options]\n"
         "  (no options)            open the game in a window (without a display: play the\n"
         "                          demo session headless and write its screenshots)\n"
         "  --headless              run without a window or sound (with --script, or the demo)\n"
         "  --window                a window or nothing: exit 3 when none can be opened\n"
         "  --script FILE           play a scripted session: one command a line\n"
         "                          (wait S | tap X Y | down X Y | move X Y | up X Y |\n"
         "                           drag X1 Y1 X2 Y2 STEPS | back | shot NAME |\n"
         "                           tap-sprite PICTURE [N] | quit; the tap, down, move, up and\n"
         "                           drag commands take -layer forms with screen-layer points;\n"
         "                           '#' starts a comment)\n"
         "  --trace FILE.jsonl      write the session trace (JSON lines)\n"
         "  --shots DIR             where 'shot NAME' writes NAME.png\n"
         "  --seed N                seed of the shared random engine (default 1 in sessions)\n"
         "  --data-dir DIR          where the saved game lives\n"
         "                          (default $XDG_DATA_HOME/pellmore or ~/.local/share/pellmore)\n"
         "  --assets DIR            the asset folder (default: the generated pack)\n"
         "  --frame-size WxH        device frame in pixels of a headless run (default 768x1024)\n"
         "  --java                  call the Java side through an embedded JVM\n"
         "  --check-assets DIR      check every asset of the manifest in DIR, exit 0 when all is "
         "well\n"
         "  --describe-skeleton F   print the slots and animations of a skeleton .json\n"
         "  --help                  this text\n";
}

bool parseOptions(int argc, const char* const* argv, ShellOptions& o, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--window") {
      o.windowRequired = true;
    } else if (a == "--java") {
      o.java = true;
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
    } else if (a == "--check-assets") {
      if (!value(o.checkAssets)) return fail("--check-assets needs a folder");
    } else if (a == "--describe-skeleton") {
      if (!value(o.describeSkeleton)) return fail("--describe-skeleton needs a file");
    } else if (a == "--seed") {
      std::string v;
      if (!value(v)) return fail("--seed needs a number");
      char* end = nullptr;
      const unsigned long n = std::strtoul(v.c_str(), &end, 10);
      if (v.empty() || *end || v[0] == '-') return fail("bad seed '" + v + "'");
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

// Where the desktop shows the rectangle banner, in design units.
constexpr Rect kRectBanner{234, 700, 300, 250};

class Session {
 public:
  Session(const ShellOptions& o, const GameHooks& hooks) : o_(o), hooks_(hooks) {}
  ~Session() { shutdown(); }
  int run(std::vector<ScriptCommand> script, bool scripted, const std::string& scriptFile);
  bool openWindow();
  bool windowed() const { return window_ != nullptr; }

 private:
  void frame(double dt);
  void draw();
  void pumpEvents();
  Vec2 toDesign(int px, int py) const;
  bool execute(const ScriptCommand& c);
  // "file:line: " of a script command, for the messages that stop a session.
  std::string where(const ScriptCommand& c) const;
  // The points of a -layer command in screen space; false when no screen layer holds them.
  bool toScreen(const ScriptCommand& c, Vec2& p1, Vec2& p2) const;
  void shot(const std::string& name);
  void onOverlay(const std::string& kind);
  void drawOverlay(Renderer& r);
  void shutdown();

  const ShellOptions& o_;  // runMain may still settle some options after building the session
  GameHooks hooks_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  bool quit_ = false;
  bool scripted_ = false;
  std::string scriptFile_;
  bool mouseDown_ = false;
  std::string overlay_;  // a full-screen ad on the desktop, closed by a click
  bool rectangleBanner_ = false;
  std::optional<double> topBannerSince_;  // asked for and not hidden since
  std::vector<std::string> shotsWritten_;
  // Stats for the closing trace line.
  Clock::time_point started_ = Clock::now();
  double firstFrameMs_ = -1, slowestFrameMs_ = 0;
  std::uint64_t frames_ = 0;
  bool down_ = false;
};

bool Session::openWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that show nothing; unless asked for, that is no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool asked = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!asked && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_DisplayMode mode;
  int h = 900;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.h > 0) h = static_cast<int>(mode.h * 0.85);
  h = std::max(480, std::min(h, 1024));
  const int w = h * 3 / 4;
  window_ = SDL_CreateWindow("Pellmore", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return false;
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  renderer_ = std::make_unique<SdlRenderer>(sdl_);
  int pw = w, ph = h;
  SDL_GetRendererOutputSize(sdl_, &pw, &ph);
  setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
  return true;
}

Vec2 Session::toDesign(int px, int py) const {
  int w = 768, h = 1024;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(px) * 768.f / static_cast<float>(w),
          1024.f - static_cast<float>(py) * 1024.f / static_cast<float>(h)};
}

void Session::onOverlay(const std::string& kind) {
  // Both Java backends report the top banner here, so the shell draws it alike for either.
  if (kind == jni::desktop::kTopBanner) {
    if (!topBannerSince_) topBannerSince_ = simTime();
    return;
  }
  if (kind == jni::desktop::kTopBannerHide) {
    topBannerSince_.reset();
    return;
  }
  if (kind == jni::desktop::kRectangleBanner) {
    rectangleBanner_ = true;
    return;
  }
  if (kind == jni::desktop::kRectangleBannerHide) {
    rectangleBanner_ = false;
    return;
  }
  // Scripted sessions close every overlay at once.
  if (scripted_ || !windowed()) return;
  overlay_ = kind;
  if (kind != jni::desktop::kMoreApps)
    if (auto* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void Session::pumpEvents() {
  if (!windowed()) return;
  SDL_Event e;
  auto& director = Director::get();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          if (auto* app = Application::getInstance()) app->applicationDidEnterBackground();
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
          if (auto* app = Application::getInstance()) app->applicationWillEnterForeground();
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          int pw = 0, ph = 0;
          SDL_GetRendererOutputSize(sdl_, &pw, &ph);
          setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || scripted_) break;
        if (!overlay_.empty()) {
          const bool wasAd = overlay_ != jni::desktop::kMoreApps;
          overlay_.clear();
          if (wasAd)
            if (auto* app = Application::getInstance()) app->applicationWillEnterForeground();
          break;
        }
        if (rectangleBanner_ && kRectBanner.containsPoint(toDesign(e.button.x, e.button.y))) {
          rectangleBanner_ = false;  // a click on the ad closes it, as on a phone
          break;
        }
        mouseDown_ = true;
        director.queueTouch(Director::InputKind::Down, toDesign(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (mouseDown_ && !scripted_)
          director.queueTouch(Director::InputKind::Move, toDesign(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !mouseDown_ || scripted_) break;
        mouseDown_ = false;
        director.queueTouch(Director::InputKind::Up, toDesign(e.button.x, e.button.y));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (scripted_) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
            e.key.keysym.sym == SDLK_AC_BACK)
          director.queueKey(
              e.type == SDL_KEYDOWN ? Director::InputKind::KeyDown : Director::InputKind::KeyUp,
              kKeyBack);
        break;
      default:
        break;
    }
  }
}

void Session::drawOverlay(Renderer& r) {
  // The top banner, once loaded.
  if (topBannerSince_ && jni::desktop::bannerLoaded(*topBannerSince_, simTime())) {
    const float h = static_cast<float>(jni::desktop::bannerPixelHeight()) * 1024.f /
                    std::max(1.f, frameSize().height);
    r.fillRect(0, 1024 - h, 768, h, Rgba{30, 30, 30, 230});
    auto t = renderText("", 22, "advertisement banner", Rgba{220, 220, 220, 255});
    if (t && !t->empty()) {
      const float x = 384 - t->width() / 2.f, y = 1024 - h / 2 - t->height() / 2.f;
      r.drawTexturedQuad(t.get(), Quad{{{x, y},
                                        {x + t->width(), y},
                                        {x + t->width(), y + t->height()},
                                        {x, y + t->height()}}});
    }
  }
  if (rectangleBanner_)
    r.fillRect(kRectBanner.minX(), kRectBanner.minY(), kRectBanner.size.width,
               kRectBanner.size.height, Rgba{60, 60, 90, 220});
  if (overlay_.empty()) return;
  r.fillRect(0, 0, 768, 1024, Rgba{0, 0, 0, 210});
  auto t = renderText("", 30, overlay_ + "\n(click to close)", Rgba{255, 255, 255, 255},
                      std::nullopt, TextAlign::Center);
  if (t && !t->empty()) {
    const float x = 384 - t->width() / 2.f, y = 512 - t->height() / 2.f;
    r.drawTexturedQuad(t.get(), Quad{{{x, y},
                                      {x + t->width(), y},
                                      {x + t->width(), y + t->height()},
                                      {x, y + t->height()}}});
  }
}

void Session::draw() {
  if (!renderer_) return;
  renderer_->beginFrame(Rgba{0, 0, 0, 255});
  RenderContext ctx(*renderer_);
  Director::get().drawScene(ctx);
  drawOverlay(*renderer_);
  renderer_->endFrame();
}

void Session::frame(double dt) {
  const auto t0 = Clock::now();
  pumpEvents();
  Director::get().mainLoop(dt);
  if (windowed()) draw();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  if (firstFrameMs_ < 0) firstFrameMs_ = ms;
  slowestFrameMs_ = std::max(slowestFrameMs_, ms);
  ++frames_;
  if (Director::get().hasEnded()) quit_ = true;
}

void Session::shot(const std::string& name) {
  fs::path dir = o_.shots.empty() ? fs::path(".") : fs::path(o_.shots);
  std::error_code ec;
  fs::create_directories(dir, ec);
  SoftwareRenderer sw(768, 1024);
  sw.beginFrame(Rgba{0, 0, 0, 255});
  RenderContext ctx(sw);
  Director::get().drawScene(ctx);
  drawOverlay(sw);
  const fs::path file = dir / (name + ".png");
  if (sw.savePng(file.string()))
    shotsWritten_.push_back(file.string());
  else
    std::fprintf(stderr, "could not write %s\n", file.string().c_str());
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
      d.queueTouch(Director::InputKind::Down, p1);
      frame(step);
      d.queueTouch(Director::InputKind::Up, p1);
      frame(step);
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
    case K::Drag: {
      d.queueTouch(Director::InputKind::Down, p1);
      frame(step);
      for (int i = 1; i <= c.steps; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(c.steps);
        d.queueTouch(Director::InputKind::Move,
                     {p1.x + (p2.x - p1.x) * f, p1.y + (p2.y - p1.y) * f});
        frame(step);
      }
      d.queueTouch(Director::InputKind::Up, p2);
      frame(step);
      break;
    }
    case K::Back:
      d.queueKey(Director::InputKind::KeyDown, kKeyBack);
      d.queueKey(Director::InputKind::KeyUp, kKeyBack);
      frame(step);
      break;
    case K::Shot:
      shot(c.text);
      break;
    case K::TapSprite: {
      std::vector<Node*> found;
      for (Node* n : nodesInDrawOrder(d.getRunningScene(), true))
        if (n->pictureName() == c.text) found.push_back(n);
      if (static_cast<int>(found.size()) < c.steps) {
        std::fprintf(stderr, "%sno visible sprite '%s' number %d in %s\n", where(c).c_str(),
                     c.text.c_str(), c.steps,
                     d.getRunningScene() ? d.getRunningScene()->screenName().c_str() : "no scene");
        return false;
      }
      const Vec2 p = Harness::worldCenter(found[static_cast<std::size_t>(c.steps - 1)]);
      d.queueTouch(Director::InputKind::Down, p);
      frame(step);
      d.queueTouch(Director::InputKind::Up, p);
      frame(step);
      break;
    }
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
  if (!app->applicationDidFinishLaunching()) return 1;

  int rc = 0;
  if (scripted) {
    for (const auto& c : script) {
      if (quit_) break;
      if (!execute(c)) {
        rc = 1;
        break;
      }
    }
  } else {
    auto last = Clock::now();
    while (!quit_) {
      const auto now = Clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      dt = std::min(dt, 0.1);  // a stall is not a jump in game time
      frame(dt);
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
         {"peak_rss_kb", peakRssKb()}});
  }
  if (!shotsWritten_.empty())
    std::printf("%zu screenshots in %s\n", shotsWritten_.size(),
                fs::absolute(fs::path(shotsWritten_.front()).parent_path()).string().c_str());
  return rc;
}

void Session::shutdown() {
  jni::desktop::setOverlayHandler(nullptr);
  Director::get().reset();
  setOpenGLView(nullptr);
  // GPU textures go before the renderer that made them.
  textureCache().clear();
  renderer_.reset();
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

  const std::string dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
  const std::string assets = o.assets.empty() ? defaultAssetRoot("pack") : o.assets;
  textureCache().setAssetRoot(assets);

  Session session(o, hooks);
  bool headless = o.headless;
  if (!headless && !session.openWindow()) {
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
    if (o.shots.empty()) o.shots = (fs::path(dataDir) / "demo-shots").string();
  }
  if (scripted || headless)
    setRandomSeed(o.seed.value_or(1));
  else if (o.seed)
    setRandomSeed(*o.seed);
  else
    setRandomSeed(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
  if (!session.windowed())
    setFrameSize(static_cast<float>(o.frameWidth), static_cast<float>(o.frameHeight));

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

  return session.run(std::move(script), scripted, scriptFile);
}

}  // namespace eng::platform
