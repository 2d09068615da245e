/*
 * Declares the bedroom as a RoomFrame that supplies the design and touch-arming hooks and keeps
 * the sprites they change. The public accessors hand out those same pointers, which are null until
 * init() has built the room.
 */
#pragma once
// The bedroom: the lamp puts the character to sleep (night fade, celebration, Next); in
// placement mode its five categories take new designs through the grid popup.
#include <array>

#include "house/RoomFrame.h"

namespace eng {
class SkeletonNode;
}

class SleepingView : public RoomFrame {
 public:
  // Starts at 1 because the frame counts categories from 1; a new entry needs a table row at the
  // same place.
  enum Category { Wall = 1, Floor, Bed, Lamp, Clock };
  static constexpr int kCategories = 5;
  // careStep values.
  static constexpr int kLampStep = 0, kMarkersStep = 1, kItemsStep = 2;

  SleepingView();
  static eng::ScenePtr createScene() { return makeScreenScene<SleepingView>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  void SetTouch(float dt) override;
  // Lifts the lock without arming anything, unlike SetTouch.
  void AllTouchManager() { touchLocked = false; }

  int step() const { return careStep; }
  eng::Sprite* wall() const { return wall_; }
  eng::Sprite* floor() const { return floor_; }
  eng::Sprite* clock() const { return clock_; }
  eng::Sprite* bed() const { return bed_; }
  eng::Sprite* bedShade() const { return bedShade_; }
  eng::Sprite* bedFront() const { return bedFront_; }
  eng::Sprite* lamp() const { return lamp_; }
  eng::Sprite* night() const { return night_; }
  eng::SkeletonNode* character() const { return character_; }

 protected:
  void applyDesign(int category) override;

 private:
  void startSleep();

  // Plain pointers that this class does not delete: the sprites hang in the scene tree, with the
  // shade, front and character below the bed.
  eng::Sprite* wall_ = nullptr;
  eng::Sprite* floor_ = nullptr;
  eng::Sprite* clock_ = nullptr;
  eng::Sprite* bed_ = nullptr;
  eng::Sprite* bedShade_ = nullptr;
  eng::Sprite* bedFront_ = nullptr;
  eng::Sprite* lamp_ = nullptr;
  eng::Sprite* night_ = nullptr;
  eng::SkeletonNode* character_ = nullptr;
};
