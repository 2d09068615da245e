#pragma once
// The hair salon: the child picks one of five hairstyles from a scrolling strip of hair stands,
// confirms with Done, then washes the new hair in four tool steps (shampoo, foam, shower,
// dryer) until the celebration and Next, which leaves through the loading scene.
#include "toolkit/ScreenFrame.h"
#include "ui/button.h"

namespace eng {
class ProgressTimer;
class ParticleNode;
namespace ui {
class ScrollView;
}
}  // namespace eng

class SalonView : public ScreenFrame {
 public:
  static constexpr int kStyles = 5;
  static constexpr float kCellWidth = 266.f;
  // The girl has a layer of hair behind her head for these styles.
  static bool hasBackHair(int charNo, int style) {
    return charNo == 2 && (style == 1 || style == 2 || style == 4);
  }

  // What SetTouch prepares next.
  enum Step { Nothing = 0, Shampoo = 1, Foam = 2, Shower = 3, Dryer = 4 };

  SalonView() : ScreenFrame("SalonView") {}
  static eng::ScenePtr createScene() { return makeScreenScene<SalonView>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  void SetTouch(float dt) override;
  // The hair stands and style buttons: only a released style button picks a style.
  void event(eng::Node* sender, eng::ui::TouchEventType type);

  // What the tests look at.
  int stepCode() const { return step_; }
  int chosenStyle() const { return style_; }
  eng::Sprite* character() const { return character_; }
  eng::Sprite* hair() const { return hair_; }
  eng::Sprite* foamHair() const { return foamHair_; }
  eng::Sprite* backHair() const { return backHair_; }
  eng::Sprite* dollop() const { return dollop_; }
  eng::Sprite* waterDrops() const { return drops_; }
  eng::Sprite* tool(int n) const { return tools_[n - 1]; }
  eng::Sprite* toolHolder() const { return holder_; }
  eng::Sprite* dryerAir() const { return dryerAir_; }
  eng::Sprite* probe() const { return probe_; }
  eng::Sprite* hitZone() const { return hitZone_; }
  eng::Sprite* barBack() const { return barBack_; }
  eng::ProgressTimer* bar() const { return bar_; }
  eng::Sprite* doneButton() const { return done_; }
  eng::Sprite* nextButton() const { return next_; }
  eng::Sprite* levelButton() const { return level_; }
  eng::Sprite* moreGamesButton() const { return moreGames_; }
  eng::ui::ScrollView* strip() const { return strip_; }
  eng::ui::Button* stand(int n) const { return stands_[n - 1]; }
  eng::ui::Button* styleButton(int n) const { return styles_[n - 1]; }

 private:
  void buildCharacter();
  void buildStrip();
  void buildTools();
  void pickStyle(int style);
  void pressDone();
  // The finale once the dryer has left.
  void celebrate();

  int step_ = Nothing;
  int style_ = 0;

  eng::Sprite* background_ = nullptr;
  eng::Sprite* character_ = nullptr;
  eng::Sprite* backHair_ = nullptr;
  eng::Sprite* hair_ = nullptr;
  eng::Sprite* foamHair_ = nullptr;
  eng::Sprite* dollop_ = nullptr;
  eng::Sprite* drops_ = nullptr;
  eng::ui::ScrollView* strip_ = nullptr;
  eng::ui::Button* stands_[kStyles] = {};
  eng::ui::Button* styles_[kStyles] = {};
  eng::Sprite* tools_[3] = {};
  eng::Sprite* barBack_ = nullptr;
  eng::ProgressTimer* bar_ = nullptr;
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* done_ = nullptr;
  eng::Sprite* probe_ = nullptr;
  eng::Sprite* hitZone_ = nullptr;
  eng::ParticleNode* bubbles_ = nullptr;
  eng::Sprite* holder_ = nullptr;
  eng::Sprite* dryerAir_ = nullptr;
};
