/*
 * Runs timed and instant changes on scene nodes, singly or combined into sequences, spawns,
 * repeats and speed changes. start() binds a target and resets the run, then step(dt) advances it:
 * a negative result means still running, while zero or more means finished and gives the part of
 * dt left unused. A sequence hands that leftover to its next action, so no time is lost at the
 * joints. Interval actions turn elapsed time into a fraction for update(), which an easing may
 * bend before it reaches the wrapped action. markStopped() is passed down to wrapped actions, and
 * containers test stopped_ after a child's step because the child may run code that stops them.
 */
#include "core/action.h"

#include <cmath>

namespace eng {
namespace {
// Absorbs float noise from summing 1/60 s steps, so a 6 s action ends on frame 360.
constexpr double kTimeEps = 1e-7;
// Sets how far the Back easings overshoot: with this value the curve passes its end by about 10%
// of the distance.
constexpr float kBackS = 1.70158f;

class Place final : public InstantAction {
 public:
  explicit Place(Vec2 p) : p_(p) {}
  void run() override { target_->setPosition(p_); }
  Vec2 p_;
};
class Visibility final : public InstantAction {
 public:
  explicit Visibility(bool v) : v_(v) {}
  void run() override { target_->setVisible(v_); }
  bool v_;
};
class CallFunc final : public InstantAction {
 public:
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
  void run() override {
    // An empty function is allowed and the action then does nothing.
    if (fn_) fn_();
  }
  std::function<void()> fn_;
};
// Serves both axes: x_ picks the axis and v_ is the state set on it.
class Flip final : public InstantAction {
 public:
  Flip(bool x, bool v) : x_(x), v_(v) {}
  void run() override {
    if (x_)
      target_->setFlippedX(v_);
    else
      target_->setFlippedY(v_);
  }
  bool x_, v_;
};
class RemoveSelf final : public InstantAction {
 public:
  void run() override { target_->removeFromParent(); }
};

class Delay final : public IntervalAction {
 public:
  using IntervalAction::IntervalAction;
  // Nothing to apply: the wait comes from the elapsed time that IntervalAction::step() counts.
  void update(float) override {}
};

// Moves compose with other changes of the position made meanwhile.
class MoveByAction : public IntervalAction {
 public:
  // delta is an offset, or the destination when absolute is set. Both fields take it here, and
  // start() then replaces delta_ with the real offset.
  MoveByAction(float d, Vec2 delta, bool absolute)
      : IntervalAction(d), delta_(delta), end_(delta), absolute_(absolute) {}
  void start(Node* t) override {
    IntervalAction::start(t);
    start_ = prev_ = origin_ = t->getPosition();
    // The offset depends on where the node stands at this start, so a restarted absolute move that
    // already sits on its target has a zero offset.
    if (absolute_) delta_ = end_ - start_;
  }
  void update(float t) override {
    const Vec2 cur = target_->getPosition();
    // Whatever moved the node since the last update shifts the base of the path. Moving by 100
    // from 0, the node is at 50 halfway; if something else adds 10, cur - prev_ is 10, start_
    // becomes 10, and t = 0.6 gives 70.
    start_ += cur - prev_;
    // The last step lands exactly on the target (plus whatever moved it meanwhile).
    const Vec2 p = (t == 1.f && absolute_) ? end_ + (start_ - origin_) : start_ + delta_ * t;
    target_->setPosition(p);
    prev_ = p;
  }

