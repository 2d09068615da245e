/*
 * Shows a settings popup with switches for music and effects, and closes by popping its own scene.
 * Both init and onTouchBegan test PopupNO for 1, so for other values nothing is built and touches
 * are just swallowed. MUSIC and EFFECT hold the settings, with 1 for on, and each toggle changes
 * the flag, the pictures and the volume together. A control takes taps only while its opacity is
 * Idle.
 */
#include "screens/AllPopup.h"

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "toolkit/GeneratorClass2.h"

using namespace eng;

namespace {
constexpr const char* kOn = "QRVN_031020_PV_SetONBtn.png";
constexpr const char* kOff = "QRVN_031020_PV_SetOFFBtn.png";
constexpr const char* kMusicIconOn = "QRVN_031020_PV_SetSoundIconOn.png";
constexpr const char* kMusicIconOff = "QRVN_031020_PV_SetSoundIconOff.png";
}  // namespace

bool AllPopup::init() {
  FrameOptions options;
  options.axis = FrameOptions::Axis::AlwaysVertical;
  if (!initFrame(options)) return false;
  if (PopupNO == 1) buildSettings();
  return true;
}

void AllPopup::buildSettings() {
  const bool musicOn = MUSIC == 1;
  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_PV_BG.png", {384, 512});
  panel_ = Gen.GetSprite(this, 0.f, "QRVN_031020_PV_SettingPopup.png", {384, 512});

  topIcon_ = Gen.GetSprite(panel_, 1.f, "QRVN_031020_PV_SetMusicIcon.png", {172, 662});
  topCaption_ = Gen.GetSprite(panel_, 1.f, "QRVN_031020_PV_SetMusicTxt.png", {316, 667});
  topArrow_ = Gen.GetSprite(panel_, 1.f, "QRVN_031020_PV_SetArrow.png", {425, 669});
  // Drawn from the current flag but created Armed, which hitWith refuses until the panel's
  // callback sets Idle.
  effectsSwitch_ =
      Gen.GetSprite(panel_, 1.f, EFFECT == 1 ? kOn : kOff, {539, 662}, 0, Opacity::Armed);

  musicIcon_ = Gen.GetSprite(panel_, 1.f, musicOn ? kMusicIconOn : kMusicIconOff, {190, 429});
  bottomCaption_ = Gen.GetSprite(panel_, 1.f, "QRVN_031020_PV_SetSoundText.png", {310, 422});
  bottomArrow_ = Gen.GetSprite(panel_, 1.f, "QRVN_031020_PV_SetArrow.png", {425, 420});
  musicSwitch_ = Gen.GetSprite(panel_, 1.f, musicOn ? kOn : kOff, {541, 415}, 0, Opacity::Armed);

  close_ = Gen.GetSprite(this, 0.f, "UI_Close.png", {694, 1031}, 0, Opacity::Armed);
  // Becomes tappable after 0.5 + 0.5 + 0.1 = 1.1 seconds, just after the switches at 1.
  close_->runAction(seq(delayTime(0.5f),
                        together(easeBackOut(scaleTo(0.5f, 1.f)), rotateTo(0.5f, 360.f)),
                        fadeTo(0.1f, Opacity::Idle)));

  // The switches wait for the panel to land.
  Sprite* music = musicSwitch_;
  Sprite* effects = effectsSwitch_;
  // The jump has no offset, so the panel hops twice in place while it grows.
  panel_->runAction(seq(delayTime(0.5f),
                        together(easeBackOut(scaleTo(0.5f, 1.f)), jumpBy(0.5f, {0, 0}, 50, 2)),
                        callFunc([music, effects] {
                          music->setOpacity(Opacity::Idle);
                          effects->setOpacity(Opacity::Idle);
                        })));
}

// Pressed makes the switch refuse taps until the animation has set it back to Idle, so a quick
// double tap toggles once.
void AllPopup::pressSwitch(Sprite* button) {
  playEffect("Tap Button.mp3");
  button->setOpacity(Opacity::Pressed);
  button->runAction(pressAnimationThenFade(0.f, Opacity::Idle));
}

void AllPopup::toggleMusic() {
  pressSwitch(musicSwitch_);
  // Any value other than 1 counts as off and becomes 1.
  if (MUSIC != 1) {
    musicIcon_->setTexture(kMusicIconOn);
    musicSwitch_->setTexture(kOn);
    audio().setMusicVolume(1.f);  // full volume, not the start-up 0.7
    MUSIC = 1;
  } else {
    MUSIC = 0;
    musicIcon_->setTexture(kMusicIconOff);
    musicSwitch_->setTexture(kOff);
    audio().setMusicVolume(0.f);  // the music keeps playing, silent
  }
}

// Changes just the switch picture; unlike music, this row has no icon that follows the setting.
void AllPopup::toggleEffects() {
  pressSwitch(effectsSwitch_);
  if (EFFECT != 1) {
    effectsSwitch_->setTexture(kOn);
    audio().setEffectsVolume(1.f);
    EFFECT = 1;
  } else {
    EFFECT = 0;
    effectsSwitch_->setTexture(kOff);
    audio().setEffectsVolume(0.f);
  }
}

bool AllPopup::onTouchBegan(Touch* touch, Event*) {
  if (PopupNO != 1) return true;
  // The switches are children of the panel and are tested in its space, while the close button
  // belongs to the layer and uses touchPoint.
  const Vec2 inPanel = panel_->convertToNodeSpace(touch->getLocation());
  if (hitWith(musicSwitch_, inPanel, Opacity::Idle)) toggleMusic();
  if (hitWith(effectsSwitch_, inPanel, Opacity::Idle)) toggleEffects();
  if (hitWith(close_, touchPoint(touch), Opacity::Idle)) {
    playEffect("Tap Button.mp3");
    // Leaves Idle before the pop, so another tap cannot pop a second scene.
    close_->setOpacity(Opacity::Pressed);
    Director::get().popScene();
  }
  return true;
}
