// The scene frame every screen shares, on a small screen of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/JavaClasses.h"
#include "jni/host_backend.h"
#include "screens/MainScreen.h"
#include "spine/skeleton_cache.h"
#include "support/game_test.h"
#include "support/render_probe.h"
#include "toolkit/Preload.h"
#include "toolkit/ScreenFrame.h"
#include "ui/skeleton_node.h"

using namespace eng;

namespace {
// Two choice items armed by SetTouch after 0.5 s, a top-bar button, and a log of reactions.
class ProbeScreen : public ScreenFrame {
 public:
  ProbeScreen() : ScreenFrame("ProbeScreen") {}
  static ScenePtr createScene() { return makeScreenScene<ProbeScreen>(); }
  bool init() override {
    if (!initFrame()) return false;
    for (int i = 0; i < 2; ++i) {
      auto s = Sprite::create("UI_Home.png");
      s->setPosition(200.f + 300.f * i, 500);
      items[i] = s.get();
      addChild(s);
    }
    button = addTopBarButton(TopBar::MoreGames);
    // Until this delay has run, the items are not armed and a tap on them chooses nothing.
    requestSetTouch(0.5f);
    return true;
  }
  // The base runs first, then the items get the opacity that marks them as ready to be chosen.
  void SetTouch(float dt) override {
    ScreenFrame::SetTouch(dt);
    for (auto* s : items) s->setOpacity(Opacity::Armed);
  }
  bool onTouchBegan(Touch* t, Event*) override {
    const Vec2 p = touchPoint(t);
    // One row for each bar button. The button answers at opacity 255 and is held at 250 during its
    // press, which is what keeps a second tap from counting.
    const BarButton bar[] = {
        {button, 255, Press::Long, Fx::Keep, 250, Snd::Other, false, moreGames()},
    };
    pressTopBar(bar, p);
    // The hit test comes first, so chooseItem is asked only about an item under the finger. It
    // gives true just for the tap that counts, and the log takes that item's index.
    for (int i = 0; i < 2; ++i)
      if (hit(items[i], p) && chooseItem(items, i)) chosen.push_back(i);
    return true;
  }
  // Plain pointers to child nodes. They last only as long as this screen does.
  Sprite* items[2] = {};
  Sprite* button = nullptr;
  std::vector<int> chosen;
};

// Builds a probe screen and lets a test decide what the Java side answers for the banner.
class FrameTest : public GameTest {
 protected:
  ProbeScreen* start() {
    auto scene = ProbeScreen::createScene();
    Director::get().runWithScene(scene);
    // The cast relies on the screen being the scene's first child. The pointer is good only while
    // that scene lives, so a test that calls start() again should use the new one.
    return static_cast<ProbeScreen*>(scene->getChildren().front().get());
  }
  // Replaces the host's answer to bannerHeight, which is a number in text form. The lambda keeps
  // the pointer and not a copy of the text, so pass a string literal.
  void bannerHeightIs(const char* text) {
    jni::hostBackend().define(java_classes::kAdsBridge, "bannerHeight", "()Ljava/lang/String;",
                              [text](const jni::Args&) { return jni::Value{std::string(text)}; });
  }
  void TearDown() override {
    // The backend is shared between tests, so the replaced answer has to be put back or it would
    // leak into the next one.
    desktop::registerDefaults(jni::hostBackend(), desktop::defaultSim());
    GameTest::TearDown();
  }
};
}  // namespace

TEST_F(FrameTest, SqueezesVerticallyOnAPortraitFrameAndHorizontallyOnALandscapeOne) {
  // With no banner the scale is the plain 0.8; any height would be taken off it.
  bannerHeightIs("0");
  ProbeScreen* s = start();
  EXPECT_FLOAT_EQ(s->getScaleY(), 0.8f);
  EXPECT_FLOAT_EQ(s->getScaleX(), 1.f);
  EXPECT_EQ(BtnPosI5, 120);
  EXPECT_EQ(ToolPosI5, 120);
  EXPECT_EQ(s->getTag(), kLayerTag);
  // The size has to change before the second build, because the screen picks its squeezed axis
  // when it is built.
  WinSize = {1024, 768};
  ProbeScreen* wide = start();
  EXPECT_FLOAT_EQ(wide->getScaleX(), 0.8f);
  EXPECT_FLOAT_EQ(wide->getScaleY(), 1.f);
}

