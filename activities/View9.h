#pragma once
// The yoga room: the character stands on the right; five pose buttons slide in, a pose
// replaces them by its slider, and the child performs it by dragging the handle: up for the
// two up poses (looping while the handle is held high), to an end for the three side poses
// (one play, chosen by the side). The body answers taps; Next leaves through the loading scene.
#include <array>

#include "activities/ActivityFrame.h"
#include "toolkit/BodyReactions.h"
#include "ui/skeleton_node.h"
#include "ui/slider.h"

class View9 : public ActivityFrame {
 public:
  static constexpr int kPoses = 5;
  static constexpr int kFiredTag = 5;       // on a side slider whose pose is playing
  static constexpr float kUpTrigger = 125;  // the up handle above this starts the pose
  static constexpr float kLow = 65, kHigh = 360;

  View9() : ActivityFrame("View9") { touchLocked = true; }
  static eng::ScenePtr createScene() { return makeScreenScene<View9>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

  // 1 brings the pose list back, 2 shows the slider of the chosen pose.
  void PoseBtnEvent(int which);
  void setAllTouch();

  // The animation a side pose plays at an end (-1 left, 1 right), and whether it is mirrored.
  struct SidePose {
    const char* animation;
    bool mirrored;
  };
  static SidePose sidePose(int pose, int end);
  // 1: the up slider (poses 1 and 3); 2: the side slider (poses 2, 4 and 5).
  static int sliderOf(int pose) { return pose == 1 || pose == 3 ? 1 : 2; }

  bool releaseLocked() const { return releaseLock_; }
  int chosenPose() const { return pose_; }
  int sliderChosen() const { return slider_; }
  eng::Sprite* background() const { return background_; }
  eng::SkeletonNode* character() const { return character_; }
  eng::Sprite* poseListButton() const { return poseList_; }
  eng::Sprite* poseButton(int n) const { return poseButtons_[n - 1]; }
  eng::ui::Slider* sliderPanel(int s) const { return panels_[s - 1]; }
  const BodyReactions& body() const { return body_; }

 private:
  eng::ui::Slider* currentPanel() const { return slider_ ? panels_[slider_ - 1] : nullptr; }
  float poseButtonY(int n) const;
  void enterPoseButtons(float firstDelay);
  void fireSidePose(int end);

  bool releaseLock_ = false;
  int pose_ = 0;
  int slider_ = 0;

  eng::Sprite* background_ = nullptr;
  eng::SkeletonNode* character_ = nullptr;
  BodyReactions body_;
  eng::Sprite* poseList_ = nullptr;
  std::array<eng::Sprite*, kPoses> poseButtons_{};
  std::array<eng::ui::Slider*, 2> panels_{};
};
