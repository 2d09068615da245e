/*
 * Checks timers, the scene stack, fades between scenes and touches held across a scene change, all
 * through the one shared Director. A test makes a harness, runs a first scene, asks for changes
 * and steps frames. Push, pop and replace are requests that the next frame applies, so the stack
 * and the running scene are read after a frame, while some effects, such as marking a scene as
 * leaving, are checked before it. Weak pointers show when the Director has let go of a scene.
 */
#include <gtest/gtest.h>

#include "core/action.h"
#include "core/harness.h"
#include "core/trace.h"

using namespace eng;

namespace {
// The name is what the harness and the Director's callbacks report, so a test can tell scenes
// apart without keeping a pointer that would hold them alive.
ScenePtr named(const std::string& n) {
  auto s = Scene::create();
  s->setScreenName(n);
  return s;
}
}  // namespace

TEST(Timers, OneShotFiresOnTheFirstFrameAtOrAfterItsDelay) {
  Harness h;
  auto s = named("A");
  Director::get().runWithScene(s);
  // A negative time means the timer has not fired yet.
  double at = -1;
  s->scheduleOnce([&](float) { at = simTime(); }, "once", 6.f);
  h.advance(5.99);
  EXPECT_LT(at, 0);
  h.advance(0.02);
  EXPECT_NEAR(at, 6.0, 1e-9);
}

TEST(Timers, RepeatingKeepsItsPeriodAndCanBeUnscheduled) {
  Harness h;
  auto s = named("A");
  Director::get().runWithScene(s);
  int n = 0;
  s->schedule([&](float) { ++n; }, "tick", 0.25f);  // not a multiple of the frame
  h.advance(100);
  EXPECT_EQ(n, 400);
  s->unschedule("tick");
  h.advance(1);
  EXPECT_EQ(n, 400);
  int limited = 0;
  // The count of 2 is for repeats after the first call, so the calls fall at about 0.5, 0.6 and
  // 0.7 s and then the timer ends by itself.
  s->schedule([&](float) { ++limited; }, "three", 0.1f, 2, 0.5f);  // first after 0.5 s, 3 in all
  h.advance(0.49);
  EXPECT_EQ(limited, 0);
  h.advance(2);
  EXPECT_EQ(limited, 3);
}

TEST(Timers, OddPeriodKeepsItsAverageAndFiresAtMostOnceAFrame) {
  Harness h;
  auto s = named("A");
  Director::get().runWithScene(s);
  int odd = 0, fast = 0;
  // A period of 4.2 frames must carry its remainder over; rounding up to 5 frames each time would
  // give 7200 calls instead of about 8571.
  s->schedule([&](float) { ++odd; }, "odd", 0.07f);  // no whole number of frames
  // It falls due many times within one frame, but the missed calls are dropped, not made up: 600 s
  // * 60 frames gives 36000.
  s->schedule([&](float) { ++fast; }, "fast", 0.001f);
  h.advance(600);
  EXPECT_NEAR(odd, 8571, 1);  // 600 / 0.07
  EXPECT_EQ(fast, 36000);     // one a frame, never more
}

TEST(Timers, AFrameRunsActionsThenUpdatesThenTimers) {
  Harness h;
  auto s = named("A");
  Director::get().runWithScene(s);
  std::string order;
  // Scheduled before the update on purpose: the kind decides the order, not the arrival.
  s->schedule([&](float) { order += 'T'; }, "timer", 0.f);
  s->scheduleUpdate([&](float) { order += 'U'; });
  s->runAction(tween(10.f, 0, 1, [&](Node*, float) { order += 'A'; }));
  h.frame();
  // Only the second frame is judged, when the action, the update and the timer have all been
  // started.
  order.clear();
  h.frame();
  EXPECT_EQ(order, "AUT");
}

