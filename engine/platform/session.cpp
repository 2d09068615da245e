#include "platform/session.h"

#include <time.h>

#include <cmath>
#include <cstdio>

#include "audio/audio_engine.h"
#include "core/director.h"
#include "core/trace.h"
#include "core/view.h"
#include "platform/application.h"
#include "platform/frame_overlay.h"
#include "render/software_renderer.h"
#include "render/texture.h"
#include "store/key_value_store.h"
#include "ui/render_context.h"

namespace eng::platform {
namespace {
// Taken while the program starts, before main: the first frame's figure counts from here.
const Clock::time_point g_processStart = Clock::now();

// The calling thread's CPU time: a frame that took long on the clock but not here was kept
// waiting (for a core, a lock, another thread), not working.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}
}  // namespace

Session::Session(Host& host, SessionSettings settings, std::function<void()> nativeInit,
                 FrameOverlay* overlay)
    : host_(host),
      settings_(std::move(settings)),
      nativeInit_(std::move(nativeInit)),
      overlay_(overlay),
      shots_(settings_.shots) {}

Session::~Session() { shutdown(); }

bool Session::start() {
  if (overlay_)
    overlay_->attach(settings_.interactive && host_.showsFrames(), [this](bool covered) {
      covered_ = covered;
      updateBackground();
    });
  store().setFlushedHook([this] { host_.storeWritten(); });
  if (nativeInit_) nativeInit_();
  Application* app = Application::getInstance();
  if (!app) {
    std::fprintf(stderr, "the game did not create its application\n");
    return false;
  }
  app->initGLContextAttrs();
  if (host_.showsFrames()) setOpenGLView(GLView::create(settings_.viewName));
  Director::get().onSceneChange = [this](const std::string& op, Scene* s, float fade) {
    onSceneChange(op, s, fade);
  };
  if (!app->applicationDidFinishLaunching()) return false;
  if (host_.showsFrames() && !hidden()) host_.prepareFirstFrame(*this);
  return true;
}

void Session::step(double dt) {
  const bool shows = host_.showsFrames();
  const auto t0 = Clock::now();
  const double cpu0 = shows ? threadCpuMs() : 0;
  host_.pumpEvents(*this);
  const auto updating = Clock::now();
  Director::get().mainLoop(dt);
  const auto updated = Clock::now();
  Presented p;
  auto drawn = updated;
  // Nothing to show while minimised or in the background: no presenting either.
  if (shows && !hidden()) {
    p = host_.present(*this);
    if (p.drawn) figures_.addPresent(p.at, 1000.0 * Director::get().frameInterval(), p.drawMs);
    drawn = Clock::now();
    host_.useSpareTime(t0, p.presentMs);
  }
  const auto t1 = Clock::now();
  const double ms = msBetween(t0, t1);
  const double work = ms - p.presentMs;
  figures_.addFrame(ms, work, msBetween(g_processStart, t1));
  // Where a missed refresh went, in a window only (a headless trace has no wall-clock times).
  if (shows && work > FrameStats::kFastBudgetMs && trace::enabled()) {
    const auto round = [](double v) { return std::round(v * 1000) / 1000; };
    const Scene* s = Director::get().getRunningScene();
    trace::emit("slow-frame", {{"scene", s ? s->screenName() : ""},
                               {"frame", figures_.frames},
                               {"work_ms", round(work)},
                               {"events_ms", round(msBetween(t0, updating))},
                               {"update_ms", round(msBetween(updating, updated))},
                               {"draw_ms", round(p.drawMs)},
                               {"ahead_ms", round(msBetween(drawn, t1))},
                               {"cpu_ms", round(threadCpuMs() - cpu0)}});
  }
  // A trace that can no longer be written ends the session: what it would show is lost.
  if (trace::sinkFailed()) quit_ = true;
  if (sceneShot_ && simTime() >= sceneShot_->at - 1e-6 && !Director::get().inTransition())
    if (!takeSceneShot()) quit_ = true;
  if (Director::get().hasEnded()) quit_ = true;
}

int Session::finish(int rc) {
  figures_.trace(simTime());
  shots_.sayWritten();
  return rc;
}

void Session::setWindowHidden(bool hidden) {
  windowHidden_ = hidden;
  updateBackground();
}

void Session::setSentAway(bool away) {
  sentAway_ = away;
  updateBackground();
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

bool Session::overlayClick(std::optional<Vec2> p) { return overlay_ && overlay_->click(p); }

bool Session::overlayBackKey(bool down) { return overlay_ && overlay_->backKey(down); }

void Session::drawFrame(Renderer& r) {
  RenderContext ctx(r);
  Director::get().drawScene(ctx);
  if (overlay_) overlay_->draw(r);
}

const std::uint32_t* Session::drawInSoftware(std::unique_ptr<SoftwareRenderer>& renderer, int w,
                                             int h) {
  if (!renderer || renderer->width() != w || renderer->height() != h)
    renderer = std::make_unique<SoftwareRenderer>(w, h);
  DesignScaler r(*renderer, static_cast<float>(w) / kDesignWidth,
                 static_cast<float>(h) / kDesignHeight);
  r.beginFrame(Rgba{0, 0, 0, 255});
  drawFrame(r);
  return renderer->pixels();
}

bool Session::writeShot(const std::string& name, const std::string& where) {
  return shots_.write(name, where, [this](Renderer& r) { drawFrame(r); });
}

void Session::onSceneChange(const std::string& op, Scene* scene, float fade) {
  if (!settings_.sceneShots || op == "end" || !scene) return;
  // Shot half a second after its fade, when its entry has mostly played; a screen left before
  // then is not shot (scripts wait longer than that on every screen they look at).
  char name[160];
  std::snprintf(name, sizeof name, "scene-%02d-%s", ++sceneShots_, scene->screenName().c_str());
  sceneShot_ = SceneShot{name, simTime() + fade + 0.5};
}

bool Session::takeDueSceneShot() { return !sceneShot_ || takeSceneShot(); }

bool Session::takeSceneShot() {
  const SceneShot s = *sceneShot_;
  sceneShot_.reset();
  if (shotFailed_) return false;
  shotFailed_ = !writeShot(s.name, settings_.name + ": ");
  return !shotFailed_;
}

void Session::shutdown() {
  if (overlay_) overlay_->detach();
  Director::get().reset();
  setOpenGLView(nullptr);
  // GPU textures go before the renderer that made them.
  textureCache().clear();
  host_.close();
  setAudio(nullptr);
  store().close();
  store().setFlushedHook(nullptr);
  host_.storeWritten();
  trace::setSink(nullptr);
}

}  // namespace eng::platform