TEST_F(FrameTest, AsksForTheBannerAtBuildThenEverySecondAndShrinksOnceItArrives) {
  bannerHeightIs("0");
  ProbeScreen* s = start();
  EXPECT_EQ(javaCalls("bannerHeight").size(), 1u);
  h.advance(3.0);
  // One call at build and one for each of the three seconds make four.
  EXPECT_EQ(javaCalls("bannerHeight").size(), 4u);
  EXPECT_FLOAT_EQ(s->getScaleY(), 0.8f);
  bannerHeightIs("90");
  h.advance(1.0);
  // The banner's share of the 1024 high window comes off the scale: 0.8 - 90 / 1024 is about
  // 0.712.
  const float shrunk = 0.8f - 90.f / 1024.f;
  EXPECT_FLOAT_EQ(s->getScaleY(), shrunk);
  // Keeps the count as it stands once the banner has come. Five more seconds must leave both the
  // count and the scale alone, so the height is taken off once and not every second.
  const auto asked = javaCalls("bannerHeight").size();
  h.advance(5.0);
  EXPECT_FLOAT_EQ(s->getScaleY(), shrunk);  // outside the window now: never again
  EXPECT_EQ(javaCalls("bannerHeight").size(), asked);
}

TEST_F(FrameTest, SendsItsAnalyticsEventOnceAtBuild) {
  start();
  // Long enough for the repeating banner check to run three times, which shows that the event is
  // not tied to it.
  h.advance(3);
  const auto ev = javaCalls("firebase_event");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0]["args"][0], "ProbeScreen");
}

TEST_F(FrameTest, ChoiceItemsWaitForSetTouchAndOnlyTheFirstOfTwoCounts) {
  ProbeScreen* s = start();
  // Short of the 0.5 s delay, so this tap is lost. The 0.2 s below brings the total to 0.6 s and
  // the items are armed.
  h.advance(0.4);
  h.tap(s->items[0]);
  EXPECT_TRUE(s->chosen.empty());
  h.advance(0.2);
  // Item 1 is tapped first and wins, although item 0 comes first in the array. The choice closes
  // the other item at once, within the same frame, and it stays closed for the later tap.
  twoTapsInOneFrame(h, s->items[1], s->items[0]);
  EXPECT_EQ(s->chosen, std::vector<int>{1});
  h.tap(s->items[0]);
  EXPECT_EQ(s->chosen, std::vector<int>{1});
}

TEST_F(FrameTest, SecondTapOnATopBarButtonDuringItsPressDoesNothing) {
  ProbeScreen* s = start();
  h.advance(1);
  h.tap(s->button);
  // Still inside the press, so the second tap finds the button below its ready opacity.
  h.advance(0.3);
  h.tap(s->button);
  EXPECT_EQ(javaCalls("moreApps").size(), 1u);
  h.advance(1.0);  // press over, faded back to 255
  EXPECT_EQ(s->button->getOpacity(), Opacity::Idle);
  h.tap(s->button);
  EXPECT_EQ(javaCalls("moreApps").size(), 2u);
}

TEST_F(FrameTest, PressAnimationDipsTo07AndSettlesAtOne) {
  ProbeScreen* s = start();
  Sprite* b = s->items[0];
  b->runAction(ScreenFrame::pressAnimation());
  // The lowest point comes at 0.2 s; 0.5 s later the scale is back at exactly 1.
  h.advance(0.2);
  EXPECT_NEAR(b->getScale(), 0.7f, 1e-4);
  h.advance(0.5);
  EXPECT_FLOAT_EQ(b->getScale(), 1.f);
}

