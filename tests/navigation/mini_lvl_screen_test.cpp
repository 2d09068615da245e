/*
 * Checks the mini-game chooser: the progress globals it resets when built, the short wait before
 * its boxes react, and the scene each way out leads to. Each test calls start() after setting any
 * globals it needs. A chosen box stores its number in LEVEL, and later taps on other boxes are
 * ignored while the 0.5 s fade to the game begins.
 */
#include "app/Globals.h"
#include "navigation_fixture.h"
#include "screens/MiniLvlScreen.h"

namespace {

class MiniLvlScreenTest : public NavigationTest {
 protected:
  void start() {
    auto scene = MiniLvlScreen::createScene();
    chooser = static_cast<MiniLvlScreen*>(scene->getChildByName("MiniLvlScreen"));
    ASSERT_NE(chooser, nullptr);
    eng::Director::get().runWithScene(std::move(scene));
  }
  MiniLvlScreen* chooser = nullptr;
};

TEST_F(MiniLvlScreenTest, BuildingStartsTheMiniGamesAfresh) {
  // None of these equals its reset value. ProV goes back to 0 here, while building the hub leaves
  // it alone.
  COLORGAME = 3;
  Mini1NO = 4;
  ProV = 50;
  LevelV = 5;
  start();
  EXPECT_EQ(COLORGAME, 1);
  EXPECT_EQ(Mini1NO, 1);
  EXPECT_FLOAT_EQ(ProV, 0);
  EXPECT_EQ(LevelV, 1);
}

TEST_F(MiniLvlScreenTest, BoxTappedWithinTheFirstFifthOfASecondDoesNothing) {
  start();
  h.advance(0.1);
  h.tap(chooser->box(2));
  EXPECT_EQ(LEVEL, 0);
  EXPECT_TRUE(effects("Tap Button.mp3").empty());

  // Brings the total to 0.3 s, past the fifth of a second in which boxes ignore taps.
  h.advance(0.2);
  h.tap(chooser->box(2));
  EXPECT_EQ(LEVEL, 2);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  for (int b = 1; b <= MiniLvlScreen::kBoxes; ++b) EXPECT_EQ(chooser->box(b)->getOpacity(), 253);
}

struct OpenedGame {
  int box;
  const char* screen;
};
class MiniLvlScreenOpens : public MiniLvlScreenTest,
                           public ::testing::WithParamInterface<OpenedGame> {};

TEST_P(MiniLvlScreenOpens, AChosenBoxOpensItsGameInAHalfSecondFadeWithoutAnInterstitial) {
  const OpenedGame g = GetParam();
  start();
  h.advance(0.3);
  h.tap(chooser->box(g.box));
  // Picks a box other than the chosen one: after box 1 it taps 2, after 3 or 4 it taps 1.
  h.tap(chooser->box(g.box == 1 ? 2 : 1));  // busy: a second box does not count
  EXPECT_EQ(LEVEL, g.box);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  h.advance(1.0);
  const auto scenes = events("scene");
  // The first event is the run from start(), the second the replacement.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["scene"], g.screen);
  EXPECT_FLOAT_EQ(scenes[1]["fade"].get<float>(), 0.5f);
  EXPECT_TRUE(javaCalls("interstitialAd").empty());
  EXPECT_EQ(h.screenName(), g.screen);
}

INSTANTIATE_TEST_SUITE_P(Games, MiniLvlScreenOpens,
                         ::testing::Values(OpenedGame{1, "MiniGame1"}, OpenedGame{3, "MiniGame3"},
                                           OpenedGame{4, "MiniGame4"}));

class MiniLvlScreenExit : public MiniLvlScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MiniLvlScreenExit, LevelButtonOrBackKeyReturnToTheHub) {
  const bool backKey = GetParam();
  start();
  if (backKey)
    h.back();
  else
    h.tap(h.firstByPicture("UI_Level.png"));
  const auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["op"], "replace");
  EXPECT_EQ(scenes[1]["scene"], "LevelScreen");
  EXPECT_FLOAT_EQ(scenes[1]["fade"].get<float>(), 0.5f);
  // Only the button silences the effects on its way out.
  EXPECT_EQ(indexOf("sound", "op", "pause-all") >= 0, !backKey);
  // Outlasts the 0.5 s fade, so the hub is the running screen.
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LevelScreen");
}

// True is the back key, false the level button.
INSTANTIATE_TEST_SUITE_P(Ways, MiniLvlScreenExit, ::testing::Values(true, false));

}  // namespace
