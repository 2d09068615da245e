#pragma once
// Scene-graph node: transform, children ordered by z, actions, timers, listeners.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"

namespace eng {

class Action;
class DrawContext;
class Scene;
using ActionPtr = std::shared_ptr<Action>;

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr bool operator==(const Vec3&) const = default;
};

class Node : public std::enable_shared_from_this<Node> {
 public:
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }

  // --- transform state ---
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Vec2 getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  }
  virtual void setContentSize(Size s) { contentSize_ = s; }
  Size getContentSize() const { return contentSize_; }

  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  // Degrees, positive turns clockwise on screen.
  void setRotation(float deg) { rotation_ = deg; }
  float getRotation() const { return rotation_; }
  void setRotation3D(Vec3 r) { rotation3D_ = r; }
  Vec3 getRotation3D() const { return rotation3D_; }

  void setIgnoreAnchorPointForPosition(bool v) { ignoreAnchor_ = v; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  // --- look ---
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // Exact state: the game stores codes in it, so a value set reads back unchanged.
  void setOpacity(int o) {
    fadeOpacity(o);
    ++opacitySets_;
  }
  int getOpacity() const { return opacity_; }
  // What fades write: unlike setOpacity it does not count as a set, so a fade can tell that
  // someone else set the opacity while it ran (and then gives way).
  void fadeOpacity(int o) { opacity_ = static_cast<std::uint8_t>(o < 0 ? 0 : (o > 255 ? 255 : o)); }
  unsigned opacitySets() const { return opacitySets_; }
  void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  void setCascadeOpacityEnabled(bool v) { cascadeOpacity_ = v; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool v) { cascadeColor_ = v; }
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  // The colour drawn: own colour times the parent's when the parent passes colour down.
  // Set while drawing.
  Color3B displayedColor() const { return displayedColor_; }

  // --- identity ---
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& getName() const { return name_; }
  // The picture this node shows, if any (lookups by picture in tests and scripts).
  virtual std::string pictureName() const { return {}; }
  // Mirroring is a picture concern; plain nodes ignore it.
  virtual void setFlippedX(bool) {}
  virtual void setFlippedY(bool) {}

  // --- hierarchy ---
  void addChild(std::shared_ptr<Node> child);
  void addChild(std::shared_ptr<Node> child, int z);
  void addChild(std::shared_ptr<Node> child, int z, int tag);
  void addChild(std::shared_ptr<Node> child, int z, const std::string& name);
  Node* getParent() const { return parent_; }
  const std::vector<std::shared_ptr<Node>>& getChildren() const { return children_; }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Removal stops the node's and its descendants' actions, timers and listeners.
  void removeFromParent();
  void removeChild(Node* child);
  void removeChildByTag(int tag);
  void removeAllChildren();
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return zOrder_; }
  // Children in draw order (z, then order of arrival).
  const std::vector<std::shared_ptr<Node>>& sortedChildren();
  Scene* getScene();

  // --- geometry ---
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
  Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
  // Axis-aligned hull in the parent's space of the content rectangle.
  Rect getBoundingBox() const;

  // --- actions ---
  Action* runAction(ActionPtr action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActions();
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const;

  // --- timers ---
  using TimerFn = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = 0xffffffffu;
  // Every frame.
  void scheduleUpdate(TimerFn fn, const std::string& key = "update");
  // Every `interval` seconds, `repeat` extra times after the first (kRepeatForever: no end),
  // the first firing after `delay` (or after `interval` when delay < 0).
  void schedule(TimerFn fn, const std::string& key, float interval,
                unsigned repeat = kRepeatForever, float delay = -1.f);
  void scheduleOnce(TimerFn fn, const std::string& key, float delay);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // Node-level pause of its own actions and timers (a pushed-over scene pauses as a whole).
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // True when the node belongs to a running, unpaused scene and no ancestor is paused.
  bool isActive() const;

  // Stops actions, timers and listeners of this node and its descendants.
  void cleanup();

  // --- drawing ---
  virtual void visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity);
  virtual void draw(DrawContext& /*ctx*/, const Affine& /*world*/, float /*opacity*/) {}

 protected:
  virtual bool isSceneRoot() const { return false; }
  virtual bool sceneActive() const { return false; }

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  Vec3 rotation3D_;
  bool ignoreAnchor_ = false;
  bool visible_ = true;
  std::uint8_t opacity_ = 255;
  unsigned opacitySets_ = 0;
  Color3B color_;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  Color3B displayedColor_;
  Color3B parentColor_;  // white unless the parent passes colour down
  int tag_ = -1;
  std::string name_;
  int zOrder_ = 0;
  unsigned arrival_ = 0;
  bool paused_ = false;
  bool sortDirty_ = false;
  // What this node ever registered, so a node that never did (e.g. a global) never
  // touches the director while it is destroyed.
  bool registeredActions_ = false;
  bool registeredTimers_ = false;

 public:
  bool registeredListeners_ = false;

 protected:
  Node* parent_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;

 private:
  void detachChild(std::size_t index, bool doCleanup);
  static unsigned nextArrival();
};

using NodePtr = std::shared_ptr<Node>;

// Draw target passed down the tree; the render layer provides the concrete one.
class DrawContext {
 public:
  virtual ~DrawContext() = default;
  // Covers the whole screen with a colour (fades through black).
  virtual void fillScreen(Color4B c) = 0;
};

}  // namespace eng
