/*
 * Checks the hub screen: which globals it resets when built, how a tapped tile leads to its
 * activity, and where its two exits go. Tests call start() themselves, so they can set the globals
 * before the screen is built. A tap on an armed tile stores LEVELNO and plays its sounds at once;
 * the scene is replaced 0.2 s later, and every tap in between is ignored.
 */
#include <ostream>
#include <string>

#include "app/Globals.h"
#include "navigation_fixture.h"
#include "screens/LevelScreen.h"

namespace {

class LevelScreenTest : public NavigationTest {
 protected:
  // The layer is looked up before the scene is moved into the director. The pointer is not owned
  // and is good only while that scene lives. A failed ASSERT here leaves start(), not the calling
  // test.
  void start() {
    auto scene = LevelScreen::createScene();
    hub = static_cast<LevelScreen*>(scene->getChildByName("LevelScreen"));
    ASSERT_NE(hub, nullptr);
    eng::Director::get().runWithScene(std::move(scene));
  }
  static std::string jingle(int tile) {
    return "QRVN_031020_LVL_Lvl" + std::to_string(tile) + "SFX.mp3";
  }
  LevelScreen* hub = nullptr;
};

TEST_F(LevelScreenTest, BuildingResetsThePerVisitState) {
  // Every value differs from the one its reset gives, so a skipped reset shows up.
  COLORGAME = 4;
  ItemPurchase = true;
  RSCENENO = 2;
  Mini1NO = 3;
  LevelV = 6;
  ProV = 40;
  start();
  EXPECT_EQ(COLORGAME, 1);
  EXPECT_FALSE(ItemPurchase);
  EXPECT_EQ(RSCENENO, 0);
  EXPECT_EQ(Mini1NO, 1);
  EXPECT_EQ(LevelV, 1);
  EXPECT_FLOAT_EQ(ProV, 40);  // only the chooser resets the progress bar
}

TEST_F(LevelScreenTest, TileTappedBeforeArmingDoesNothing) {
  start();
  h.advance(0.4);
  h.tap(hub->tile(5));
  EXPECT_EQ(LEVELNO, 0);
  EXPECT_TRUE(effects(jingle(5)).empty());
  // Far longer than the 0.2 s between a choice and its opening, so a late reaction to the early
  // tap would be seen.
  h.advance(1.0);
  EXPECT_TRUE(javaCalls("interstitialAd").empty());
  EXPECT_EQ(h.screenName(), "LevelScreen");

  h.tap(hub->tile(5));
  EXPECT_EQ(LEVELNO, 5);
}

TEST_F(LevelScreenTest, TileFiveOpensTheChooserAfterItsJingleAndAnInterstitial) {
  start();
  h.advance(0.6);
  // Forgets the run from start(), which leaves the replacement as the single scene event below.
  clearEvents();
  h.tap(hub->tile(5));
  // Read before the clock moves on, because the hub is replaced during the next 0.5 s.
  for (int t = 1; t <= LevelScreen::kTiles; ++t) EXPECT_EQ(hub->tile(t)->getOpacity(), 253);
  h.advance(0.5);

  const auto tap = effects("Tap Button.mp3");
  const auto tune = effects(jingle(5));
  const auto ad = javaCalls("interstitialAd");
  ASSERT_EQ(tap.size(), 1u);
  ASSERT_EQ(tune.size(), 1u);
  ASSERT_EQ(ad.size(), 1u);
  // The base for the other times: for a tap at 0.60 s the interstitial is due near 0.79 s and the
  // new scene near 0.80 s.
  const double tapped = tap[0]["t"];
  EXPECT_DOUBLE_EQ(tune[0]["t"].get<double>(), tapped);
  EXPECT_NEAR(ad[0]["t"].get<double>() - tapped, 0.19, kFrameTolerance);

  const auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["op"], "replace");
  EXPECT_EQ(scenes[0]["scene"], "MiniLvlScreen");
  EXPECT_FLOAT_EQ(scenes[0]["fade"].get<float>(), 0.f);
  EXPECT_NEAR(scenes[0]["t"].get<double>() - tapped, 0.2, kFrameTolerance);
  // The two are due just 0.01 s apart, so their order is checked separately by their places in the
  // record.
  EXPECT_LT(indexOf("java", "method", "interstitialAd"), indexOf("scene", "op", "replace"));
  EXPECT_EQ(h.screenName(), "MiniLvlScreen");
}

TEST_F(LevelScreenTest, OnceATileIsChosenEveryFurtherTapIsIgnored) {
  start();
  h.advance(0.6);
  h.tap(hub->tile(5));
  // Tile 2 would set LEVELNO to 2 and play its jingle, and the home button would play its own
  // sound; the checks below look for all three.
  h.tap(hub->tile(2));
  h.tap(h.firstByPicture("UI_Home.png"));
  EXPECT_EQ(LEVELNO, 5);
  EXPECT_TRUE(effects(jingle(2)).empty());
  EXPECT_TRUE(effects("Other button.mp3").empty());
  h.advance(0.5);
  EXPECT_EQ(javaCalls("interstitialAd").size(), 1u);
  EXPECT_EQ(h.screenName(), "MiniLvlScreen");
}

// Built activities open 0.2 s after the choice, without a fade.
struct Opens {
  int tile;
  const char* scene;
};
void PrintTo(const Opens& o, std::ostream* os) { *os << "tile " << o.tile; }

class LevelScreenOpens : public LevelScreenTest, public ::testing::WithParamInterface<Opens> {};

TEST_P(LevelScreenOpens, TheTileOpensItsActivity) {
  const Opens o = GetParam();
  start();
  h.advance(0.6);
  h.tap(hub->tile(o.tile));
  h.advance(0.5);
  const auto scenes = events("scene");
  // The run from start(), then the replacement at index 1.
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["scene"], o.scene);
  EXPECT_FLOAT_EQ(scenes[1]["fade"].get<float>(), 0.f);
  EXPECT_EQ(h.screenName(), o.scene);
}

INSTANTIATE_TEST_SUITE_P(Tiles, LevelScreenOpens,
                         ::testing::Values(Opens{1, "PlayArea"}, Opens{2, "View9"},
                                           Opens{3, "SalonView"}, Opens{4, "ShopingView"},
                                           Opens{6, "View5"}));

struct Exit {
  bool backKey;
  const char* scene;
  float fade;
};
void PrintTo(const Exit& e, std::ostream* os) { *os << (e.backKey ? "back key" : "home"); }

class LevelScreenExit : public LevelScreenTest, public ::testing::WithParamInterface<Exit> {};

TEST_P(LevelScreenExit, LeavesForItsScreenWithItsFade) {
  const Exit e = GetParam();
  start();
  // Neither exit waits for the tiles to arm, so no time is advanced first.
  if (e.backKey)
    h.back();
  else
    h.tap(h.firstByPicture("UI_Home.png"));
  const auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["scene"], e.scene);
  EXPECT_FLOAT_EQ(scenes[1]["fade"].get<float>(), e.fade);
}

INSTANTIATE_TEST_SUITE_P(Exits, LevelScreenExit,
                         ::testing::Values(Exit{true, "CharSelection", 1.f},
                                           Exit{false, "MainScreen", 0.5f}));

}  // namespace