 private:
  Vec2 delta_, end_, start_, prev_, origin_;
  bool absolute_;
};

// Moves in a straight line with parabolic hops added to y. With jumps_ at zero or less only the
// straight line remains.
class JumpByAction : public IntervalAction {
 public:
  JumpByAction(float d, Vec2 delta, float h, int jumps, bool absolute)
      : IntervalAction(d), delta_(delta), end_(delta), h_(h), jumps_(jumps), absolute_(absolute) {}
  void start(Node* t) override {
    IntervalAction::start(t);
    start_ = prev_ = t->getPosition();
    if (absolute_) delta_ = end_ - start_;
  }
  void update(float t) override {
    float y = 0;
    if (jumps_ > 0 && t < 1.f) {
      // f is the phase within the current hop, and 4f(1 - f) peaks at 1 when f is 0.5. With two
      // jumps, t = 0.25 gives f = 0.5 and the full h_. At t = 1 the arc is left out, so the hop
      // ends at height 0.
      float f = std::fmod(t * static_cast<float>(jumps_), 1.f);
      y = h_ * 4.f * f * (1.f - f);
    }
    const Vec2 cur = target_->getPosition();
    start_ += cur - prev_;
    const Vec2 p{start_.x + delta_.x * t, start_.y + y + delta_.y * t};
    target_->setPosition(p);
    // prev_ includes the arc, so the hop's own height is not mistaken for an outside move on the
    // next update.
    prev_ = p;
  }

 private:
  Vec2 delta_, end_, start_, prev_;
  float h_;
  int jumps_;
  bool absolute_;
};

class ScaleAction : public IntervalAction {
 public:
  ScaleAction(float d, float sx, float sy, bool relative)
      : IntervalAction(d), sx_(sx), sy_(sy), relative_(relative) {}
  void start(Node* t) override {
    IntervalAction::start(t);
    x0_ = t->getScaleX();
    y0_ = t->getScaleY();
    // A relative scale multiplies the scale found at start: 2 scaled by 1.5 ends at 3. Because
    // this is redone on each start, repeating it compounds.
    x1_ = relative_ ? x0_ * sx_ : sx_;
    y1_ = relative_ ? y0_ * sy_ : sy_;
  }
  void update(float t) override {
    // The end values are set directly so that interpolation rounding cannot leave the scale
    // slightly off. Unlike the moves, this overwrites scale changes made by others during the run.
    if (t == 1.f)
      target_->setScale(x1_, y1_);
    else
      target_->setScale(x0_ + (x1_ - x0_) * t, y0_ + (y1_ - y0_) * t);
  }

 private:
  float sx_, sy_, x0_ = 1, y0_ = 1, x1_ = 1, y1_ = 1;
  bool relative_;
};

class RotateAction : public IntervalAction {
 public:
  RotateAction(float d, float deg, bool relative)
      : IntervalAction(d), deg_(deg), relative_(relative) {}
  void start(Node* t) override {
    IntervalAction::start(t);
    a0_ = t->getRotation();
    // "To" turns the literal way: 0 to 360 is one full turn.
    diff_ = relative_ ? deg_ : deg_ - a0_;
  }
  void update(float t) override {
    // An absolute turn lands on deg_ itself, free of rounding; a relative one ends at the start
    // angle plus deg_.
    target_->setRotation(t == 1.f && !relative_ ? deg_ : a0_ + diff_ * t);
  }

 private:
  float deg_, a0_ = 0, diff_ = 0;
  bool relative_;
};

class Rotate3DAction : public IntervalAction {
 public:
  Rotate3DAction(float d, Vec3 deg, bool relative)
      : IntervalAction(d), deg_(deg), relative_(relative) {}
  void start(Node* t) override {
    IntervalAction::start(t);
    a0_ = t->getRotation3D();
    // Each axis gets its own difference and is interpolated separately, with no shortest-turn
    // correction.
    diff_ = relative_ ? deg_ : Vec3{deg_.x - a0_.x, deg_.y - a0_.y, deg_.z - a0_.z};
  }
  void update(float t) override {
    if (t == 1.f && !relative_) {
      target_->setRotation3D(deg_);
      return;
    }
    target_->setRotation3D({a0_.x + diff_.x * t, a0_.y + diff_.y * t, a0_.z + diff_.z * t});
  }

