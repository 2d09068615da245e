/*
 * Runs a table of numbered steps, each finished by one tap, carry, rub or wipe. next() and
 * requestSetTouch() schedule the screen's callback, which should call arm() to clear the shared
 * lock, mark the armed nodes by opacity and show the hint. touchDown() then taps or picks an armed
 * node, and touchMove() counts progress. A picked gesture ends in finish() when its goal is met,
 * or in touchUp() when the finger lifts first. The lock set by a touch stays until the next arm().
 */
#include "toolkit/CareSteps.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/action.h"
#include "core/trace.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/ScreenFrame.h"
#include "ui/progress.h"
#include "ui/sprite.h"

using namespace eng;

namespace {
// The world-space hull of a node's bounding box.
Rect worldBox(const Node* n) {
  const Node* parent = n->getParent();
  return parent ? transformRect(n->getBoundingBox(), parent->nodeToWorldTransform())
                : n->getBoundingBox();
}

}  // namespace

CareSteps::CareSteps(Node* layer, bool& lock, std::function<void(float)> setTouch)
    : layer_(layer), lock_(lock), setTouch_(std::move(setTouch)) {}

// --- nodes ---

Sprite* CareSteps::addDragSprite(int z) {
  auto s = Sprite::create();
  s->setPosition(kParkedAt);
  drag_ = s.get();
  layer_->addChild(s, z);
  return drag_;
}

Sprite* CareSteps::addProbe(float scale, int z) {
  probe_ = Gen.GetSprite(layer_, scale, "CloseNormal.png", kParkedAt, z);
  probe_->setVisible(false);
  return probe_;
}

Sprite* CareSteps::addHitArea(float scale, int z) {
  hitArea_ = Gen.GetSprite(layer_, scale, "CloseNormal.png", kParkedAt, z);
  hitArea_->setVisible(false);
  return hitArea_;
}

Sprite* CareSteps::addProgressBar(Vec2 pos, int z) {
  Sprite* back = Gen.GetSprite(layer_, 1.f, "QRVN_031020_BathV_PBBck.png", pos, z);
  const Vec2 c = Gen.GetCenter(back);
  ProgressTimer* bar = Gen.GetHorizontalProgress(back, 1.f, "QRVN_031020_BathV_PBMid.png", c);
  Gen.GetSprite(back, 1.f, "QRVN_031020_BathV_PBFrnt.png", c);
  attachBar(bar, back);
  return back;
}

void CareSteps::attachBar(ProgressTimer* bar, Node* back) {
  bar_ = bar;
  barBack_ = back ? back : bar;
}

// --- table ---

void CareSteps::define(int step, CareStep entry) { steps_[step] = std::move(entry); }

// Null for a step without an entry. std::map keeps its elements in place, so the pointer survives
// defining other steps.
const CareStep* CareSteps::entry(int step) const {
  auto it = steps_.find(step);
  return it == steps_.end() ? nullptr : &it->second;
}

void CareSteps::requestSetTouch(float delay) {
  auto fn = setTouch_;
  layer_->scheduleOnce([fn](float dt) { fn(dt); }, "SetTouch", delay);
}

void CareSteps::next(int step, float delay) {
  step_ = step;
  requestSetTouch(delay);
}

void CareSteps::arm() {
  lock_ = false;
  const CareStep* s = entry(step_);
  if (!s) return;
  for (Node* n : s->armed)
    if (n && (n->isVisible() || !s->skipHidden)) n->setOpacity(s->armedCode);
  if (s->hitArea && hitArea_) hitArea_->setPosition(*s->hitArea);
  // Comes after the hit area has moved, because a hint may start or end there.
  showHint(*s);
  if (s->onArm) s->onArm();
}

// Goes through world space because the node may hang below some other node than the layer. Without
// a parent the answer is (0, 0).
Vec2 CareSteps::placeOf(const Node* node) const {
  if (!node || !node->getParent()) return {};
  return layer_->convertToNodeSpace(node->getParent()->convertToWorldSpace(node->getPosition()));
}

Vec2 CareSteps::resolve(const CarePlace& place) const {
  if (place.hitArea) return hitArea_ ? hitArea_->getPosition() : Vec2{};
  if (place.node) return placeOf(place.node);
  return place.point;
}

