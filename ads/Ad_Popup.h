#pragma once
// The exit confirmation pushed over an activity: "yes" leaves for the hub, "no" and the back
// key return to the activity where it was. The rectangle banner replaces the top banner
// while it is open.
#include "toolkit/ScreenFrame.h"

class Ad_Popup : public ScreenFrame {
 public:
  Ad_Popup() : ScreenFrame("Ad_Popup") {}
  static eng::ScenePtr createScene() { return makeScreenScene<Ad_Popup>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

 private:
  // Back to the top banner on the way out, whichever way that is.
  static void restoreTopBanner();

  eng::Sprite* panel_ = nullptr;
  eng::Sprite* yes_ = nullptr;
  eng::Sprite* no_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* message_ = nullptr;
};