TEST(Timers, PausedUnderAPushedSceneAndResumedWhereTheyWere) {
  Harness h;
  auto a = named("A");
  Director::get().runWithScene(a);
  int fired = 0;
  a->scheduleOnce([&](float) { ++fired; }, "x", 1.f);
  auto mover = Node::create();
  a->addChild(mover);
  mover->runAction(moveBy(2.f, {200, 0}));
  h.advance(0.5);
  Director::get().pushScene(named("Popup"));
  h.frame();
  EXPECT_EQ(h.screenName(), "Popup");
  // Read after the frame that applied the push, since the mover is only paused from then on.
  const float x = mover->getPositionX();
  h.advance(10);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(mover->getPositionX(), x);
  Director::get().popScene();
  h.frame();
  EXPECT_EQ(h.screenName(), "A");
  // The timer had about half its second left when it was paused, so this is enough to fire it. Had
  // the 10 s under the popup counted, it would have fired there.
  h.advance(0.5);
  EXPECT_EQ(fired, 1);
}

TEST(Scenes, PopWithNothingPushedIsIgnored) {
  Harness h;
  Director::get().runWithScene(named("A"));
  Director::get().popScene();
  h.frame();
  EXPECT_EQ(h.screenName(), "A");
  EXPECT_EQ(Director::get().sceneStackSize(), 1u);
}

namespace {
// The scene changes as they take effect: "replace B", "push P", ...
struct ChangeLog {
  std::vector<std::string> lines;
  ChangeLog() {
    // The callback keeps this pointer, so the log must stay where it was built, and no scene
    // change may be applied after it is gone. A change without a scene is logged with an empty
    // name.
    Director::get().onSceneChange = [this](const std::string& op, Scene* s, float) {
      lines.push_back(op + " " + (s ? s->screenName() : ""));
    };
  }
};
using Lines = std::vector<std::string>;
}  // namespace

// Two requests in one frame: both take effect, in the order asked, except that a replace goes
// ahead of a push its scene asked for earlier, so the popup opens over the newcomer.
TEST(Scenes, TwoRequestsInOneFrameBothTakeEffect) {
  struct Case {
    const char* name;
    // Run only inside the loop, once that case has its own harness and A is running; the table
    // itself just stores the calls.
    std::function<void()> ask;
    Lines changes;
    std::string running;
    std::size_t stack;
    std::string base;  // shown once every popup is closed
  };
  auto& d = Director::get();
  const Case cases[] = {
      {"push, then a replace from the same scene",
       [&] {
         d.pushScene(named("P"));
         d.replaceScene(named("B"), 0.5f);
       },
       {"replace B", "push P"},
       "P",
       2,
       "B"},
      {"replace, then a push",
       [&] {
         d.replaceScene(named("B"), 0.5f);
         d.pushScene(named("P"));
       },
       {"replace B", "push P"},
       "P",
       2,
       "B"},
      {"two replaces",
       [&] {
         d.replaceScene(named("B"));
         d.replaceScene(named("C"));
       },
       {"replace B", "replace C"},
       "C",
       1,
       "C"},
      {"two pushes",
       [&] {
         d.pushScene(named("P"));
         d.pushScene(named("Q"));
       },
       {"push P", "push Q"},
       "Q",
       3,
       "A"},
  };
  for (const Case& c : cases) {
    Harness h;
    d.runWithScene(named("A"));
    h.frame();
    // Created after A is up, so that the lines hold nothing but the changes the case asks for.
    ChangeLog log;
    c.ask();
    EXPECT_TRUE(d.hasPendingChange()) << c.name;
    h.frame();
    EXPECT_FALSE(d.hasPendingChange()) << c.name;
    EXPECT_EQ(log.lines, c.changes) << c.name;
    EXPECT_EQ(h.screenName(), c.running) << c.name;
    EXPECT_EQ(d.sceneStackSize(), c.stack) << c.name;
    // Nothing is lost below either: closing the popups shows the newcomer, not A again.
    while (d.sceneStackSize() > 1) {
      // A pop is a request too, so a frame must follow before the stack size is read again.
      d.popScene();
      h.frame();
    }
    EXPECT_EQ(h.screenName(), c.base) << c.name;
  }
}

