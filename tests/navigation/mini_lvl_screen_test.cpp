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

  h.advance(0.2);
  h.tap(chooser->box(2));
  EXPECT_EQ(LEVEL, 2);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  for (int b = 1; b <= MiniLvlScreen::kBoxes; ++b) EXPECT_EQ(chooser->box(b)->getOpacity(), 253);
}

TEST_F(MiniLvlScreenTest, ChosenBoxKeepsTheChooserAndAsksForNoInterstitial) {
  start();
  h.advance(0.3);
  h.tap(chooser->box(3));
  h.tap(chooser->box(1));
  h.advance(1.0);
  EXPECT_EQ(LEVEL, 3);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  EXPECT_TRUE(javaCalls("interstitialAd").empty());
  EXPECT_EQ(events("scene").size(), 1u);  // the run only
  EXPECT_EQ(h.screenName(), "MiniLvlScreen");
}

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
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LevelScreen");
}

INSTANTIATE_TEST_SUITE_P(Ways, MiniLvlScreenExit, ::testing::Values(true, false));

}  // namespace
