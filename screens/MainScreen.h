#pragma once
// The title screen: both characters idling in a room, a swinging clock, a title that drops in,
// and the play, settings and more-games buttons. The back key quits.
#include <array>

#include "toolkit/ScreenFrame.h"
#include "ui/skeleton_node.h"

class MainScreen : public ScreenFrame {
 public:
  MainScreen() : ScreenFrame("MainScreen") {}
  static eng::ScenePtr createScene() { return makeScreenScene<MainScreen>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

  // Every 3 s: a random animation queued on each character, girl first.
  void randomanim(float dt);

  // Queued after the current loop, in the order of the draws.
  static constexpr std::array<const char*, 10> kAnimations = {
      "Jump_1",    "Jump_2",     "Laugh_1", "Laugh_2", "Look_dwon",
      "Look_left", "Look_right", "Look_up", "Random",  "Yes"};

 private:
  void dressBoy();
  void dressGirl();
  void startEntries();

  eng::Sprite* background_ = nullptr;
  eng::Sprite* carpet_ = nullptr;
  eng::Sprite* clock_ = nullptr;
  eng::Sprite* pendulum_ = nullptr;
  eng::SkeletonNode* boy_ = nullptr;
  eng::SkeletonNode* girl_ = nullptr;
  eng::Sprite* play_ = nullptr;
  eng::Sprite* settings_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* title_ = nullptr;
};
