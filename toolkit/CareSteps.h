#pragma once
// The care machinery: the rooms where the child works on the character with tools (the
// bathroom's mirror and bath, the doctor, the salon) run a fixed chain of steps. In each step
// one thing is armed (a tool, a spot, a germ) with a hint, and one gesture finishes the step:
//
//   Tap    the armed node is tapped (germs, foam spots);
//   Carry  a tool is dragged until its box (or the probe) meets a target;
//   Rub    a tool or a finger is moved over the hit area; every move event whose probe
//          overlaps it counts once (never distance or time), until a level reaches its limit;
//   Wipe   the probe hides every visible target it touches, until all are gone.
//
// Lifting the finger mid-gesture abandons it: the tool flies back (0.5 s), the same step is
// re-armed after `rearmDelay`, and all progress (bar, levels, wiped targets) stays.
// One looped sound plays at a time; completion, every release and leaving the screen stop it
// (a popup opened over a held gesture ends it as a release once the popup closes).
//
// How a screen uses it:
//
//   // member, next to the screen's lock flag:
//   CareSteps care_{this, touchLocked, [this](float dt) { SetTouch(dt); }};
//
//   // build, in the draw order the screen wants:
//   care_.addDragSprite();  care_.addProbe();  care_.addHitArea();
//   care_.addProgressBar({384, -557});   // or attachBar() with the screen's own bar
//
//   // one entry per step:
//   CareStep brushing;
//   brushing.armed = {brush};
//   brushing.hitArea = eng::Vec2{376, 406};
//   brushing.hint = CareHint::move(brush, {374, 406});
//   brushing.gesture.kind = CareGesture::Kind::Rub;
//   brushing.gesture.flag = 2;
//   brushing.gesture.dragTexture = "QRVN_031020_BathV_UTool1.png";
//   brushing.gesture.probeOffset = {130, 38};
//   brushing.gesture.barAmount = 1;        // level: the bar itself, up to 100
//   brushing.gesture.loopSound = "BrushingSnd.mp3";
//   brushing.gesture.onComplete = [this] { ...; care_.next(2, 0.7f); };
//   care_.define(1, std::move(brushing));
//
//   // the first step, and the screen's handlers:
//   care_.setStep(0);  touchLocked = true;  care_.requestSetTouch(1.f);
//   void SetTouch(float)   { care_.arm(); }          // clears the lock, arms the step
//   touch down:  if (care_.touchDown(p)) return true; // p in the layer's space
//   touch move:  care_.touchMove(p);
//   touch up:    care_.touchUp(p);
//
// Every carry, rub or wipe that ends writes one "care" trace line: op "done" or "release",
// the step, and the moves (or wiped targets) it counted since its pick, so a session's trace
// shows how much rubbing each step took.
//
// Steps without an entry arm nothing (the lock is still cleared), so a screen can keep its
// own steps (a room view, a style pick) next to the care steps. Opacity codes: armed 254 and
// used 253 unless a step says otherwise.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/math.h"

namespace eng {
class Node;
class Sprite;
class ProgressTimer;
}  // namespace eng

// Where a hint starts or ends: a node's place, the hit area's place, or a fixed point
// (all in the layer's space).
struct CarePlace {
  eng::Node* node = nullptr;
  eng::Vec2 point{};
  bool hitArea = false;

  CarePlace() = default;
  CarePlace(eng::Vec2 p) : point(p) {}  // NOLINT: points read naturally in tables
  CarePlace(float x, float y) : point(x, y) {}
  CarePlace(eng::Node* n) : node(n) {}  // NOLINT
  static CarePlace theHitArea() {
    CarePlace p;
    p.hitArea = true;
    return p;
  }
};

struct CareHint {
  enum class Kind {
    None,
    Move,               // a hand moving from `from` to `to`
    Pulse,              // a pulsing hand at `from`
    PulseFirstVisible,  // a pulsing hand at the first visible armed node, none if none is
  };
  Kind kind = Kind::None;
  CarePlace from, to;

  static CareHint none() { return {}; }
  static CareHint move(CarePlace from, CarePlace to) { return {Kind::Move, from, to}; }
  static CareHint pulse(CarePlace at) { return {Kind::Pulse, at, {}}; }
  static CareHint pulseFirstVisible() { return {Kind::PulseFirstVisible, {}, {}}; }
};

struct CareGesture {
  enum class Kind { Tap, Carry, Rub, Wipe };
  Kind kind = Kind::Tap;
  // The screen's dragging flag (1 to 9, numbered per view) while the gesture runs.
  int flag = 0;

  // --- the touch on the armed node ---
  // Tap: the tap's sound and the code the tapped node takes (germs 253, squeeze taps 251).
  // Pick: the tool is hidden and the drag sprite takes its "in use" picture; a finger
  // (usesTool false) only marks the armed node used and puts the probe at the finger.
  const char* touchSound = "Tap Button.mp3";
  int usedCode = 253;
  bool usesTool = true;
  std::string dragTexture;
  eng::Vec2 dragAnchor{0.5f, 0.5f};
  // A node of the screen's own carried instead of the drag sprite (it keeps its picture,
  // anchor and children); it follows the finger and flies back like the drag sprite.
  eng::Node* dragNode = nullptr;