TEST(Scenes, AReplaceMarksTheRunningSceneLeavingAtOnceAndItsStackWhenWhole) {
  Harness h;
  auto& d = Director::get();
  auto a = named("A");
  d.runWithScene(a);
  d.replaceScene(named("B"), 0.5f);
  EXPECT_TRUE(a->isLeaving()) << "before the frame applies it";
  h.frame();
  // The Director owns this scene, and it stays on the stack under P, so the plain pointer is good
  // until the end of the test.
  Scene* b = d.getRunningScene();
  EXPECT_FALSE(b->isLeaving());
  d.pushScene(named("P"));
  h.frame();
  Scene* p = d.getRunningScene();
  // No frame follows: both the top scene and the one below it must be marked by the request
  // itself.
  d.replaceAllScenes(named("Hub"), 1.f);
  EXPECT_TRUE(b->isLeaving());
  EXPECT_TRUE(p->isLeaving());
}

TEST(Scenes, EachSceneTakenOffTheStackIsToldOnceAsItsChangeTakesEffect) {
  Harness h;
  auto& d = Director::get();
  std::string left;
  auto tell = [&](const ScenePtr& s) {
    const std::string n = s->screenName();
    // The name is copied and the scene is not captured, because a scene holding a callback that
    // holds the scene would never be freed.
    s->onLeft([&left, n] { left += n; });
    return s;
  };
  d.runWithScene(tell(named("A")));
  d.pushScene(tell(named("P")));
  h.frame();
  d.popScene();
  h.frame();
  EXPECT_EQ(left, "P");
  d.replaceScene(tell(named("B")), 0.5f);
  h.frame();
  EXPECT_EQ(left, "PA") << "at the start of the fade, not its end";
  d.pushScene(tell(named("Q")));
  h.frame();
  d.replaceAllScenes(named("Hub"));
  h.frame();
  // When the whole stack goes, scenes are told from the top down: Q lay over B, so "QB" is added
  // to "PA".
  EXPECT_EQ(left, "PAQB");
}

TEST(Scenes, ATouchHeldUnderAPushEndsAsACancelWhenThePushedSceneIsPopped) {
  Harness h;
  auto& d = Director::get();
  auto a = named("A");
  d.runWithScene(a);
  auto node = Node::create();
  node->setContentSize({100, 100});
  a->addChild(node);
  auto l = TouchListener::create();
  std::string log;
  // The comma expression logs the touch and returns true, which claims it, so the later moves and
  // the end or cancel come to this listener.
  l->onTouchBegan = [&](Touch*, Event*) { return log += "b", true; };
  l->onTouchMoved = [&](Touch*, Event*) { log += "m"; };
  l->onTouchEnded = [&](Touch*, Event*) { log += "e"; };
  l->onTouchCancelled = [&](Touch* t, Event*) {
    log += "c";
    EXPECT_EQ(t->getLocation(), (Vec2{20, 20})) << "where the finger last was";
  };
  d.events().addEventListenerWithSceneGraphPriority(l, node.get());
  h.touchDown({10, 10});
  h.touchMove({20, 20});
  d.pushScene(named("P"));
  h.frame();
  // Neither event reaches the listener under the popup, so the cancel later reports {20, 20}, the
  // last place it was told of.
  h.touchMove({30, 30});
  h.touchUp({30, 30});
  EXPECT_EQ(log, "bm") << "the drag stays as it was while the popup is up";
  d.popScene();
  EXPECT_EQ(log, "bmc") << "at once, before the popup's caller goes on";
  // The pop already sent the cancel; applying it here must not send a second one.
  h.frame();
  EXPECT_EQ(log, "bmc");
  h.tap({10, 10});
  EXPECT_EQ(log, "bmcbe") << "the next tap is a touch of its own";
}