 private:
  Vec3 deg_, a0_, diff_;
  bool relative_;
};

class FadeToAction : public IntervalAction {
 public:
  FadeToAction(float d, int to) : IntervalAction(d), to_(to) {}
  void start(Node* t) override {
    IntervalAction::start(t);
    from_ = t->getOpacity();
    // Remembers the count of direct opacity sets at the start, so that update() can notice a later
    // one. A fade that gives way still runs out its duration, which keeps a surrounding sequence
    // on time.
    sets_ = t->opacitySets();
  }
  void update(float t) override {
    // The game set the opacity meanwhile (a button pressed during the fade that arms it): the
    // fade gives way for good instead of undoing that. Other fades do not count as sets.
    if (target_->opacitySets() != sets_) return;
    if (t >= 1.f) {
      target_->fadeOpacity(to_);
      return;
    }
    // Truncated like a byte cast: a fade between two opacity codes keeps the start code until
    // the end when it rises (253 -> 254 arms at the end) and leaves it at once when it falls.
    target_->fadeOpacity(
        static_cast<int>(static_cast<float>(from_) + static_cast<float>(to_ - from_) * t));
  }

 private:
  int to_, from_ = 255;
  unsigned sets_ = 0;
};

class TintToAction : public IntervalAction {
 public:
  TintToAction(float d, Color3B c) : IntervalAction(d), to_(c) {}
  void start(Node* t) override {
    IntervalAction::start(t);
    from_ = t->getColor();
  }
  void update(float t) override {
    // Blends one channel, rounding to nearest. The fraction is capped at 1 but may be negative:
    // from 200 to 100 at t = -0.1 gives 210, and the clamp then guards the ends.
    auto mix = [t](std::uint8_t a, std::uint8_t b) {
      // Overshooting easings go past the ends; a channel stops at 0 and 255, it never wraps.
      const long v = std::lround(a + (b - a) * std::min(1.f, t));
      return static_cast<std::uint8_t>(std::clamp(v, 0L, 255L));
    };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
  }

 private:
  Color3B to_, from_;
};

class TweenAction : public IntervalAction {
 public:
  TweenAction(float d, float from, float to, std::function<void(Node*, float)> fn)
      : IntervalAction(d), from_(from), to_(to), fn_(std::move(fn)) {}
  void update(float t) override {
    // From t = 1 upwards the callback gets exactly to_, so an easing's overshoot past the end is
    // flattened, while a dip below 0 still reaches it. An empty callback leaves a plain wait.
    if (fn_) fn_(target_, t >= 1.f ? to_ : from_ + (to_ - from_) * t);
  }

 private:
  float from_, to_;
  std::function<void(Node*, float)> fn_;
};

class EaseAction : public IntervalAction {
 public:
  // The base is initialised before inner_, so the duration is read from inner before the pointer
  // is moved away. A null inner gives a zero duration.
  EaseAction(Ease k, IntervalPtr inner, float period)
      : IntervalAction(inner ? static_cast<float>(inner->duration()) : 0.f),
        kind_(k),
        inner_(std::move(inner)),
        period_(period) {}
  void start(Node* t) override {
    IntervalAction::start(t);
    if (inner_) inner_->start(t);
  }
  void update(float t) override {
    if (!inner_) return;
    // Drives the inner update() directly; the inner step() is not called, so its own clock does
    // not count here. The end is passed as exactly 1 because inner actions compare with 1.f to
    // land on their target, and a curve's rounded end value could miss that.
    inner_->update(t >= 1.f ? 1.f : easeValue(kind_, t, period_));
  }
  void markStopped() override {
    IntervalAction::markStopped();
    if (inner_) inner_->markStopped();
  }

 private:
  Ease kind_;
  IntervalPtr inner_;
  float period_;
};

// Sequences and spawns: a list of actions that stop together.
class ListAction : public Action {
 public:
  explicit ListAction(std::vector<ActionPtr> a) : actions_(std::move(a)) {}
  // Marks the children too, so that a nested container in the middle of its step also sees
  // stopped_ and goes no further.
  void markStopped() override {
    Action::markStopped();
    for (auto& a : actions_)
      if (a) a->markStopped();
  }

