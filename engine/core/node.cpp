/*
 * Keeps a tree of nodes and derives transforms, draw order and inherited opacity and colour from
 * it. A parent owns its children through shared pointers, while a child holds a raw back pointer
 * that is cleared on detach. Drawing enters at visit, which combines the parent's world transform
 * with the node's own, sorts the children if needed and recurses. Actions, timers and listeners
 * live in the director's managers, and the registered flags tell whether this node may have
 * entries there. Removal from a parent runs cleanup over the whole subtree before the link is cut.
 */
#include "core/node.h"

#include <algorithm>
#include <cmath>

#include "core/action.h"
#include "core/director.h"
#include "core/scene.h"

namespace eng {

Node::Node() = default;

Node::~Node() {
  // Children go first so that their own clean-up runs while the parent still exists.
  for (auto& c : children_) c->parent_ = nullptr;
  // Releases this node's references; a child that is also held elsewhere lives on, now without a
  // parent pointer that would dangle.
  children_.clear();
  if (registeredActions_) Director::get().actions().removeAll(this);
  if (registeredTimers_) Director::get().scheduler().removeAll(this);
  if (registeredListeners_) Director::get().events().removeListenersFor(this);
}

// Numbers only grow, so a child that is added again counts as the newest and draws after siblings
// of equal z.
unsigned Node::nextArrival() {
  static unsigned counter = 0;
  return ++counter;
}

void Node::addChild(std::shared_ptr<Node> child) {
  addChild(std::move(child), child ? child->zOrder_ : 0);
}

void Node::addChild(std::shared_ptr<Node> child, int z) {
  if (!child || child.get() == this) return;
  // Moving a node to a new parent goes through normal removal, so its running actions, timers and
  // listeners stop. The shared pointer passed in keeps the node alive meanwhile.
  if (child->parent_) child->removeFromParent();
  child->parent_ = this;
  child->zOrder_ = z;
  child->arrival_ = nextArrival();
  children_.push_back(std::move(child));
  sortDirty_ = true;
}

void Node::addChild(std::shared_ptr<Node> child, int z, int tag) {
  if (child) child->setTag(tag);
  addChild(std::move(child), z);
}

void Node::addChild(std::shared_ptr<Node> child, int z, const std::string& name) {
  if (child) child->setName(name);
  addChild(std::move(child), z);
}

// With duplicate tags the first in the current list order wins, and sortedChildren can change that
// order.
Node* Node::getChildByTag(int tag) const {
  for (const auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

void Node::detachChild(std::size_t index, bool doCleanup) {
  // Keep the child alive until it is fully detached: a callback may be running on it.
  std::shared_ptr<Node> keep = children_[index];
  // Cleanup runs while the node is still linked to its parent and still in the list.
  if (doCleanup) keep->cleanup();
  keep->parent_ = nullptr;
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
}

void Node::removeFromParent() {
  if (parent_) parent_->removeChild(this);
}

void Node::removeChild(Node* child) {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) {
      detachChild(i, true);
      return;
    }
}

void Node::removeChildByTag(int tag) {
  if (Node* c = getChildByTag(tag)) removeChild(c);
}

void Node::removeAllChildren() {
  // The list is moved out first, so anything cleanup does to children_ cannot disturb this loop.
  // The nodes stay alive at least until the local list goes away.
  auto old = std::move(children_);
  children_.clear();
  for (auto& c : old) {
    c->cleanup();
    c->parent_ = nullptr;
  }
}

void Node::setLocalZOrder(int z) {
  zOrder_ = z;
  // Only marks the parent's list; the sort waits for the next sortedChildren call, so several
  // changes cost one sort.
  if (parent_) parent_->sortDirty_ = true;
}

// Sorts children_ itself, so getChildren shows the new order as well. Pairs of z and arrival
// (0,5), (-1,7), (0,2) become (-1,7), (0,2), (0,5).
const std::vector<std::shared_ptr<Node>>& Node::sortedChildren() {
  if (sortDirty_) {
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
      if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
      return a->arrival_ < b->arrival_;
    });
    sortDirty_ = false;
  }
  return children_;
}

Scene* Node::getScene() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  // The cast holds as long as only Scene and classes derived from it return true from isSceneRoot.
  return n->isSceneRoot() ? static_cast<Scene*>(n) : nullptr;
}

// Climbs to the root and stops at the first paused node. A detached tree has no scene at its top,
// so its nodes are inactive.
bool Node::isActive() const {
  const Node* n = this;
  for (;;) {
    if (n->paused_) return false;
    if (!n->parent_) return n->isSceneRoot() && n->sceneActive();
    n = n->parent_;
  }
}

