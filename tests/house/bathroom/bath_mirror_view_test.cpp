// The mirror view: paste on the brush, brushing, the mouth close-up and the germs.
#include "bath_fixture.h"

using namespace eng;

// Plays the mirror view through its four steps by touch: paste from the tube onto the brush,
// brushing, the mouth tool, then the germs. The steps build on one another, so a test of a later
// one first runs the play helpers in order, each of which waits until the next step is armed.
// Progress shows in step(), in the bar and in opacities, where 254 can be picked up and 253 is
// visible but not ready or already used. Removing the last germ leads to the bath view.
TEST_F(BathTest, TheMirrorViewBuildsItsNodesAndArmsTheTubeAfterASecond) {
  // Set before open(), because the character's number goes into the picture names, as in
  // MirrorCh2.
  CHARNO = 2;
  BathRoomView* b = open(1);
  BathMirrorView* m = b->mirrorView();
  EXPECT_EQ(b->view(), BathRoomView::MirrorView);
  EXPECT_EQ(b->getTag(), 1000);
  ASSERT_EQ(javaCalls("firebase_event").size(), 1u);
  EXPECT_EQ(javaCalls("firebase_event")[0]["args"][0], "BathRoomView");
  EXPECT_EQ(m->reflection()->pictureName(), "QRVN_031020_BathV_MirrorCh2.png");
  EXPECT_EQ(m->lips()->pictureName(), "QRVN_031020_BathV_MirrorCh2NLips.png");
  // Nodes of later steps are built at once but kept at scale 0 until their step comes.
  EXPECT_EQ(m->mouthTool()->getScale(), 0.f);
  EXPECT_EQ(m->zoomLayer()->getScale(), 0.f);
  EXPECT_FLOAT_EQ(m->germ(1)->getScale(), 0.6f);
  // The bar waits 500 below its place and rises to -57 once the paste is on.
  EXPECT_EQ(b->care().barBack()->getPosition(), (Vec2{384, -557}));
  EXPECT_TRUE(m->brush()->isFlippedX());
  EXPECT_EQ(m->paste()->getPercentage(), 0.f);
  EXPECT_TRUE(b->touchLocked);

  // 0.95 s and then 0.1 s bracket the one second mark: the tube is still at 255 before it and at
  // 254 after it.
  h.advance(0.95);
  EXPECT_EQ(m->tube()->getOpacity(), 255);
  h.advance(0.1);
  EXPECT_FALSE(b->touchLocked);
  EXPECT_EQ(b->step(), 0);
  EXPECT_EQ(m->tube()->getOpacity(), 254);
  EXPECT_NE(hint(), nullptr);
}

TEST_F(BathTest, TheEyesBlinkOneSecondInFour) {
  BathRoomView* b = open(1);
  BathMirrorView* m = b->mirrorView();
  // The samples fall at about 2.9, 3.1, 4.1 and 7.1 s. The eyes close from 3 to 4 s of each 4 s
  // round, so 7.1 s is the same point of the second round as 3.1 s.
  h.advance(2.9);
  EXPECT_EQ(m->eyes()->pictureName(), "QRVN_031020_BathV_MirrorCh1Eye.png");
  h.advance(0.2);
  EXPECT_EQ(m->eyes()->pictureName(), "QRVN_031020_BathV_MirrorCh1EB.png");
  h.advance(1.0);
  EXPECT_EQ(m->eyes()->pictureName(), "QRVN_031020_BathV_MirrorCh1Eye.png");
  h.advance(3.0);
  EXPECT_EQ(m->eyes()->pictureName(), "QRVN_031020_BathV_MirrorCh1EB.png");
}

TEST_F(BathTest, ThePasteTubeDroppedBesideTheBrushGoesBackAndStepZeroReArms) {
  BathRoomView* b = open(1);
  BathMirrorView* m = b->mirrorView();
  h.advance(1.1);
  drag(m->tube()->getPosition(), {600, 500}, 10);
  EXPECT_EQ(b->step(), 0);
  EXPECT_FALSE(m->tube()->isVisible());
  h.advance(0.55);
  EXPECT_TRUE(m->tube()->isVisible());
  // The tube is back in sight after half a second but takes no finger until the next 0.2 s have
  // passed.
  EXPECT_EQ(m->tube()->getOpacity(), 253);
  h.advance(0.2);
  EXPECT_EQ(m->tube()->getOpacity(), 254);
  EXPECT_EQ(m->paste()->getPercentage(), 0.f);
}

