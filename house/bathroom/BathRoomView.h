#pragma once
// The bathroom. One scene class, three views chosen by RSCENENO when it is built: the room
// view (0: BathDecorView), the mirror view (1: BathMirrorView, tooth care) and the bath view
// (2: BathTubView, washing in the tub). The views follow each other by rebuilding the scene;
// nothing of a view survives a rebuild. The scene keeps what they share: the top bar, the
// room frame's bar and placement popup, the touch lock and the care machinery.
#include <memory>
#include <string>

#include "house/RoomFrame.h"
#include "toolkit/CareSteps.h"

class BathDecorView;
class BathMirrorView;
class BathTubView;

class BathRoomView : public RoomFrame {
 public:
  enum View { RoomView = 0, MirrorView = 1, BathView = 2 };
  enum Category { Wall = 1, Tub, Basin };
  // The room view's steps: the basin armed, the markers armed, the popup's items armed.
  static constexpr int kBasinStep = 20, kMarkersStep = 21, kItemsStep = 22;

  BathRoomView();
  ~BathRoomView() override;
  static eng::ScenePtr createScene() { return makeScreenScene<BathRoomView>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  void SetTouch(float dt) override;
  // Clears the touch lock; nothing in the bathroom calls it.
  void AllTouchManager();

  int view() const { return view_; }
  // The step the next SetTouch arms (room steps 20 to 22, care steps 0 to 14).
  int step() const { return view_ == RoomView ? careStep : care_.step(); }
  const CareSteps& care() const { return care_; }
  bool dragging(int flag) const { return care_.dragging(flag); }
  bool loopSoundPlaying() const { return care_.loopSoundPlaying(); }

  // Whether the view to be built (RSCENENO) or the one it leads to draws this picture, with the
  // designs stored (any design while one is being placed): what is decoded ahead and kept of
  // the bathroom's pictures, a fifth of them. Pictures not of the bathroom are not judged.
  static bool drawsSoon(const std::string& picture);

  // The view built, or null when the scene shows another one.
  BathDecorView* decorView() const { return decor_.get(); }
  BathMirrorView* mirrorView() const { return mirror_.get(); }
  BathTubView* tubView() const { return tub_.get(); }

 protected:
  void applyDesign(int category) override;

 private:
  void buildCommonNodes();
  void roomTouch(eng::Vec2 p);
  void rebuild(int view);

  int view_ = RoomView;
  CareSteps care_{this, touchLocked, [this](float dt) { SetTouch(dt); }};
  // Declared after care_, which they hold by reference.
  std::unique_ptr<BathDecorView> decor_;
  std::unique_ptr<BathMirrorView> mirror_;
  std::unique_ptr<BathTubView> tub_;
};
