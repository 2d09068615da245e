#pragma once
// The bathroom. One scene class, three views chosen by RSCENENO when it is built: the room
// view (0: the decorated room, the basin starts the care sequence, placement of purchased
// designs), the mirror view (1: tooth care) and the bath view (2: washing in the tub). The
// views follow each other by rebuilding the scene; nothing of a view survives a rebuild.
#include <array>
#include <memory>
#include <vector>

#include "house/RoomFrame.h"
#include "toolkit/CareSteps.h"

namespace eng {
class Sprite;
class Layer;
class SkeletonNode;
class ParticleNode;
class ProgressTimer;
}  // namespace eng

class BathRoomView : public RoomFrame {
 public:
  enum View { RoomView = 0, MirrorView = 1, BathView = 2 };
  enum Category { Wall = 1, Tub, Basin };
  // The room view's steps: the basin armed, the markers armed, the popup's items armed.
  static constexpr int kBasinStep = 20, kMarkersStep = 21, kItemsStep = 22;
  static constexpr int kGerms = 4;
  static constexpr int kHeadDrops = 9;
  static constexpr int kBodyDrops = 7;
  static constexpr int kFoamSpots = 5;

  BathRoomView();
  static eng::ScenePtr createScene() { return makeScreenScene<BathRoomView>(); }
  bool init() override;
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchMoved(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  void onKeyReleased(int keyCode, eng::Event* event) override;
  void SetTouch(float dt) override;
  // Clears the touch lock; nothing in the bathroom calls it.
  void AllTouchManager();

  int spotCount = 0;
  int germCount = 0;
  float hairFoam = 0;
  float bodyFoam = 0;

  int view() const { return view_; }
  // The step the next SetTouch arms (room steps 20 to 22, care steps 0 to 14).
  int step() const { return view_ == RoomView ? careStep : care_.step(); }
  const CareSteps& care() const { return care_; }
  bool dragging(int flag) const { return care_.dragging(flag); }
  bool loopSoundPlaying() const { return care_.loopSoundPlaying(); }

  // Room view.
  eng::Sprite* wall() const { return wall_; }
  eng::Sprite* basin() const { return basin_; }
  eng::Sprite* tub() const { return tub_; }

  // Mirror view.
  eng::Sprite* reflection() const { return reflection_; }
  eng::Sprite* lips() const { return lips_; }
  eng::Sprite* eyes() const { return eyes_; }
  eng::Sprite* brush() const { return brush_; }
  eng::ProgressTimer* paste() const { return paste_; }
  eng::Sprite* tube() const { return tube_; }
  eng::Sprite* mouthTool() const { return mouthTool_; }
  eng::Node* zoomLayer() const { return zoom_; }
  eng::Sprite* germ(int n) const { return germs_[n - 1]; }

  // Bath view.
  eng::SkeletonNode* character() const { return character_; }
  eng::Sprite* tubTool6() const { return tubTool6_; }
  eng::Sprite* bathTool(int n) const { return tools_[n - 1]; }  // by dragging flag 1..9
  eng::Sprite* headDrop(int n) const { return headDrops_[n - 1]; }
  eng::Sprite* bodyDrop(int n) const { return bodyDrops_[n - 1]; }
  eng::ParticleNode* soapBubbles() const { return bubbles_; }

 protected:
  void applyDesign(int category) override;

 private:
  // --- views ---
  void buildRoomView();
  void roomTouch(eng::Vec2 p);
  // The bathroom's level button: its press, then the exit popup after 0.2 s.
  bool levelTouch(eng::Vec2 p);
  void buildMirrorView();
  void defineMirrorSteps();
  void buildBathView();
  void defineBathSteps();
  void buildCommonNodes();

  // --- mirror view actions ---
  void pasteOnBrush();
  void brushingDone();
  void mouthOpened();
  void germRemoved(int index);

  // --- bath view actions ---
  void foamSpot();
  void bubbleSpot();
  // A rubbing step is done: the bar shows 100 %, then its cycle.
  void barFullAndCycle();
  void barFullAndAway();
  // The completion effect at the hit area; the probe parked.
  void stepDone();
  // The tool of `flag` returns, leaves while the next one comes, and `nextStep` follows.
  void handOver(int flag, int nextStep);
  // Tool `from` leaves while tool `to` comes (flags of the tool table).
  void swapTools(int from, int to);
  void startWater();
  void stopWater();
  void lastItemLanded();
  void setSlotAlpha(const char* slot, float alpha);
  // Every dragging flag's tool.
  eng::Sprite* tool(int flag) const { return tools_[flag - 1]; }

  void rebuild(int view);
  static float randomBetween(float lo, float hi);
  static eng::Vec2 park();

  int view_ = RoomView;
  CareSteps care_{this, touchLocked, [this](float dt) { SetTouch(dt); }};

  eng::Sprite* wall_ = nullptr;
  eng::Sprite* basin_ = nullptr;
  eng::Sprite* tub_ = nullptr;
  std::array<eng::Sprite*, 3> tubParts_{};  // water, front, shade

  eng::Sprite* reflection_ = nullptr;
  eng::Sprite* eyes_ = nullptr;
  eng::Sprite* lips_ = nullptr;
  eng::Sprite* brush_ = nullptr;
  eng::ProgressTimer* paste_ = nullptr;
  eng::Sprite* tube_ = nullptr;
  eng::Sprite* mouthTool_ = nullptr;
  eng::Layer* zoom_ = nullptr;
  std::array<eng::Sprite*, kGerms> germs_{};

  eng::SkeletonNode* character_ = nullptr;
  eng::Sprite* tubTool6_ = nullptr;
  std::array<eng::Sprite*, 9> tools_{};
  std::array<eng::Sprite*, kHeadDrops> headDrops_{};
  std::array<eng::Sprite*, kBodyDrops> bodyDrops_{};
  eng::ParticleNode* bubbles_ = nullptr;
  // The shower water removes itself once stopped and drained: held weakly.
  std::weak_ptr<eng::ParticleNode> water_;
};
