#pragma once
// The activity hub: six tiles fly in and sway; a tile plays its jingle, asks for an
// interstitial and opens its activity. Building it resets the other screens' per-visit state.
#include "toolkit/ScreenFrame.h"

class LevelScreen : public ScreenFrame {
 public:
  static constexpr int kTiles = 6;

  LevelScreen() : ScreenFrame("LevelScreen") {}
  static eng::ScenePtr createScene() { return makeScreenScene<LevelScreen>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  void SetTouch(float dt) override;
  // Opens the activity of the tile in LEVELNO.
  void ReplaceScean(float dt) override;

  // Tile 1 to 6.
  eng::Sprite* tile(int number) const { return tiles_[number - 1]; }
  int chosenTile() const { return chosen_; }

 private:
  eng::Sprite* background_ = nullptr;
  eng::Sprite* foreground_ = nullptr;
  eng::Sprite* tiles_[kTiles] = {};
  eng::Sprite* labels_[kTiles] = {};
  eng::Sprite* home_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  int chosen_ = 0;
};
