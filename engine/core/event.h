#pragma once
// Touch and keyboard listeners, dispatched in reverse draw order of their nodes.
#include <functional>
#include <memory>
#include <vector>

#include "core/math.h"

namespace eng {

class Node;
class Scene;

class Touch {
 public:
  Vec2 getLocation() const { return location_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getPreviousLocation() const { return previous_; }
  int getId() const { return id_; }

  Vec2 location_, start_, previous_;
  int id_ = 0;
};

class Event {
 public:
  // A listener may stop the event from reaching the listeners after it.
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

struct TouchListener {
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;
  bool swallowTouches = false;
  bool removed = false;  // set by the dispatcher when its node goes away
  static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }
};

// Key codes the game relies on.
constexpr int kKeyBack = 6;

struct KeyboardListener {
  std::function<void(int, Event*)> onKeyPressed;
  std::function<void(int, Event*)> onKeyReleased;
  bool removed = false;
  static std::shared_ptr<KeyboardListener> create() { return std::make_shared<KeyboardListener>(); }
};

class EventDispatcher {
 public:
  void addEventListenerWithSceneGraphPriority(std::shared_ptr<TouchListener> l, Node* node);
  void addEventListenerWithSceneGraphPriority(std::shared_ptr<KeyboardListener> l, Node* node);
  void removeListenersFor(Node* node);
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }

  // Delivered by the director at the start of a frame, to the given scene only.
  void touchDown(Scene* scene, Vec2 p);
  void touchMove(Scene* scene, Vec2 p);
  void touchUp(Scene* scene, Vec2 p);
  void touchCancel(Scene* scene);
  void keyDown(Scene* scene, int code);
  void keyUp(Scene* scene, int code);
  bool touchIsDown() const { return down_; }
  // Forget the current touch (a scene change or a fade took the screen away).
  void dropTouch();
  // The current touch taken from its listeners without a word (a scene is pushed over theirs);
  // cancelTaken() later ends it for them as a cancel, once their scene is shown again.
  struct TakenTouch {
    std::vector<std::weak_ptr<TouchListener>> listeners;
    Touch touch;
  };
  TakenTouch takeTouch();
  void cancelTaken(TakenTouch taken);
  void clear();

 private:
  template <class L>
  struct Entry {
    std::shared_ptr<L> listener;
    Node* node;
    bool dead = false;
  };
  // Listeners of nodes in `scene`, topmost-drawn first.
  std::vector<std::shared_ptr<TouchListener>> orderedTouch(Scene* scene);
  std::vector<std::shared_ptr<KeyboardListener>> orderedKeys(Scene* scene);
  void compact();

  std::vector<Entry<TouchListener>> touch_;
  std::vector<Entry<KeyboardListener>> keys_;
  std::vector<std::weak_ptr<TouchListener>> claimed_;
  Touch current_;
  bool down_ = false;
  bool enabled_ = true;
};

}  // namespace eng
