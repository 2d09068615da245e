/*
 * Drives the title screen through simulated time and taps, then checks positions, sounds, scene
 * changes and calls to Java. Each test starts the title itself, and its times count from that
 * moment. Opacity doubles as the touch state of a button: 255 is not yet armed, 254 is armed, and
 * a lower value means a press is being handled. Many checks therefore advance the clock to just
 * before or just after a change of state, tap, and see whether anything happened.
 */
#include <cmath>

#include "core/random.h"
#include "title_fixture.h"
#include "ui/skeleton_node.h"

namespace {
constexpr const char* kPlay = "QRVN_031020_MainS_PlayBtn.png";
constexpr const char* kSettings = "QRVN_031020_MainS_SettingBtn.png";
constexpr const char* kMore = "QRVN_031020_MainS_MoreBtn.png";
constexpr const char* kTitle = "QRVN_031020_MainS_Title.png";

// Half a unit of slack on each axis absorbs float rounding in positions reached by movement.
bool near(eng::Vec2 a, eng::Vec2 b) {
  return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f;
}
}  // namespace

using MainScreenTest = TitleTest;

TEST_F(MainScreenTest, LaysOutTheRoomAndTheButtonsWhereTheyLand) {
  startTitle();
  struct Case {
    const char* picture;
    eng::Vec2 pos;
    float scale;
  };
  // At 1.1 s the buttons have landed and their idle loops have not started yet
  // (BtnPosI5 and ToolPosI5 are 120).
  const Case cases[] = {
      {"QRVN_031020_MainS_BG.png", {384, 512}, 1.f},
      {"QRVN_031020_MainS_Carpet.png", {589, -11}, 1.f},
      {"MS_Clock.png", {81, 921}, 1.f},
      {kPlay, {131, 13}, 1.f},
      {kSettings, {60, 1070}, 1.f},
      {kMore, {700, 1070}, 1.f},
  };
  h.advance(1.1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    eng::Node* n = node(c.picture);
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(near(n->getPosition(), c.pos)) << n->getPosition().x << ", " << n->getPosition().y;
    EXPECT_FLOAT_EQ(n->getScale(), c.scale);
    // The expected positions are relative to the node tagged 1000, so they hold only while the
    // pictures are its direct children.
    EXPECT_EQ(n->getParent(), h.scene()->getChildByTag(1000));
  }
  eng::Node* pendulum = node("MS_ClockLine.png");
  ASSERT_NE(pendulum, nullptr);
  EXPECT_EQ(pendulum->getParent(), node("MS_Clock.png"));
  EXPECT_EQ(pendulum->getLocalZOrder(), -1);
  EXPECT_TRUE(near(pendulum->getPosition(), {83, 20}));
  // Here y grows upwards, as the title drops from 1750 to 950, so this anchor is the middle of the
  // top edge, the point the pendulum hangs from.
  EXPECT_TRUE(near(pendulum->getAnchorPoint(), {0.5f, 1.f}));

  h.advance(0.7);  // the title lands at 1.75 s
  EXPECT_TRUE(near(node(kTitle)->getPosition(), {390, 950}));
  EXPECT_FLOAT_EQ(node(kTitle)->getScale(), 0.9f);
}

TEST_F(MainScreenTest, PendulumSwingsTwoDegreesEachWay) {
  startTitle();
  eng::Node* pendulum = node("MS_ClockLine.png");
  struct Case {
    double at;
    float degrees;
  };
  // -2 at 0.5 s, +2 at 1.5 s, 0 at 2 s, then again.
  const Case cases[] = {{0.5, -2.f}, {1.5, 2.f}, {2.0, 0.f}, {2.5, -2.f}, {3.5, 2.f}};
  double now = 0;
  for (const auto& c : cases) {
    // The table holds absolute times while advance takes a duration: going from 0.5 to 1.5
    // advances by 1.0.
    h.advance(c.at - now);
    now = c.at;
    EXPECT_NEAR(pendulum->getRotation(), c.degrees, 0.1f) << "at " << c.at;
  }
}

// No time passes after the start, so these are the values from which the entries begin. Play waits
// 500 below its final 13, and the title 800 above its final 950.
TEST_F(MainScreenTest, ButtonsStartHiddenOrOffScreenAndUnarmed) {
  startTitle();
  EXPECT_EQ(node(kSettings)->getScale(), 0.f);
  EXPECT_EQ(node(kMore)->getScale(), 0.f);
  EXPECT_TRUE(near(node(kPlay)->getPosition(), {131, -487}));
  EXPECT_TRUE(near(node(kTitle)->getPosition(), {390, 1750}));
  for (const char* p : {kPlay, kSettings, kMore, kTitle})
    EXPECT_EQ(node(p)->getOpacity(), 255) << p;
}

