/*
 * Checks how the Director runs timers, keeps its scene stack and fades between scenes, all in
 * simulated time. The first scene starts at once, while push, pop and replace are requests that a
 * later frame applies, so the tests step the harness before they look at the result. Where a scene
 * should be freed, the test keeps only a weak pointer to it and sees whether it expires.
 */
#include <gtest/gtest.h>

#include "core/action.h"
#include "core/harness.h"
#include "core/trace.h"

using namespace eng;

namespace {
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
  double at = -1;
  s->scheduleOnce([&](float) { at = simTime(); }, "once", 6.f);
  // The frame grid does not hit 5.99 s; the frame that reaches 6.0 s comes in the next advance,
  // and the timer must fire on that one. Until then at keeps its -1.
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
  // 100 / 0.25 = 400, with the last firing due just as the time ends, so an error that grows with
  // each period would lose it.
  h.advance(100);
  EXPECT_EQ(n, 400);
  s->unschedule("tick");
  h.advance(1);
  EXPECT_EQ(n, 400);
  int limited = 0;
  // The 2 counts repeats after the first firing, so this one fires at about 0.5, 0.6 and 0.7 s and
  // then stops.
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
  // 0.07 s is 4.2 frames, so most gaps are 4 frames and some are 5. The time left over has to
  // carry into the next period to keep the average.
  s->schedule([&](float) { ++odd; }, "odd", 0.07f);  // no whole number of frames
  // Due more than 16 times in each frame. The missed firings are dropped, not queued, which leaves
  // one for each of the 600 * 60 frames.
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
  // Lasts 10 s so that it is still running in the frame whose order is compared.
  s->runAction(tween(10.f, 0, 1, [&](Node*, float) { order += 'A'; }));
  h.frame();
  // The first frame only gets everything started; the order is judged on the one after it.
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
  // Uses up half of the timer's second. The 10 s under the popup must not count, so the timer
  // fires after another 0.5 s once A is on top again.
  h.advance(0.5);
  Director::get().pushScene(named("Popup"));
  h.frame();
  EXPECT_EQ(h.screenName(), "Popup");
  // Read after the frame that applies the push, so the value is where the mover really came to
  // rest.
  const float x = mover->getPositionX();
  h.advance(10);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(mover->getPositionX(), x);
  Director::get().popScene();
  h.frame();
  EXPECT_EQ(h.screenName(), "A");
  h.advance(0.5);
  EXPECT_EQ(fired, 1);
}

TEST(Scenes, PopWithNothingPushedIsIgnoredAndLastRequestWins) {
  Harness h;
  Director::get().runWithScene(named("A"));
  Director::get().popScene();
  h.frame();
  EXPECT_EQ(h.screenName(), "A");
  Director::get().replaceScene(named("B"));
  // Both requests arrive before a frame can apply either, so B is dropped and never shown.
  Director::get().replaceScene(named("C"));
  h.frame();
  EXPECT_EQ(h.screenName(), "C");
}

TEST(Scenes, FadeStartsIncomingTimersAtOnceAndFreesOutgoingAtTheEnd) {
  Harness h;
  auto a = named("A");
  Director::get().runWithScene(a);
  int outgoingTicks = 0;
  a->schedule([&](float) { ++outgoingTicks; }, "t", 0.f);
  std::weak_ptr<Scene> watchA = a;
  // Gives up the test's own reference, so from here the Director decides how long A lives.
  a.reset();
  auto b = named("B");
  double firedAt = -1;
  // Scheduled before B runs. Its delay must start with the fade, neither now nor when the fade is
  // over.
  b->scheduleOnce([&](float) { firedAt = simTime(); }, "b", 0.2f);
  Director::get().replaceScene(b, 0.5f);
  h.frame();
  const double start = simTime();
  EXPECT_TRUE(Director::get().inTransition());
  h.advance(0.25);
  EXPECT_NEAR(firedAt - start, 0.2, 1.0 / 60 + 1e-9);  // counted from the fade's start
  EXPECT_FALSE(watchA.expired());                      // outgoing still running
  EXPECT_GT(outgoingTicks, 10);
  // Takes the total to 0.55 s, past the 0.5 s fade, when the outgoing scene has to be released.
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
  Director::get().replaceScene(named("B"));
  h.frame();
  // B took the place of P only, so A is still below it and the stack still holds two.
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
  void draw(DrawContext&, const Affine&, float) override { *log_ += name_; }

 private:
  std::string name_;
  // Borrowed from the test, so the string has to outlive any drawing of the scene.
  std::string* log_;
};
class BlackLog : public DrawContext {
 public:
  explicit BlackLog(std::string* log) : log_(log) {}
  void fillScreen(Color4B c) override {
    // A fully transparent fill covers nothing and is left out, so a '#' in the log means that a
    // visible cover was drawn.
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
  // Clears the log after the advance and before a single draw, so the result is exactly one frame
  // from back to front.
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
  // In a 1 s fade the old top shows for the first half and the new one for the second, under the
  // cover. The checks at 0.2 and 0.7 s fall on either side of the middle, and 1.2 s is past the
  // end.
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
  // The last step still touches A after the replacement has been asked for, so A must not be
  // destroyed while its own sequence is being stepped. It goes through the raw pointer so that the
  // action does not keep A alive.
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
  // One second of frames, not two: the time spent stopped is not made up afterwards.
  EXPECT_EQ(n, 60);
}

TEST(Scenes, ManyReplacementsLeaveNothingBehind) {
  Harness h;
  Director::get().runWithScene(named("S"));
  for (int i = 0; i < 1000; ++i) {
    auto s = named("S");
    for (int k = 0; k < 5; ++k) {
      // The action and the timer are attached before the node belongs to a scene, so that path is
      // covered by the count at the end too.
      auto n = Node::create();
      n->runAction(repeatForever(moveBy(1.f, {1, 1})));
      n->schedule([](float) {}, "t", 0.5f);
      s->addChild(n);
    }
    // Switches between immediate changes and fades of two frames. The 0.05 s that follow are three
    // frames.
    Director::get().replaceScene(s, (i % 2) ? 0.f : 1.f / 30);
    h.advance(0.05);
  }
  h.advance(0.1);
  // Only the five nodes of the last scene may remain, with one action and one timer each. Anything
  // above that was left by a replaced scene.
  EXPECT_EQ(Director::get().actions().size(), 5u);
  EXPECT_EQ(Director::get().scheduler().size(), 5u);
}

TEST(Scenes, EachSceneComingInOrShownAgainIsSeenOnceWhenItsChangeTakesEffect) {
  Harness h;
  std::vector<std::string> seen;
  // The hook holds a reference to the local vector, so it must not stay on the shared Director
  // after this test; the reset at the end clears it.
  Director::get().onSceneEntered = [&](Scene* s) { seen.push_back(s->screenName()); };
  Director::get().runWithScene(named("Room"));
  Director::get().pushScene(named("Popup"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Room"})) << "not before the frame applies it";
  h.frame();
  Director::get().popScene();
  h.frame();
  Director::get().replaceScene(named("Hub"), 0.5f);
  h.frame();
  Director::get().end();
  h.frame();
  // Room appears twice because the pop brings it back to the top. Ending the Director adds no
  // entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"Room", "Popup", "Room", "Hub"}));
  Director::get().reset();
  EXPECT_FALSE(Director::get().onSceneEntered);
}