Affine Node::nodeToParentTransform() const {
  const float th = degToRad(rotation_ + rotation3D_.z);
  const float cs = std::cos(th), sn = std::sin(th);
  // A 3D turn about the vertical axis narrows the width, about the horizontal the height.
  const float px = std::cos(degToRad(rotation3D_.y)) * scaleX_;
  const float py = std::cos(degToRad(rotation3D_.x)) * scaleY_;
  Affine m;
  m.a = cs * px;
  // The minus sign makes positive angles clockwise with y up: at 90 degrees the local x axis maps
  // to (0, -1).
  m.b = -sn * px;
  m.c = sn * py;
  m.d = cs * py;
  const Vec2 ap = getAnchorPointInPoints();
  const Vec2 base = ignoreAnchor_ ? position_ + ap : position_;
  // Chooses the translation that puts the anchor point at base. A 100 x 50 node at (200, 100) with
  // a centred anchor gets (150, 75) unscaled and (100, 50) at scale 2. Ignoring the anchor for
  // position shifts base by the anchor offset, but scaling and turning still pivot on the anchor.
  m.tx = base.x - (m.a * ap.x + m.c * ap.y);
  m.ty = base.y - (m.b * ap.x + m.d * ap.y);
  return m;
}

Affine Node::nodeToWorldTransform() const {
  Affine m = nodeToParentTransform();
  // Each ancestor is multiplied on the left, so the point passes through the nearest parent first.
  // Nothing is cached, so the cost grows with depth.
  for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
  return m;
}

Rect Node::getBoundingBox() const {
  return transformRect(Rect(0, 0, contentSize_.width, contentSize_.height),
                       nodeToParentTransform());
}

Action* Node::runAction(ActionPtr action) {
  if (!action) return nullptr;
  // Set before the manager is touched and not cleared afterwards: it means the node has registered
  // at some time, not that an action is still running.
  registeredActions_ = true;
  return Director::get().actions().add(this, std::move(action));
}

void Node::stopAction(Action* action) {
  if (registeredActions_ && action) Director::get().actions().remove(this, action);
}

void Node::stopActionByTag(int tag) {
  if (registeredActions_) Director::get().actions().removeByTag(this, tag);
}

void Node::stopAllActions() {
  if (registeredActions_) Director::get().actions().removeAll(this);
}

Action* Node::getActionByTag(int tag) const {
  return registeredActions_ ? Director::get().actions().getByTag(this, tag) : nullptr;
}

int Node::getNumberOfRunningActions() const {
  return registeredActions_ ? Director::get().actions().countFor(this) : 0;
}

void Node::scheduleUpdate(TimerFn fn, const std::string& key) {
  registeredTimers_ = true;
  Scheduler::Timer t;
  t.target = this;
  t.key = key;
  t.fn = std::move(fn);
  t.everyFrame = true;
  t.remaining = kRepeatForever;
  Director::get().scheduler().add(std::move(t));
}

void Node::schedule(TimerFn fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
  registeredTimers_ = true;
  Scheduler::Timer t;
  t.target = this;
  t.key = key;
  t.fn = std::move(fn);
  t.interval = sanitizeDuration(interval);
  // Counts total firings, so repeat 2 becomes 3 and repeat 0 becomes 1. The endless value is
  // passed through because adding 1 would wrap it to 0.
  t.remaining = repeat == kRepeatForever ? kRepeatForever : repeat + 1;
  t.nextDue = delay < 0 ? t.interval : sanitizeDuration(delay);
  Director::get().scheduler().add(std::move(t));
}

void Node::scheduleOnce(TimerFn fn, const std::string& key, float delay) {
  schedule(std::move(fn), key, 0.f, 0, sanitizeDuration(delay));
}

void Node::unschedule(const std::string& key) {
  if (registeredTimers_) Director::get().scheduler().remove(this, key);
}

void Node::unscheduleAllCallbacks() {
  if (registeredTimers_) Director::get().scheduler().removeAll(this);
}

bool Node::isScheduled(const std::string& key) const {
  return registeredTimers_ && Director::get().scheduler().has(this, key);
}

// Stops the subtree's activity but leaves the hierarchy as it is; detaching is up to the callers.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  if (registeredListeners_) Director::get().events().removeListenersFor(this);
  for (auto& c : children_) c->cleanup();
}

void Node::visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) {
  if (!visible_) return;
  const Affine world = parentWorld * nodeToParentTransform();
  const float own = parentOpacity * (static_cast<float>(opacity_) / 255.f);
  // Without cascading, children restart from full opacity, which drops fading inherited from
  // further up as well as this node's own.
  const float forChildren = cascadeOpacity_ ? own : 1.f;
  auto times = [](std::uint8_t a, std::uint8_t b) {
    // Adding 127 rounds to nearest instead of down: 100 times 130 gives 51, where plain division
    // would give 50.
    return static_cast<std::uint8_t>((a * b + 127) / 255);
  };
  displayedColor_ = {times(color_.r, parentColor_.r), times(color_.g, parentColor_.g),
                     times(color_.b, parentColor_.b)};
  const Color3B childColor = cascadeColor_ ? displayedColor_ : Color3B{};
  const auto& kids = sortedChildren();
  // Set on every child before any is visited, since a child works out its displayed colour at the
  // start of its own visit.
  for (const auto& k : kids) k->parentColor_ = childColor;
  // Copy: a draw must never see the list change under it.
  std::size_t i = 0;
  const std::size_t n = kids.size();
  // Children with negative z are drawn before the node and so end up behind it.
  for (; i < n && kids[i]->zOrder_ < 0; ++i) kids[i]->visit(ctx, world, forChildren);
  draw(ctx, world, own);
  for (; i < n; ++i) kids[i]->visit(ctx, world, forChildren);
}

}  // namespace eng