TEST_F(FrameTest, BuildingAScreenAgainWithAWarmCacheReadsNoFile) {
  // The title: pictures and two skeletons with their atlas pages.
  auto title = [this] {
    Director::get().runWithScene(MainScreen::createScene());
    h.advance(0.1);
    renderScene(Director::get().getRunningScene());
  };
  // The first build fills the caches. The counts taken after it are the mark that two more builds
  // must not raise.
  title();
  const int pictures = textureCache().loadCount();
  const int skeletons = SkeletonNode::loadCount();
  title();
  title();
  EXPECT_EQ(textureCache().loadCount(), pictures);
  EXPECT_EQ(SkeletonNode::loadCount(), skeletons);
  // Equal counts alone would not show that a picture could not be found, so that is checked on its
  // own.
  EXPECT_TRUE(textureCache().missingNames().empty());
}

TEST_F(FrameTest, AScreenPreparedAheadIsBuiltAndDrawnWithoutReadingAFile) {
  // What the screen before the title does for it, under either form of the asset folder.
  const auto pack = std::filesystem::path(PELLMORE_TEST_PACK);
  // The same pack is named once by its full path and once relative to the working folder. Pictures
  // prepared under one form of a name must be found again when the title asks for them.
  for (const std::string& root : {pack.string(), std::filesystem::relative(pack).string()}) {
    SCOPED_TRACE(root);
    // Both caches are emptied on each pass, otherwise the second root would pass on what the first
    // had loaded.
    textureCache().clear();
    spine::skeletonCache().clear();
    textureCache().setAssetRoot(root);
    Preload::install();
    // Cleared after install(), so that no hook runs when the title is entered and adds loads of
    // its own.
    Director::get().onSceneEntered = nullptr;  // only what the title itself reads counts
    Preload::screens({"MainScreen"});
    // Both waits come before the counts are taken. A preload still running would raise them later
    // and look like a read by the title.
    textureCache().waitForPreloads();
    spine::skeletonCache().waitForPreloads();
    const int pictures = textureCache().loadCount();
    const int skeletons = SkeletonNode::loadCount();
    Director::get().runWithScene(MainScreen::createScene());
    h.advance(0.1);
    // Drawing is part of the check, as a picture first needed at that point would also count as a
    // read.
    renderScene(Director::get().getRunningScene());
    EXPECT_EQ(textureCache().loadCount(), pictures);
    EXPECT_EQ(SkeletonNode::loadCount(), skeletons);
    EXPECT_TRUE(textureCache().missingNames().empty());
  }
}

TEST_F(FrameTest, SkeletonPagesLoadUnderARelativeAssetFolder) {
  const auto pack = std::filesystem::path(PELLMORE_TEST_PACK);
  textureCache().clear();
  textureCache().setAssetRoot(std::filesystem::relative(pack).string());
  // If the root had been turned into a full path, the rest would pass without trying the relative
  // case.
  ASSERT_TRUE(std::filesystem::path(textureCache().assetRoot()).is_relative());
  auto scene = Scene::create();
  auto girl = SkeletonNode::createWithFiles("QRVN_031020_girl_d.json", "QRVN_031020_girl_d.atlas");
  ASSERT_TRUE(girl->loaded());
  girl->setPosition(384, 300);
  scene->addChild(girl);
  renderScene(scene.get());
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(textureCache().missingNames().empty())
      << "missing: " << textureCache().missingNames().front();
}

