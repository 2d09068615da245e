#include "ads/Ad_Popup.h"

#include "ads/Vellora.h"
#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Routes.h"

using namespace eng;

bool Ad_Popup::init() {
  FrameOptions options;
  options.bannerAdjust = false;
  options.tagAndEvent = false;
  options.axis = FrameOptions::Axis::AlwaysVertical;
  // The banners are touched only after the frame is built, so a failed init leaves the ads as they
  // were.
  if (!initFrame(options)) return false;

  Vellora::showRectangleBanner(RECTANGLE_BANNER_CENTER);
  Vellora::hideBannerAds();

  const float low = static_cast<float>(ToolPosI5);
  panel_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Adpopup_BG.png", {384, 512});
  yes_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Adpopup_YesBtn.png", {128, 50 - low});
  no_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Adpopup_NoBtn.png", {640, 50 - low});
  moreGames_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Adpopup_MoreGame.png", {384, 50 - low});
  message_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Adpopup_Text.png", {384, 190 - low});

  // One slow pulse every 1.75 s.
  moreGames_->runAction(speed(repeatForever(pressAnimation()), 0.4f));
  return true;
}

void Ad_Popup::restoreTopBanner() {
  Vellora::hideRectangleBanner();
  Vellora::showBannerAdsTop();
}

bool Ad_Popup::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);

  // Only the pulse running: an extra press still under way ignores further taps.
  if (hit(moreGames_, p) && moreGames_->getNumberOfRunningActions() == 1) {
    playEffect("Other button.mp3");
    moreGames_->setOpacity(Opacity::Armed);
    moreGames_->runAction(seq(pressAnimation(), fadeTo(1.f, Opacity::Idle)));
    Vellora::showMoreApps();
  } else if (hitWith(yes_, p, Opacity::Idle)) {
    yes_->setOpacity(Opacity::Armed);
    yes_->runAction(pressAnimation());
    audio().stopAllEffects();
    audio().resumeAllEffects();
    playEffect("Other button.mp3");
    restoreTopBanner();
    unscheduleAllCallbacks();
    // The whole stack goes: the paused activity below must not outlive the choice.
    goClearing(Route::Hub, 1.f);
  } else if (hitWith(no_, p, Opacity::Idle)) {
    no_->setOpacity(Opacity::Armed);
    no_->runAction(pressAnimation());
    // The activity paused its effects when it opened the popup; a gesture held under it ends
    // with the pop, so its loop is not among them.
    Director::get().popScene();
    audio().resumeAllEffects();
    playEffect("Other button.mp3");
    restoreTopBanner();
  }
  return true;
}

void Ad_Popup::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  no_->setOpacity(Opacity::Armed);
  yes_->setOpacity(Opacity::Armed);
  moreGames_->setOpacity(Opacity::Armed);
  restoreTopBanner();
  Director::get().popScene();
  audio().resumeAllEffects();
}