void CareSteps::showHint(const CareStep& s) {
  switch (s.hint.kind) {
    case CareHint::Kind::None:
      break;
    case CareHint::Kind::Move:
      Gen.SetMoveInstruction(layer_, resolve(s.hint.from), resolve(s.hint.to), 0.f);
      break;
    case CareHint::Kind::Pulse:
      Gen.SetScaleInstruction(layer_, resolve(s.hint.from), 0.f);
      break;
    case CareHint::Kind::PulseFirstVisible: {
      auto it = std::find_if(s.armed.begin(), s.armed.end(),
                             [](const Node* n) { return n && n->isVisible(); });
      if (it != s.armed.end()) Gen.SetScaleInstruction(layer_, placeOf(*it), 0.f);
      break;
    }
  }
}

void CareSteps::removeHints() {
  while (layer_->getChildByTag(GeneratorClass2::kHintTag)) Gen.ClearInstruction(layer_);
}

// --- geometry ---

bool CareSteps::overlaps(const Node* a, const Node* b) const {
  return a && b && worldBox(a).intersectsRect(worldBox(b));
}

bool CareSteps::contains(const Node* node, Vec2 p) const {
  return node && worldBox(node).containsPoint(layer_->convertToWorldSpace(p));
}

// --- input ---

bool CareSteps::touchDown(Vec2 p) {
  if (lock_ || active_) return false;
  const CareStep* s = entry(step_);
  if (!s) return false;
  // The first match in list order wins, whatever is drawn on top. Opacity must equal the code
  // exactly, so a used node at 253 does not react until arm() sets 254 again.
  for (std::size_t i = 0; i < s->armed.size(); ++i) {
    Node* n = s->armed[i];
    if (!n || n->getOpacity() != s->armedCode || !contains(n, p)) continue;
    if (s->skipHidden && !n->isVisible()) continue;
    const CareGesture& g = s->gesture;
    if (g.kind == CareGesture::Kind::Tap) {
      ScreenFrame::playEffect(g.touchSound);
      removeHints();
      n->setOpacity(g.usedCode);
      // Set before the callbacks, so a lock they change stays changed. A tap schedules nothing
      // itself: onPick or onTap must lead to the next arm().
      lock_ = true;
      if (g.onPick) g.onPick(p);
      if (g.onTap) g.onTap(static_cast<int>(i));
    } else {
      pick(*s, n, p);
    }
    return true;
  }
  return false;
}

void CareSteps::pick(const CareStep& s, Node* node, Vec2 p) {
  const CareGesture& g = s.gesture;
  removeHints();
  ScreenFrame::playEffect(g.touchSound);
  node->setOpacity(g.usedCode);
  lock_ = true;
  tool_ = node;
  counted_ = 0;
  if (g.usesTool) {
    node->setVisible(false);
    if (g.dragNode) {
      // A fly-back may still be running and would pull the node off the finger and park it.
      g.dragNode->stopAllActions();
      g.dragNode->setPosition(p);
    } else if (drag_) {
      drag_->stopAllActions();
      if (!g.dragTexture.empty()) drag_->setTexture(g.dragTexture);
      drag_->setAnchorPoint(g.dragAnchor);
      drag_->setPosition(p);
    }
  } else if (probe_) {
    probe_->setPosition(p + g.probeOffset);
  }
  // Points into the step table, so the running step must not be redefined until its gesture ends.
  active_ = &g;
  if (g.loopFromPick && !g.loopSound.empty()) startLoop(g.loopSound);
  if (g.onPick) g.onPick(p);
}

void CareSteps::touchMove(Vec2 p) {
  if (!active_) return;
  const CareGesture& g = *active_;
  if (Node* moving = g.usesTool ? carried(g) : nullptr) moving->setPosition(p);
  if (probe_) probe_->setPosition(p + g.probeOffset);
  if (g.onMove) g.onMove(p);
  if (!active_) return;  // the screen's own move may have ended it
  switch (g.kind) {
    case CareGesture::Kind::Carry:
      carryMove(g);
      break;
    case CareGesture::Kind::Rub:
      rubMove(g);
      break;
    case CareGesture::Kind::Wipe:
      wipeMove(g);
      break;
    case CareGesture::Kind::Tap:
      break;
  }
}

void CareSteps::carryMove(const CareGesture& g) {
  Node* target = g.target ? g.target : hitArea_;
  const Node* moving = g.carryWithProbe ? static_cast<Node*>(probe_) : carried(g);
  if (overlaps(moving, target)) finish();
}