TEST(Scenes, FadeStartsIncomingTimersAtOnceAndFreesOutgoingAtTheEnd) {
  Harness h;
  auto a = named("A");
  Director::get().runWithScene(a);
  int outgoingTicks = 0;
  a->schedule([&](float) { ++outgoingTicks; }, "t", 0.f);
  std::weak_ptr<Scene> watchA = a;
  // With this pointer gone, the weak one shows exactly when the Director drops the scene.
  a.reset();
  auto b = named("B");
  double firedAt = -1;
  b->scheduleOnce([&](float) { firedAt = simTime(); }, "b", 0.2f);
  Director::get().replaceScene(b, 0.5f);
  h.frame();
  // The fade begins on the frame that applies the request, so times are measured from here and not
  // from the call to replaceScene.
  const double start = simTime();
  EXPECT_TRUE(Director::get().inTransition());
  h.advance(0.25);
  EXPECT_NEAR(firedAt - start, 0.2, 1.0 / 60 + 1e-9);  // counted from the fade's start
  EXPECT_FALSE(watchA.expired());                      // outgoing still running
  EXPECT_GT(outgoingTicks, 10);
  // This brings the total to 0.55 s, just past the 0.5 s fade, when the outgoing scene must have
  // been freed.
  h.advance(0.3);
  EXPECT_FALSE(Director::get().inTransition());
  EXPECT_TRUE(watchA.expired());
}

TEST(Scenes, ReplacingWhilePushedReplacesOnlyTheTopUnlessTheWholeStack) {
  Harness h;
  auto a = named("A");
  std::weak_ptr<Scene> watchA = a;
  Director::get().runWithScene(a);
  a.reset();
  Director::get().pushScene(named("P"));
  h.frame();
  // The stack goes from A, P to A, B: the scene below is kept, so its weak pointer is still good
  // and the size stays 2.
  Director::get().replaceScene(named("B"));
  h.frame();
  EXPECT_EQ(Director::get().sceneStackSize(), 2u);
  EXPECT_FALSE(watchA.expired());
  Director::get().replaceAllScenes(named("Hub"), 1.f);
  h.advance(1.1);
  EXPECT_EQ(Director::get().sceneStackSize(), 1u);
  EXPECT_TRUE(watchA.expired());
  EXPECT_EQ(h.screenName(), "Hub");
}

namespace {
// A scene that notes its name in a shared log when drawn.
class DrawnScene : public Scene {
 public:
  DrawnScene(std::string n, std::string* log) : name_(std::move(n)), log_(log) {}
  // Writes the name in place of drawing, so the order of letters in the log is the order in which
  // scenes are drawn, bottom first.
  void draw(DrawContext&, const Affine&, float) override { *log_ += name_; }

 private:
  std::string name_;
  std::string* log_;
};
// Stands in for the screen and adds '#' for each fill that is not fully clear. A '#' at the end of
// the log therefore means the fade's black lies over the scenes before it.
class BlackLog : public DrawContext {
 public:
  explicit BlackLog(std::string* log) : log_(log) {}
  void fillScreen(Color4B c) override {
    if (c.a > 0) *log_ += '#';
  }

 private:
  std::string* log_;
};
}  // namespace

TEST(Scenes, AFadeKeepsDrawingWhatLiesUnderAPushedScene) {
  Harness h;
  std::string log;
  BlackLog ctx(&log);
  // Steps time, empties the log and draws once, so the result describes that single draw. It is
  // returned as a copy, which later draws do not change.
  auto drawn = [&](double after) {
    h.advance(after);
    log.clear();
    Director::get().drawScene(ctx);
    return log;
  };
  auto scene = [&](const char* n) { return std::make_shared<DrawnScene>(n, &log); };
  Director::get().runWithScene(scene("A"));
  Director::get().pushScene(scene("P"));
  EXPECT_EQ(drawn(0.1), "AP");
  // Replacing the top: A stays under both the old and the new top.
  Director::get().replaceScene(scene("Q"), 1.f);
  // A 1 s fade swaps scenes at its middle: the old top shows under the black at 0.2 s, the new one
  // at 0.7 s, and at 1.2 s the black is gone.
  EXPECT_EQ(drawn(0.2), "AP#");
  EXPECT_EQ(drawn(0.5), "AQ#");
  EXPECT_EQ(drawn(0.5), "AQ");
  // Replacing the whole stack: the old stack fades out whole.
  Director::get().replaceAllScenes(scene("H"), 1.f);
  EXPECT_EQ(drawn(0.2), "AQ#");
  EXPECT_EQ(drawn(0.5), "H#");
  EXPECT_EQ(drawn(0.5), "H");
}

