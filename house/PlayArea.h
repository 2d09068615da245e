#pragma once
// The living room: the decorated room with the character, who reacts to taps on the face,
// hands, tummy and legs; in placement mode its six objects take new designs.
#include <array>

#include "house/RoomFrame.h"
#include "toolkit/BodyReactions.h"

namespace eng {
class SkeletonNode;
}

class PlayArea : public RoomFrame {
 public:
  enum Category { Watch = 1, Table, Sofa, Mat, Wall, Floor };
  static constexpr int kCategories = 6;
  // The wall is picked only at this height or above; below it the floor is.
  static constexpr float kWallMinY = 530.f;

  PlayArea();
  static eng::ScenePtr createScene() { return makeScreenScene<PlayArea>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;

  void ShowIndication(int n);

  eng::Sprite* object(int category) const { return objects_[category - 1]; }
  eng::SkeletonNode* character() const { return character_; }
  eng::Sprite* hand() const { return hand_; }
  const BodyReactions& reactions() const { return reactions_; }

 protected:
  void applyDesign(int category) override;

 private:
  void placementTouch(eng::Vec2 p);

  BodyReactions reactions_;
  std::array<eng::Sprite*, kCategories> objects_{};
  eng::SkeletonNode* character_ = nullptr;
  eng::Sprite* hand_ = nullptr;
};
