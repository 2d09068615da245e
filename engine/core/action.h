#pragma once
// Actions: timed changes of a node, composed into sequences, spawns and repeats.
//
// Every action advances by step(dt) and reports the time it did not use when it finishes,
// so leftovers pass on exactly and long chains do not drift.
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/node.h"

namespace eng {

class Action {
 public:
  virtual ~Action() = default;
  // Begins (or begins again) on a target; "to" actions read their start values here.
  virtual void start(Node* target);
  // Advances by dt seconds. Returns the time left over (>= 0) when the action finished
  // during this call, or a negative value while it still runs.
  virtual double step(double dt) = 0;
  // Seconds; infinity for actions without an end.
  virtual double duration() const = 0;
  bool isDone() const { return done_; }
  // Marks this action (and everything inside it) stopped; a running step returns at once.
  virtual void markStopped() {
    stopped_ = true;
    done_ = true;
  }
  bool isStopped() const { return stopped_; }
  int getTag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  Node* getTarget() const { return target_; }

 protected:
  Node* target_ = nullptr;
  bool done_ = false;
  bool stopped_ = false;
  int tag_ = -1;
};

// Actions with a fixed length that map progress 0..1 onto the target.
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double duration);
  void start(Node* target) override;
  double step(double dt) override;
  double duration() const override { return duration_; }
  // Progress 0..1 (easing may push it outside that range).
  virtual void update(float t) = 0;
  double elapsed() const { return elapsed_; }

 protected:
  double duration_;
  double elapsed_ = 0;
};

class InstantAction : public Action {
 public:
  double step(double dt) override;
  double duration() const override { return 0; }

 protected:
  virtual void run() = 0;
};

enum class Ease {
  Linear,
  BackIn,
  BackOut,
  BackInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  SineIn,
  SineOut,
  SineInOut,
  ExponentialIn,
  ExponentialOut,
};
// The easing curve at t in 0..1; `period` is for the elastic curves.
float easeValue(Ease kind, float t, float period = 0.3f);

using IntervalPtr = std::shared_ptr<IntervalAction>;

// --- instant ---
ActionPtr place(Vec2 p);
ActionPtr show();
ActionPtr hide();
ActionPtr callFunc(std::function<void()> fn);
ActionPtr flipX(bool flipped);
ActionPtr flipY(bool flipped);
ActionPtr removeSelf();

// --- interval ---
IntervalPtr delayTime(float d);
IntervalPtr moveTo(float d, Vec2 p);
IntervalPtr moveBy(float d, Vec2 delta);
IntervalPtr jumpTo(float d, Vec2 p, float height, int jumps);
IntervalPtr jumpBy(float d, Vec2 delta, float height, int jumps);
IntervalPtr scaleTo(float d, float s);
IntervalPtr scaleTo(float d, float sx, float sy);
IntervalPtr scaleBy(float d, float s);
IntervalPtr scaleBy(float d, float sx, float sy);
IntervalPtr rotateTo(float d, float deg);
IntervalPtr rotateBy(float d, float deg);
IntervalPtr rotateTo3D(float d, Vec3 deg);
IntervalPtr rotateBy3D(float d, Vec3 deg);
IntervalPtr fadeIn(float d);
IntervalPtr fadeOut(float d);
IntervalPtr fadeTo(float d, int opacity);
IntervalPtr tintTo(float d, Color3B c);
// A value from `from` to `to` handed to `apply` (progress bars and other custom values).
IntervalPtr tween(float d, float from, float to, std::function<void(Node*, float)> apply);
// Wraps an interval action with an easing curve.
IntervalPtr ease(Ease kind, IntervalPtr inner, float period = 0.3f);
inline IntervalPtr easeBackIn(IntervalPtr a) { return ease(Ease::BackIn, std::move(a)); }
inline IntervalPtr easeBackOut(IntervalPtr a) { return ease(Ease::BackOut, std::move(a)); }
inline IntervalPtr easeBackInOut(IntervalPtr a) { return ease(Ease::BackInOut, std::move(a)); }
inline IntervalPtr easeElasticOut(IntervalPtr a, float period = 0.3f) {
  return ease(Ease::ElasticOut, std::move(a), period);
}
inline IntervalPtr easeSineOut(IntervalPtr a) { return ease(Ease::SineOut, std::move(a)); }

// --- composite ---
ActionPtr sequence(std::vector<ActionPtr> actions);
ActionPtr spawn(std::vector<ActionPtr> actions);
ActionPtr repeat(ActionPtr inner, unsigned times);
ActionPtr repeatForever(ActionPtr inner);
// Plays the inner action at `factor` times its normal speed.
ActionPtr speed(ActionPtr inner, float factor);

template <class... A>
ActionPtr seq(A&&... a) {
  return sequence(std::vector<ActionPtr>{ActionPtr(std::forward<A>(a))...});
}
template <class... A>
ActionPtr together(A&&... a) {
  return spawn(std::vector<ActionPtr>{ActionPtr(std::forward<A>(a))...});
}

// Durations that are negative or NaN count as 0.
float sanitizeDuration(float d);

}  // namespace eng
