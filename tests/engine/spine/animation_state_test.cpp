/*
 * Plays animations on numbered tracks against a tiny two-bone skeleton and checks which entry is
 * current, how far it has run and what it does to the pose. Each test sets or queues entries,
 * moves time on with update, then reads the track directly or applies the state to the skeleton
 * and reads the arm's angle. Update alone moves no bone; the pose changes on apply. Times are
 * chosen just before and just after a hand-over, so an early or late switch shows up.
 */
#include "spine/animation_state.h"

#include <gtest/gtest.h>

#include "spine_test_util.h"

using nlohmann::json;
using namespace eng::spine;

namespace {

// "loop1" lasts 1 s, "once" 0.5 s, "short" 0.25 s; each turns the bone "arm" from 0 to 100
// degrees (plus the animation's offset), so the pose tells which one is applied and where.
json tracksSkeleton() {
  // The first key has no time and so sits at 0. The angle at time t is offset + 100 * t /
  // duration: "once" at 0.25 s gives 1000 + 100 * 0.25 / 0.5 = 1050. Offsets 1000 apart keep the
  // ranges of the three animations from overlapping.
  const auto turn = [](float duration, float offset) {
    json keys = json::array();
    keys.push_back({{"angle", offset}});
    keys.push_back({{"time", duration}, {"angle", offset + 100}});
    json anim;
    anim["bones"]["arm"]["rotate"] = keys;
    return anim;
  };
  // The parent stands before its child, and "arm" lands at index 1, which armRotation relies on.
  return {{"bones", {{{"name", "root"}}, {{"name", "arm"}, {"parent", "root"}}}},
          {"animations",
           {{"loop1", turn(1, 0)}, {"once", turn(0.5f, 1000)}, {"short", turn(0.25f, 2000)}}}};
}

// Gives each test its own data, skeleton and state, so no track or pose carries over from another
// test. The skeleton and the state must share one data object, because apply leaves skeletons of
// other data alone.
class Tracks : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can use the pointers
  // without checking them.
  void SetUp() override {
    data = spine_test::load(tracksSkeleton());
    ASSERT_TRUE(data);
    skeleton = std::make_unique<Skeleton>(data);
    state = std::make_unique<AnimationState>(data);
  }
  // Applies before reading, so it reports the state's present time. Apply starts from the set-up
  // pose: once the tracks are cleared, the angle is 0 again and not the last one applied.
  float armRotation() {
    state->apply(*skeleton);
    return skeleton->bones()[1].rotation;
  }
  // The track must have a current entry, since the pointer is used unchecked.
  float time(int track = 1) { return state->current(track)->trackTime(); }

  std::shared_ptr<SkeletonData> data;
  std::unique_ptr<Skeleton> skeleton;
  std::unique_ptr<AnimationState> state;
};

TEST_F(Tracks, LoopingEntryWrapsAndOneShotHoldsItsLastFrame) {
  ASSERT_TRUE(state->setAnimation(1, "loop1", true));
  state->update(1.25f);
  // Track time is 1.25 s, and the 1 s loop wraps it to 0.25 s, which is 25 degrees. A loop counts
  // as complete once its first pass is over, though it goes on playing.
  EXPECT_FLOAT_EQ(state->current(1)->animationTime(), 0.25f);
  EXPECT_NEAR(armRotation(), 25, 1e-3);
  EXPECT_TRUE(state->current(1)->isComplete());

  state->setAnimation(1, "once", false);
  state->update(0.25f);
  EXPECT_FALSE(state->current(1)->isComplete());
  EXPECT_NEAR(armRotation(), 1050, 1e-3);
  // Track time reaches 2.25 s, far past the 0.5 s length. With nothing queued the entry stays
  // current and its time is held at the last key.
  state->update(2);
  EXPECT_TRUE(state->current(1)->isComplete());
  EXPECT_EQ(state->currentName(1), "once");
  EXPECT_NEAR(armRotation(), 1100, 1e-3);
}

