#include "ads/Ad_Popup.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "audio/audio_engine.h"
#include "core/event.h"
#include "navigation_fixture.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"
#include "toolkit/ScreenFrame.h"

namespace {

// A stand-in activity: a looping sound, a timer due at 2 s, and the exit popup on the back key.
class PausingActivity : public ScreenFrame {
 public:
  PausingActivity() : ScreenFrame("PausingActivity") {}
  bool init() override {
    if (!initFrame()) return false;
    loop = eng::audio().playEffect("loop.mp3", true);
    scheduleOnce([this](float) { dueAt = eng::simTime(); }, "due", 2.f);
    return true;
  }
  void onKeyReleased(int keyCode, eng::Event*) override {
    if (keyCode == eng::kKeyBack) openExitPopup();
  }
  unsigned loop = 0;
  double dueAt = -1;
};

class AdPopupTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    // A sound the game plays, so the activity's loop is live and can be paused.
    sounds.write("loop.mp3", soundfiles::wav({}));
    audio->setAssetRoot(sounds.str());
    auto scene = makeScreenScene<PausingActivity>();
    activityScene = scene;
    activity = static_cast<PausingActivity*>(scene->getChildByName("PausingActivity"));
    ASSERT_NE(activity, nullptr);
    eng::Director::get().runWithScene(std::move(scene));
  }
  void openPopup() {
    h.back();
    ASSERT_EQ(h.screenName(), "Ad_Popup");
  }
  eng::Node* button(const char* picture) const {
    eng::Node* n = h.firstByPicture(picture);
    EXPECT_NE(n, nullptr) << picture;
    return n;
  }
  // The banner swap on the way out: rectangle hidden, then the top banner, both before `mark`.
  void expectTopBannerBackBefore(int mark) const {
    const int hidden = indexOf("java", "method", "rectangleBannerHide");
    const int top = indexOf("java", "method", "bannerAdTop");
    ASSERT_GE(hidden, 0);
    ASSERT_GE(top, 0);
    EXPECT_LT(hidden, top);
    EXPECT_LT(top, mark);
  }

  testsupport::TempDir sounds;
  std::weak_ptr<eng::Scene> activityScene;
  PausingActivity* activity = nullptr;
};

TEST_F(AdPopupTest, BackKeyOpensThePopupAndBackAgainResumesTheActivity) {
  openPopup();
  EXPECT_EQ(eng::Director::get().sceneStackSize(), 2u);
  EXPECT_TRUE(audio->isEffectPaused(activity->loop));
  const int rect = indexOf("java", "method", "showRectangleBanner");
  const int hidden = indexOf("java", "method", "hideBanner");
  ASSERT_GE(rect, 0);
  EXPECT_EQ(javaCalls("showRectangleBanner")[0]["args"], nlohmann::json::array({1}));
  EXPECT_LT(rect, hidden);
  EXPECT_TRUE(javaCalls("firebase_event").size() ==
              1u);  // the activity's own; the popup sends none

  clearEvents();
  h.back();
  EXPECT_EQ(h.screenName(), "PausingActivity");
  EXPECT_EQ(eng::Director::get().sceneStackSize(), 1u);
  EXPECT_FALSE(audio->isEffectPaused(activity->loop));
  expectTopBannerBackBefore(indexOf("scene", "op", "pop"));
  EXPECT_TRUE(effects("Other button.mp3").empty());
}

TEST_F(AdPopupTest, NoReturnsToTheSamePausedActivityWithItsTimersWhereTheyWere) {
  h.advance(1.0);
  openPopup();
  eng::Scene* below = activityScene.lock().get();
  h.advance(5.0);
  EXPECT_LT(activity->dueAt, 0);  // paused under the popup

  h.tap(button("QRVN_031020_Adpopup_NoBtn.png"));
  EXPECT_EQ(eng::Director::get().getRunningScene(), below);
  EXPECT_FALSE(audio->isEffectPaused(activity->loop));
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  const int popped = indexOf("scene", "op", "pop");
  expectTopBannerBackBefore(popped);

  // Due at 2 s of the activity's own time: late by exactly the time spent under the popup.
  h.advance(1.5);
  ASSERT_GT(activity->dueAt, 0);
  const double pushedAt = events("scene")[1]["t"];
  const double poppedAt = events("scene")[2]["t"];
  EXPECT_NEAR(activity->dueAt, 2.0 + (poppedAt - pushedAt), 0.002);
}

TEST_F(AdPopupTest, YesLeavesForTheHubAndNothingSurvivesBelowIt) {
  openPopup();
  clearEvents();
  ASSERT_TRUE(audio->isEffectLive(activity->loop));
  h.tap(button("QRVN_031020_Adpopup_YesBtn.png"));

  const int leave = indexOf("scene", "op", "replace-all");
  ASSERT_GE(leave, 0);
  expectTopBannerBackBefore(leave);
  EXPECT_EQ(events("scene")[0]["scene"], "LevelScreen");
  EXPECT_FLOAT_EQ(events("scene")[0]["fade"].get<float>(), 1.f);
  EXPECT_LT(indexOf("sound", "op", "stop-all"), indexOf("sound", "op", "resume-all"));
  EXPECT_FALSE(audio->isEffectLive(activity->loop));
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);

  activity = nullptr;  // freed with its scene
  h.advance(1.1);
  EXPECT_EQ(h.screenName(), "LevelScreen");
  EXPECT_EQ(eng::Director::get().sceneStackSize(), 1u);
  EXPECT_TRUE(activityScene.expired());
}

TEST_F(AdPopupTest, TwoQuickTapsOnMoreGamesOpenTheStorePageOnce) {
  openPopup();
  eng::Node* more = button("QRVN_031020_Adpopup_MoreGame.png");
  h.tap(more);
  EXPECT_EQ(more->getOpacity(), 254);
  h.advance(0.1);
  h.tap(more);
  EXPECT_EQ(javaCalls("moreApps").size(), 1u);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);

  // The press (0.7 s) and its fade back (1 s) over, it opens the page again.
  h.advance(2.0);
  EXPECT_EQ(more->getOpacity(), 255);
  h.tap(more);
  EXPECT_EQ(javaCalls("moreApps").size(), 2u);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
}

}  // namespace
