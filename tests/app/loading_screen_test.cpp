// The loading screen: routes by LEVELNO, its timeline and its interstitial.
#include <gtest/gtest.h>

#include "screens/LoadingScreen.h"
#include "support/game_test.h"
#include "ui/progress.h"
#include "ui/skeleton_node.h"

using namespace eng;

namespace {
class LoadingTest : public GameTest {
 protected:
  void start(int levelNo) {
    // Set before the scene is created, because the caption and the place of the dots already
    // depend on it.
    LEVELNO = levelNo;
    Director::get().runWithScene(LoadingScreen::createScene());
  }
  std::vector<Node*> dots() const { return nodes("QRVN_031020_Load_Dot.png"); }
  std::vector<Node*> nodes(const std::string& picture) const {
    std::vector<Node*> out;
    // The false keeps hidden nodes in the list. The dots start out hidden, and the tests still
    // expect to find all three.
    for (Node* n : nodesInDrawOrder(h.scene(), false))
      if (n->pictureName() == picture) out.push_back(n);
    return out;
  }
  int visibleDots() const {
    int n = 0;
    for (Node* d : dots()) n += d->isVisible();
    return n;
  }
};
}  // namespace

TEST_F(LoadingTest, RoutesByLevelNoAtSixSeconds) {
  struct Route {
    int levelNo;
    const char* next;
    double fade;
    const char* caption;
    float firstDotX;
    bool interstitial;
  } routes[] = {
      {0, "MainScreen", 0.5, "QRVN_031020_Load_LoadingText.png", 500, false},
      {1, "LevelScreen", 0.0, "QRVN_031020_Load_AdisLoad.png", 600, true},
      {2, "MiniLvlScreen", 0.0, "QRVN_031020_Load_AdisLoad.png", 600, true},
      {7, "LoadingScreen", 0.0, "QRVN_031020_Load_AdisLoad.png", 600, true},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.levelNo);
    // Each route expects its change at 6.0 s and counts its own scenes, so nothing may carry over
    // from the one before. The design size is set again after the reset.
    Director::get().reset();
    Director::get().setDesignResolution({768, 1024});
    clearEvents();
    start(r.levelNo);
    ASSERT_EQ(nodes(r.caption).size(), 1u);
    EXPECT_EQ(nodes(r.caption)[0]->getPosition(), Vec2(358, -6));
    ASSERT_EQ(dots().size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(dots()[i]->getPosition(), Vec2(r.firstDotX + 30.f * i, -20));
    // The checks at 5.85, 5.95 and 6.0 s show the order: the interstitial is asked for in between
    // the first two, while the loading screen is still up, and the scene changes afterwards.
    h.advance(5.85);
    EXPECT_TRUE(javaCalls("interstitialAd").empty());
    h.advance(0.1);
    EXPECT_EQ(javaCalls("interstitialAd").size(), r.interstitial ? 1u : 0u);
    EXPECT_EQ(h.screenName(), "LoadingScreen");
    h.advance(0.05);
    EXPECT_EQ(h.screenName(), r.next);
    const auto scenes = events("scene");
    if (r.levelNo <= 2) {
      EXPECT_NEAR(scenes.back()["t"].get<double>(), 6.0, 1e-9);
      EXPECT_EQ(scenes.back()["fade"].get<double>(), r.fade);
    } else {
      EXPECT_EQ(scenes.size(), 1u);  // any other value stays here
    }
  }
}

TEST_F(LoadingTest, DotsCycleEveryOnePointFourSecondsWhileTheBarFills) {
  // Route 0 leaves with a 0.5 s fade, so the bar and knob pointers are still valid when they are
  // read at 6 s. The other routes change at once.
  start(0);
  auto* bar = dynamic_cast<ProgressTimer*>(nodes("QRVN_031020_Load_ProgF.png").at(0));
  ASSERT_NE(bar, nullptr);
  Node* knob = nodes("QRVN_031020_Load_ProgDot.png").at(0);
  const int expected[] = {0, 1, 2, 3, 0};  // at 0.45, 0.55, 0.85, 1.15, 1.45 s
  const double at[] = {0.45, 0.55, 0.85, 1.15, 1.45};
  double now = 0;
  for (int i = 0; i < 5; ++i) {
    // advance takes a step and not a time, so the clock already spent is subtracted: from 0.45 to
    // 0.55 it is 0.1.
    h.advance(at[i] - now);
    now = at[i];
    EXPECT_EQ(visibleDots(), expected[i]) << at[i];
  }
  // The cycle repeats after 1.4 s, and 1.95 - 1.4 = 0.55, the moment at which the first cycle
  // showed one dot.
  h.advance(0.5);  // 1.95 s: the second cycle's first dot
  EXPECT_EQ(visibleDots(), 1);
  h.advance(1.05);
  // At 3.0 s half of the 6 s have passed. The knob travels from 30 to 449, so its middle is 239.5.
  EXPECT_NEAR(bar->getPercentage(), 50, 0.5);
  EXPECT_NEAR(knob->getPositionX(), 30 + (449 - 30) / 2.0, 1.0);
  h.advance(3.0);  // the last frame; the fade keeps the screen alive a little longer
  EXPECT_EQ(bar->getPercentage(), 100);
  EXPECT_EQ(knob->getPosition(), Vec2(449, 32));
}

TEST_F(LoadingTest, AlwaysTheGirlInShirtFiveAndShoesOne) {
  // The boy is chosen to show that this screen ignores the choice.
  CHARNO = 1;
  start(0);
  auto* girl = dynamic_cast<SkeletonNode*>(nodes("QRVN_031020_girl_d.json").at(0));
  ASSERT_NE(girl, nullptr);
  ASSERT_TRUE(girl->loaded());
  EXPECT_EQ(girl->currentAnimation(1), "Laugh_2");
  EXPECT_FLOAT_EQ(girl->getScale(), 0.8f);
  auto alpha = [&](const char* slot) { return girl->slotAlpha(girl->findSlot(slot)); };
  EXPECT_EQ(alpha("Shirt_5"), 1.f);
  EXPECT_EQ(alpha("Shose_1"), 1.f);
  EXPECT_EQ(alpha("Shirt_1"), 0.f);
  // This slot shares its beginning with the visible Shirt_5 and must still be hidden, so a match
  // on the prefix would not do.
  EXPECT_EQ(alpha("Shirt_5_l_s"), 0.f);
  EXPECT_EQ(alpha("Hair_3"), 0.f);
  EXPECT_EQ(alpha("G_2"), 0.f);
  EXPECT_EQ(alpha("Hair_b_1"), 0.f);
  EXPECT_EQ(alpha("Hair_b_2"), 1.f);  // left as the skeleton has it
}

TEST_F(LoadingTest, TapsAndTheBackKeyChangeNothing) {
  start(1);
  for (int i = 0; i < 10; ++i) {
    h.tap({384, 512});
    h.back();
  }
  EXPECT_EQ(h.screenName(), "LoadingScreen");
  EXPECT_EQ(events("scene").size(), 1u);
  EXPECT_TRUE(events("sound").empty());
  // The remaining time is worked out from the clock, whatever the taps and keys have used up, and
  // ends 0.02 s after the change.
  h.advance(6.0 - h.time() + 0.02);
  EXPECT_EQ(h.screenName(), "LevelScreen");
  const auto sent = javaCalls("firebase_event");  // the hub's; the loading screen sends none
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["args"][0], "LevelScreen");
}
