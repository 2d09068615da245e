// The yoga room on the headless harness.
#include <string>
#include <vector>

#include "activities/View9.h"
#include "activity_fixture.h"
#include "app/Globals.h"

using eng::Vec2;

namespace {
constexpr float kPanelY = 50 - 120;  // the sliders' place, 50 - ToolPosI5
// The fifth pose button rests at the same point, 480 - 125 * 4 = -20, so the pose-list button and
// that pose button take turns there.
constexpr Vec2 kPoseList{675, -20};

// Shared steps for the tests below. Each helper ends with the lock clear, so a test can tap
// straight after it. An ASSERT in a helper only leaves that helper: the test goes on, but is
// marked as failed.
class YogaTest : public ActivityTest<View9> {
 protected:
  // Built, past the 2.5 s entry.
  void startFree(int charNo = 1) {
    start(charNo);
    h.advance(2.6);
    ASSERT_FALSE(screen->touchLocked);
  }
  std::string skeleton() const {
    // Follows CHARNO, so it has to be read after the character has been chosen.
    return CHARNO == 1 ? "QRVN_031020_boy_yoga" : "QRVN_031020_girl_yoga";
  }
  // Picks a pose and waits for its slider to be in place and the lock to clear.
  void pick(int pose) {
    h.tap(screen->poseButton(pose));
    // Covers the bounce (about 1.25 s) and the slider's entry after it; a shorter wait would leave
    // the lock on and the next touch would be ignored.
    h.advance(2.8);
    ASSERT_FALSE(screen->touchLocked);
  }
  // Looks the slider up on each call, because the chosen one changes with the pose. Use it after a
  // pick.
  eng::ui::Slider* panel() const { return screen->sliderPanel(screen->sliderChosen()); }
  // A point of the chosen slider's own space, in the world.
  Vec2 onPanel(Vec2 p) const { return panel()->convertToWorldSpace(p); }
  // Presses the centre of the handle and keeps the finger down. The touchMove and touchUp calls
  // that follow belong to this same touch.
  void grab() { h.touchDown(eng::Harness::worldCenter(panel()->handle())); }
};
}  // namespace

TEST_F(YogaTest, BuildsTheRoomAndSlidesThePosesIn) {
  start(2);
  EXPECT_EQ(screen->getTag(), 1000);
  EXPECT_FLOAT_EQ(screen->getScaleY(), 0.8f);
  EXPECT_EQ(javaCalls("firebase_event")[0]["args"][0], "View9");
  eng::SkeletonNode* girl = screen->character();
  ASSERT_TRUE(girl->loaded());
  EXPECT_EQ(girl->fileName(), "QRVN_031020_girl_yoga.json");
  EXPECT_EQ(girl->getPosition(), Vec2(400, 250));
  EXPECT_FLOAT_EQ(girl->getScale(), 0.9f);
  EXPECT_EQ(girl->currentAnimation(1), "Idle_eb_normal");
  for (int z = 1; z <= 8; ++z) EXPECT_EQ(screen->body().zone(z)->getOpacity(), 50);
  // The buttons start 200 to the right of their places and slide in to x 675. Their heights stay
  // the same: 480, 355, 230, 105 and -20.
  for (int n = 1; n <= View9::kPoses; ++n)
    EXPECT_EQ(screen->poseButton(n)->getPosition(), Vec2(875, 480 - 125 * (n - 1)));
  EXPECT_EQ(screen->poseListButton()->getPosition(), Vec2(100000, 100000));
  EXPECT_EQ(screen->sliderPanel(1)->handle()->getPosition(), Vec2(60, 65));
  EXPECT_EQ(screen->sliderPanel(2)->handle()->getPosition(),
            Vec2(screen->sliderPanel(2)->getContentSize().width / 2,
                 screen->sliderPanel(2)->getContentSize().height / 2));

  // Stops just short of the 2.5 s entry, so the tap below meets the lock. The 0.2 s after it
  // brings the total to 2.6 s.
  h.advance(2.4);
  EXPECT_TRUE(screen->touchLocked);
  tapAt({400, 580});  // the tummy, still locked
  h.advance(0.2);
  EXPECT_FALSE(screen->touchLocked);
  for (int n = 1; n <= View9::kPoses; ++n)
    EXPECT_EQ(screen->poseButton(n)->getPosition(), Vec2(675, 480 - 125 * (n - 1)));
  // The log was not cleared after the build, so this one entry also proves that the locked tap on
  // the tummy started nothing.
  EXPECT_EQ(anims("QRVN_031020_girl_yoga"), (std::vector<std::string>{"set:Idle_eb_normal"}));
}