 protected:
  std::vector<ActionPtr> actions_;
};

class Sequence final : public ListAction {
 public:
  explicit Sequence(std::vector<ActionPtr> a) : ListAction(std::move(a)) {
    // Null entries are allowed: they count as zero time here and are skipped in step().
    for (const auto& x : actions_) total_ += x ? x->duration() : 0.0;
  }
  // Children are not started here but when their turn comes, so each reads the position, scale or
  // opacity that the previous one left.
  void start(Node* t) override {
    Action::start(t);
    index_ = 0;
    startedCurrent_ = false;
  }
  // Runs as many children as dt covers. With a 0.1 s delay followed by a callback, a step of 0.25
  // gets 0.15 back from the delay, runs the callback at once and returns 0.15. An empty list
  // finishes immediately and returns all of dt.
  double step(double dt) override {
    double rem = dt;
    while (index_ < actions_.size()) {
      Action* cur = actions_[index_].get();
      if (!cur) {
        ++index_;
        continue;
      }
      if (!startedCurrent_) {
        cur->start(target_);
        startedCurrent_ = true;
      }
      const double left = cur->step(rem);
      // Tested before the leftover is used: a child may finish and stop this sequence in the same
      // step, and the next child must then not start.
      if (stopped_) return -1;
      if (left < 0) return -1;
      rem = left;
      ++index_;
      startedCurrent_ = false;
    }
    done_ = true;
    return rem;
  }
  double duration() const override { return total_; }

 private:
  std::size_t index_ = 0;
  bool startedCurrent_ = false;
  double total_ = 0;
};

class Spawn final : public ListAction {
 public:
  explicit Spawn(std::vector<ActionPtr> a) : ListAction(std::move(a)) {
    for (const auto& x : actions_) total_ = std::max(total_, x ? x->duration() : 0.0);
  }
  void start(Node* t) override {
    Action::start(t);
    for (auto& a : actions_)
      if (a) a->start(t);
  }
  // Gives every unfinished child the same dt and ends when none is still running. The leftover is
  // the smallest among those finishing now: if two return 0.1 and 0.4, the slower one used more of
  // the step, so 0.1 is left.
  double step(double dt) override {
    bool all = true;
    double minLeft = dt;
    for (auto& a : actions_) {
      // Children that finished in an earlier step are not run again, and they have no say in the
      // leftover.
      if (!a || a->isDone()) continue;
      const double left = a->step(dt);
      if (stopped_) return -1;
      if (left < 0)
        all = false;
      else
        minLeft = std::min(minLeft, left);
    }
    if (!all) return -1;
    done_ = true;
    return minLeft;
  }
  double duration() const override { return total_; }

 private:
  double total_ = 0;
};

class Repeat final : public Action {
 public:
  Repeat(ActionPtr inner, unsigned times, bool forever)
      : inner_(std::move(inner)), times_(times), forever_(forever) {}
  void start(Node* t) override {
    Action::start(t);
    count_ = 0;
    if (inner_) inner_->start(t);
  }
  double step(double dt) override {
    // No inner action or zero repeats finishes at once without using any time.
    if (!inner_ || (!forever_ && times_ == 0)) {
      done_ = true;
      return dt;
    }
    double rem = dt;
    for (;;) {
      // Several rounds can fit in one step: an inner action of 0.25 s given 0.6 s leaves 0.35,
      // then 0.1, and the third round begins with that 0.1.
      const double left = inner_->step(rem);
      if (stopped_) return -1;
      if (left < 0) return -1;
      ++count_;
      if (!forever_ && count_ >= times_) {
        done_ = true;
        return left;
      }
      // Restarted straight away, even when its first step waits for the next frame, so the inner
      // action reads its starting values now.
      inner_->start(target_);
      // An inner action that takes no time repeats once a frame, never in a tight loop.
      if (inner_->duration() <= 0.0 || left <= 0.0) return -1;
      rem = left;
    }
  }
  double duration() const override {
    if (forever_) return std::numeric_limits<double>::infinity();
    return inner_ ? inner_->duration() * times_ : 0.0;
  }
  void markStopped() override {
    Action::markStopped();
    if (inner_) inner_->markStopped();
  }

