/*
 * Declares a screen that overrides no touch or key handler: init starts its animations and a timed
 * ReplaceScean ends it.
 */
#pragma once
// The six-second loading screen that routes by LEVELNO.
#include "toolkit/ScreenFrame.h"
#include "ui/progress.h"
#include "ui/skeleton_node.h"

class LoadingScreen : public ScreenFrame {
 public:
  LoadingScreen() : ScreenFrame("LoadingScreen") {}
  static eng::ScenePtr createScene() { return makeScreenScene<LoadingScreen>(); }
  bool init() override;
  void ReplaceScean(float dt) override;

 private:
  eng::Sprite* background_ = nullptr;
  eng::Sprite* caption_ = nullptr;
  eng::Sprite* dots_[3] = {};
  eng::Sprite* progressFrame_ = nullptr;
  eng::ProgressTimer* progress_ = nullptr;
  // Child of progressFrame_, like progress_, so its position is in the frame's space.
  eng::Sprite* knob_ = nullptr;
  eng::SkeletonNode* character_ = nullptr;
};