TEST_F(BathTest, PasteGoesOnTheBrushAndTheBarComesUp) {
  BathRoomView* b = open(1);
  BathMirrorView* m = b->mirrorView();
  h.advance(1.1);
  drag(m->tube()->getPosition(), m->brush()->getPosition(), 20);
  EXPECT_FALSE(b->dragging(1));
  // The drag sprite, not the tube, plays the squeezing after the finger has lifted, so its picture
  // changes with time alone.
  EXPECT_EQ(b->care().dragSprite()->pictureName(), "QRVN_031020_BathV_Tool21.png");
  h.advance(0.8);
  EXPECT_EQ(b->care().dragSprite()->pictureName(), "QRVN_031020_BathV_Tool2Paste.png");
  h.advance(2.0);
  EXPECT_NEAR(m->paste()->getPercentage(), 100.f, 0.1);
  EXPECT_EQ(b->step(), 1);
  EXPECT_TRUE(m->tube()->isVisible());
  EXPECT_EQ(m->brush()->getOpacity(), 254);
  EXPECT_NEAR(b->care().barBack()->getPositionY(), -57, 0.5);
}

TEST_F(BathTest, BrushingKeepsItsProgressThroughAReleaseAndCountsOnlyInTheMouth) {
  BathRoomView* b = open(1);
  BathMirrorView* m = b->mirrorView();
  h.advance(1.1);
  playPaste();
  ASSERT_EQ(m->brush()->getOpacity(), 254);
  // Outside the mouth: nothing counts and no sound starts.
  rub(m->brush()->getPosition(), {150, 150}, 30, false);
  // The rub above did not lift, so the moves below belong to the same pick and bring the brush
  // into the mouth.
  EXPECT_EQ(bar(), 0.f);
  EXPECT_EQ(loopsOf("BrushingSnd.mp3"), 0);
  EXPECT_EQ(m->lips()->pictureName(), "QRVN_031020_BathV_MirrorCh1HLips.png");
  // Each move inside the mouth adds 1, so 60 moves give 60. With the finger at 246, 368 the
  // brush's head is at 376, 406. The shift of 0 to 2 makes each move differ from the one before.
  for (int i = 0; i < 60; ++i) move(kBrushFinger + Vec2{static_cast<float>(i % 3), 0});
  EXPECT_FLOAT_EQ(bar(), 60.f);
  EXPECT_EQ(loopsOf("BrushingSnd.mp3"), 1);
  up(kBrushFinger);
  EXPECT_FALSE(b->loopSoundPlaying());
  // Asks the audio side as well, by the id of the first loop, so a cleared flag alone would not
  // pass.
  EXPECT_FALSE(audio->isEffectLive(effects("BrushingSnd.mp3")[0]["id"]));
  h.advance(0.75);
  EXPECT_EQ(m->brush()->getOpacity(), 254);
  EXPECT_EQ(b->step(), 1);
  EXPECT_EQ(m->lips()->pictureName(), "QRVN_031020_BathV_MirrorCh1HLips.png") << "kept";
  // Carries on from the 60 kept through the release: 39 more moves make 99.
  rub(m->brush()->getPosition(), kBrushFinger, 39, false);
  EXPECT_FLOAT_EQ(bar(), 99.f);
  EXPECT_EQ(loopsOf("BrushingSnd.mp3"), 2) << "a new pick, a new loop";
  // The hundredth move ends the drag and its sound by itself, while the finger is still down.
  move(kBrushFinger);
  EXPECT_FALSE(b->dragging(2));
  EXPECT_FALSE(b->loopSoundPlaying());
  up(kBrushFinger);
  h.advance(1.6);
  EXPECT_EQ(b->step(), 2);
  EXPECT_EQ(m->lips()->pictureName(), "QRVN_031020_BathV_MirrorCh1NLips.png");
  EXPECT_FALSE(m->paste()->isVisible());
  EXPECT_EQ(m->brush()->getScale(), 0.f);
  EXPECT_EQ(m->tube()->getScale(), 0.f);
  EXPECT_FLOAT_EQ(m->mouthTool()->getScale(), 1.f);
  // The bar is emptied once brushing is done.
  EXPECT_EQ(bar(), 0.f);
  EXPECT_EQ(m->mouthTool()->getOpacity(), 254);
}