namespace {
// An activity: its "UI_Level.png" and the back key lead to the exit popup.
class ProbeActivity : public ScreenFrame {
 public:
  ProbeActivity() : ScreenFrame("ProbeActivity") {}
  static ScenePtr createScene() { return makeScreenScene<ProbeActivity>(); }
  bool init() override {
    if (!initFrame()) return false;
    level = addTopBarButton(TopBar::Level);
    return true;
  }
  bool onTouchBegan(Touch* t, Event*) override {
    // Unlike the probe button above, this press is brief, stops the sounds and ends in the popup.
    const BarButton bar[] = {
        {level, 255, Press::Brief, Fx::Pause, 253, Snd::Other, true, exitPopup()},
    };
    pressTopBar(bar, touchPoint(t));
    return true;
  }
  void onKeyReleased(int code, Event*) override {
    if (code == kKeyBack) openExitPopup();
  }
  Sprite* level = nullptr;
};
}  // namespace

TEST_F(FrameTest, LevelButtonPushesTheExitPopupAfterItsPressAndIsReadyAgain) {
  auto scene = ProbeActivity::createScene();
  Director::get().runWithScene(scene);
  auto* a = static_cast<ProbeActivity*>(scene->getChildren().front().get());
  h.advance(0.5);
  h.tap(a->level);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  EXPECT_TRUE(a->touchLocked);
  // The screen is locked and the button pressed, so this tap must add nothing; the stack size of 2
  // below confirms it.
  h.tap(a->level);  // pressed: 253, no second popup
  h.advance(0.2);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  // The activity stays on the stack under the popup, so its pointer is still valid here. Its
  // button and lock are already reset for the moment the popup closes.
  EXPECT_EQ(a->level->getOpacity(), Opacity::Idle);
  EXPECT_FALSE(a->touchLocked);
  EXPECT_EQ(Director::get().sceneStackSize(), 2u);
  EXPECT_FALSE(events("sound").empty());
  bool paused = false;
  // The log also holds the button's own sound, so the pause is searched for among all entries.
  for (const auto& e : events("sound")) paused = paused || e["op"] == "pause-all";
  EXPECT_TRUE(paused);
}

TEST_F(FrameTest, LeavingThroughTheLoadingSceneSetsLevelNo) {
  start();
  ScreenFrame::leaveThroughLoading(2);
  // The scene changes on the next frame, not inside the call.
  h.frame();
  EXPECT_EQ(LEVELNO, 2);
  EXPECT_EQ(h.screenName(), "LoadingScreen");
  // Time enough for the loading screen to finish. Level number 2 leads to MiniLvlScreen, with one
  // interstitial asked for on the way.
  h.advance(6.0);
  EXPECT_EQ(h.screenName(), "MiniLvlScreen");
  EXPECT_EQ(javaCalls("interstitialAd").size(), 1u);
}

namespace {
// Every top-bar button of the table on one screen.
class TopBarScreen : public ScreenFrame {
 public:
  TopBarScreen() : ScreenFrame("TopBarScreen") {}
  bool init() override {
    if (!initFrame()) return false;
    // The order fixes the indexes used in the test: 2 is MoreGames and 5 is Done.
    for (TopBar b : {TopBar::Home, TopBar::Level, TopBar::MoreGames, TopBar::Back, TopBar::Next,
                     TopBar::Done, TopBar::Replay})
      buttons.push_back(addTopBarButton(b));
    // Back normally stands on the bar at x 60; the flag parks it. The button after it passes its
    // own z-order instead of the usual 20.
    parkedBack = addTopBarButton(TopBar::Back, true);
    nextOnTop = addTopBarButton(TopBar::Next, false, 100);
    return true;
  }
  std::vector<Sprite*> buttons;
  Sprite* parkedBack = nullptr;
  Sprite* nextOnTop = nullptr;
};
}  // namespace