TEST_F(YogaTest, APoseBringsItsSliderAndTheNextButton) {
  struct Case {
    int pose, slider;
  };
  // Poses 1 and 3 share the up slider; 2, 4 and 5 share the side slider.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 1}, Case{4, 2}, Case{5, 2}})
    EXPECT_EQ(View9::sliderOf(c.pose), c.slider) << c.pose;

  startFree();
  clearEvents();
  h.tap(screen->poseButton(4));
  EXPECT_EQ(screen->chosenPose(), 4);
  EXPECT_EQ(screen->sliderChosen(), 2);
  EXPECT_TRUE(screen->touchLocked);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  h.tap(screen->poseButton(1));  // locked: ignored
  EXPECT_EQ(screen->chosenPose(), 4);
  h.advance(1.5);
  // Next is in place at 1.5 s, while the slider is still on its way and the lock still holds.
  EXPECT_EQ(screen->nextButton()->getPosition(), Vec2(700, 1070));
  h.advance(1.3);  // the bounce, 1.25 s, the entry
  EXPECT_EQ(screen->sliderPanel(2)->getPosition(), Vec2(75, kPanelY));
  EXPECT_EQ(screen->poseListButton()->getPosition(), kPoseList);
  // The pose buttons are moved far off to the right, so another pose can be picked only after the
  // list has been called back.
  EXPECT_GT(screen->poseButton(1)->getPositionX(), 2000);
  EXPECT_FALSE(screen->touchLocked);

  // The pose list comes back; the slider leaves downwards.
  tapAt(kPoseList);
  EXPECT_TRUE(screen->touchLocked);
  h.advance(2.8);
  EXPECT_FALSE(screen->touchLocked);
  EXPECT_LT(screen->sliderPanel(2)->getPositionY(), -1000);
  EXPECT_LT(screen->poseListButton()->getPositionY(), -1000);
  EXPECT_EQ(screen->poseButton(5)->getPosition(), Vec2(675, -20));
  EXPECT_EQ(screen->nextButton()->getPosition(), Vec2(700, 1070)) << "Next stays";
}

// Covers one whole hold of the up handle: limits, trigger, release and the way back.
TEST_F(YogaTest, TheUpHandleFollowsWithinItsLimitsAndLoopsThePoseAbove125) {
  startFree();
  pick(3);
  clearEvents();
  grab();
  EXPECT_EQ(panel()->getOpacity(), 254);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  struct Step {
    float layerY;  // the finger, in the layer
    float handle;  // the handle's y in the panel
    bool posing;
  };
  // The panel stands at y -70, so a finger at layer height y is at y + 70 in the panel, held
  // between 65 and 360. For example 40 gives 110, -20 gives 50 and is raised to 65, and 400 gives
  // 470 and is cut to 360. The order matters: the last row is expected to be posing only because
  // an earlier one started the pose.
  const Step steps[] = {
      {40, 110, false},  // below 125: nothing yet
      {-20, 65, false},  // below the bottom limit
      {60, 130, true},   // above 125: the pose starts, looping
      {400, 360, true},  // past the top
      {100, 170, true},  // back down: the pose goes on while held
  };
  for (const Step& s : steps) {
    // x 135 is the panel's 75 plus the handle's 60, so the finger stays on the handle's own line.
    h.touchMove(world({135, s.layerY}));
    EXPECT_FLOAT_EQ(panel()->handle()->getPositionY(), s.handle) << s.layerY;
    // The character's opacity doubles as the flag for a running pose: 254 while posing, 255
    // otherwise.
    EXPECT_EQ(screen->character()->getOpacity(), s.posing ? 254 : 255) << s.layerY;
  }
  // Three of the moves are above 125, yet the animation is set once. Setting it again on each move
  // would restart the loop.
  EXPECT_EQ(anims("QRVN_031020_boy_yoga"), (std::vector<std::string>{"set:Yoga_pose_3"}));
  EXPECT_TRUE(events("anim")[0]["loop"].get<bool>());

  h.touchUp(world({135, 100}));
  EXPECT_EQ(screen->character()->getOpacity(), 255);
  // The idle is added behind the pose rather than set over it.
  EXPECT_EQ(anims("QRVN_031020_boy_yoga").back(), "add:Idle_eb_happy");
  EXPECT_TRUE(screen->releaseLocked());
  EXPECT_EQ(panel()->getOpacity(), 255);
  // The handle's way home ends between 0.7 and 0.8 s after the release, and both locks clear with
  // it.
  h.advance(0.7);
  EXPECT_TRUE(screen->touchLocked);
  h.advance(0.1);
  EXPECT_EQ(panel()->handle()->getPosition(), Vec2(60, 65));
  EXPECT_FALSE(screen->touchLocked);
  EXPECT_FALSE(screen->releaseLocked());
}