TEST_F(BathTest, GermsGoInAnyOrderWithTheHintOnTheFirstRemainingOne) {
  BathRoomView* b = open(1);
  BathMirrorView* m = b->mirrorView();
  h.advance(1.1);
  playPaste();
  playBrushing();
  playMouth();
  ASSERT_EQ(b->step(), 3);
  EXPECT_FLOAT_EQ(m->zoomLayer()->getScale(), 1.f);
  // The germs idle about their places; the hint goes where the germ was when armed.
  auto hintNear = [&](int n) {
    // hint() is tested first because it is null while no hint is shown.
    return hint() && hint()->getPosition().distance(m->germ(n)->getPosition()) < 10.f;
  };
  h.frame();
  EXPECT_TRUE(hintNear(1));
  playGerms({1});
  EXPECT_TRUE(hintNear(2));
  // Germ 3 goes while germ 2 is still there, so the hint stays on 2. Once 2 has gone as well, the
  // next one left is 4.
  playGerms({3});
  EXPECT_TRUE(hintNear(2));
  playGerms({2});
  EXPECT_TRUE(hintNear(4));
  EXPECT_EQ(m->germCount, 3);
  EXPECT_EQ(effects("Common_GermKillSnd.mp3").size(), 3u);
  // A removed germ does not react again.
  tap(at(m->germ(1)));
  // The tap on germ 1 landed where it used to be and must leave the count at 3.
  EXPECT_EQ(m->germCount, 3);
  h.advance(0.8);
  tap(at(m->germ(4)));
  EXPECT_EQ(m->germCount, 4);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(m->germ(n)->getOpacity(), 253);
  // The change of view is staggered: nothing at 1.45 s after the last germ, RSCENENO set by 2.05
  // s, and the new scene in place by 2.65 s, after its 0.5 s fade.
  h.advance(1.45);
  EXPECT_EQ(bath(), b) << "still the mirror view";
  h.advance(0.6);
  EXPECT_EQ(RSCENENO, 2);
  h.advance(0.6);
  ASSERT_NE(bath(), b);
  EXPECT_EQ(bath()->view(), BathRoomView::BathView);
  const auto scenes = events("scene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back()["fade"], 0.5);
}

TEST_F(BathTest, TheBackKeyMidDragPushesTheExitPopupAndTheDragStaysAsItWas) {
  BathRoomView* b = open(1);
  BathMirrorView* m = b->mirrorView();
  h.advance(1.1);
  playPaste();
  down(m->brush()->getPosition());
  // Ten moves in the mouth put the bar at 10, which must still be there under the popup.
  for (int i = 0; i < 10; ++i) move(kBrushFinger);
  h.back();
  h.frame();
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  EXPECT_TRUE(b->dragging(2));
  EXPECT_FLOAT_EQ(b->care().bar()->getPercentage(), 10.f);
  // The drag sprite sits at the finger itself; the offset to the brush's head is only used for the
  // hit.
  EXPECT_EQ(b->care().dragSprite()->getPosition(), kBrushFinger);
}

TEST_F(BathTest, AMissingCharacterGivesEmptyPicturesAndTheViewStillWorks) {
  CHARNO = 3;  // no pictures or skeleton of a third character exist
  BathRoomView* b = open(1);
  BathMirrorView* m = b->mirrorView();
  h.advance(1.1);
  EXPECT_EQ(m->reflection()->getContentSize().width, 0.f);
  EXPECT_EQ(m->tube()->getOpacity(), 254);
  // Empty pictures are not passed over in silence: the missing ones are logged as events.
  EXPECT_FALSE(events("asset-missing").empty());
  RSCENENO = 2;
  Director::get().replaceScene(BathRoomView::createScene());
  h.advance(1.2);
  // tub() goes through bath(), so a null here has to stop the test before the next line.
  ASSERT_NE(bath(), nullptr);
  EXPECT_FALSE(tub()->character()->loaded());
  EXPECT_EQ(tub()->tool(1)->getOpacity(), 254);
  h.back();
  h.frame();
  EXPECT_EQ(h.screenName(), "Ad_Popup");
}
