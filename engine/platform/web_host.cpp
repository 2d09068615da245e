#include "platform/web_host.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "audio/sdl_mixer_audio.h"
#include "core/director.h"
#include "core/harness.h"
#include "core/input_limits.h"
#include "core/trace.h"
#include "core/view.h"
#include "jni/host_backend.h"
#include "jni/jni_helper.h"
#include "platform/screenshots.h"
#include "platform/script_player.h"
#include "platform/session.h"
#include "platform/shell.h"
#include "render/software_renderer.h"
#include "store/browser_save.h"
#include "store/key_value_store.h"

namespace eng::platform {
namespace {

// The page's side of each call: web/page.js.
EM_JS(int, page_here, (), { return typeof document == 'object' ? 1 : 0; });
EM_JS(void, page_canvas_size, (int* w, int* h), {
  var s = Module["webCanvasSize"]();
  HEAP32[w >> 2] = s[0];
  HEAP32[h >> 2] = s[1];
});
EM_JS(void, page_present, (const void* pixels, int w, int h, int x, int y),
      { Module["webPresent"](HEAPU8.subarray(pixels, pixels + w * h * 4), w, h, x, y); });
EM_JS(void, page_event, (const char* what), {
  var f = Module["web" + UTF8ToString(what)];
  if (f) f();
});
// For tests and measurements (page.js: ?fixed, ?hold=N): frames of one sixtieth of a second
// each, as a script plays them, and a stop after N frames.
EM_JS(int, page_fixed_step, (), { return Module["webFixedStep"] ? 1 : 0; });
EM_JS(int, page_hold_at, (), { return Module["webHoldAt"] | 0; });
EM_JS(void, page_java_call, (const char* cls, const char* method, const char* args), {
  if (Module["webJavaCall"])
    Module["webJavaCall"](UTF8ToString(cls), UTF8ToString(method), UTF8ToString(args));
});

WebHost* g_running = nullptr;

// The Java side's calls, answered as on the desktop (its simulated overlays), then told to the
// page's object of the same names, where a web ads or analytics library can take them.
class PageSide : public jni::Backend {
 public:
  bool lookup(jni::MethodInfo& info) override {
    if (!jni::hostBackend().lookup(info)) return false;
    info.backend = this;
    return true;
  }
  jni::Value invoke(jni::MethodInfo& info, const jni::Args& args) override {
    jni::Value v = jni::hostBackend().invoke(info, args);
    nlohmann::json list = nlohmann::json::array();
    for (const jni::Arg& a : args) std::visit([&list](const auto& x) { list.push_back(x); }, a);
    page_java_call(info.className.c_str(), info.methodName.c_str(), list.dump().c_str());
    return v;
  }
  void release(jni::MethodInfo& info) override { jni::hostBackend().release(info); }
};
PageSide g_pageSide;

}  // namespace

WebHost::WebHost() { jni::setBackend(&g_pageSide); }

WebHost::~WebHost() {
  jni::setBackend(nullptr);
  if (g_running == this) g_running = nullptr;
}

bool WebHost::inPage() { return page_here() != 0; }

WebHost* WebHost::running() { return g_running; }

std::string WebHost::dataFolder(const std::string&) const { return "/data"; }
std::string WebHost::assetRoot() const { return "/pack"; }

std::unique_ptr<AudioEngine> WebHost::makeAudio() { return std::make_unique<SdlMixerAudio>(); }

void WebHost::storeWritten() {
  if (!store().path().empty()) browser::keepFile(store().path());
}

void WebHost::pointer(Pointer kind, float x, float y) {
  events_.push_back({Event::Kind::Pointer, kind, x, y, false});
}

void WebHost::backKey(bool down) {
  events_.push_back({Event::Kind::Key, Pointer::Down, 0, 0, down});
}

void WebHost::visible(bool shown) {
  if (!session_) return;
  session_->setWindowHidden(!shown);
  if (shown) {
    lastFrameMs_ = -1;  // the time away is not game time
    emscripten_resume_main_loop();
  } else {
    emscripten_pause_main_loop();
  }
}

std::optional<Vec2> WebHost::toDesign(float x, float y, bool clampInside) const {
  return outputToDesign(picture_, x, y, clampInside);
}

void WebHost::pumpEvents(Session& session) {
  auto& director = Director::get();
  const bool input = session.interactive();
  std::vector<Event> events;
  events.swap(events_);
  if (!events.empty()) inputFrame_ = frames_ + 1;  // this frame's number, once stepped
  for (const Event& e : events) {
    if (!input) continue;
    if (e.kind == Event::Kind::Key) {
      if (session.overlayBackKey(e.down)) continue;
      director.queueKey(e.down ? Director::InputKind::KeyDown : Director::InputKind::KeyUp,
                        kKeyBack);
      continue;
    }
    switch (e.pointer) {
      case Pointer::Down: {
        const auto p = toDesign(e.x, e.y, false);
        if (session.overlayClick(p)) break;
        if (!p) break;  // on a band beside the picture
        fingerDown_ = true;
        director.queueTouch(Director::InputKind::Down, *p);
        break;
      }
      case Pointer::Move:
        if (!fingerDown_) break;
        if (const auto p = toDesign(e.x, e.y, true))
          director.queueTouch(Director::InputKind::Move, *p);
        break;
      case Pointer::Up:
        if (!fingerDown_) break;
        fingerDown_ = false;
        director.queueTouch(Director::InputKind::Up, toDesign(e.x, e.y, true).value_or(Vec2{}));
        break;
    }
  }
}

Presented WebHost::present(Session& session) {
  Presented out;
  const auto begun = Clock::now();
  int cw = 0, ch = 0;
  page_canvas_size(&cw, &ch);
  const FrameSize f = frameSize();
  picture_ = fitFrame(cw, ch, static_cast<int>(f.width), static_cast<int>(f.height));
  if (picture_.w < 1 || picture_.h < 1) return out;
  const std::uint32_t* pixels = session.drawInSoftware(renderer_, picture_.w, picture_.h);
  const auto presenting = Clock::now();
  page_present(pixels, picture_.w, picture_.h, picture_.x, picture_.y);
  out.drawn = true;
  out.at = Clock::now();
  out.drawMs = std::chrono::duration<double, std::milli>(presenting - begun).count();
  out.presentMs = std::chrono::duration<double, std::milli>(out.at - presenting).count();
  if (!firstFrameShown_) {
    firstFrameShown_ = true;
    page_event("FirstFrame");
  }
  return out;
}

void WebHost::close() { renderer_.reset(); }

void WebHost::frame() {
  if (!session_) return;
  const double now = emscripten_get_now();
  // A stall is not a jump in game time; the first frame after a pause counts as one.
  double dt = lastFrameMs_ < 0 ? 1.0 / 60 : std::min((now - lastFrameMs_) / 1000.0, 0.1);
  if (fixedStep_) dt = Harness::kStep;
  lastFrameMs_ = now;
  session_->step(dt);
  ++frames_;
  if (holdAt_ > 0 && frames_ == holdAt_) {
    emscripten_pause_main_loop();
    page_event("Held");
  }
  if (!session_->done()) return;
  // The game ended (the title's back key): the page has nothing more to show.
  emscripten_cancel_main_loop();
  session_ = nullptr;
  launch_->finish(0);
  launch_.reset();
  page_event("Ended");
}

void WebHost::playLive(std::unique_ptr<Launch> launch) {
  launch_ = std::move(launch);
  session_ = &launch_->session();
  g_running = this;
  fixedStep_ = page_fixed_step() != 0;
  holdAt_ = page_hold_at();
  page_event("Started");
  // No frame rate of our own: the browser's refresh. The last argument makes this call never
  // return, so main does not go on to take the game down.
  emscripten_set_main_loop_arg([](void* self) { static_cast<WebHost*>(self)->frame(); }, this, 0,
                               1);
  __builtin_unreachable();
}

int playInPage(int argc, const char* const* argv, const GameHooks& hooks) {
  static WebHost host;  // as long as the page
  int code = 0;
  std::unique_ptr<Launch> launch = Launch::start(argc, argv, hooks, &code, &host);
  if (!launch) return code;
  if (!launch->started()) return launch->finish(1);
  if (launch->scripted()) return launch->finish(launch->playScript());
  host.playLive(std::move(launch));
}

std::optional<Vec2> WebHost::designToCanvas(Vec2 p) const {
  if (picture_.w < 1 || picture_.h < 1) return std::nullopt;
  return Vec2{picture_.x + p.x * picture_.w / kDesignWidth,
              picture_.y + (kDesignHeight - p.y) * picture_.h / kDesignHeight};
}

namespace {
bool writePoint(std::optional<Vec2> p, float* out) {
  if (!p) return false;
  out[0] = p->x;
  out[1] = p->y;
  return true;
}
}  // namespace

}  // namespace eng::platform

