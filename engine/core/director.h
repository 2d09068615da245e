#pragma once
// The director runs the frame loop: input, actions, updates, timers, scene changes, drawing.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/math.h"
#include "core/node.h"
#include "core/scene.h"

namespace eng {

class ActionManager {
 public:
  Action* add(Node* target, ActionPtr action);
  void update(double dt);
  void removeAll(Node* target);
  void remove(Node* target, Action* action);
  void removeByTag(Node* target, int tag);
  Action* getByTag(const Node* target, int tag) const;
  int countFor(const Node* target) const;
  std::size_t size() const { return entries_.size(); }
  // Actions ever started: whether a touch set anything going.
  std::uint64_t started() const { return started_; }
  void clear();

 private:
  std::uint64_t started_ = 0;
  struct Entry {
    Node* target;
    ActionPtr action;
    bool dead = false;
  };
  std::vector<Entry> entries_;
  bool needsCompact_ = false;
};

class Scheduler {
 public:
  struct Timer {
    Node* target = nullptr;
    std::string key;
    std::function<void(float)> fn;
    double interval = 0;     // 0 with everyFrame
    unsigned remaining = 0;  // firings left; Node::kRepeatForever never ends
    double nextDue = 0;      // seconds of the timer's own clock until the next firing
    double clock = 0;
    bool everyFrame = false;
    bool dead = false;
  };
  void add(Timer t);
  void update(double dt);
  void remove(Node* target, const std::string& key);
  void removeAll(Node* target);
  bool has(const Node* target, const std::string& key) const;
  std::size_t size() const { return timers_.size(); }
  // Timers ever added: whether a touch set anything going.
  std::uint64_t added() const { return added_; }
  void clear();

 private:
  std::uint64_t added_ = 0;
  std::vector<Timer> timers_;
  bool needsCompact_ = false;
};

class Director {
 public:
  static Director& get();

  // --- scenes ---
  // Scene changes asked for during a frame all take effect at its end, in the order they were
  // asked: none overwrites another. One exception keeps a popup with its screen: a replace
  // goes ahead of the pushes that the same scene asked for earlier in that frame, so such a
  // popup opens over the newcomer instead of being swapped away with the old scene (a screen
  // rebuilding itself for its next stage keeps the popup the child has just asked for).
  // Asking for a replace or the end marks the running scene as leaving at once
  // (Scene::isLeaving), so the game can refuse anything more from it.
  void runWithScene(ScenePtr scene);
  // Replaces the running scene; fade seconds through black (0: swap at the end of this frame).
  void replaceScene(ScenePtr scene, float fade = 0.f);
  // A touch held on the scene beneath a push stays as it was while the pushed scene is up (it
  // gets no more events); when the pushed scene is popped its listeners hear the touch end as
  // a cancel (onTouchCancelled), so a gesture never outlives the popup.
  void pushScene(ScenePtr scene);
  // Ignored when nothing is pushed. The touch held beneath ends at once, before the caller goes
  // on (the exit popup then resumes the sounds it paused: a gesture's loop is over by then).
  void popScene();
  // Replaces the whole stack: everything below the running scene is discarded too.
  void replaceAllScenes(ScenePtr scene, float fade = 0.f);
  void end();
  bool hasEnded() const { return ended_; }
  Scene* getRunningScene() const;
  std::size_t sceneStackSize() const { return stack_.size(); }
  bool inTransition() const { return transition_.active; }
  // A change asked for in this frame has not taken effect yet.
  bool hasPendingChange() const { return !requests_.empty(); }

  // --- frame loop ---
  void mainLoop(double dt);
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  double frameInterval() const { return frameInterval_; }
  void setAnimationInterval(double s) { frameInterval_ = s; }
  std::uint64_t frames() const { return frames_; }
  void drawScene(DrawContext& ctx);

  // --- input (queued, dispatched at the start of the next frame) ---
  enum class InputKind { Down, Move, Up, Cancel, KeyDown, KeyUp };
  void queueTouch(InputKind kind, Vec2 p);
  void queueKey(InputKind kind, int code);

  // Before a design resolution is set the visible size is the device frame in pixels.
  Size getVisibleSize() const;
  void setDesignResolution(Size s) {
    design_ = s;
    hasDesign_ = true;
  }
  bool hasDesignResolution() const { return hasDesign_; }
  Vec2 getVisibleOrigin() const { return {0.f, 0.f}; }
  Size getWinSize() const { return getVisibleSize(); }

  ActionManager& actions() { return actions_; }
  Scheduler& scheduler() { return scheduler_; }
  EventDispatcher& events() { return events_; }

  // Tears everything down (scenes first, then the managers): tests call it between cases.
  void reset();

  // Called after every scene change takes effect (the shell uses it, e.g. for tracing).
  std::function<void(const std::string& op, Scene* scene, float fade)> onSceneChange;
  // The game's own look at each scene coming in (run, replace or push) or shown again (the
  // one under a popped scene), e.g. to decode what may follow it. Cleared by reset().
  std::function<void(Scene* scene)> onSceneEntered;

 private:
  Director() = default;
  enum class Op { Replace, Push, Pop, ReplaceAll, End };
  struct Request {
    Op op;
    ScenePtr scene;
    float fade = 0;
    Scene* from = nullptr;  // the running scene when it was asked for
  };
  void request(Request r);
  void applyPending();
  void apply(Request r);
  void finishTransition();
  void emitScene(const std::string& op, Scene* s, float fade);
  // What a touch has set going so far: trace lines, actions and timers.
  std::uint64_t reactions() const;
  // The touch from press to release: where it was pressed, and whether the screen did anything.
  void notePress(Vec2 p, Scene* s, std::uint64_t before);
  void noteRelease(Scene* s, std::uint64_t before);
  struct Press {
    bool open = false, heard = false;
    Vec2 at;
  } press_;

  ActionManager actions_;
  Scheduler scheduler_;
  EventDispatcher events_;

  std::deque<Request> requests_;
  // Touches taken from a scene that a push covered, to end once it is shown again.
  std::vector<std::pair<Scene*, EventDispatcher::TakenTouch>> heldTouches_;
  struct Transition {
    bool active = false;
    ScenePtr outgoing;
    std::vector<ScenePtr> discarded;
    double duration = 0, elapsed = 0;
  } transition_;
  struct Input {
    InputKind kind;
    Vec2 p;
    int code;
  };
  std::deque<Input> input_;
  std::vector<ScenePtr> stack_;
  bool animating_ = true;
  bool ended_ = false;
  double frameInterval_ = 1.0 / 60.0;
  double time_ = 0;
  std::uint64_t frames_ = 0;
  Size design_{768.f, 1024.f};
  bool hasDesign_ = false;
};

}  // namespace eng
