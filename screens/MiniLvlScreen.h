#pragma once
// The mini-game chooser: four swaying boxes; building it resets the mini-games' progress.
#include "toolkit/ScreenFrame.h"

class MiniLvlScreen : public ScreenFrame {
 public:
  static constexpr int kBoxes = 4;

  MiniLvlScreen() : ScreenFrame("MiniLvlScreen") {}
  static eng::ScenePtr createScene() { return makeScreenScene<MiniLvlScreen>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  void SetTouch(float dt) override;
  // Opens the mini-game in LEVEL.
  void ReplaceScean(float dt) override;

  // Box 1 to 4.
  eng::Sprite* box(int number) const { return boxes_[number - 1]; }

 private:
  eng::Sprite* floor_ = nullptr;
  eng::Sprite* background_ = nullptr;
  eng::Sprite* boxes_[kBoxes] = {};
  eng::Sprite* title_ = nullptr;
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
};
