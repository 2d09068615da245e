// A session on hosts of the test's own: frames driven from outside, an overlay over the game.
#include "platform/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "audio/audio_engine.h"
#include "core/director.h"
#include "core/harness.h"
#include "core/scene.h"
#include "core/trace.h"
#include "platform/application.h"
#include "platform/frame_overlay.h"
#include "platform/host.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "render/image.h"
#include "render/renderer.h"

namespace fs = std::filesystem;
using namespace eng;
using namespace eng::platform;

namespace {

// A game of one screen that traces what reaches it.
class TracingApp : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    auto scene = Scene::create();
    auto touches = TouchListener::create();
    touches->onTouchBegan = [](Touch* t, Event*) {
      trace::emit("test-touch", {{"op", "down"}, {"x", t->getLocation().x}});
      return true;
    };
    touches->onTouchEnded = [](Touch* t, Event*) {
      trace::emit("test-touch", {{"op", "up"}, {"x", t->getLocation().x}});
    };
    Director::get().events().addEventListenerWithSceneGraphPriority(touches, scene.get());
    auto keys = KeyboardListener::create();
    keys->onKeyReleased = [](int code, Event*) { trace::emit("test-key", {{"code", code}}); };
    Director::get().events().addEventListenerWithSceneGraphPriority(keys, scene.get());
    Director::get().runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { trace::emit("test-background"); }
  void applicationWillEnterForeground() override { trace::emit("test-foreground"); }
};

// A host that hands the session what a page's events would: touches and keys at given frames.
class ScheduledHost : public HeadlessHost {
 public:
  std::map<int, std::function<void(Session&)>> at;  // frame number -> what arrives before it
  void pumpEvents(Session& s) override {
    if (auto it = at.find(frame_++); it != at.end()) it->second(s);
  }

 private:
  int frame_ = 0;
};

// Takes clicks on the left half, and covers the game while "open".
class HalfOverlay : public FrameOverlay {
 public:
  bool open = false;
  void attach(bool, CoverChanged c) override { covered_ = std::move(c); }
  void detach() override { covered_ = nullptr; }
  bool click(std::optional<Vec2> p) override {
    if (!p || p->x >= 384) return false;
    open = !open;
    covered_(open);
    return true;
  }
  bool backKey(bool) override { return false; }
  void draw(Renderer& r) override {
    if (open) r.fillRect(0, 0, 384, 1024, Rgba{255, 0, 0, 255});
  }

 private:
  CoverChanged covered_;
};

struct Traced {
  std::string trace;
  int rc = -1;
};

// One session, traced into a string; `drive` plays it and gives its exit code.
Traced traced(Host& host, FrameOverlay* overlay, const std::function<int(Session&)>& drive,
              ShotSettings shots = {}) {
  std::ostringstream out;
  Director::get().reset();
  setSimTime(0);
  trace::setSink(&out);
  setAudio(host.makeAudio());
  std::unique_ptr<TracingApp> app;
  Traced r;
  {
    SessionSettings settings;
    settings.name = "test";
    settings.shots = std::move(shots);
    Session session(
        host, settings, [&app] { app = std::make_unique<TracingApp>(); }, overlay);
    if (session.start()) r.rc = session.finish(drive(session));
    // The session's end closes the trace.
  }
  r.trace = out.str();
  return r;
}

}  // namespace

TEST(Session, FramesDrivenFromOutsideTraceWhatTheScriptedLoopTraces) {
  ScriptError err;
  const auto script = parseScript(
      "wait 0.5\ntap 100 200\nwait 0.25\nbackground\nforeground\nback\nwait 0.1\n", "s", &err);
  ASSERT_TRUE(script) << err.describe();
  HeadlessHost plain;
  const Traced scripted =
      traced(plain, nullptr, [&](Session& s) { return ScriptPlayer(s, "s").play(*script); });

  // The same session from a host with a frame callback of its own, as a page drives it.
  ScheduledHost page;
  const int tap = 30;  // after wait 0.5
  page.at[tap] = [](Session&) {
    Director::get().queueTouch(Director::InputKind::Down, {100, 200});
  };
  page.at[tap + 1] = [](Session&) {
    Director::get().queueTouch(Director::InputKind::Up, {100, 200});
  };
  const int away = tap + 2 + 15;
  page.at[away] = [](Session& s) { s.setSentAway(true); };
  page.at[away + 1] = [](Session& s) { s.setSentAway(false); };
  page.at[away + 2] = [](Session&) {
    Director::get().queueKey(Director::InputKind::KeyDown, kKeyBack);
    Director::get().queueKey(Director::InputKind::KeyUp, kKeyBack);
  };
  const Traced driven = traced(page, nullptr, [&](Session& s) {
    for (int i = 0; i < away + 3 + 6 && !s.done(); ++i) s.step(Harness::kStep);
    return 0;
  });

  ASSERT_EQ(scripted.rc, 0);
  EXPECT_EQ(driven.rc, 0);
  // Everything up to the closing figures, whose wall-clock times differ.
  auto withoutStats = [](const std::string& t) {
    const std::size_t stats = t.find("\"kind\":\"stats\"");
    return stats == std::string::npos ? t : t.substr(0, t.rfind('\n', stats) + 1);
  };
  EXPECT_EQ(withoutStats(driven.trace), withoutStats(scripted.trace));
  for (const char* seen : {"\"op\":\"down\"", "\"op\":\"up\"", "test-background", "test-foreground",
                           "test-key", "\"kind\":\"stats\""})
    EXPECT_NE(scripted.trace.find(seen), std::string::npos) << seen << "\n" << scripted.trace;
}

TEST(Session, TheOverlayTakesItsClicksFirstCoversTheGameAndIsInTheShots) {
  const fs::path dir = fs::temp_directory_path() / ("session-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ScheduledHost host;
  HalfOverlay overlay;
  auto click = [](float x) {
    return [x](Session& s) {
      if (!s.overlayClick(Vec2{x, 500}))
        Director::get().queueTouch(Director::InputKind::Down, {x, 500});
    };
  };
  host.at[1] = click(100);  // opens the overlay: the game is covered and sees nothing
  host.at[3] = click(600);  // the game's half: the game's touch
  const Traced r = traced(
      host, &overlay,
      [&](Session& s) {
        for (int i = 0; i < 5; ++i) s.step(Harness::kStep);
        return s.writeShot("covered", "test: ") ? 0 : 1;
      },
      ShotSettings{dir.string(), 96, 128});
  ASSERT_EQ(r.rc, 0) << r.trace;
  EXPECT_NE(r.trace.find("test-background"), std::string::npos) << r.trace;
  EXPECT_EQ(r.trace.find("\"x\":100"), std::string::npos) << "the overlay's click reached the game";
  EXPECT_NE(r.trace.find("\"x\":600"), std::string::npos) << r.trace;
  const auto shot = loadImageFile((dir / "covered.png").string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->at(10, 64), (Rgba{255, 0, 0, 255})) << "the overlay over the left half";
  EXPECT_EQ(shot->at(90, 64), (Rgba{0, 0, 0, 255}));
  fs::remove_all(dir);
}

TEST(Session, AGameThatMakesNoApplicationDoesNotStart) {
  HeadlessHost host;
  Director::get().reset();
  setAudio(host.makeAudio());
  Session session(
      host, SessionSettings{}, [] {}, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(session.start());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("did not create its application"),
            std::string::npos);
}
