#pragma once
// The doctor: after a stomach ache the character sits in the doctor's chair and four tools
// come up on a tray one after another (thermometer, heart check, tablet, medicine drink).
// Each is dragged to the character; after the last the Next button leads back to the hub.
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

  // Where tool n must be brought.
  static eng::Vec2 targetPoint(int n);

  // The frame's busy flag under the scene's own name.
  bool& touchLocked = busy;
  int toolState[kTools + 1] = {};  // 1 to 4
  int temperature = 0;
  unsigned loopSoundId = 0;

  eng::Sprite* trayPicture(int n) const { return trayPictures_[n - 1]; }
  eng::Sprite* usePicture(int n) const { return usePictures_[n - 1]; }
  eng::Sprite* targetZone() const { return target_; }
  eng::Sprite* probe() const { return probe_; }
  eng::Sprite* heartPanel() const { return heartPanel_; }
  eng::Sprite* tray() const { return tray_; }
  eng::Sprite* nextButton() const { return next_; }
  eng::Label* reading() const { return reading_; }
  eng::SkeletonNode* character() const { return character_; }

 private:
  void offerTool(int n);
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

  eng::Sprite* target_ = nullptr;
  eng::Sprite* probe_ = nullptr;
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
