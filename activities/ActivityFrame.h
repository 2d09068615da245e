#pragma once
// What the wardrobe and the yoga room share around their play: the Level, more-games and
// Next buttons, the Next button's arrival after the first choice, and the back key.
#include "toolkit/ScreenFrame.h"

class ActivityFrame : public ScreenFrame {
 public:
  using ScreenFrame::ScreenFrame;

  // Back key: effects paused, the exit confirmation popup pushed.
  void onKeyReleased(int keyCode, eng::Event* event) override;

  eng::Sprite* levelButton() const { return level_; }
  eng::Sprite* moreGamesButton() const { return moreGames_; }
  eng::Sprite* nextButton() const { return next_; }

 protected:
  // Level at z 100 (moved to (100 - BtnPosI5, 680) on a landscape visible size), more games
  // idling at z 20, Next parked at z 100.
  void addActivityButtons();
  // Level (the bounce, 254, the exit popup after 0.2 s), more games and Next, each at 255, in
  // that order; true when one took the touch.
  bool pressActivityButtons(eng::Vec2 p);
  // 1.5 s from now the Next button comes to its place and pulses (again, on every call).
  void showNextLater();

 private:
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* next_ = nullptr;
};
