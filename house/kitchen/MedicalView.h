#pragma once
// The doctor: after a stomach ache the character sits in the doctor's chair and four tools
// come up on a tray one after another (thermometer, heart check, tablet, medicine drink).
// Each is dragged to the character; after the last the Next button leads back to the hub.
#include "toolkit/CareSteps.h"
#include "toolkit/ScreenFrame.h"

namespace eng {
class SkeletonNode;
class Label;
}  // namespace eng

class MedicalView : public ScreenFrame {
 public:
  static constexpr int kTools = 4;
  // toolState values.
  static constexpr int kNotOffered = 1000;
  static constexpr int kOnTray = 0;
  static constexpr int kDragged = 1;
  static constexpr int kInUse = 2;
  static constexpr int kFlyingBack = 10;

  static constexpr eng::Vec2 kTrayPlace{384, 110};

  MedicalView() : ScreenFrame("MedicalView") {}
  static eng::ScenePtr createScene() { return makeScreenScene<MedicalView>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  // Offers the tool of the current step.
  void SetTouch(float dt) override;

  // Where tool n must be brought.
  static eng::Vec2 targetPoint(int n);

  int toolState[kTools + 1] = {};  // 1 to 4
  int temperature = 0;
  // The looping thermometer or drinking sound (the machinery's one loop).
  unsigned loopSoundId() const { return care_.loopSoundId(); }

  eng::Sprite* trayPicture(int n) const { return trayPictures_[n - 1]; }
  eng::Sprite* usePicture(int n) const { return usePictures_[n - 1]; }
  eng::Sprite* targetZone() const { return care_.hitArea(); }
  eng::Sprite* probe() const { return care_.probe(); }
  eng::Sprite* heartPanel() const { return heartPanel_; }
  eng::Sprite* tray() const { return tray_; }
  eng::Sprite* nextButton() const { return next_; }
  eng::Label* reading() const { return reading_; }
  eng::SkeletonNode* character() const { return character_; }

 private:
  void defineTool(int n);
  void useTool(int n);
  void useThermometer();
  void useHeartCheck();
  void useTablet();
  void useDrink();
  // The use picture back to the tray in 0.5 s and parked, then `then`.
  void returnUsePicture(int n, std::function<void()> then);
  void changeTools(int from);
  void complete();
  // The tray's entry and exit sounds follow the music switch.
  static eng::ActionPtr musicEffect(const char* file);

  // The machinery's own lock: set from a pick until the next tool is offered. The screen's
  // lock is only for its buttons.
  bool careLock_ = true;
  CareSteps care_{this, careLock_, [this](float dt) { SetTouch(dt); }};
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* room_ = nullptr;
  eng::SkeletonNode* character_ = nullptr;
  eng::Sprite* tray_ = nullptr;
  eng::Sprite* trayPictures_[kTools] = {};
  eng::Sprite* usePictures_[kTools] = {};
  eng::Label* reading_ = nullptr;
  eng::Sprite* heartPanel_ = nullptr;
};
