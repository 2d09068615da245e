#pragma once
// The food shop: four pages of six foods on a strip that slides a screen width per page.
// A tap on a food adds one portion to its stock and throws a copy into the basket; the food
// is free. The back button returns to the kitchen.
#include "toolkit/ScreenFrame.h"

class FoodShop : public ScreenFrame {
 public:
  static constexpr int kPages = 4;
  static constexpr int kSlots = 6;
  static constexpr float kPageWidth = 768.f;

  FoodShop() : ScreenFrame("FoodShop") {}
  static eng::ScenePtr createScene() { return makeScreenScene<FoodShop>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

  // Buys one portion of food `id` (1 to 24).
  void onItemSelect(int id);

  // Where a slot's plate stands on a page, in the strip's space.
  static eng::Vec2 platePosition(int page, int slot);

  int shopPage = 1;
  bool buying = false;

  eng::Sprite* plate(int page, int slot) const { return plates_[page - 1][slot - 1]; }
  eng::Sprite* food(int page, int slot) const { return foods_[page - 1][slot - 1]; }
  eng::Sprite* nextArrow() const { return next_; }
  eng::Sprite* previousArrow() const { return previous_; }
  eng::Sprite* backButton() const { return back_; }
  eng::Sprite* flyingPortion() const { return flying_; }
  eng::Node* strip() const { return strip_; }

 private:
  bool stripMoving() const;
  void turnPage(int step);

  eng::Sprite* back_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* previous_ = nullptr;
  eng::Node* strip_ = nullptr;
  eng::Sprite* plates_[kPages][kSlots] = {};
  eng::Sprite* foods_[kPages][kSlots] = {};
  eng::Sprite* flying_ = nullptr;
};
