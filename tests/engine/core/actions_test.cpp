/*
 * Checks easing curves against their formulas, and runs actions on nodes in simulated time at 60
 * frames to the second. The usual path is to hang a node on a running scene, give it actions, step
 * the harness and read back the node's state or what a callback counted. Actions move on only as
 * frames pass, so an expected value holds just for the time advanced before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/action.h"
#include "core/harness.h"
#include "core/trace.h"

using namespace eng;

namespace {
// The harness is the first member, so it exists before the scene is created and run, and is
// destroyed after the scene pointer. Nodes from node() are already in the running scene, so their
// actions start counting with the next frame.
struct Running {
  Harness h;
  ScenePtr scene = Scene::create();
  Running() { Director::get().runWithScene(scene); }
  std::shared_ptr<Node> node() {
    auto n = Node::create();
    scene->addChild(n);
    return n;
  }
};
}  // namespace

TEST(Easing, MatchesTheFormulas) {
  const float s = 1.70158f;
  for (float t : {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}) {
    EXPECT_NEAR(easeValue(Ease::BackIn, t), t * t * ((s + 1) * t - s), 1e-5);
    const float u = t - 1;
    EXPECT_NEAR(easeValue(Ease::BackOut, t), 1 + u * u * ((s + 1) * u + s), 1e-5);
    // The in-out curve is two half-size back curves with a larger overshoot, s2 = 1.70158 * 1.525,
    // about 2.595. At t = 0.25, w is 0.5 and the value is about -0.0997; at t = 0.75 the second
    // branch mirrors it to about 1.0997.
    const float s2 = s * 1.525f;
    float w = 2 * t;
    float bio;
    if (w < 1) {
      bio = w * w * ((s2 + 1) * w - s2) / 2;
    } else {
      w -= 2;
      bio = w * w * ((s2 + 1) * w + s2) / 2 + 1;
    }
    EXPECT_NEAR(easeValue(Ease::BackInOut, t), bio, 1e-5);
    const float p = 0.3f;
    EXPECT_NEAR(easeValue(Ease::ElasticOut, t, p),
                std::pow(2.f, -10 * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1, 1e-5);
    EXPECT_NEAR(easeValue(Ease::SineOut, t), std::sin(t * kPi / 2), 1e-6);
    EXPECT_NEAR(easeValue(Ease::SineIn, t), 1 - std::cos(t * kPi / 2), 1e-6);
    EXPECT_NEAR(easeValue(Ease::SineInOut, t), -0.5f * (std::cos(kPi * t) - 1), 1e-6);
  }
  // The bare formula misses the end: ElasticOut with a period of 0.3 gives 1 + 0.5 / 1024, about
  // 1.0005, at t = 1. The exact comparison therefore needs both ends pinned to 0 and 1.
  for (Ease e : {Ease::ElasticIn, Ease::ElasticOut, Ease::ElasticInOut}) {
    EXPECT_EQ(easeValue(e, 0.f), 0.f);
    EXPECT_EQ(easeValue(e, 1.f), 1.f);
  }
}

TEST(Actions, SequenceRepeatedForeverDoesNotDriftOverTenMinutes) {
  Running r;
  auto n = r.node();
  int fired = 0;
  double lastAt = 0;
  // One pass lasts 3 * 0.3 + 1.5 = 2.4 s, or 144 frames. 0.3f is not exactly 0.3, so a rounding
  // error that cost one frame a pass would put the last callback over 4 s late.
  n->runAction(repeatForever(
      seq(delayTime(0.3f), delayTime(0.3f), delayTime(0.3f), delayTime(1.5f), callFunc([&] {
            ++fired;
            lastAt = simTime();
          }))));
  r.h.advance(600.0);
  // 600 / 2.4 = 250 periods exactly; the last one ends on the final frame.
  EXPECT_EQ(fired, 250);
  EXPECT_NEAR(lastAt, 600.0, 1.0 / 60.0 + 1e-9);
}

TEST(Actions, ToActionsReadTheirStartWhenTheyStart) {
  Running r;
  auto n = r.node();
  n->setPosition(0, 0);
  // The move starts at 1 s, when x is already 50. Half a second later it is at 50 + 0.5 * (100 -
  // 50) = 75; a start read at runAction would give 50 instead.
  n->runAction(seq(delayTime(1.f), moveTo(1.f, {100, 0})));
  r.h.advance(0.5);
  n->setPosition(50, 0);  // moved before the move starts
  r.h.advance(1.0);       // halfway through the move
  EXPECT_NEAR(n->getPositionX(), 75, 1.0);
  r.h.advance(1.0);
  EXPECT_EQ(n->getPosition(), Vec2(100, 0));
}

TEST(Actions, MoveComposesWithChangesMadeMeanwhile) {
  Running r;
  auto n = r.node();
  n->runAction(moveBy(1.f, {100, 0}));
  // The move has no vertical part and this update writes only y, so each must leave the other's
  // axis alone. Updates run after actions within a frame, which makes 7 the last y written.
  n->scheduleUpdate([&](float) { n->setPositionY(7); });  // a clamp every frame
  r.h.advance(1.0);
  EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
  EXPECT_EQ(n->getPositionY(), 7);
}

TEST(Actions, JumpIsAParabolaPerJump) {
  Running r;
  auto n = r.node();
  // Two jumps in 1 s take 0.5 s each, and the height is 20 * 4 * f * (1 - f), where f is the part
  // done of the current jump.
  n->runAction(jumpBy(1.f, {0, 0}, 20.f, 2));
  r.h.advance(0.25);  // middle of the first jump
  EXPECT_NEAR(n->getPositionY(), 20, 0.05);
  r.h.advance(0.25);  // landing between jumps
  EXPECT_NEAR(n->getPositionY(), 0, 0.05);
  r.h.advance(0.15);  // f = 0.3 of the second jump: 4 * 0.3 * 0.7 = 0.84
  EXPECT_NEAR(n->getPositionY(), 16.8, 0.05);
  r.h.advance(1.0);
  EXPECT_EQ(n->getPositionY(), 0);
}

TEST(Actions, LastStepIsExactAndZeroLengthCompletesAtOnce) {
  Running r;
  auto n = r.node();
  n->setOpacity(255);
  n->runAction(fadeTo(0.7f, 254));
  // A zero duration must finish on the first frame without dividing by the length. Both actions
  // take themselves off the node when done, which the final count of 0 shows.
  n->runAction(scaleTo(0.f, 0.7f));
  r.h.frame();
  EXPECT_EQ(n->getScale(), 0.7f);
  r.h.advance(0.7);
  EXPECT_EQ(n->getOpacity(), 254);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST(Actions, InstantsOnTheSameMomentRunInOneFrameInOrder) {
  Running r;
  auto n = r.node();
  std::string log;
  // The zero delay must not cost a frame either: the sequence goes on through its steps as long as
  // no time is needed.
  n->runAction(seq(callFunc([&] { log += "a"; }), callFunc([&] { log += "b"; }), delayTime(0.f),
                   callFunc([&] { log += "c"; })));
  r.h.frame();
  EXPECT_EQ(log, "abc");
}

TEST(Actions, RotateToTurnsTheLiteralWay) {
  Running r;
  auto n = r.node();
  // A turn by the shortest arc would not move at all, as 360 and 0 look the same. Reading 180
  // halfway shows that the angle is taken as a plain number.
  n->runAction(rotateTo(1.f, 360.f));
  r.h.advance(0.5);
  EXPECT_NEAR(n->getRotation(), 180, 1e-3);
  r.h.advance(0.5);
  EXPECT_EQ(n->getRotation(), 360);
}

TEST(Actions, TagsStopAndCount) {
  Running r;
  auto n = r.node();
  auto a = repeatForever(delayTime(1.f));
  a->setTag(7);
  n->runAction(a);
  n->runAction(delayTime(5.f));
  EXPECT_EQ(n->getNumberOfRunningActions(), 2);
  EXPECT_NE(n->getActionByTag(7), nullptr);
  n->stopActionByTag(7);
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  n->stopAllActions();
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
}

TEST(Actions, CallbackMayRemoveItsOwnNodeOrStopItsSequence) {
  Running r;
  auto n = r.node();
  Node* raw = n.get();
  std::weak_ptr<Node> watch = n;
  // From here on the scene holds the node alone, and the callback captures only a raw pointer. A
  // shared pointer in the callback would keep the node alive and hide whether removal frees it.
  n.reset();
  bool after = false;
  raw->runAction(
      seq(callFunc([raw] { raw->removeFromParent(); }), callFunc([&] { after = true; })));
  r.h.frame();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(after);  // removal stopped the rest of the sequence

  auto m = r.node();
  int count = 0;
  // The callback stops the very repeat that is calling it. Without that it would run again every
  // 0.1 s, about ten times in the second.
  m->runAction(repeatForever(seq(callFunc([&] {
                                   ++count;
                                   m->stopAllActions();
                                 }),
                                 delayTime(0.1f))));
  r.h.advance(1.0);
  EXPECT_EQ(count, 1);
}

TEST(Actions, SpeedAndRepeatCounts) {
  Running r;
  auto n = r.node();
  int pulses = 0;
  // The time scale must carry leftover time across passes as well: four passes of 1.75 s end on
  // frame 420, right at the end of the advance.
  n->runAction(repeatForever(speed(seq(delayTime(0.7f), callFunc([&] { ++pulses; })), 0.4f)));
  r.h.advance(1.75 * 4);
  EXPECT_EQ(pulses, 4);  // one pulse takes 0.7 / 0.4 = 1.75 s

  auto m = r.node();
  int times = 0;
  m->runAction(repeat(seq(delayTime(0.5f), callFunc([&] { ++times; })), 3));
  r.h.advance(5);
  EXPECT_EQ(times, 3);
  // A huge count is a practical forever.
  auto k = r.node();
  // This is the largest 32-bit unsigned value, so a count that turned negative or wrapped to 0
  // would end the action early. After 10 s only 20 passes are done.
  k->runAction(repeat(delayTime(0.5f), 4294967295u));
  r.h.advance(10);
  EXPECT_EQ(k->getNumberOfRunningActions(), 1);
}

TEST(Actions, BadDurationsCountAsZero) {
  Running r;
  auto n = r.node();
  n->runAction(moveTo(-1.f, {10, 10}));
  // Comparisons with NaN are false, so a test for a negative length alone would let this one
  // through.
  n->runAction(fadeTo(std::nanf(""), 100));
  r.h.frame();
  EXPECT_EQ(n->getPosition(), Vec2(10, 10));
  EXPECT_EQ(n->getOpacity(), 100);
}

TEST(Actions, NothingCountsBeforeTheSceneRuns) {
  Harness h;
  auto scene = Scene::create();
  auto n = Node::create();
  scene->addChild(n);
  int fired = 0;
  n->runAction(seq(delayTime(1.f), callFunc([&] { ++fired; })));
  h.advance(5);  // not running yet
  EXPECT_EQ(fired, 0);
  // The 5 s before this call must not be credited to the delay, which still needs its full second
  // from here.
  Director::get().runWithScene(scene);
  h.advance(0.9);
  EXPECT_EQ(fired, 0);
  h.advance(0.1);
  EXPECT_EQ(fired, 1);
}

TEST(Actions, FadesBetweenOpacityCodesTruncate) {
  Running r;
  auto up = r.node(), down = r.node();
  up->setOpacity(253);
  down->setOpacity(255);
  // Opacity is a whole number, cut down from the faded value. Going up, 253.9 still reads 253
  // until the fade is complete; going down, 254.9 already reads 254.
  up->runAction(fadeTo(1.5f, 254));
  down->runAction(fadeTo(0.2f, 254));
  r.h.frame();
  EXPECT_EQ(down->getOpacity(), 254);  // leaves 255 on the first step
  r.h.advance(1.4);
  EXPECT_EQ(up->getOpacity(), 253);  // reaches 254 only at the end
  r.h.advance(0.1);
  EXPECT_EQ(up->getOpacity(), 254);
}

TEST(Actions, AFadeGivesWayToAnOpacitySetWhileItRuns) {
  Running r;
  auto button = r.node();
  button->runAction(fadeTo(0.2f, 254));  // an entry fade that arms the button
  r.h.frame();
  ASSERT_EQ(button->getOpacity(), 254);
  // A value set from outside ends the fade's hold on the opacity, whereas the writes of another
  // fade do not, as the next test shows.
  button->setOpacity(250);  // pressed during the fade
  r.h.advance(0.3);
  EXPECT_EQ(button->getOpacity(), 250) << "not re-armed by the fade's later steps or its end";
  button->runAction(fadeTo(0.5f, 254));  // a fade started afterwards runs as usual
  r.h.advance(0.5);
  EXPECT_EQ(button->getOpacity(), 254);
}

TEST(Actions, TwoFadesAtOnceDoNotStopEachOther) {
  Running r;
  auto n = r.node();
  n->setOpacity(0);
  n->runAction(fadeTo(1.f, 255));
  r.h.advance(0.5);
  // It starts near 127 and should be near 64 after 0.15 s, while the older fade alone would have
  // reached about 165. It is over at 0.8 s, which leaves the last word to the older one at 1 s.
  n->runAction(fadeTo(0.3f, 0));  // the newer one writes last, every frame
  r.h.advance(0.15);
  EXPECT_LT(n->getOpacity(), 127);
  r.h.advance(0.35);
  EXPECT_EQ(n->getOpacity(), 255) << "the older, longer fade ends last";
}

TEST(Easing, ExponentialAndElasticAtKnownPoints) {
  struct Case {
    Ease kind;
    float t, period, want;
  };
  // The points are chosen to work out by hand. ExponentialIn at 0.5 is 2^-5 = 0.03125, and
  // ElasticIn multiplies that by a sine of 0.5 and turns the sign, giving -0.015625.
  const Case cases[] = {
      {Ease::ExponentialIn, 0.5f, 0.3f, 0.03125f},   {Ease::ExponentialOut, 0.5f, 0.3f, 0.96875f},
      {Ease::ExponentialIn, 0.f, 0.3f, 0.f},         {Ease::ExponentialOut, 1.f, 0.3f, 1.f},
      {Ease::ElasticIn, 0.5f, 0.3f, -0.015625f},     {Ease::ElasticInOut, 0.25f, 0.3f, -0.0078125f},
      {Ease::ElasticInOut, 0.75f, 0.3f, 1.0078125f}, {Ease::ElasticOut, 0.5f, 0.6f, 0.984375f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(easeValue(c.kind, c.t, c.period), c.want, 1e-5)
        << static_cast<int>(c.kind) << " at " << c.t;
}

TEST(Actions, EasedMoveFollowsItsCurve) {
  Running r;
  auto n = r.node();
  n->runAction(ease(Ease::ExponentialOut, moveBy(1.f, {100, 0})));
  r.h.advance(0.5);
  EXPECT_NEAR(n->getPosition().x, 96.875f, 1e-3);
  r.h.advance(0.6);
  EXPECT_EQ(n->getPosition().x, 100.f);
}

TEST(Actions, TintUnderAnOvershootingEasingStopsAtTheChannelEnds) {
  Running r;
  auto n = r.node();
  n->setColor({0, 0, 0});
  // At t = 0.2 the curve is about -0.046, which would make each channel about -12; it has to be
  // held at 0.
  n->runAction(ease(Ease::BackIn, tintTo(1.f, {255, 255, 255})));
  r.h.advance(0.2);  // back-in dips below 0 here
  EXPECT_EQ(n->getColor(), (Color3B{0, 0, 0}));
  r.h.advance(1);
  EXPECT_EQ(n->getColor(), (Color3B{255, 255, 255}));
}

TEST(Actions, SequenceOfOddLengthsDoesNotDrift) {
  // 0.21 s is no whole number of frames, so every period leaves time over for the next.
  Running r;
  auto n = r.node();
  int fired = 0;
  // A period is 12.6 frames. Rounding each one up to 13 would give only 36000 / 13, about 2769
  // callbacks.
  n->runAction(repeatForever(seq(delayTime(0.07f), delayTime(0.14f), callFunc([&] { ++fired; }))));
  r.h.advance(600.0);
  EXPECT_NEAR(fired, 2857, 1);  // 600 / 0.21
}