// Taps at 0.3 s and 1.1 s must leave no sound and no scene change beyond the initial run. At 1.5 s
// opacity 254 shows that Play is armed, and the same tap now works.
TEST_F(MainScreenTest, PlayIgnoresTapsUntilItsEntryHasFadedToArmed) {
  startTitle();
  eng::Node* play = node(kPlay);
  h.advance(0.3);
  h.tap(play);
  h.advance(0.8);  // landed at 1 s, still waiting before its fade
  h.tap(play);
  EXPECT_EQ(play->getOpacity(), 255);
  EXPECT_EQ(played("Tap Button.mp3"), 0);
  EXPECT_EQ(sceneChanges(), std::vector<std::string>{"run MainScreen 0"});

  h.advance(0.4);
  ASSERT_EQ(play->getOpacity(), 254);
  h.tap(play);
  EXPECT_EQ(play->getOpacity(), 253);
  EXPECT_EQ(played("Tap Button.mp3"), 1);
  EXPECT_EQ(sceneChanges().back(), "replace CharSelection 0.5");
  // Slightly longer than the 0.5 s fade, so the new scene has taken over when its name is read.
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "CharSelection");
}

TEST_F(MainScreenTest, PressedPlayStopsItsIdleJump) {
  startTitle();
  eng::Node* play = node(kPlay);
  h.advance(1.5);
  h.tap(play);
  // Read right after the tap. Exact equality 0.1 s later is right because a jump still running
  // would have shifted it.
  const float y = play->getPositionY();
  h.advance(0.1);
  EXPECT_LT(play->getScale(), 0.9f);  // the press runs while the fade leaves
  EXPECT_EQ(play->getPositionY(), y);
}

TEST_F(MainScreenTest, TitleReactsOnlyAfterLandingAndRestingAndNotDuringItsWobble) {
  startTitle();
  eng::Node* title = node(kTitle);
  h.advance(1.5);  // still dropping
  h.tap(title);
  EXPECT_EQ(played("QRVN_031020_Main_Title1SFX.mp3"), 1);
  h.advance(1.5);  // landed at 1.75 s, resting until 4.75 s
  EXPECT_TRUE(near(title->getPosition(), {390, 950}));
  h.tap(title);
  EXPECT_EQ(played("QRVN_031020_Main_Title2SFX.mp3"), 0);
  EXPECT_EQ(title->getOpacity(), 255);

  h.advance(1.8);
  ASSERT_EQ(title->getOpacity(), 254);
  h.tap(title);
  EXPECT_EQ(played("QRVN_031020_Main_Title2SFX.mp3"), 1);
  // The 2.5 s wobble: early, and late in its closing fade.
  h.advance(1.0);
  h.tap(title);
  h.advance(1.2);
  h.tap(title);
  EXPECT_EQ(played("QRVN_031020_Main_Title2SFX.mp3"), 1);
  EXPECT_EQ(title->getOpacity(), 253);

  h.advance(0.3);
  EXPECT_EQ(title->getOpacity(), 254);
  h.tap(title);
  EXPECT_EQ(played("QRVN_031020_Main_Title2SFX.mp3"), 2);
}

TEST_F(MainScreenTest, MoreGamesOpensTheStoreOncePerPressAndRearms) {
  startTitle();
  eng::Node* more = node(kMore);
  h.advance(1.6);
  h.tap(more);
  EXPECT_EQ(more->getOpacity(), 250);
  EXPECT_EQ(played("Tap Button.mp3"), 1);
  EXPECT_EQ(javaCalls("moreApps"), 1);
  // Opacity is 250 during the press, so this second tap is refused and the count stays at one.
  h.tap(more);
  EXPECT_EQ(javaCalls("moreApps"), 1);
  h.advance(1.3);  // press 0.7 s, then the 0.5 s fade back
  EXPECT_EQ(more->getOpacity(), 254);
  h.tap(more);
  EXPECT_EQ(javaCalls("moreApps"), 2);
  EXPECT_EQ(h.screenName(), "MainScreen");
}

TEST_F(MainScreenTest, BackKeyEndsTheApplication) {
  startTitle();
  h.advance(0.5);
  EXPECT_FALSE(eng::Director::get().hasEnded());
  h.back();
  EXPECT_TRUE(eng::Director::get().hasEnded());
  EXPECT_EQ(sceneChanges().back(), "end MainScreen 0");
}

TEST_F(MainScreenTest, OtherKeysDoNotEndTheApplication) {
  startTitle();
  eng::Director::get().queueKey(eng::Director::InputKind::KeyDown, 4);
  eng::Director::get().queueKey(eng::Director::InputKind::KeyUp, 4);
  // Queued keys wait for the director, so a frame has to run before the check means anything.
  h.frame();
  EXPECT_FALSE(eng::Director::get().hasEnded());
}
