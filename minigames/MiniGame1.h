#pragma once
// Tap-the-turtles: every turtle of the stage is tapped until it bursts (a capped one loses its
// cap first); stages follow four fixed layouts and then random ones, and the bar across the
// stages fills by 2 per burst until the burst after the full bar ends the game.
#include "toolkit/ScreenFrame.h"

namespace eng {
class Label;
class ProgressTimer;
}  // namespace eng

class MiniGame1 : public ScreenFrame {
 public:
  static constexpr int kLayouts = 4;
  static constexpr int kMaxTurtles = 10;
  // A burst adds this to the bar; the burst that finds it full ends the game.
  static constexpr float kProgressPerBurst = 2.f;
  static constexpr float kFullBar = 100.f;

  struct Layout {
    int turtles;
    eng::Vec2 pos[kMaxTurtles];
    int groups;
    // First and last turtle number of each capped group; one turtle per group wears a cap.
    int group[4][2];
  };
  // Layout n (1 to 4).
  static const Layout& layout(int n);

  MiniGame1() : ScreenFrame("MiniGame1") {}
  static eng::ScenePtr createScene() { return makeScreenScene<MiniGame1>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  // Clears the touch lock.
  void AllTouchManager();

  int blastCount = 0;

  int turtleCount() const { return layout_->turtles; }
  // Turtle 1 to turtleCount(), and its cap.
  eng::Sprite* turtle(int number) const { return turtles_[number - 1]; }
  eng::Sprite* cap(int number) const { return caps_[number - 1]; }
  eng::Label* label() const { return label_; }
  eng::Sprite* barBack() const { return barBack_; }
  eng::ProgressTimer* bar() const { return bar_; }
  eng::Sprite* nextButton() const { return next_; }

 private:
  void burst(int index);
  void removeCap(int index);
  // End of a blast: the lock opens again, or the stage is over and the next one is built.
  void stageCheck();
  void showNext();

  const Layout* layout_ = nullptr;
  eng::Sprite* background_ = nullptr;
  eng::Label* label_ = nullptr;
  eng::Sprite* turtles_[kMaxTurtles] = {};
  eng::Sprite* caps_[kMaxTurtles] = {};
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* barBack_ = nullptr;
  eng::ProgressTimer* bar_ = nullptr;
};
