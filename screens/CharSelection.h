#pragma once
// Character selection: the boy or the girl, stored in CHARNO, then the hub.
#include "toolkit/ScreenFrame.h"

class CharSelection : public ScreenFrame {
 public:
  CharSelection() : ScreenFrame("CharSelection") {}
  static eng::ScenePtr createScene() { return makeScreenScene<CharSelection>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  void SetTouch(float dt) override;

 private:
  // Index 0 is the boy (CHARNO 1), index 1 the girl (CHARNO 2).
  static constexpr int kCharacters = 2;

  eng::Sprite* background_ = nullptr;
  eng::Sprite* stick_ = nullptr;
  eng::Sprite* caption_ = nullptr;
  eng::Sprite* characters_[kCharacters] = {};
  eng::Sprite* namePlates_[kCharacters] = {};
  eng::Sprite* home_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
};