TEST_F(Tracks, QueuedAfterALoopStartsWhenTheCurrentLoopEnds) {
  state->setAnimation(1, "loop1", true);
  state->update(0.3f);
  const TrackEntry* queued = state->addAnimation(1, "once", false, 0);
  ASSERT_TRUE(queued);
  // A delay of 0 is turned into a start time on the current entry's clock when the call is made:
  // 0.3 s into the first loop, that is the loop's end at 1.0.
  EXPECT_FLOAT_EQ(queued->delay(), 1.0f);
  EXPECT_EQ(state->queuedCount(1), 1u);
  state->update(0.69f);  // t = 0.99
  EXPECT_EQ(state->currentName(1), "loop1");
  state->update(0.02f);  // t = 1.01: the extra 0.01 s carries over
  EXPECT_EQ(state->currentName(1), "once");
  EXPECT_NEAR(time(), 0.01f, 1e-5);
  EXPECT_EQ(state->queuedCount(1), 0u);
  // 0.01 s into "once" is 1000 + 100 * 0.01 / 0.5 = 1002 degrees.
  EXPECT_NEAR(armRotation(), 1002, 1e-2);
}

TEST_F(Tracks, QueuedDuringALaterLoopWaitsForThatLoopsEnd) {
  state->setAnimation(1, "loop1", true);
  state->update(2.5f);
  // At 2.5 s the third loop is running, so the start is rounded up to 3.0; the two updates below
  // reach 2.99 and 3.01.
  EXPECT_FLOAT_EQ(state->addAnimation(1, "once", false, 0)->delay(), 3.0f);
  state->update(0.49f);
  EXPECT_EQ(state->currentName(1), "loop1");
  state->update(0.02f);
  EXPECT_EQ(state->currentName(1), "once");
}

TEST_F(Tracks, QueuedAfterAOneShotStartsAtItsEnd) {
  state->setAnimation(1, "once", false);
  state->update(0.1f);
  state->addAnimation(1, "loop1", true, 0);
  state->update(0.39f);  // t = 0.49
  EXPECT_EQ(state->currentName(1), "once");
  state->update(0.02f);
  EXPECT_EQ(state->currentName(1), "loop1");
  EXPECT_NEAR(time(), 0.01f, 1e-5);
  EXPECT_TRUE(state->current(1)->loop());
}

TEST_F(Tracks, OneShotAlreadyOverHandsOverOnTheNextUpdate) {
  state->setAnimation(1, "once", false);
  state->update(3);
  state->addAnimation(1, "short", false, 0);
  // "once" ended 2.5 s before "short" was queued. That lost time is not handed on: "short" begins
  // with this update and gets just its 0.1 s.
  state->update(0.1f);
  EXPECT_EQ(state->currentName(1), "short");
  EXPECT_NEAR(time(), 0.1f, 1e-5);
}

// A positive delay counts from the previous entry's start, a negative one moves the
// hand-over before its end.
TEST_F(Tracks, DelaysShiftTheHandOver) {
  state->setAnimation(1, "loop1", true);
  state->update(0.3f);
  state->addAnimation(1, "once", false, 0.5f);
  state->update(0.19f);  // t = 0.49
  EXPECT_EQ(state->currentName(1), "loop1");
  state->update(0.02f);
  EXPECT_EQ(state->currentName(1), "once");

  // "once" is 0.01 s in here. Its 0.5 s length less 0.25 puts the switch at 0.25, and the updates
  // reach 0.24 and then 0.26.
  state->addAnimation(1, "short", false, -0.25f);  // at 0.25 s into "once"
  state->update(0.23f);
  EXPECT_EQ(state->currentName(1), "once");
  state->update(0.02f);
  EXPECT_EQ(state->currentName(1), "short");
}

TEST_F(Tracks, SeveralHandOversInOneLongUpdate) {
  state->setAnimation(1, "loop1", true);
  state->addAnimation(1, "once", false, 0);   // at 1.0
  state->addAnimation(1, "short", false, 0);  // 0.5 after that
  state->addAnimation(1, "loop1", true, 0);   // 0.25 after that
  // The hand-overs fall at 1.0, 1.5 and 1.75, so one update has to pass through all three and
  // leave 0.05 s over. First and last entry share a name; the time tells them apart, as the first
  // would stand at 1.8.
  state->update(1.8f);
  EXPECT_EQ(state->currentName(1), "loop1");
  EXPECT_NEAR(time(), 0.05f, 1e-5);
  EXPECT_EQ(state->queuedCount(1), 0u);
}

