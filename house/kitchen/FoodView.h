#pragma once
// The kitchen: the foods bought in the food shop stand on plates, one shown at a time, and
// are dragged to the character's mouth (juice is poured into a glass first). Too much solid
// food in one run of the app gives a stomach ache and a visit to the doctor.
#include <vector>

#include "house/RoomFrame.h"

namespace eng {
class SkeletonNode;
class ProgressTimer;
class Label;
}  // namespace eng

class FoodView : public RoomFrame {
 public:
  // feedState values.
  static constexpr int kFeedBuilt = 1000;  // feeding not enabled yet
  static constexpr int kFeedIdle = 0;
  static constexpr int kFeedDragging = 1;
  static constexpr int kFeedEating = 2;
  static constexpr int kFeedFlyingBack = 10;

  static constexpr eng::Vec2 kPlateSpot{384, 350};
  static constexpr eng::Vec2 kMouth{403, 679};
  static constexpr int kFullness = 2;  // the element of PROGRESS_ITEM that is the meter
  enum Category { Chairs = 1, KitchenItem, Fridge };

  FoodView();
  static eng::ScenePtr createScene() { return makeScreenScene<FoodView>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

  // 1: feeding on (the mouth zone in place); 2: the placement hints.
  void ShowIndication(int n);

  int feedState = kFeedBuilt;
  std::vector<int> ownedFoods;
  int plateCount = 0;
  int currentPlate = 1;
  int pickedPlate = 0;
  unsigned drinkSoundId = 0;

  // Plate k, 1-based, with its food and count label.
  eng::Sprite* plate(int k) const { return plates_[k - 1]; }
  eng::Sprite* food(int k) const { return foods_[k - 1]; }
  eng::Label* countLabel(int k) const { return labels_[k - 1]; }
  eng::Sprite* nextArrow() const { return next_; }
  eng::Sprite* previousArrow() const { return previous_; }
  eng::Sprite* pagingZone() const { return zone1_; }
  eng::Sprite* mouthZone() const { return mouth_; }
  eng::Sprite* probe() const { return probe_; }
  eng::Sprite* glass() const { return glass_; }
  eng::Sprite* glassFront() const { return glassFront_; }
  eng::ProgressTimer* juiceFill() const { return fill_; }
  eng::Sprite* foodShopButton() const { return shopButton_; }
  eng::SkeletonNode* character() const { return character_; }
  eng::Sprite* chairs() const { return chairs_; }
  eng::Sprite* kitchenItem() const { return kitchenItem_; }
  eng::Sprite* fridge() const { return fridge_; }

 protected:
  void applyDesign(int category) override;

 private:
  void buildPlates();
  bool pickFood(eng::Vec2 p);
  bool turnPlate(eng::Vec2 p);
  void startEating();
  void startDrinking();
  void afterEating();
  void afterDrinking();
  // Feeding back on after `delay`: the mouth zone in place and feedState idle.
  void reopenFeeding(float delay);
  int pickedId() const { return ownedFoods[static_cast<std::size_t>(pickedPlate - 1)]; }
  eng::Node* draggedNode() const;
  void showStock(int k);
  void placementTouch(eng::Vec2 p);
  bool foodShopTouch(eng::Vec2 p);

  eng::Sprite* mouth_ = nullptr;
  eng::Sprite* probe_ = nullptr;
  eng::Sprite* zone1_ = nullptr;
  eng::Sprite* background_ = nullptr;
  eng::Sprite* kitchenItem_ = nullptr;
  eng::Sprite* fridge_ = nullptr;
  eng::Sprite* chairs_ = nullptr;
  eng::SkeletonNode* character_ = nullptr;
  std::vector<eng::Sprite*> plates_;
  std::vector<eng::Sprite*> foods_;
  std::vector<eng::Label*> labels_;
  eng::Sprite* shopButton_ = nullptr;
  eng::Sprite* glass_ = nullptr;
  eng::ProgressTimer* fill_ = nullptr;
  eng::Sprite* glassFront_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* previous_ = nullptr;
};