 private:
  ActionPtr inner_;
  unsigned times_;
  bool forever_;
  unsigned count_ = 0;
};

class Speed final : public Action {
 public:
  // A factor that is zero, negative or NaN fails the comparison and becomes 0, which freezes an
  // inner action that needs time.
  Speed(ActionPtr inner, float f) : inner_(std::move(inner)), f_(f > 0 ? f : 0) {}
  void start(Node* t) override {
    Action::start(t);
    if (inner_) inner_->start(t);
  }
  double step(double dt) override {
    if (!inner_) {
      done_ = true;
      return dt;
    }
    const double left = inner_->step(dt * f_);
    if (stopped_ || left < 0) return -1;
    done_ = true;
    // Converts the leftover back to outer time. At factor 2, a dt of 0.5 becomes 1.0 inside; if
    // 0.4 of that is left over, 0.2 is returned.
    return f_ > 0 ? left / f_ : 0;
  }
  double duration() const override { return inner_ && f_ > 0 ? inner_->duration() / f_ : 0; }
  void markStopped() override {
    Action::markStopped();
    if (inner_) inner_->markStopped();
  }

 private:
  ActionPtr inner_;
  double f_;
};
}  // namespace

// NaN and negative durations become 0, so the action completes on its first step; infinity passes
// through.
float sanitizeDuration(float d) { return (std::isnan(d) || d < 0.f) ? 0.f : d; }

// Clearing both flags lets the same object run again, which repeats and restarted spawns rely on.
void Action::start(Node* target) {
  target_ = target;
  done_ = false;
  stopped_ = false;
}

IntervalAction::IntervalAction(double duration)
    : duration_(sanitizeDuration(static_cast<float>(duration))) {}

void IntervalAction::start(Node* target) {
  Action::start(target);
  elapsed_ = 0;
}

double IntervalAction::step(double dt) {
  elapsed_ += dt;
  // A zero duration takes this branch on the first step, so the division below is not reached with
  // a zero divisor.
  if (elapsed_ >= duration_ - kTimeEps) {
    update(1.f);
    done_ = true;
    // Finishing within the tolerance can leave elapsed_ just under duration_, and a negative
    // result would read as still running, hence the floor at 0.
    return std::max(0.0, elapsed_ - duration_);
  }
  update(static_cast<float>(elapsed_ / duration_));
  return -1;
}

// Takes no time, so all of dt goes back to the caller.
double InstantAction::step(double dt) {
  run();
  done_ = true;
  return dt;
}

float easeValue(Ease kind, float t, float period) {
  const float pi = kPi;
  switch (kind) {
    case Ease::Linear:
      return t;
    case Ease::BackIn:
      return t * t * ((kBackS + 1) * t - kBackS);
    case Ease::BackOut: {
      const float u = t - 1;
      return 1 + u * u * ((kBackS + 1) * u + kBackS);
    }
    case Ease::BackInOut: {
      // Each half of this curve is squeezed to half size, so the larger constant keeps the
      // overshoot near 10% of the whole distance.
      const float s = kBackS * 1.525f;
      float u = t * 2;
      if (u < 1) return u * u * ((s + 1) * u - s) / 2;
      u -= 2;
      return u * u * ((s + 1) * u + s) / 2 + 1;
    }
    case Ease::ElasticIn: {
      // The ends are returned as they are because the exponential factor does not reach zero: at t
      // = 0 it is still 2^-10, about 0.001.
      if (t == 0 || t == 1) return t;
      const float u = t - 1;
      return -std::pow(2.f, 10 * u) * std::sin((u - period / 4) * 2 * pi / period);
    }
    case Ease::ElasticOut:
      if (t == 0 || t == 1) return t;
      return std::pow(2.f, -10 * t) * std::sin((t - period / 4) * 2 * pi / period) + 1;
    case Ease::ElasticInOut: {
      if (t == 0 || t == 1) return t;
      const float p = period;
      const float s = p / 4;
      float u = t * 2 - 1;
      if (u < 0) return -0.5f * std::pow(2.f, 10 * u) * std::sin((u - s) * 2 * pi / p);
      return std::pow(2.f, -10 * u) * std::sin((u - s) * 2 * pi / p) * 0.5f + 1;
    }
    case Ease::SineIn:
      return 1 - std::cos(t * pi / 2);
    case Ease::SineOut:
      return std::sin(t * pi / 2);
    case Ease::SineInOut:
      return -0.5f * (std::cos(pi * t) - 1);
    case Ease::ExponentialIn:
      return t == 0 ? 0 : std::pow(2.f, 10 * (t - 1));
    case Ease::ExponentialOut:
      return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
  }
  // A kind with no case above behaves as linear.
  return t;
}

ActionPtr place(Vec2 p) { return std::make_shared<Place>(p); }
ActionPtr show() { return std::make_shared<Visibility>(true); }
ActionPtr hide() { return std::make_shared<Visibility>(false); }
ActionPtr callFunc(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }
ActionPtr flipX(bool f) { return std::make_shared<Flip>(true, f); }
ActionPtr flipY(bool f) { return std::make_shared<Flip>(false, f); }
ActionPtr removeSelf() { return std::make_shared<RemoveSelf>(); }

IntervalPtr delayTime(float d) { return std::make_shared<Delay>(d); }
IntervalPtr moveTo(float d, Vec2 p) { return std::make_shared<MoveByAction>(d, p, true); }
IntervalPtr moveBy(float d, Vec2 delta) { return std::make_shared<MoveByAction>(d, delta, false); }
IntervalPtr jumpTo(float d, Vec2 p, float h, int n) {
  return std::make_shared<JumpByAction>(d, p, h, n, true);
}
IntervalPtr jumpBy(float d, Vec2 delta, float h, int n) {
  return std::make_shared<JumpByAction>(d, delta, h, n, false);
}
IntervalPtr scaleTo(float d, float s) { return std::make_shared<ScaleAction>(d, s, s, false); }
IntervalPtr scaleTo(float d, float sx, float sy) {
  return std::make_shared<ScaleAction>(d, sx, sy, false);
}
IntervalPtr scaleBy(float d, float s) { return std::make_shared<ScaleAction>(d, s, s, true); }
IntervalPtr scaleBy(float d, float sx, float sy) {
  return std::make_shared<ScaleAction>(d, sx, sy, true);
}
IntervalPtr rotateTo(float d, float deg) { return std::make_shared<RotateAction>(d, deg, false); }
IntervalPtr rotateBy(float d, float deg) { return std::make_shared<RotateAction>(d, deg, true); }
IntervalPtr rotateTo3D(float d, Vec3 deg) {
  return std::make_shared<Rotate3DAction>(d, deg, false);
}
IntervalPtr rotateBy3D(float d, Vec3 deg) { return std::make_shared<Rotate3DAction>(d, deg, true); }
// Fades from whatever opacity the node has at start, not from 0.
IntervalPtr fadeIn(float d) { return std::make_shared<FadeToAction>(d, 255); }
IntervalPtr fadeOut(float d) { return std::make_shared<FadeToAction>(d, 0); }
IntervalPtr fadeTo(float d, int o) { return std::make_shared<FadeToAction>(d, o); }
IntervalPtr tintTo(float d, Color3B c) { return std::make_shared<TintToAction>(d, c); }
IntervalPtr tween(float d, float from, float to, std::function<void(Node*, float)> apply) {
  return std::make_shared<TweenAction>(d, from, to, std::move(apply));
}
IntervalPtr ease(Ease kind, IntervalPtr inner, float period) {
  return std::make_shared<EaseAction>(kind, std::move(inner), period);
}

ActionPtr sequence(std::vector<ActionPtr> actions) {
  return std::make_shared<Sequence>(std::move(actions));
}
ActionPtr spawn(std::vector<ActionPtr> actions) {
  return std::make_shared<Spawn>(std::move(actions));
}
ActionPtr repeat(ActionPtr inner, unsigned times) {
  return std::make_shared<Repeat>(std::move(inner), times, false);
}
// The count of 0 is ignored because the forever flag is tested first.
ActionPtr repeatForever(ActionPtr inner) {
  return std::make_shared<Repeat>(std::move(inner), 0, true);
}
ActionPtr speed(ActionPtr inner, float factor) {
  return std::make_shared<Speed>(std::move(inner), factor);
}

}  // namespace eng