TEST_F(Tracks, AddingToAnEmptyTrackStartsAfterTheDelay) {
  const TrackEntry* e = state->addAnimation(1, "loop1", true, 0.5f);
  ASSERT_TRUE(e);
  // With nothing to wait for, the entry is current at once instead of queued, and its delay holds
  // its clock at 0. After 0.6 s in all, 0.1 s of it has been played.
  EXPECT_EQ(state->current(1), e);
  state->update(0.4f);
  EXPECT_FLOAT_EQ(time(), 0);
  EXPECT_NEAR(armRotation(), 0, 1e-6);  // not applied while waiting: set-up pose
  state->update(0.2f);
  EXPECT_NEAR(time(), 0.1f, 1e-5);
  EXPECT_NEAR(armRotation(), 10, 1e-3);

  // No previous entry exists whose end could be moved forward, so a negative delay becomes 0.
  EXPECT_FLOAT_EQ(state->addAnimation(2, "once", false, -3)->delay(), 0);
}

TEST_F(Tracks, SetAnimationReplacesTheCurrentEntryAndDropsTheQueue) {
  state->setAnimation(1, "loop1", true);
  state->addAnimation(1, "once", false, 0);
  state->update(0.5f);
  state->setAnimation(1, "short", false);
  EXPECT_EQ(state->queuedCount(1), 0u);
  EXPECT_FLOAT_EQ(time(), 0);
  // Long enough to pass any hand-over left behind, so a surviving "once" would have taken over.
  state->update(5);
  EXPECT_EQ(state->currentName(1), "short");
}

TEST_F(Tracks, UnknownNamesAndBadTracksChangeNothing) {
  state->setAnimation(1, "loop1", true);
  state->update(0.5f);
  EXPECT_EQ(state->setAnimation(1, "Laugh_2", true), nullptr);
  EXPECT_EQ(state->addAnimation(1, "Laugh_2", true, 0), nullptr);
  EXPECT_EQ(state->setAnimation(-1, "loop1", true), nullptr);
  EXPECT_EQ(state->currentName(1), "loop1");
  EXPECT_FLOAT_EQ(time(), 0.5f);
  EXPECT_EQ(state->queuedCount(1), 0u);
  EXPECT_EQ(state->current(7), nullptr);
  EXPECT_EQ(state->currentName(7), "");
  state->update(-1);  // ignored
  EXPECT_FLOAT_EQ(time(), 0.5f);
}

TEST_F(Tracks, HigherTracksApplyOverLowerOnes) {
  state->setAnimation(0, "loop1", true);
  state->setAnimation(1, "once", false);
  state->update(0.25f);
  // Both tracks turn the same bone. The higher one replaces the angle; adding the two would give
  // 1050 + 25 = 1075.
  EXPECT_NEAR(armRotation(), 1050, 1e-3);
  state->clearTrack(1);
  EXPECT_NEAR(armRotation(), 25, 1e-3);
  state->clearTracks();
  EXPECT_NEAR(armRotation(), 0, 1e-6);
}

TEST_F(Tracks, ApplyIgnoresSkeletonsOfOtherData) {
  // The same JSON loaded twice gives two data objects. The match goes by object and not by
  // content, so even an identical skeleton is refused. The 7 marks the bone as untouched; "loop1"
  // would have set it to 50.
  const auto other = spine_test::load(tracksSkeleton());
  ASSERT_TRUE(other);
  Skeleton foreign(other);
  foreign.bones()[1].rotation = 7;
  state->setAnimation(1, "loop1", true);
  state->update(0.5f);
  state->apply(foreign);
  EXPECT_FLOAT_EQ(foreign.bones()[1].rotation, 7);
}

}  // namespace