// What web/page.js calls, by these names.
extern "C" {
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, float x, float y) {
  using eng::platform::WebHost;
  if (WebHost* h = WebHost::running())
    h->pointer(static_cast<WebHost::Pointer>(std::clamp(kind, 0, 2)), x, y);
}
EMSCRIPTEN_KEEPALIVE void web_key(int down) {
  if (auto* h = eng::platform::WebHost::running()) h->backKey(down != 0);
}
EMSCRIPTEN_KEEPALIVE void web_visible(int shown) {
  if (auto* h = eng::platform::WebHost::running()) h->visible(shown != 0);
}
// The game's time in seconds, and the frames played, as the trace counts them.
EMSCRIPTEN_KEEPALIVE double web_time() { return eng::simTime(); }
EMSCRIPTEN_KEEPALIVE double web_frames() {
  auto* h = eng::platform::WebHost::running();
  return h ? static_cast<double>(h->frames()) : 0;
}
// The last frame that handed the page's input to the game.
EMSCRIPTEN_KEEPALIVE double web_input_frame() {
  auto* h = eng::platform::WebHost::running();
  return h ? static_cast<double>(h->inputFrame()) : 0;
}
// Where a test taps, in canvas pixels: the centre of the N-th visible sprite showing PICTURE,
// or a point of the running screen's layer (as a script's tap-sprite and tap-layer). 0: none.
EMSCRIPTEN_KEEPALIVE int web_sprite(const char* picture, int nth, float* out) {
  using namespace eng::platform;
  WebHost* h = WebHost::running();
  if (!h || nth < 1) return 0;
  const auto p = visibleSpriteCentre(picture, nth);
  return p && writePoint(h->designToCanvas(*p), out) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int web_layer_point(float x, float y, float* out) {
  using namespace eng::platform;
  WebHost* h = WebHost::running();
  eng::Node* layer = h ? runningScreenLayer() : nullptr;
  if (!layer) return 0;
  return writePoint(h->designToCanvas(layer->nodeToWorldTransform().apply({x, y})), out) ? 1 : 0;
}
}

#endif  // __EMSCRIPTEN__
