/*
 * Turns touches into Began, Moved, Ended and Canceled reports for one callback. The listener calls
 * onBegan, which decides whether the touch is claimed; the later handlers act only while pressed_
 * is set. If the button sits in a scroll view, each stage is passed to that view before the
 * callback hears of it, so the view can turn a press into a drag.
 */
#include "ui/button.h"

#include "core/director.h"
#include "ui/scroll_view.h"

namespace eng::ui {
bool shownWithAncestors(const Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

Button::Button() { listen(); }

std::shared_ptr<Button> Button::create() { return std::make_shared<Button>(); }

std::shared_ptr<Button> Button::create(const std::string& normalPicture) {
  auto b = std::make_shared<Button>();
  b->loadTextureNormal(normalPicture);
  return b;
}

// The handlers capture a plain this. The swallow setting is copied from swallow_, so a listener
// made later by setEnabled keeps the earlier choice.
void Button::listen() {
  listener_ = TouchListener::create();
  listener_->swallowTouches = swallow_;
  listener_->onTouchBegan = [this](Touch* t, Event*) { return onBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { onMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { onEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { onCancelled(t); };
  Director::get().events().addEventListenerWithSceneGraphPriority(listener_, this);
}

void Button::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Checking removed avoids registering a second listener while the first still serves the button.
  if (enabled && listener_->removed) listen();
}

void Button::setSwallowTouches(bool swallow) {
  swallow_ = swallow;
  listener_->swallowTouches = swallow;
}

bool Button::isSwallowTouches() const { return swallow_; }

// Walks upward, so with nested scroll views the innermost one gets the touch.
ScrollView* Button::holdingView() const {
  for (Node* n = parent_; n; n = n->getParent())
    if (auto* v = dynamic_cast<ScrollView*>(n)) return v;
  return nullptr;
}

bool Button::hits(Vec2 world) const {
  if (contentSize_.width <= 0.f || contentSize_.height <= 0.f) return false;
  // The bounding box is in the parent's space, so the point must be converted there rather than
  // into the button's own space.
  const Vec2 p = parent_ ? parent_->convertToNodeSpace(world) : world;
  if (!getBoundingBox().containsPoint(p)) return false;
  // A part scrolled out of sight is not there to be touched.
  for (Node* n = parent_; n; n = n->getParent())
    if (auto* v = dynamic_cast<ScrollView*>(n); v && !v->viewContains(world)) return false;
  return true;
}

bool Button::onBegan(Touch* t) {
  if (!enabled_ || !shownWithAncestors(this) || !hits(t->getLocation())) return false;
  pressed_ = true;
  view_.reset();
  if (ScrollView* v = holdingView()) {
    // Held weakly so that a press does not keep the view alive. The static_casts in the later
    // handlers rely on only a ScrollView being stored here.
    view_ = v->weak_from_this();
    v->interceptTouchBegan(*t);
  }
  report(TouchEventType::Began);
  return true;
}

void Button::onMoved(Touch* t) {
  if (!pressed_) return;
  if (auto v = view_.lock()) static_cast<ScrollView*>(v.get())->interceptTouchMoved(*t);
  report(TouchEventType::Moved);
}

void Button::onEnded(Touch* t) {
  if (!pressed_) return;
  // Cleared before the report, so the callback already sees isPressed() as false.
  pressed_ = false;
  bool scrolled = false;
  if (auto v = view_.lock()) {
    auto* view = static_cast<ScrollView*>(v.get());
    // Asked before the view hears the end, which finishes its drag.
    scrolled = view->isScrolling();
    view->interceptTouchEnded(*t);
  }
  view_.reset();
  const bool press = enabled_ && !scrolled && hits(t->getLocation());
  report(press ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Button::onCancelled(Touch* t) {
  if (!pressed_) return;
  pressed_ = false;
  if (auto v = view_.lock()) static_cast<ScrollView*>(v.get())->interceptTouchCancelled(*t);
  view_.reset();
  report(TouchEventType::Canceled);
}

// Handlers call this after their own state changes, because the button may be gone once keep is
// released.
void Button::report(TouchEventType type) {
  // The callback may remove this button (and so destroy the callback itself).
  auto keep = weak_from_this().lock();
  auto cb = callback_;
  if (cb) cb(this, type);
}

}  // namespace eng::ui
