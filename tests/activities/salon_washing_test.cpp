// The salon's washing: shampoo carried to the head, the foam rubbed in, the shower and the
// dryer, each rub counted per move on the head; releases keep what was reached; the finale.
#include <string>

#include "salon_fixture.h"
#include "ui/particle_node.h"
#include "ui/progress.h"

namespace {

using eng::Vec2;

// Helpers that play the salon up to a given step with real touches. Each one builds on the one
// before, from toShampoo through toFoam and toShower to toDryer, and ends by asserting that the
// next tool or the head zone reads 254, the value for armed. A change in an early step's timing
// therefore shows up in the helpers of the later steps too.
class SalonWashingTest : public SalonTest {
 protected:
  // The zone on the head, in the layer.
  Vec2 head() const { return salon->hitZone()->getPosition(); }
  // Style 1 and Done: the bottle is armed.
  void toShampoo(int charNo = 1) {
    startSettled(charNo);
    pick(1);
    h.tap(salon->doneButton());
    // Long enough for the strip to leave and the bottle to arrive and be armed.
    h.advance(1.3);
    ASSERT_EQ(salon->tool(1)->getOpacity(), 254);
  }
  void toFoam(int charNo = 1) {
    toShampoo(charNo);
    h.drag(worldOf(salon->tool(1)), world(head()), 20);
    // Covers the squeeze, the bottle's way back and out, and the bar's arrival. The foam can be
    // rubbed only after that.
    h.advance(2.4);
    ASSERT_EQ(salon->stepCode(), SalonView::Foam);
    ASSERT_EQ(salon->hitZone()->getOpacity(), 254);
  }
  // The finger (or tool) is down; `moves` moves on the head, the tool's working point
  // `offset` away from the finger.
  void rubOnHead(int moves, Vec2 offset = {}) {
    // The finger is placed so that finger plus offset lands on the head: an offset with x -178
    // puts the finger 178 to the right of it. Even moves go 20 to the left and odd ones 20 to the
    // right, so successive moves differ by 40 and each touchMove is one move on the head.
    for (int i = 0; i < moves; ++i)
      h.touchMove(world(head() - offset + Vec2{i % 2 ? 20.f : -20.f, 0}));
  }
  // Leaves the finger down, so the caller decides whether to rub on, lift it or press the back
  // key.
  void rubFoam(int moves) {
    h.touchDown(world(head()));
    rubOnHead(moves);
  }
  void toShower(int charNo = 1) {
    toFoam(charNo);
    // A rubbing step takes 123 counted moves. With fewer, the shower would not arrive and the
    // assertion below would fail.
    rubFoam(123);
    h.touchUp(world(head()));
    h.advance(0.8);
    ASSERT_EQ(salon->tool(2)->getOpacity(), 254);
  }
  // The finger stays on the shower after this call, and the moves that follow carry it.
  void pickShower() { h.touchDown(worldOf(salon->tool(2))); }
  void toDryer(int charNo = 1) {
    toShower(charNo);
    pickShower();
    rubOnHead(123, SalonView::kShowerHead);
    h.touchUp(world(head()));
    h.advance(1.3);
    ASSERT_EQ(salon->tool(3)->getOpacity(), 254);
  }
  // Counts the looped plays of a file. An event without a loop flag counts as zero, so a single
  // play of the same sound is not mistaken for a loop.
  int loopsOf(const std::string& file) const {
    int n = 0;
    for (const auto& e : effects(file)) n += e.value("loop", false);
    return n;
  }
  int stops() const {
    int n = 0;
    for (const auto& e : events("sound")) n += e.value("op", "") == "stop";
    return n;
  }
};

// Follows the bottle through its whole step with the finger held down. Reaching the head is what
// triggers the squeeze, not the release.
TEST_F(SalonWashingTest, TheBottleDroppedOnTheHeadSqueezesTheShampooOnAndBringsTheBar) {
  toShampoo();
  EXPECT_EQ(salon->getChildByTag(101) != nullptr, true) << "a hint from the bottle";
  h.touchDown(worldOf(salon->tool(1)));
  // While a tool is carried its own node is hidden and the holder shows the in-use picture in its
  // place.
  EXPECT_FALSE(salon->tool(1)->isVisible());
  EXPECT_EQ(salon->toolHolder()->pictureName(), "QRVN_031020_SV_UseT1.png");
  EXPECT_EQ(salon->getChildByTag(101), nullptr) << "the hint goes with the pick";
  h.touchMove(world(head()));
  h.advance(0.6);
  // The holder has moved to a fixed spot for the squeeze and no longer sits where the finger is.
  EXPECT_EQ(salon->toolHolder()->getPosition(), (Vec2{313, 599}));
  h.advance(0.3);
  EXPECT_EQ(salon->toolHolder()->pictureName(), "QRVN_031020_SV_UseT11.png");
  EXPECT_TRUE(salon->dollop()->isVisible());
  h.touchUp(world(head()));  // the step has finished: lifting the finger changes nothing
  h.advance(0.6);
  EXPECT_TRUE(salon->tool(1)->isVisible());
  h.advance(1.2);
  // The bar has come down by 700, from 1720 to 1020.
  EXPECT_FLOAT_EQ(salon->barBack()->getPositionY(), 120.f + 900.f);
  EXPECT_LT(salon->tool(1)->getPositionY(), -300.f) << "the bottle has left";
  EXPECT_EQ(salon->stepCode(), SalonView::Foam);
  EXPECT_EQ(salon->hitZone()->getOpacity(), 254);
}

// The bottle is dropped well away from the head. It must return to the place noted before the
// drag, and only afterwards become armed again with its hint, which is why the two are checked at
// different times.
TEST_F(SalonWashingTest, ABottleReleasedAwayFromTheHeadGoesBackAndTheStepStartsAgain) {
  toShampoo();
  const Vec2 home = salon->tool(1)->getPosition();
  h.drag(worldOf(salon->tool(1)), world({650, 300}), 10);
  EXPECT_EQ(salon->stepCode(), SalonView::Shampoo);
  h.advance(0.55);
  EXPECT_TRUE(salon->tool(1)->isVisible());
  EXPECT_EQ(salon->tool(1)->getPosition(), home);
  EXPECT_GT(salon->toolHolder()->getPositionX(), 10000.f);
  h.advance(0.2);
  EXPECT_EQ(salon->tool(1)->getOpacity(), 254);
  EXPECT_NE(salon->getChildByTag(101), nullptr) << "its hint again";
  EXPECT_FALSE(salon->dollop()->isVisible());
}

// Checks both sides of the limit. Each move adds 0.78 to the bar and shifts the two opacities by
// 2, so 122 moves give 95.16, a dollop at 255 - 244 = 11 and foam at 244. The next move does not
// just add its share: it sets the bar to 100 and the opacities to 0 and 255.
TEST_F(SalonWashingTest, TheFoamIsDoneOnTheHundredAndTwentyThirdMoveOnTheHead) {
  toFoam();
  clearEvents();
  rubFoam(122);
  EXPECT_NEAR(salon->bar()->getPercentage(), 122 * 0.78f, 0.01);
  EXPECT_EQ(salon->dollop()->getOpacity(), 255 - 2 * 122);
  EXPECT_EQ(salon->foamHair()->getOpacity(), 2 * 122);
  EXPECT_EQ(salon->stepCode(), SalonView::Foam);
  rubOnHead(1);
  EXPECT_FLOAT_EQ(salon->bar()->getPercentage(), 100.f);
  EXPECT_EQ(salon->dollop()->getOpacity(), 0);
  EXPECT_EQ(salon->foamHair()->getOpacity(), 255);
  EXPECT_EQ(salon->stepCode(), SalonView::Shower);
  EXPECT_EQ(loopsOf("CreamRubSnd1.mp3"), 1) << "one loop for the whole rub";
  EXPECT_EQ(stops(), 1);
  // More moves count nothing.
  rubOnHead(5);
  EXPECT_EQ(salon->foamHair()->getOpacity(), 255);
  // The bar goes away, empties and comes back for the shower.
  h.advance(0.6);
  // The bar has already been emptied although the finger is still down, so its change to the next
  // step does not wait for the release.
  EXPECT_FLOAT_EQ(salon->bar()->getPercentage(), 0.f);
  h.touchUp(world(head()));
  h.advance(0.7);
  EXPECT_FLOAT_EQ(salon->barBack()->getPositionY(), 120.f + 900.f);
  EXPECT_EQ(salon->tool(2)->getPosition(), (Vec2{413, 62}));
  EXPECT_EQ(salon->tool(2)->getOpacity(), 254);
}

// The finger goes down on the head but moves only beside it. The loop starts with rubbing on the
// head and not with the touch, so there is no sound at all.
TEST_F(SalonWashingTest, MovesOffTheHeadCountNothingAndStartNoSound) {
  toFoam();
  clearEvents();
  h.touchDown(world(head()));
  for (int i = 0; i < 20; ++i) h.touchMove(world({650, 250.f + static_cast<float>(i)}));
  EXPECT_FLOAT_EQ(salon->bar()->getPercentage(), 0.f);
  EXPECT_EQ(salon->dollop()->getOpacity(), 255);
  EXPECT_EQ(salon->foamHair()->getOpacity(), 0);
  EXPECT_EQ(loopsOf("CreamRubSnd1.mp3"), 0);
}

// Progress survives a release: 60 moves leave the bar at 46.8, and 63 more complete the 123. Each
// gesture starts its own loop, hence two in the end.
TEST_F(SalonWashingTest, LiftingTheFingerMidRubKeepsTheProgressAndRearmsSoon) {
  toFoam();
  clearEvents();
  rubFoam(60);
  h.touchUp(world(head()));
  EXPECT_EQ(stops(), 1) << "the rubbing sound stops";
  EXPECT_GT(salon->probe()->getPositionX(), 10000.f);
  EXPECT_GT(salon->foamBubbles()->getPositionX(), 10000.f);
  const float kept = salon->bar()->getPercentage();
  EXPECT_NEAR(kept, 60 * 0.78f, 0.01);
  h.advance(0.2);
  // The zone at 253 is waiting. 0.2 s is still inside the wait, and 0.35 s is past it.
  EXPECT_EQ(salon->hitZone()->getOpacity(), 253) << "re-armed only after 0.3 s";
  h.advance(0.15);
  EXPECT_EQ(salon->hitZone()->getOpacity(), 254);
  rubFoam(63);
  EXPECT_EQ(salon->stepCode(), SalonView::Shower);
  EXPECT_EQ(loopsOf("CreamRubSnd1.mp3"), 2);
}

// Unlike the foam and the dryer, the shower sounds from the moment it is picked. The test then
// checks the height limit, that the rubbing is measured at the shower's head and not at the
// finger, and how the rinse ends.
TEST_F(SalonWashingTest, TheShowerRinsesFromItsHeadAndIsHeldNoHigherThanTheLimit) {
  toShower();
  clearEvents();
  pickShower();
  EXPECT_EQ(salon->toolHolder()->pictureName(), "QRVN_031020_SV_UseT2.png");
  EXPECT_EQ(salon->toolHolder()->getAnchorPoint(), (Vec2{0.69f, 0.88f}));
  EXPECT_EQ(loopsOf("Common_ShowerSnd.mp3"), 1) << "the water runs from the pick";
  ASSERT_NE(salon->showerParticles(), nullptr);
  // As a child of the holder, the water moves along with the shower.
  EXPECT_EQ(salon->showerParticles()->getParent(), salon->toolHolder());
  EXPECT_EQ(salon->showerParticles()->getPosition(), (Vec2{115, 1047}));
  // Far up: the shower stops at the limit, its head follows the finger.
  h.touchMove(world({500, 1000}));
  EXPECT_FLOAT_EQ(salon->toolHolder()->getPositionY(), SalonView::kShowerTopY);
  // The limit holds the height alone; sideways the shower still follows the finger.
  EXPECT_FLOAT_EQ(salon->toolHolder()->getPositionX(), 500.f);
  // The probe marks the working point: 178 to the left of the finger's x, so 322 here.
  EXPECT_EQ(salon->probe()->getPosition(), (Vec2{500 - 178.f, 1040}));
  h.touchMove(world({500, 832}));
  EXPECT_FLOAT_EQ(salon->toolHolder()->getPositionY(), SalonView::kShowerTopY);
  h.touchMove(world({650, 700}));
  EXPECT_FLOAT_EQ(salon->toolHolder()->getPositionY(), 700.f);
  EXPECT_FLOAT_EQ(salon->bar()->getPercentage(), 0.f) << "the shower's head is off the hair";

  rubOnHead(122, SalonView::kShowerHead);
  // Rinsing fades in pairs like the foam step: after 122 moves the foam is at 11 and the drops at
  // 244.
  EXPECT_EQ(salon->foamHair()->getOpacity(), 255 - 2 * 122);
  EXPECT_EQ(salon->waterDrops()->getOpacity(), 2 * 122);
  rubOnHead(1, SalonView::kShowerHead);
  EXPECT_EQ(salon->foamHair()->getOpacity(), 0);
  EXPECT_EQ(salon->waterDrops()->getOpacity(), 255);
  EXPECT_FLOAT_EQ(salon->bar()->getPercentage(), 100.f);
  EXPECT_EQ(loopsOf("Common_ShowerSnd.mp3"), 1);
  EXPECT_EQ(stops(), 1);
  // Finishing the rinse lets go of the shower by itself, even though the finger is still down.
  EXPECT_FALSE(salon->care().anyDragging());
  // The next step is set once the shower is back in its place.
  EXPECT_EQ(salon->stepCode(), SalonView::Shower);
  h.touchUp(world(head()));
  h.advance(0.6);
  EXPECT_EQ(salon->stepCode(), SalonView::Dryer);
  h.advance(1.0);
  EXPECT_TRUE(salon->tool(2)->isVisible());
  EXPECT_LT(salon->tool(2)->getPositionY(), -300.f) << "the shower has left";
  EXPECT_EQ(salon->tool(3)->getPosition(), (Vec2{373, 69}));
  EXPECT_EQ(salon->tool(3)->getOpacity(), 254);
}

TEST_F(SalonWashingTest, AShowerLiftedMidRinseGoesBackWithItsWaterOffAndItsProgressKept) {
  toShower();
  clearEvents();
  pickShower();
  // Water that would run for ever stops with the release.
  salon->showerParticles()->setDuration(-1);
  rubOnHead(40, SalonView::kShowerHead);
  h.touchUp(world(head()));
  EXPECT_EQ(stops(), 1);
  // Enough time for the drops already in the air to die out as well as for the shower to return
  // and be armed.
  h.advance(1.2);
  EXPECT_EQ(salon->showerParticles()->liveParticles(), 0);
  EXPECT_TRUE(salon->tool(2)->isVisible());
  EXPECT_EQ(salon->tool(2)->getOpacity(), 254);
  EXPECT_EQ(salon->foamHair()->getOpacity(), 255 - 80);
  EXPECT_EQ(salon->waterDrops()->getOpacity(), 80);
  pickShower();
  EXPECT_EQ(loopsOf("Common_ShowerSnd.mp3"), 2);
  // 40 moves before the release and 83 now make the 123.
  rubOnHead(83, SalonView::kShowerHead);
  EXPECT_EQ(salon->foamHair()->getOpacity(), 0);
  EXPECT_FALSE(salon->care().anyDragging());
}

// The 123 moves are split into 30 and 93, so the run also covers a release in mid-drying. The two
// stops come from that release and from the finish.
TEST_F(SalonWashingTest, TheDryerBlowsTheDropsAwayThenTheSalonCelebratesAndOffersNext) {
  toDryer();
  clearEvents();
  h.touchDown(worldOf(salon->tool(3)));
  EXPECT_EQ(salon->toolHolder()->pictureName(), "QRVN_031020_SV_UseT3.png");
  EXPECT_TRUE(salon->dryerAir()->isVisible());
  EXPECT_EQ(loopsOf("QRVN_031020_DryerSFX.mp3"), 0) << "the dryer sounds once it blows on the hair";
  rubOnHead(30, SalonView::kDryerNozzle);
  h.touchUp(world(head()));
  EXPECT_FALSE(salon->dryerAir()->isVisible());
  h.advance(0.8);
  h.touchDown(worldOf(salon->tool(3)));
  rubOnHead(93, SalonView::kDryerNozzle);
  EXPECT_EQ(salon->waterDrops()->getOpacity(), 0);
  EXPECT_EQ(loopsOf("QRVN_031020_DryerSFX.mp3"), 2);
  EXPECT_EQ(stops(), 2);
  h.touchUp(world(head()));
  // The bar leaves for good; the dryer goes back and leaves; then the finale.
  h.advance(1.1);
  // With no rubbing step left, the bar returns to its first resting place and stays empty.
  EXPECT_FLOAT_EQ(salon->barBack()->getPositionY(), 120.f + 1600.f);
  EXPECT_FLOAT_EQ(salon->bar()->getPercentage(), 0.f);
  EXPECT_LT(salon->tool(3)->getPositionY(), -300.f);
  // The celebration must not have begun by now, while the dryer is still on its way out. It is
  // expected within the next 1.1 s.
  EXPECT_EQ(effects("Level Complete particle.mp3").size(), 0u);
  h.advance(1.1);
  EXPECT_EQ(effects("Level Complete particle.mp3").size(), 1u);
  // One of two sounds is played, so their counts are added.
  EXPECT_EQ(effects("vac_snd_8.mp3").size() + effects("vac_snd_9.mp3").size(), 1u);
  EXPECT_EQ(h.findByPicture("PC_Particle1.plist").size(), 1u);
  h.advance(0.6);
  EXPECT_EQ(salon->nextButton()->getPosition(), (Vec2{700, 950 + 120}));
  EXPECT_EQ(salon->nextButton()->getOpacity(), 255);

  clearEvents();
  h.tap(salon->nextButton());
  // The destination is set at the press, before the scene changes 0.6 s later.
  EXPECT_EQ(LEVELNO, 1);
  EXPECT_EQ(salon->nextButton()->getOpacity(), 254);
  h.tap(salon->nextButton());  // pressed already: ignored
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LoadingScreen");
  const auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_FLOAT_EQ(scenes[0]["fade"].get<float>(), 0.5f);
}

// A tool takes part only at 254. The shower, still at 255, must neither disappear into the holder
// nor start a drag when tapped.
TEST_F(SalonWashingTest, ToolsWaitTheirTurn) {
  toFoam();
  // The shower and the dryer are still at rest below the screen.
  EXPECT_EQ(salon->tool(2)->getOpacity(), 255);
  EXPECT_EQ(salon->tool(3)->getOpacity(), 255);
  h.tap(worldOf(salon->tool(2)));
  EXPECT_TRUE(salon->tool(2)->isVisible());
  EXPECT_FALSE(salon->care().anyDragging());
}

TEST_F(SalonWashingTest, TheBackKeyMidRubOpensThePopupAndTheSalonWaitsUnderIt) {
  toFoam();
  rubFoam(30);
  h.back();
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  h.back();
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "SalonView");
  // 30 moves are worth 23.4 on the bar, and opening and closing the popup must not change that.
  EXPECT_NEAR(salon->bar()->getPercentage(), 30 * 0.78f, 0.01);
}

}  // namespace
