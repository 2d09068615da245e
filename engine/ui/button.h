#pragma once
// A picture that reports the touches it claims to one callback.
//
// A button claims a touch that begins inside its bounding box while it and all its ancestors
// are visible and it is enabled. Ended means released inside; every other finish is Canceled.
// Inside a scroll view the button hands its touch on to the view, so a drag that starts on it
// still scrolls; once the view has taken the drag, the release is Canceled, never Ended.
//
// Removing a button from its parent cleans it up like any node, which drops its touch
// listener; setEnabled(true) gives it a new one.
#include <functional>
#include <memory>
#include <string>

#include "core/event.h"
#include "ui/sprite.h"

namespace eng::ui {

class ScrollView;

enum class TouchEventType { Began, Moved, Ended, Canceled };

class Button : public Sprite {
 public:
  // The sender is the button itself.
  using Callback = std::function<void(Node* sender, TouchEventType type)>;

  Button();
  static std::shared_ptr<Button> create();
  static std::shared_ptr<Button> create(const std::string& normalPicture);

  // The content size follows the picture (0 x 0 for a missing one, which is never hit).
  void loadTextureNormal(const std::string& picture) { setTexture(picture); }
  // Replaces any earlier callback.
  void addTouchEventListener(Callback cb) { callback_ = std::move(cb); }

  // A disabled button claims nothing; a press held while it is disabled ends Canceled.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // On by default: a claimed touch does not reach the listeners drawn below the button.
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const;
  // Between a claimed touch's start and its end.
  bool isPressed() const { return pressed_; }

 private:
  void listen();
  bool onBegan(Touch* t);
  void onMoved(Touch* t);
  void onEnded(Touch* t);
  void onCancelled(Touch* t);
  // Inside the bounding box and inside every scroll view that clips the button.
  bool hits(Vec2 world) const;
  ScrollView* holdingView() const;
  void report(TouchEventType type);

  std::shared_ptr<TouchListener> listener_;
  Callback callback_;
  std::weak_ptr<Node> view_;  // the scroll view the current touch was handed to
  bool enabled_ = true;
  bool swallow_ = true;
  bool pressed_ = false;
};
using ButtonPtr = std::shared_ptr<Button>;

// Whether n and every node above it are visible: a hidden branch takes no touches.
bool shownWithAncestors(const Node* n);

}  // namespace eng::ui