  // --- moving ---
  // The probe stands at the touch point plus the offset (Rub, Wipe, and Carry with probe).
  eng::Vec2 probeOffset{};
  // Carry: test the probe (true) or the drag sprite (false) against the target.
  bool carryWithProbe = false;
  // Carry target; nullptr: the hit area.
  eng::Node* target = nullptr;
  // Rub: percent added to the bar per counted move; Wipe: per wiped target.
  float barAmount = 0;
  // Rub: the level moved by `levelStep` per counted move; counting stops and the gesture
  // completes when it reaches `levelLimit` (from below for a positive step, from above for a
  // negative one). nullptr: the bar's percentage is the level (and barAmount its step).
  float* level = nullptr;
  float levelStep = 0;
  float levelLimit = 100;
  // Wipe: the targets, and the counter of those hidden so far (kept across releases).
  std::vector<eng::Node*> wipeTargets;
  int* wiped = nullptr;
  // Looped while counting; with loopFromPick it starts at the pick instead.
  std::string loopSound;
  bool loopFromPick = false;

  // --- releasing ---
  float rearmDelay = 0.7f;

  // --- the screen's own parts ---
  std::function<void(eng::Vec2)> onPick;  // after the standard pick or tap (layer point)
  std::function<void(int)> onTap;         // Tap: index of the tapped node in `armed`
  std::function<void(eng::Vec2)> onMove;  // every move, after drag sprite and probe are placed
  std::function<void()> onCount;          // every counted move or wiped target
  std::function<void()> onComplete;       // flag cleared and loop stopped already
  std::function<void()> onRelease;        // after the standard abandon
};

struct CareStep {
  std::vector<eng::Node*> armed;
  int armedCode = 254;
  // Armed nodes that are hidden (already used up, like a removed germ) are not re-armed and
  // never react. Off for steps whose armed node is an invisible area.
  bool skipHidden = false;
  std::optional<eng::Vec2> hitArea;
  CareHint hint;
  CareGesture gesture;
  std::function<void()> onArm;  // anything else the step arms
};

class CareSteps {
 public:
  static constexpr float kFlyBack = 0.5f;

  CareSteps(eng::Node* layer, bool& lock, std::function<void(float)> setTouch);

  // --- the care nodes (children of the layer) ---
  eng::Sprite* addDragSprite(int z = 0);  // empty, parked
  eng::Sprite* addProbe(float scale = 1.f, int z = 0);
  eng::Sprite* addHitArea(float scale = 3.f, int z = 0);
  // "QRVN_031020_BathV_PBBck.png" with the bar "PBMid" (0 %) and "PBFrnt" over it.
  eng::Sprite* addProgressBar(eng::Vec2 pos, int z = 0);
  void attachBar(eng::ProgressTimer* bar, eng::Node* back = nullptr);

  eng::Sprite* dragSprite() const { return drag_; }
  eng::Sprite* probe() const { return probe_; }
  eng::Sprite* hitArea() const { return hitArea_; }
  eng::ProgressTimer* bar() const { return bar_; }
  eng::Node* barBack() const { return barBack_; }

  // --- the table ---
  void define(int step, CareStep entry);
  const CareStep* entry(int step) const;
  void setStep(int step) { step_ = step; }
  int step() const { return step_; }

  // The dispatcher: clears the lock and arms the current step.
  void arm();
  // SetTouch once after `delay` (one pending at a time).
  void requestSetTouch(float delay);
  // careStep = step, SetTouch after `delay`.
  void next(int step, float delay);

  // --- input (points in the layer's space) ---
  // True when the touch picked or tapped something of the current step.
  bool touchDown(eng::Vec2 p);
  void touchMove(eng::Vec2 p);
  void touchUp(eng::Vec2 p);
  bool dragging(int flag) const { return active_ && active_->flag == flag; }
  // Moves (or wiped targets) counted since the last pick.
  int countedMoves() const { return counted_; }
  bool anyDragging() const { return active_ != nullptr; }

  // --- shared pieces the screens' own actions use ---
  void startLoop(const std::string& file);
  void stopLoop();
  bool loopSoundPlaying() const { return loopPlaying_; }
  unsigned loopSoundId() const { return loopId_; }
  void removeHints();
  // The drag sprite (or `carried`) flies to the tool's place in 0.5 s, is parked, the tool
  // shows; then `then`.
  void returnTool(eng::Node* tool, std::function<void()> then = {}, eng::Node* carried = nullptr);
  // A node's place in the layer's space.
  eng::Vec2 placeOf(const eng::Node* node) const;
  // Bounding boxes compared in the layer's space.
  bool overlaps(const eng::Node* a, const eng::Node* b) const;
  bool contains(const eng::Node* node, eng::Vec2 layerPoint) const;

 private:
  eng::Vec2 resolve(const CarePlace& place) const;
  void showHint(const CareStep& s);
  void pick(const CareStep& s, eng::Node* node, eng::Vec2 p);
  void rubMove(const CareGesture& g);
  void wipeMove(const CareGesture& g);
  void carryMove(const CareGesture& g);
  void finish();
  void traceEnd(const char* op) const;
  bool levelReached(const CareGesture& g) const;
  eng::Node* carried(const CareGesture& g) const;

  eng::Node* layer_;
  bool& lock_;
  std::function<void(float)> setTouch_;
  eng::Sprite* drag_ = nullptr;
  eng::Sprite* probe_ = nullptr;
  eng::Sprite* hitArea_ = nullptr;
  eng::ProgressTimer* bar_ = nullptr;
  eng::Node* barBack_ = nullptr;
  std::map<int, CareStep> steps_;
  int step_ = 0;
  const CareGesture* active_ = nullptr;
  eng::Node* tool_ = nullptr;  // the picked node
  int counted_ = 0;
  bool loopPlaying_ = false;
  unsigned loopId_ = 0;
};
