#pragma once
// A clipped window (the content size, anchor at its bottom-left) onto a larger inner
// container that a finger drags along one axis.
//
// The inner container's bottom-left sits at getInnerContainerPosition() in the view's space,
// so along the axis it ranges from view - inner (top or right end) to 0 (bottom or left
// end); across the axis it stays put. It is never smaller than the view: a smaller inner
// size is raised to the view's. A new view or inner size shows the top-left corner.
//
// Children: addChild on a ScrollView puts the child into the inner container. The Node
// overloads are not virtual, so code holding only a Node* must add to getInnerContainer().
//
// Touches: the view's own listener does not swallow and claims touches that begin inside the
// view; buttons inside it hand theirs on (see Button). A finger that moves more than
// kScrollThreshold along the axis takes the touch over: from then on the content follows it.
#include <memory>
#include <string>

#include "core/event.h"
#include "core/node.h"

namespace eng {
class Renderer;
}

namespace eng::ui {

class ScrollView : public Node {
 public:
  enum class Direction { Vertical, Horizontal };
  static constexpr float kScrollThreshold = 10.f;
  static constexpr float kBounceBackSeconds = 0.3f;

  ScrollView();
  static std::shared_ptr<ScrollView> create();

  void setDirection(Direction d);
  Direction getDirection() const { return direction_; }

  // The view size.
  void setContentSize(Size viewSize) override;
  void setInnerContainerSize(Size size);
  Size getInnerContainerSize() const { return inner_->getContentSize(); }
  Node* getInnerContainer() const { return inner_.get(); }

  void addChild(std::shared_ptr<Node> child) { inner_->addChild(std::move(child)); }
  void addChild(std::shared_ptr<Node> child, int z) { inner_->addChild(std::move(child), z); }
  void addChild(std::shared_ptr<Node> child, int z, int tag) {
    inner_->addChild(std::move(child), z, tag);
  }
  void addChild(std::shared_ptr<Node> child, int z, const std::string& name) {
    inner_->addChild(std::move(child), z, name);
  }
  // Empties the inner container (the container itself stays).
  void removeAllChildren() { inner_->removeAllChildren(); }

  // With bounce a drag may pull the content past an end; it springs back on release.
  void setBounceEnabled(bool on);
  bool isBounceEnabled() const { return bounce_; }
  // A thin bar along the right (vertical) or bottom edge showing where the view is; on by
  // default.
  void setScrollBarEnabled(bool on) { scrollBar_ = on; }
  bool isScrollBarEnabled() const { return scrollBar_; }

  // The ends off the view's axis do nothing (jumpToLeft on a vertical view).
  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // Over `seconds` of scene time, landing exactly on the end; attenuated slows down towards
  // the end, otherwise the speed is constant. A touch on the view stops it.
  void scrollToTop(float seconds, bool attenuated);
  void scrollToBottom(float seconds, bool attenuated);
  void scrollToLeft(float seconds, bool attenuated);
  void scrollToRight(float seconds, bool attenuated);
  bool isAutoScrolling() const;

  Vec2 getInnerContainerPosition() const { return inner_->getPosition(); }
  // Clamped to the range along the axis; the other coordinate is ignored.
  void setInnerContainerPosition(Vec2 p);

  // True once the current touch has moved past the threshold and drives the content.
  bool isScrolling() const { return tracking_ && scrolling_; }
  // The point (world) lies inside the view rectangle.
  bool viewContains(Vec2 world) const;

  // For widgets inside the view that claimed a touch themselves: the view follows it as if
  // it had claimed it. A touch seen twice (also by the view's own listener) counts once.
  void interceptTouchBegan(const Touch& t);
  void interceptTouchMoved(const Touch& t);
  void interceptTouchEnded(const Touch& t);
  void interceptTouchCancelled(const Touch& t);

  void visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) override;

 private:
  bool vertical() const { return direction_ == Direction::Vertical; }
  float extent() const;
  float lowEnd() const;  // top or right end, <= 0
  float along() const;
  float alongOf(Vec2 world) const;
  void place(float v);
  float rubberBand(float raw) const;
  float unband(float shown) const;
  void layoutInner();
  void scrollAlongTo(float target, float seconds, bool attenuated);
  void stopAutoScroll();
  void finishTouch();
  void drawBar(Renderer& r, const Affine& world, float opacity) const;

  std::shared_ptr<Node> inner_;
  std::shared_ptr<TouchListener> listener_;
  Direction direction_ = Direction::Vertical;
  Size requestedInner_;
  bool bounce_ = false;
  bool scrollBar_ = true;

  // The touch being followed.
  bool tracking_ = false;
  bool scrolling_ = false;
  int touchId_ = 0;
  float startAlong_ = 0;  // the finger, in view space, where it went down
  float rawStart_ = 0;    // where the content would be without the rubber band
};
using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace eng::ui
