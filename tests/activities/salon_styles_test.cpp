// The salon's first part: the strip of hair stands, the five styles, Done, and the frame's
// buttons and back key.
#include <filesystem>
#include <map>
#include <string>

#include "salon_fixture.h"
#include "support/temp_dir.h"
#include "ui/progress.h"

namespace {

using eng::Vec2;

// Gives an empty name for a null node, so a node that is not there shows up as a failed comparison
// and not as a crash.
std::string picture(const eng::Node* n) { return n ? n->pictureName() : ""; }

// Checks the scene in its first state, before the harness runs any time: what is hidden, what is
// parked off screen and where each tool rests. Later tests measure their movements from these
// places.
TEST_F(SalonTest, BuildingSendsItsEventAndLaysOutTheScene) {
  start();
  EXPECT_EQ(javaCalls("firebase_event").at(0)["args"][0], "SalonView");
  EXPECT_EQ(salon->getTag(), 1000);
  // The character stands on its feet, its picture centred on y 392.
  const auto* c = salon->character();
  EXPECT_EQ(c->getAnchorPoint(), (Vec2{0.5f, 0.f}));
  // With the anchor at the bottom centre, the position is that of the feet, so half the height has
  // to be added to reach the picture's centre.
  EXPECT_FLOAT_EQ(c->getPositionY() + c->getContentSize().height / 2, 392.f);
  EXPECT_EQ(picture(salon->hair()), "QRVN_031020_SV_Char1Hair0.png");
  EXPECT_EQ(salon->foamHair()->getOpacity(), 0);
  EXPECT_FALSE(salon->dollop()->isVisible());
  EXPECT_EQ(salon->waterDrops()->getOpacity(), 0);
  EXPECT_FALSE(salon->doneButton()->isVisible());
  EXPECT_EQ(salon->nextButton()->getOpacity(), 0);
  // An x beyond 10000 is how these tests recognise a node parked out of the scene.
  EXPECT_GT(salon->nextButton()->getPositionX(), 10000.f);
  EXPECT_EQ(salon->tool(1)->getPosition(), (Vec2{402, -383}));
  // Opacity doubles as a state here: a tool at 255 is at rest, and it reads 254 once it is armed
  // for its step.
  EXPECT_EQ(salon->tool(1)->getOpacity(), 255);
  // The bar rests 1600 above its base of 120. It comes down to 120 + 900 when a rubbing step needs
  // it.
  EXPECT_FLOAT_EQ(salon->barBack()->getPositionY(), 120.f + 1600.f);
  EXPECT_FLOAT_EQ(salon->bar()->getPercentage(), 0.f);
  EXPECT_FALSE(salon->probe()->isVisible());
  EXPECT_FLOAT_EQ(salon->hitZone()->getScale(), 3.f);
  for (int n = 1; n <= SalonView::kStyles; ++n) {
    // Stands are 266 apart, which gives x 133, 399, 665, 931 and 1197. Half a spacing after the
    // last one ends the strip at 1330, the width used by the scrolling test below.
    EXPECT_EQ(salon->stand(n)->getPosition(), (Vec2{133 + 266.f * (n - 1), 152}));
    EXPECT_EQ(picture(salon->styleButton(n)),
              "QRVN_031020_SV_HairStandCh1H" + std::to_string(n) + ".png");
  }
}

// Samples the opening scroll at three times: untouched at 0.4 s, past the middle towards the right
// end at 0.6 s, and home again at 1.7 s, the wait that startSettled uses.
TEST_F(SalonTest, TheStripShowsItScrollsFromTheRightEndBackToTheLeft) {
  start();
  h.advance(0.4);
  EXPECT_FLOAT_EQ(salon->strip()->getInnerContainerPosition().x, 0.f);
  h.advance(0.2);
  // The inner container moves left as the strip scrolls right, so the right end is the view's
  // width less the content's: 768 - 1330 = -562. Half of that, -281, is the bound checked next.
  const float right = 768.f - 1330.f;
  EXPECT_LT(salon->strip()->getInnerContainerPosition().x, right / 2);
  h.advance(1.1);
  EXPECT_FLOAT_EQ(salon->strip()->getInnerContainerPosition().x, 0.f);
}

TEST_F(SalonTest, AReleasedStyleButtonChangesTheHairAndShowsDone) {
  startSettled();
  clearEvents();
  h.tap(salon->styleButton(3));
  EXPECT_EQ(salon->chosenStyle(), 3);
  EXPECT_EQ(picture(salon->hair()), "QRVN_031020_SV_Char1Hair3.png");
  EXPECT_EQ(picture(salon->foamHair()), "QRVN_031020_SV_Char1HairF3.png");
  EXPECT_TRUE(salon->doneButton()->isVisible());
  // Done at 254 is ready to be pressed. The press takes it to 253.
  EXPECT_EQ(salon->doneButton()->getOpacity(), 254);
  EXPECT_EQ(events("sound").empty(), false) << "the completion burst plays its sound";
  // The burst uses one of two particle files, so the test adds up both counts and expects exactly
  // one node, whichever file it came from.
  EXPECT_EQ(h.findByPicture("EventParticle1.plist").size() +
                h.findByPicture("EventParticle2.plist").size(),
            1u);
}

// The frame between press and release gives the scene a chance to react too early. The pick itself
// is there straight after touchUp, with no further frame.
TEST_F(SalonTest, NothingHappensOnAPressUntilItsRelease) {
  startSettled();
  h.touchDown(worldOf(salon->styleButton(2)));
  h.frame();
  EXPECT_EQ(salon->chosenStyle(), 0);
  h.touchUp(worldOf(salon->styleButton(2)));
  EXPECT_EQ(salon->chosenStyle(), 2);
}

// The second tap comes 0.3 s after the first and is dropped. The third comes about 0.6 s after the
// first but only 0.3 s after the dropped one, so it also shows that an ignored tap does not start
// the wait again.
TEST_F(SalonTest, ASecondPickWithinHalfASecondIsIgnored) {
  startSettled();
  h.tap(salon->styleButton(1));
  h.advance(0.3);
  h.tap(salon->styleButton(2));
  EXPECT_EQ(salon->chosenStyle(), 1);
  h.advance(0.3);
  h.tap(salon->styleButton(2));
  EXPECT_EQ(salon->chosenStyle(), 2);
}

TEST_F(SalonTest, AStandOutsideItsStylePictureDoesNothing) {
  startSettled();
  const eng::Node* stand = salon->stand(1);
  // The stand's frame, below its style picture.
  const Vec2 edge = stand->convertToWorldSpace({stand->getContentSize().width / 2, 10});
  h.tap(edge);
  EXPECT_EQ(salon->chosenStyle(), 0);
  EXPECT_FALSE(salon->doneButton()->isVisible());
}

// The same button answers a tap but must not answer a touch that turns into a drag, or scrolling
// would keep changing the hair.
TEST_F(SalonTest, ADragAcrossAStyleScrollsTheStripAndPicksNothing) {
  startSettled();
  const Vec2 from = worldOf(salon->styleButton(2));
  h.drag(from, from - Vec2{200, 0}, 10);
  EXPECT_EQ(salon->chosenStyle(), 0);
  // Asks for more than 100 of the 200 dragged, not for an exact distance.
  EXPECT_LT(salon->strip()->getInnerContainerPosition().x, -100.f);
  // The strip carried stand 4 into view; a tap there picks it.
  h.advance(0.5);
  // Stand 4 is at x 931 in a strip whose view is 768 wide, so this tap can work only after the
  // drag has moved the strip.
  h.tap(salon->styleButton(4));
  EXPECT_EQ(salon->chosenStyle(), 4);
}

// The cases alternate between styles with and without back hair, so visibility has to change in
// both directions. Style 4 comes twice to show that picking the same style again leaves the back
// hair on.
TEST_F(SalonTest, TheGirlsBackHairFollowsTheStyle) {
  struct Case {
    int style;
    bool shown;
  };
  startSettled(2);
  ASSERT_NE(salon->backHair(), nullptr);
  EXPECT_FALSE(salon->backHair()->isVisible());
  EXPECT_EQ(salon->backHair()->getLocalZOrder(), -1);
  for (const Case c : {Case{1, true}, Case{3, false}, Case{2, true}, Case{5, false}, Case{4, true},
                       Case{4, true}}) {
    // Stands 4 and 5 are out of sight at the strip's left end.
    if (c.style > 3)
      salon->strip()->jumpToRight();
    else
      salon->strip()->jumpToLeft();
    h.frame();
    // The 0.6 s wait inside pick matters in this loop: without it the next case would fall within
    // the half second in which picks are ignored.
    pick(c.style);
    ASSERT_EQ(salon->chosenStyle(), c.style);
    EXPECT_EQ(salon->backHair()->isVisible(), c.shown) << "style " << c.style;
    if (c.shown) {
      EXPECT_EQ(picture(salon->backHair()),
                "QRVN_031020_SV_Char2Hair" + std::to_string(c.style) + "B.png");
    }
  }
  // The girl's stands 1, 2 and 4 carry her back hair too.
  for (int n = 1; n <= SalonView::kStyles; ++n) {
    // A stand has its style button as one child and, where the style has back hair, that picture
    // as a second.
    const bool has = SalonView::hasBackHair(2, n);
    EXPECT_EQ(salon->stand(n)->getChildren().size(), has ? 2u : 1u) << n;
  }
}

// The node itself must be absent, not just hidden. Both the boy's and the girl's file names are
// searched, so borrowing her picture would fail as well.
TEST_F(SalonTest, TheBoyHasNoBackHairAtAll) {
  startSettled(1);
  EXPECT_EQ(salon->backHair(), nullptr);
  pick(1);
  for (const char* file : {"QRVN_031020_SV_Char1Hair1B.png", "QRVN_031020_SV_Char2Hair1B.png"})
    EXPECT_TRUE(h.findByPicture(file).empty()) << file;
  for (int n = 1; n <= SalonView::kStyles; ++n)
    EXPECT_EQ(salon->stand(n)->getChildren().size(), 1u);
}

TEST_F(SalonTest, DoneSendsTheStripAwayAndBringsTheShampoo) {
  startSettled();
  pick(2);
  clearEvents();
  h.tap(salon->doneButton());
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  EXPECT_EQ(salon->doneButton()->getOpacity(), 253);
  // The step changes with the press, while the strip is still on screen and the bottle still below
  // it.
  EXPECT_EQ(salon->stepCode(), SalonView::Shampoo);
  // A second tap on Done does nothing.
  h.tap(salon->doneButton());
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  h.advance(1.2);
  EXPECT_FLOAT_EQ(salon->strip()->getPositionY(), -56.f - 700.f);
  EXPECT_GT(salon->doneButton()->getPositionX(), 10000.f);
  // The bottle has risen by 500 from its resting place, from y -383 to 117.
  EXPECT_EQ(salon->tool(1)->getPosition(), (Vec2{402, 117}));
}

TEST_F(SalonTest, LevelButtonOpensTheExitPopupAfterItsPress) {
  startSettled();
  clearEvents();
  h.tap(salon->levelButton());
  EXPECT_EQ(salon->levelButton()->getOpacity(), 254);
  ASSERT_FALSE(events("sound").empty());
  // The pause has to be the first sound event after the tap, ahead of anything else the button
  // causes.
  EXPECT_EQ(events("sound")[0]["op"], "pause-all");
  h.advance(0.3);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  // Back at 255 the button can be pressed again once the popup is closed.
  EXPECT_EQ(salon->levelButton()->getOpacity(), 255);
  h.back();
  h.advance(0.2);
  EXPECT_EQ(h.screenName(), "SalonView");
}

TEST_F(SalonTest, BackKeyPausesTheEffectsAndOpensTheExitPopup) {
  startSettled();
  clearEvents();
  h.back();
  h.advance(0.1);
  ASSERT_FALSE(events("sound").empty());
  EXPECT_EQ(events("sound")[0]["op"], "pause-all");
  EXPECT_EQ(h.screenName(), "Ad_Popup");
}

TEST_F(SalonTest, MoreGamesOpensTheStorePageOnceWhilePressed) {
  startSettled();
  h.tap(salon->moreGamesButton());
  h.tap(salon->moreGamesButton());
  EXPECT_EQ(javaCalls("moreApps").size(), 1u);
  h.advance(1.3);
  h.tap(salon->moreGamesButton());
  EXPECT_EQ(javaCalls("moreApps").size(), 2u);
}

TEST_F(SalonTest, WithoutItsPicturesTheSceneStillRunsAndTheTopBarAndBackKeyWork) {
  // A copy of the pack without any of the salon's own pictures.
  testsupport::TempDir dir;
  // Links each file of the pack except those with _SV_ in the name, so the popup and the top bar
  // keep their pictures while the salon's own are missing.
  for (const auto& f : std::filesystem::directory_iterator(PELLMORE_TEST_PACK)) {
    const std::string name = f.path().filename().string();
    if (name.find("_SV_") == std::string::npos)
      std::filesystem::create_symlink(f.path(), dir.path() / name);
  }
  // Clearing the cache comes before the scene is built, since textures kept from an earlier test
  // would hide the missing files.
  eng::textureCache().clear();
  eng::textureCache().setAssetRoot(dir.path().string());
  startSettled(2);
  EXPECT_EQ(salon->character()->getContentSize().width, 0.f);
  h.tap(salon->styleButton(1));  // nothing to touch: nothing happens
  EXPECT_EQ(salon->chosenStyle(), 0);
  std::map<std::string, int> missing;
  for (const auto& e : events("asset-missing")) ++missing[e["file"].get<std::string>()];
  EXPECT_EQ(missing.count("QRVN_031020_SV_Char2.png"), 1u);
  EXPECT_EQ(missing.count("QRVN_031020_SV_HairStand.png"), 1u);
  // A picture may be wanted by several nodes, as the stand's is, yet its absence is to be reported
  // a single time.
  for (const auto& [file, times] : missing) EXPECT_EQ(times, 1) << file << " traced once";

  h.tap(salon->levelButton());
  h.advance(0.3);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  h.back();
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "SalonView");
  h.back();
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
}

}  // namespace