TEST(Scenes, CallbackMayReplaceTheSceneItRunsIn) {
  Harness h;
  auto a = named("A");
  Director::get().runWithScene(a);
  Scene* raw = a.get();
  // The replace is asked for from inside the scene's own sequence, and the next callback still
  // uses the raw pointer in the same frame. The scene must therefore outlive that step and be
  // freed only when the change is applied.
  a->runAction(seq(delayTime(0.1f), callFunc([] { Director::get().replaceScene(named("B")); }),
                   callFunc([raw] { raw->setTag(5); })));
  std::weak_ptr<Scene> watchA = a;
  a.reset();
  h.advance(0.2);
  EXPECT_EQ(h.screenName(), "B");
  EXPECT_TRUE(watchA.expired());
}

TEST(Scenes, StoppedFrameLoopAdvancesNothing) {
  Harness h;
  auto a = named("A");
  Director::get().runWithScene(a);
  int n = 0;
  a->schedule([&](float) { ++n; }, "t", 0.f);
  Director::get().stopAnimation();
  h.advance(1);
  EXPECT_EQ(n, 0);
  Director::get().startAnimation();
  h.advance(1);
  // Exactly one second's worth of calls: the second spent stopped is not made up afterwards.
  EXPECT_EQ(n, 60);
}

TEST(Scenes, ManyReplacementsLeaveNothingBehind) {
  Harness h;
  Director::get().runWithScene(named("S"));
  for (int i = 0; i < 1000; ++i) {
    auto s = named("S");
    for (int k = 0; k < 5; ++k) {
      auto n = Node::create();
      n->runAction(repeatForever(moveBy(1.f, {1, 1})));
      n->schedule([](float) {}, "t", 0.5f);
      s->addChild(n);
    }
    // Turns take a cut and a fade of two frames by turns, and the advance of three frames lets
    // each fade finish before the next request.
    Director::get().replaceScene(s, (i % 2) ? 0.f : 1.f / 30);
    h.advance(0.05);
  }
  h.advance(0.1);
  // Just the five nodes of the last scene may remain. If replaced scenes left their entries
  // behind, up to 5000 would pile up here and in the scheduler.
  EXPECT_EQ(Director::get().actions().size(), 5u);
  EXPECT_EQ(Director::get().scheduler().size(), 5u);
}

TEST(Scenes, EachSceneComingInOrShownAgainIsSeenOnceWhenItsChangeTakesEffect) {
  Harness h;
  std::vector<std::string> seen;
  Director::get().onSceneEntered = [&](Scene* s) { seen.push_back(s->screenName()); };
  Director::get().runWithScene(named("Room"));
  Director::get().pushScene(named("Popup"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Room"})) << "not before the frame applies it";
  h.frame();
  Director::get().popScene();
  h.frame();
  Director::get().replaceScene(named("Hub"), 0.5f);
  h.frame();
  // Ending brings in no scene, so the list below gets no fifth name. Room is there twice because
  // popping the popup showed it again.
  Director::get().end();
  h.frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"Room", "Popup", "Room", "Hub"}));
  Director::get().reset();
  // The callback refers to a local vector and the Director outlives this test, so reset() has to
  // drop it.
  EXPECT_FALSE(Director::get().onSceneEntered);
}
