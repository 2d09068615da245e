#pragma once
// The furniture shop: one button per room; a choice opens that room in placement mode.
#include <array>

#include "toolkit/ScreenFrame.h"

class ShopingView : public ScreenFrame {
 public:
  static constexpr int kRooms = 4;

  ShopingView() : ScreenFrame("ShopingView") {}
  static eng::ScenePtr createScene() { return makeScreenScene<ShopingView>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

  int chosenRoom = 0;

  eng::Sprite* zone(int n) const { return zones_[n - 1]; }
  eng::Sprite* roomButton(int n) const { return buttons_[n - 1]; }

 private:
  std::array<eng::Sprite*, kRooms> zones_{};
  std::array<eng::Sprite*, kRooms> buttons_{};
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
};
