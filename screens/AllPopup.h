#pragma once
// The settings popup pushed over the title: a switch for the sound effects, one for the
// background music, and a close button. The volumes change at once and are not kept.
#include "toolkit/ScreenFrame.h"

class AllPopup : public ScreenFrame {
 public:
  AllPopup() : ScreenFrame("AllPopup") {}
  static eng::ScenePtr createScene() { return makeScreenScene<AllPopup>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;

 private:
  void buildSettings();
  void toggleMusic();
  void toggleEffects();
  static void pressSwitch(eng::Sprite* button);

  eng::Sprite* background_ = nullptr;
  eng::Sprite* panel_ = nullptr;
  // Top row: the music icon and caption, but its switch is the effects one.
  eng::Sprite* topIcon_ = nullptr;
  eng::Sprite* topCaption_ = nullptr;
  eng::Sprite* topArrow_ = nullptr;
  eng::Sprite* effectsSwitch_ = nullptr;
  // Bottom row: the sound icon and caption, with the music switch; the icon shows the music.
  eng::Sprite* musicIcon_ = nullptr;
  eng::Sprite* bottomCaption_ = nullptr;
  eng::Sprite* bottomArrow_ = nullptr;
  eng::Sprite* musicSwitch_ = nullptr;
  eng::Sprite* close_ = nullptr;
};