TEST_F(FrameTest, TopBarButtonsComeFromOneTable) {
  auto scene = makeScreenScene<TopBarScreen>();
  Director::get().runWithScene(scene);
  auto* s = static_cast<TopBarScreen*>(scene->getChildren().front().get());
  // 120 is the value BtnPosI5 has in this frame, so the bar stands at 1070.
  const float y = 950 + 120;
  struct Row {
    const char* picture;
    Vec2 at;
  };
  const Row want[] = {
      {"UI_Home.png", {60, y}},     {"UI_Level.png", {60, y}},  {"UI_MoreGames.png", {180, y}},
      {"UI_Back.png", {60, y}},     {"UI_Next.png", kParkedAt}, {"UI_Done.png", kParkedAt},
      {"UI_Replay.png", kParkedAt},
  };
  // Must stop the test on a mismatch, because the loop below reads both lists by the same index.
  ASSERT_EQ(s->buttons.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(s->buttons[i]->pictureName(), want[i].picture);
    EXPECT_EQ(s->buttons[i]->getPosition(), want[i].at) << want[i].picture;
    EXPECT_EQ(s->buttons[i]->getLocalZOrder(), 20) << want[i].picture;
  }
  EXPECT_EQ(s->parkedBack->getPosition(), kParkedAt);
  EXPECT_EQ(s->nextOnTop->getLocalZOrder(), 100);
  // Only the more-games button idles on its own.
  EXPECT_EQ(s->buttons[2]->getNumberOfRunningActions(), 1);
  EXPECT_EQ(s->buttons[0]->getNumberOfRunningActions(), 0);

  Sprite* done = s->buttons[5];
  ScreenFrame::showDoneButton(done);
  EXPECT_EQ(done->getPosition(), Vec2(700, y));
  // One pulse takes a second: down to 0.9 at the half and back to 1 at the end.
  h.advance(0.5);
  EXPECT_NEAR(done->getScale(), 0.9f, 1e-4);
  h.advance(0.5);
  EXPECT_NEAR(done->getScale(), 1.f, 1e-4);
  // Ten whole pulses and a quarter: halfway down from 1 to 0.9, which is 0.95. A pulse that had
  // stopped would stand at 1.
  h.advance(10.25);
  EXPECT_NEAR(done->getScale(), 0.95f, 1e-3);  // still pulsing
}

TEST_F(FrameTest, NextButtonComesOnScreenBouncingAndTheCelebrationPlaysOnce) {
  auto scene = makeScreenScene<TopBarScreen>();
  Director::get().runWithScene(scene);
  auto* s = static_cast<TopBarScreen*>(scene->getChildren().front().get());
  Sprite* next = s->nextOnTop;
  // Hidden on purpose, so the check for 255 shows that showNextButton makes the button visible
  // itself.
  next->setOpacity(0);
  ScreenFrame::showNextButton(next);
  EXPECT_EQ(next->getPosition(), Vec2(700, 950 + 120));
  EXPECT_EQ(next->getOpacity(), 255);
  h.advance(0.2);
  EXPECT_NEAR(next->getScale(), 0.7f, 1e-3);
  // The bounce lasts 0.7 s. At 0.2 + 0.7 = 0.9 s the button is 0.2 s into the second one, at its
  // lowest point again.
  h.advance(0.5 + 0.2);  // the bounce starts over
  EXPECT_NEAR(next->getScale(), 0.7f, 1e-3);

  ScreenFrame::playCelebration(s);
  const auto sounds = events("sound");
  // Nothing was cleared before, so exactly two entries also mean that the build and the Next
  // button made no sound. The voice comes first, then the particle effect.
  ASSERT_EQ(sounds.size(), 2u);
  const std::string voice = sounds[0]["file"];
  // Either of two voice clips may be played, so the test accepts both.
  EXPECT_TRUE(voice == "vac_snd_8.mp3" || voice == "vac_snd_9.mp3") << voice;
  EXPECT_EQ(sounds[1]["file"], "Level Complete particle.mp3");
  Node* particles = h.firstByPicture("PC_Particle1.plist");
  ASSERT_NE(particles, nullptr);
  EXPECT_EQ(particles->getParent(), s);
  EXPECT_EQ(particles->getPosition(), Vec2(512, 384));
  EXPECT_EQ(particles->getLocalZOrder(), 500);
}
