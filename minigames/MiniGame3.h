#pragma once
// The flying game: each press of left or right makes the propeller turtle climb and drift
// while the tall background scrolls down; stars ring, bombs take hearts. It always ends as a
// success, at the end of the course or when the 25 s timer bar is full.
#include "toolkit/ScreenFrame.h"
#include "ui/progress.h"

class MiniGame3 : public ScreenFrame {
 public:
  static constexpr int kPickups = 16;
  static constexpr int kHearts = 3;
  static constexpr int kBombTag = 5;
  // The turtle's strip inside the background.
  static constexpr float kMinX = 84, kMaxX = 684;
  // One press: the background down by 75, the turtle up by 75 and 50 to the side.
  static constexpr float kClimb = 75, kDrift = 50, kMoveTime = 0.5f;
  // The course ends when the background is this far below ToolPosI5.
  static constexpr float kCourse = 2350;
  static constexpr float kTimerStep = 0.25f;
  // What the turtle and the side buttons measure even without their pictures.
  static constexpr eng::Size kTurtleSize{232, 290};
  static constexpr eng::Size kSideButtonSize{150, 150};

  MiniGame3() : ScreenFrame("MiniGame3") { touchLocked = true; }
  static eng::ScenePtr createScene() { return makeScreenScene<MiniGame3>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

  // Every frame once flying: the side clamp, the course's end and the pickups.
  void checkBGPos();
  // Every 0.25 s once flying: one percent of the bar; a full bar ends the game.
  void setTimer();
  // Starts the looping flying sound and frees the buttons.
  void setAllTouch();

  eng::Sprite* background() const { return background_; }
  eng::Sprite* turtle() const { return turtle_; }
  eng::Sprite* pickup(int i) const { return pickups_[i]; }
  eng::Sprite* heart(int number) const { return hearts_[number - 1]; }
  eng::Sprite* leftButton() const { return left_; }
  eng::Sprite* rightButton() const { return right_; }
  eng::Sprite* nextButton() const { return next_; }
  eng::ProgressTimer* timerBar() const { return timer_; }
  bool finished() const { return finished_; }

 private:
  void fly(eng::Sprite* button, float drift);
  void collect(eng::Sprite* pickup);
  // The one end of the game, whichever condition comes first.
  void finish(bool byTimer);

  eng::Sprite* background_ = nullptr;
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* hearts_[kHearts] = {};
  eng::Sprite* left_ = nullptr;
  eng::Sprite* right_ = nullptr;
  eng::ProgressTimer* timer_ = nullptr;
  eng::Sprite* turtle_ = nullptr;
  eng::Sprite* pickups_[kPickups] = {};
  bool finished_ = false;
  unsigned flyingSound_ = 0;
};
