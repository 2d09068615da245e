#pragma once
// The hair salon: the child picks one of five hairstyles from a scrolling strip of hair stands,
// confirms with Done, then washes the new hair in four tool steps (shampoo, foam, shower,
// dryer) until the celebration and Next, which leaves through the loading scene.
#include "toolkit/CareSteps.h"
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
  // Each rubbing move on the head adds this much to the bar and takes 2 off a layer's
  // opacity; a step ends once that opacity is 10 or less.
  static constexpr float kBarPerMove = 0.78f;
  static constexpr float kOpacityPerMove = 2.f;
  static constexpr float kDoneOpacity = 10.f;
  // The shower is held no higher than this.
  static constexpr float kShowerTopY = 832.f;
  // Where the tools work, from the finger.
  static constexpr eng::Vec2 kShowerHead{-178, 40};
  static constexpr eng::Vec2 kDryerNozzle{-90, 40};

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
  int stepCode() const { return care_.step(); }
  const CareSteps& care() const { return care_; }
  int chosenStyle() const { return style_; }
  eng::Sprite* character() const { return character_; }
  eng::Sprite* hair() const { return hair_; }
  eng::Sprite* foamHair() const { return foamHair_; }
  eng::Sprite* backHair() const { return backHair_; }
  eng::Sprite* dollop() const { return dollop_; }
  eng::Sprite* waterDrops() const { return drops_; }
  eng::Sprite* tool(int n) const { return tools_[n - 1]; }
  eng::Sprite* toolHolder() const { return care_.dragSprite(); }
  eng::Sprite* dryerAir() const { return dryerAir_; }
  eng::Sprite* probe() const { return care_.probe(); }
  eng::Sprite* hitZone() const { return care_.hitArea(); }
  eng::Node* barBack() const { return care_.barBack(); }
  eng::ProgressTimer* bar() const { return care_.bar(); }
  eng::ParticleNode* foamBubbles() const { return bubbles_; }
  eng::ParticleNode* showerParticles() const { return showerPar_; }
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
  void defineSteps();
  void pickStyle(int style);
  void pressDone();
  // The salon's own ends of the four steps.
  void shampooOnHead();
  void foamRubbedIn();
  void hairRinsed();
  void hairDried();
  // A full bar leaves, empties and (unless it is the last step) comes back.
  void cycleBar(bool comeBack);
  eng::Vec2 onHead() const { return care_.placeOf(dollop_); }
  // The finale once the dryer has left.
  void celebrate();

  CareSteps care_{this, touchLocked, [this](float dt) { SetTouch(dt); }};
  int style_ = 0;
  // What is left of the dollop, the foam and the drops, as opacities; each counts down from
  // 255 while its step is rubbed and survives a lifted finger.
  float shampooLeft_ = 255;
  float foamLeft_ = 255;
  float waterLeft_ = 255;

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
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* done_ = nullptr;
  eng::ParticleNode* bubbles_ = nullptr;
  eng::ParticleNode* showerPar_ = nullptr;
  eng::Sprite* dryerAir_ = nullptr;
};