bool CareSteps::levelReached(const CareGesture& g) const {
  const float value = g.level ? *g.level : (bar_ ? bar_->getPercentage() : 0.f);
  const float step = g.level ? g.levelStep : g.barAmount;
  // A hundredth of a step absorbs the float drift of many small steps.
  const float slack = std::abs(step) * 0.01f;
  return step < 0 ? value <= g.levelLimit + slack : value >= g.levelLimit - slack;
}

void CareSteps::rubMove(const CareGesture& g) {
  // Only the move that reaches the limit finishes, so the level must start short of it. With
  // barAmount 4 from 0, the 25th counted move brings 100 and ends the rub.
  if (!overlaps(probe_, hitArea_) || levelReached(g)) return;
  if (!g.loopSound.empty()) startLoop(g.loopSound);
  if (bar_) bar_->setPercentage(bar_->getPercentage() + g.barAmount);
  if (g.level) *g.level += g.levelStep;
  ++counted_;
  if (g.onCount) g.onCount();
  if (levelReached(g)) finish();
}

// One move can wipe several targets, and hiding each keeps it from counting twice. The end depends
// on the wiped counter: with 3 targets and 2 wiped before a release, the next pick needs just one
// more. The list must hold distinct, non-null nodes, as its size is the goal.
void CareSteps::wipeMove(const CareGesture& g) {
  for (Node* drop : g.wipeTargets) {
    if (!drop || !drop->isVisible() || !overlaps(probe_, drop)) continue;
    if (!g.loopSound.empty()) startLoop(g.loopSound);
    if (bar_) bar_->setPercentage(bar_->getPercentage() + g.barAmount);
    drop->setVisible(false);
    if (g.wiped) ++*g.wiped;
    ++counted_;
    if (g.onCount) g.onCount();
    if (g.wiped && *g.wiped >= static_cast<int>(g.wipeTargets.size())) {
      finish();
      return;
    }
  }
}

void CareSteps::traceEnd(const char* op) const {
  trace::emit("care", {{"op", op}, {"step", step_}, {"counted", counted_}});
}

void CareSteps::finish() {
  const CareGesture& g = *active_;
  // Cleared first, so the later finger lift finds nothing to release and does not re-arm the
  // finished step. A carried tool stays hidden and the lock set; onComplete has to see to both.
  active_ = nullptr;
  tool_ = nullptr;
  stopLoop();
  traceEnd("done");
  if (g.onComplete) g.onComplete();
}

void CareSteps::touchUp(Vec2) {
  if (!active_) return;
  const CareGesture& g = *active_;
  Node* tool = tool_;
  active_ = nullptr;
  tool_ = nullptr;
  stopLoop();
  traceEnd("release");
  if (g.usesTool)
    returnTool(tool, {}, g.dragNode);
  else if (probe_)
    probe_->setPosition(kParkedAt);
  if (g.onRelease) g.onRelease();
  // The step number is untouched here, so the same step arms again. The default 0.7 s lets the 0.5
  // s fly-back end first.
  requestSetTouch(g.rearmDelay);
}

Node* CareSteps::carried(const CareGesture& g) const { return g.dragNode ? g.dragNode : drag_; }

void CareSteps::returnTool(Node* tool, std::function<void()> then, Node* carried) {
  Node* moving = carried ? carried : drag_;
  // With nothing to move, the tool is not shown and then is not called.
  if (!moving) return;
  moving->stopAllActions();
  // The target is worked out now, so a tool moved during the flight is not followed. Parking comes
  // before showing, which keeps the picture from appearing twice. The tool must outlive the
  // flight.
  moving->runAction(seq(moveTo(kFlyBack, placeOf(tool)), place(kParkedAt), callFunc([tool, then] {
                          if (tool) tool->setVisible(true);
                          if (then) then();
                        })));
}

// --- the looped sound ---

void CareSteps::startLoop(const std::string& file) {
  // A second file is ignored while one plays; call stopLoop() first to change sounds.
  if (loopPlaying_) return;
  loopId_ = ScreenFrame::startLoop(layer_, file);
  loopPlaying_ = true;
}

void CareSteps::stopLoop() {
  if (!loopPlaying_) return;
  ScreenFrame::stopLoop(loopId_);
  loopPlaying_ = false;
}