TEST_F(YogaTest, AnUpDragThatNeverPassesTheTriggerPlaysNothing) {
  startFree();
  pick(1);
  clearEvents();
  grab();
  // One below the trigger of 125. The release still sends the handle home, though no pose was
  // played.
  h.touchMove(onPanel({60, 124}));
  h.touchUp(onPanel({60, 124}));
  EXPECT_TRUE(anims("QRVN_031020_boy_yoga").empty());
  h.advance(0.8);
  EXPECT_EQ(panel()->handle()->getPosition(), Vec2(60, 65));
  EXPECT_FALSE(screen->touchLocked);
}

TEST_F(YogaTest, SidePosesFireOnceExactlyOnAnEndAndResetAfterTheirAnimation) {
  struct Case {
    int pose;
    float end;  // 65 or 360
    const char* animation;
    bool mirrored;
  };
  // The two ends of a pose stand next to each other, so each pose is picked once and its second
  // end is tried on a slider that has been through a reset. Pose 4 has one animation for both ends
  // and mirrors it on the right.
  const Case cases[] = {
      {2, 65, "Yoga_pose_2", false}, {2, 360, "Yoga_pose_6", false}, {4, 65, "Yoga_pose_4", false},
      {4, 360, "Yoga_pose_4", true}, {5, 65, "Yoga_pose_7", false},  {5, 360, "Yoga_pose_5", false},
  };
  startFree();
  int picked = 0;
  for (const Case& c : cases) {
    // The pose buttons are away while a pose is chosen, so the list has to come back before the
    // next pick.
    if (c.pose != picked) {
      if (picked) {
        tapAt(kPoseList);
        h.advance(2.8);
      }
      pick(c.pose);
      picked = c.pose;
    }
    // The side is -1 for the left end (65) and 1 for the right end (360).
    const auto side = View9::sidePose(c.pose, c.end < 100 ? -1 : 1);
    EXPECT_STREQ(side.animation, c.animation);
    EXPECT_EQ(side.mirrored, c.mirrored);

    clearEvents();
    grab();
    const float y = panel()->handle()->getPositionY();
    h.touchMove(onPanel({c.end < 100 ? 100.f : 300.f, y}));  // inside: no pose
    EXPECT_TRUE(anims("QRVN_031020_boy_yoga").empty()) << c.animation;
    h.touchMove(onPanel({c.end, y}));
    EXPECT_EQ(anims("QRVN_031020_boy_yoga"),
              (std::vector<std::string>{std::string("set:") + c.animation, "add:Idle_eb_happy"}));
    // Firing ends the hold at once: the tag blocks further moves and the opacity returns to 255
    // although the finger is still down.
    EXPECT_EQ(panel()->getTag(), View9::kFiredTag);
    EXPECT_EQ(panel()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(screen->character()->getScaleX(), c.mirrored ? -0.9f : 0.9f);
    // Further moves and the release do nothing until the reset.
    h.touchMove(onPanel({200, y}));
    h.touchUp(onPanel({200, y}));
    EXPECT_FLOAT_EQ(panel()->handle()->getPositionX(), c.end);
    // The release finds the slider already fired, so it does not start the return; the end of the
    // animation does that.
    EXPECT_FALSE(screen->releaseLocked());

    // Read from the skeleton, so the waits below follow the asset. A length of zero would make
    // them meaningless, hence the ASSERT.
    const float length = screen->character()->animationDuration(c.animation);
    ASSERT_GT(length, 0.f);
    h.advance(length - 0.1);
    EXPECT_EQ(panel()->getTag(), View9::kFiredTag) << c.animation;
    // Now 0.05 s past the end of the animation: the tag and the mirror are reset, while the lock
    // stays on until the handle is back in the middle.
    h.advance(0.15);
    EXPECT_EQ(panel()->getTag(), 0) << c.animation;
    EXPECT_FLOAT_EQ(screen->character()->getScaleX(), 0.9f) << "the mirror is undone";
    EXPECT_TRUE(screen->touchLocked);
    h.advance(0.55);
    EXPECT_FALSE(screen->touchLocked);
    EXPECT_FLOAT_EQ(panel()->handle()->getPositionX(), panel()->getContentSize().width / 2);
  }
}

TEST_F(YogaTest, AFastFingerCarriesTheSideHandlePastAnEndThenItStopsThere) {
  startFree();
  pick(5);
  clearEvents();
  grab();
  const float y = panel()->handle()->getPositionY();
  // 30 is beyond the left end at 65. The handle goes there, but a pose fires only with the handle
  // exactly on an end. The next move, to 10, puts it on 65 and fires the left pose.
  h.touchMove(onPanel({30, y}));
  EXPECT_FLOAT_EQ(panel()->handle()->getPositionX(), 30);
  EXPECT_TRUE(anims("QRVN_031020_boy_yoga").empty()) << "not exactly on the end";
  h.touchMove(onPanel({10, y}));
  EXPECT_FLOAT_EQ(panel()->handle()->getPositionX(), 65);
  EXPECT_EQ(anims("QRVN_031020_boy_yoga").front(), "set:Yoga_pose_7");
}

TEST_F(YogaTest, ReleasingASideHandleBeforeAnEndSendsItBack) {
  startFree();
  pick(2);
  grab();
  const float y = panel()->handle()->getPositionY();
  h.touchMove(onPanel({150, y}));
  h.touchUp(onPanel({150, y}));
  // No end was reached, so here the release itself starts the return and holds the lock until the
  // handle is in the middle.
  EXPECT_TRUE(screen->releaseLocked());
  h.advance(0.8);
  EXPECT_FLOAT_EQ(panel()->handle()->getPositionX(), panel()->getContentSize().width / 2);
  EXPECT_FALSE(screen->touchLocked);
}

TEST_F(YogaTest, BodyTapsReactWhenFreeAndNotWhileAPoseIsChosen) {
  startFree(2);
  clearEvents();
  tapAt({400, 830});
  EXPECT_EQ(anims("QRVN_031020_girl_yoga"),
            (std::vector<std::string>{"set:Face_m_tap", "add:Idle_eb_normal"}));
  h.advance(0.7);
  h.tap(screen->poseButton(1));
  tapAt({290, 580});  // locked while the slider comes in
  EXPECT_EQ(anims("QRVN_031020_girl_yoga").size(), 2u);
  h.advance(2.8);
  // Pose 1 is still chosen, and the tap reacts. What held back the tap before was the touch lock
  // during the slider's entry. Index 2 counts on the log having been kept since the first tap.
  tapAt({290, 580});
  EXPECT_EQ(anims("QRVN_031020_girl_yoga")[2], "set:R_hend_d_tap");
}

TEST_F(YogaTest, NextAndTheBackKeyLeaveAsEveryActivityDoes) {
  startFree();
  h.back();
  h.frame();
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  // The second back closes the popup and returns to the room, where the pick below needs it.
  h.back();
  h.frame();
  pick(1);
  // Next stands here only after a pose has been picked. LEVELNO is set at once, before the loading
  // screen shows.
  tapAt({700, 1070});
  EXPECT_EQ(LEVELNO, 1);
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LoadingScreen");
}
