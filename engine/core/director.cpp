/*
 * Runs timed work and scene changes for a frame loop. mainLoop first hands out queued input, then
 * steps actions, per-frame callbacks and timers, ends a fade that has run its time, and last
 * applies the scene changes asked for meanwhile. The action and timer lists share one scheme:
 * removal only marks an entry dead, and update erases marked entries after its loops, so a
 * callback can add or remove entries without shifting those being walked. Scene changes wait in
 * requests_ for the same reason, except that a first scene on an empty stack enters at once.
 */
#include "core/director.h"

#include <algorithm>

#include "core/action.h"
#include "core/trace.h"
#include "core/view.h"

namespace eng {
namespace {
// Frame times added up in floating point can land a hair short of the due time; without this
// tolerance a timer or fade would end a whole frame late.
constexpr double kClockEps = 1e-7;
}

// ---------------- ActionManager ----------------

Action* ActionManager::add(Node* target, ActionPtr action) {
  // Taken before the move below empties `action`. The pointer returned owns nothing: the entry
  // keeps the action alive.
  Action* raw = action.get();
  action->start(target);
  ++started_;
  entries_.push_back(Entry{target, std::move(action)});
  return raw;
}

// The count is fixed up front, so actions added by a callback wait for the next update. Entries
// are reached by index because such an addition can reallocate the vector.
void ActionManager::update(double dt) {
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Tested before the target is touched: the entry's raw pointer does not keep its node alive.
    if (entries_[i].dead) continue;
    Node* target = entries_[i].target;
    // An inactive node's action is not stepped at all, so it later goes on from where it stood,
    // without catching up.
    if (!target->isActive()) continue;
    // Hold both: a callback inside may remove the node or stop this very action.
    std::shared_ptr<Node> keepNode = target->shared_from_this();
    ActionPtr keepAction = entries_[i].action;
    const double left = keepAction->step(dt);
    // A step that was stopped from inside may still return a negative value, so isDone() is asked
    // too. Leftover time is dropped here; only its sign matters at this level.
    if (left >= 0 || keepAction->isDone()) {
      // The entry may have moved if new actions were added; find it again by identity.
      if (i < entries_.size() && entries_[i].action == keepAction) {
        if (!entries_[i].dead) {
          entries_[i].dead = true;
          needsCompact_ = true;
        }
      }
    }
  }
  if (needsCompact_) {
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    needsCompact_ = false;
  }
}

// Marking the action stopped lets a step that is running right now return at once; the entry
// itself stays until update erases it.
void ActionManager::removeAll(Node* target) {
  for (auto& e : entries_)
    if (!e.dead && e.target == target) {
      e.action->markStopped();
      e.dead = true;
      needsCompact_ = true;
    }
}

void ActionManager::remove(Node* target, Action* action) {
  for (auto& e : entries_)
    if (!e.dead && e.target == target && e.action.get() == action) {
      e.action->markStopped();
      e.dead = true;
      needsCompact_ = true;
      return;
    }
}

// Takes the earliest added live match only, so several actions sharing a tag need several calls.
// Tag -1 is the default and matches actions that were never given one.
void ActionManager::removeByTag(Node* target, int tag) {
  for (auto& e : entries_)
    if (!e.dead && e.target == target && e.action->getTag() == tag) {
      e.action->markStopped();
      e.dead = true;
      needsCompact_ = true;
      return;
    }
}

Action* ActionManager::getByTag(const Node* target, int tag) const {
  for (const auto& e : entries_)
    if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action.get();
  return nullptr;
}

int ActionManager::countFor(const Node* target) const {
  int n = 0;
  for (const auto& e : entries_)
    if (!e.dead && e.target == target) ++n;
  return n;
}

// The list is emptied before the actions are stopped and freed, so they are no longer registered
// by then. started_ keeps its value, as it is only compared for change.
void ActionManager::clear() {
  auto old = std::move(entries_);
  entries_.clear();
  for (auto& e : old) e.action->markStopped();
}

// ---------------- Scheduler ----------------

void Scheduler::add(Timer t) {
  remove(t.target, t.key);  // the same key again replaces the old timer
  ++added_;
  // A replaced timer goes to the end of the list and so loses its earlier place in the firing
  // order.
  timers_.push_back(std::move(t));
}

void Scheduler::update(double dt) {
  // Per-frame updates first, then timers, each in the order they were scheduled; entries
  // added during the frame wait for the next one.
  const std::size_t n = timers_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (timers_[i].dead || !timers_[i].everyFrame) continue;
    Node* target = timers_[i].target;
    if (!target->isActive()) continue;
    std::shared_ptr<Node> keep = target->shared_from_this();
    // Called through a copy: the callback may add a timer, and the reallocation would destroy the
    // function while it runs.
    auto fn = timers_[i].fn;
    fn(static_cast<float>(dt));
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (timers_[i].dead || timers_[i].everyFrame) continue;
    Node* target = timers_[i].target;
    if (!target->isActive()) continue;
    std::shared_ptr<Node> keep = target->shared_from_this();
    // This reference holds only until the callback runs, which may grow the vector, so every
    // change to the timer is made before that call.
    Timer& t = timers_[i];
    t.clock += dt;
    // A timer fires at most once per update. With an interval of 0.1 and a dt of 0.25 it fires
    // once and keeps 0.15, which makes it due again in the next update.
    if (t.clock + kClockEps < t.nextDue) continue;
    // Leftover time carries over, so a repeating timer keeps its period on average.
    t.clock -= t.nextDue;
    // The tolerance can let a timer fire just before its due time, which leaves a tiny negative
    // remainder.
    if (t.clock < 0) t.clock = 0;
    // The first wait may differ from the interval; from here on each wait is one interval.
    t.nextDue = t.interval;
    // The callback is given the nominal interval, not the time really passed. An interval of 0
    // fires on every update and is given dt.
    const float elapsed = static_cast<float>(t.interval > 0 ? t.interval : dt);
    bool last = false;
    if (t.remaining != Node::kRepeatForever) {
      // Must start at 1 or more: 3 counts down 2, 1, 0 and the third firing is the last, while 0
      // would wrap round to the largest unsigned value.
      if (--t.remaining == 0) last = true;
    }
    auto fn = t.fn;  // the callback may unschedule (or reschedule) itself
    if (last) {
      // Marked before the call, so has() already says no inside the callback, and a timer it adds
      // under the same key is a separate entry that survives.
      t.dead = true;
      needsCompact_ = true;
    }
    fn(elapsed);
  }
  if (needsCompact_) {
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    needsCompact_ = false;
  }
}

void Scheduler::remove(Node* target, const std::string& key) {
  for (auto& t : timers_)
    if (!t.dead && t.target == target && t.key == key) {
      t.dead = true;
      needsCompact_ = true;
    }
}

void Scheduler::removeAll(Node* target) {
  for (auto& t : timers_)
    if (!t.dead && t.target == target) {
      t.dead = true;
      needsCompact_ = true;
    }
}

bool Scheduler::has(const Node* target, const std::string& key) const {
  for (const auto& t : timers_)
    if (!t.dead && t.target == target && t.key == key) return true;
  return false;
}

void Scheduler::clear() { timers_.clear(); }

// ---------------- Director ----------------

Director& Director::get() {
  static Director d;
  return d;
}

Size Director::getVisibleSize() const {
  if (hasDesign_) return design_;
  const FrameSize f = frameSize();
  return {f.width, f.height};
}

Scene* Director::getRunningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

// For a pop, `s` is the scene shown again, not the one removed. It may be null when the end is
// reached with an empty stack.
void Director::emitScene(const std::string& op, Scene* s, float fade) {
  if (trace::enabled()) {
    trace::emit("scene", {{"op", op}, {"scene", s ? s->screenName() : ""}, {"fade", fade}});
  }
  if (onSceneChange) onSceneChange(op, s, fade);
  // A scene shown again once a popup closes is a scene entered as well: what it keeps and
  // what may follow it are its own again.
  if (onSceneEntered && s && op != "end") onSceneEntered(s);
}

void Director::runWithScene(ScenePtr scene) {
  if (!scene) return;
  if (!stack_.empty()) {
    replaceScene(std::move(scene), 0.f);
    return;
  }
  scene->setRunning(true);
  stack_.push_back(scene);
  emitScene("run", scene.get(), 0.f);
}

void Director::replaceScene(ScenePtr scene, float fade) {
  if (!scene) return;
  request(Request{Op::Replace, std::move(scene), sanitizeDuration(fade)});
}

void Director::pushScene(ScenePtr scene) {
  if (!scene) return;
  request(Request{Op::Push, std::move(scene), 0.f});
}

void Director::popScene() {
  // The held touch belongs to the scene just below the top. Its entry is taken off the list before
  // the cancel is sent, so a handler that calls popScene again cannot end it twice.
  if (stack_.size() >= 2 && !heldTouches_.empty() &&
      heldTouches_.back().first == stack_[stack_.size() - 2].get()) {
    auto taken = std::move(heldTouches_.back().second);
    heldTouches_.pop_back();
    events_.cancelTaken(std::move(taken));
  }
  request(Request{Op::Pop, nullptr, 0.f});
}

void Director::replaceAllScenes(ScenePtr scene, float fade) {
  if (!scene) return;
  request(Request{Op::ReplaceAll, std::move(scene), sanitizeDuration(fade)});
}

void Director::end() { request(Request{Op::End, nullptr, 0.f}); }

void Director::request(Request r) {
  r.from = getRunningScene();
  if (r.op == Op::Push || r.op == Op::Pop) {
    requests_.push_back(std::move(r));
    return;
  }
  if (r.op == Op::Replace) {
    if (r.from) r.from->setLeaving();
  } else {
    for (auto& s : stack_) s->setLeaving();
  }
  // With A running, a push of P followed by a replace with B is queued as replace, push, giving
  // the stack B, P. In plain order P would be swapped out and A, B left. Without such a push the
  // search yields the end and the request is appended. ReplaceAll and End are placed the same way.
  auto firstOwnPush = std::find_if(requests_.begin(), requests_.end(), [&](const Request& q) {
    return q.op == Op::Push && q.from == r.from;
  });
  requests_.insert(firstOwnPush, std::move(r));
}

// The transition is moved out and reset before the scenes are torn down, so a nested call finds
// nothing active and returns.
void Director::finishTransition() {
  if (!transition_.active) return;
  transition_.active = false;
  // Free the outgoing scenes now; their nodes' actions and timers go with them.
  ScenePtr out = std::move(transition_.outgoing);
  auto discarded = std::move(transition_.discarded);
  transition_ = Transition{};
  if (out) {
    out->setRunning(false);
    out->cleanup();
  }
  for (auto& s : discarded) {
    s->setRunning(false);
    s->cleanup();
  }
}

void Director::applyPending() {
  // A change may ask for more (a cancelled touch's handler): those follow in the same frame.
  while (!requests_.empty()) {
    // Taken off the queue before it is applied, since applying it may insert new requests.
    Request r = std::move(requests_.front());
    requests_.pop_front();
    apply(std::move(r));
  }
}

void Director::apply(Request p) {
  // A new change cuts a running fade short.
  if (transition_.active) finishTransition();
  // A push sets the current touch aside under the covered scene's address, for popScene to cancel
  // later. Every other change drops it.
  if (p.op == Op::Push && !stack_.empty() && events_.touchIsDown())
    heldTouches_.emplace_back(stack_.back().get(), events_.takeTouch());
  else
    events_.dropTouch();
  switch (p.op) {
    case Op::Replace:
    case Op::ReplaceAll: {
      ScenePtr out;
      std::vector<ScenePtr> below;
      if (!stack_.empty()) {
        out = stack_.back();
        stack_.pop_back();
      }
      if (p.op == Op::ReplaceAll) {
        below = std::move(stack_);
        stack_.clear();
        heldTouches_.clear();
      }
      p.scene->setRunning(true);
      // The incoming scene may have been paused earlier beneath a push.
      p.scene->setScenePaused(false);
      stack_.push_back(p.scene);
      emitScene(p.op == Op::Replace ? "replace" : "replace-all", p.scene.get(), p.fade);
      if (out) out->notifyLeft();
      for (auto& s : below) s->notifyLeft();
      // During a fade the old scenes are kept running, since drawScene still shows them in the
      // first half; finishTransition tears them down. With no fade, or no scene to fade from, that
      // happens here.
      if (p.fade > 0 && out) {
        transition_.active = true;
        transition_.outgoing = out;
        transition_.discarded = std::move(below);
        transition_.duration = p.fade;
        transition_.elapsed = 0;
      } else {
        if (out) {
          out->setRunning(false);
          out->cleanup();
        }
        for (auto& s : below) {
          s->setRunning(false);
          s->cleanup();
        }
      }
      break;
    }
    case Op::Push:
      // The covered scene is paused but stays on the stack, so it is still drawn.
      if (!stack_.empty()) stack_.back()->setScenePaused(true);
      p.scene->setRunning(true);
      stack_.push_back(p.scene);
      emitScene("push", p.scene.get(), 0.f);
      break;
    case Op::Pop: {
      if (stack_.size() < 2) break;  // nothing pushed: ignored
      ScenePtr top = stack_.back();
      stack_.pop_back();
      top->notifyLeft();
      top->setRunning(false);
      top->cleanup();
      stack_.back()->setScenePaused(false);
      emitScene("pop", stack_.back().get(), 0.f);
      break;
    }
    case Op::End:
      // Requests still queued are applied in this frame; from the next one on mainLoop returns at
      // once.
      ended_ = true;
      emitScene("end", getRunningScene(), 0.f);
      break;
  }
}

// Only compared for equality before and after an event: any trace line, started action or added
// timer counts as a response.
std::uint64_t Director::reactions() const {
  return trace::emitted() + actions_.started() + scheduler_.added();
}

void Director::notePress(Vec2 p, Scene*, std::uint64_t before) {
  press_ = {true, reactions() != before, p};
}

// A touch the running screen set nothing going for, from press to release: a script that
// has drifted off its buttons shows where.
void Director::noteRelease(Scene* s, std::uint64_t before) {
  const bool ignored = press_.open && !press_.heard && reactions() == before;
  press_.open = false;
  if (ignored && s && trace::enabled())
    trace::emit("touch-ignored",
                {{"x", press_.at.x}, {"y", press_.at.y}, {"scene", s->screenName()}});
}

void Director::queueTouch(InputKind kind, Vec2 p) { input_.push_back(Input{kind, p, 0}); }
void Director::queueKey(InputKind kind, int code) { input_.push_back(Input{kind, {}, code}); }

void Director::mainLoop(double dt) {
  if (!animating_ || ended_) return;
  // The second test catches NaN, the one value unequal to itself, which would otherwise spoil the
  // clock for good.
  if (dt < 0 || dt != dt) dt = 0;
  ++frames_;

  // 1. input, at the time the frame starts: what a tap sets going counts this frame's dt,
  // so the tap itself is traced at the start of that dt, not at its end.
  while (!input_.empty()) {
    Input in = input_.front();
    input_.pop_front();
    Scene* s = getRunningScene();
    if (!s || transition_.active) {
      if (in.kind == InputKind::Down && s && trace::enabled())
        trace::emit("touch-ignored",
                    {{"x", in.p.x}, {"y", in.p.y}, {"scene", s->screenName()}, {"fade", true}});
      // Forgetting the press keeps a release that arrives after the fade from being reported as
      // ignored.
      press_.open = false;
      events_.dropTouch();
      continue;  // during a fade no input reaches either scene
    }
    const std::uint64_t before = reactions();
    switch (in.kind) {
      case InputKind::Down:
        events_.touchDown(s, in.p);
        notePress(in.p, s, before);
        break;
      case InputKind::Move:
        events_.touchMove(s, in.p);
        press_.heard = press_.heard || reactions() != before;
        break;
      case InputKind::Up:
        events_.touchUp(s, in.p);
        noteRelease(getRunningScene(), before);
        break;
      case InputKind::Cancel:
        events_.touchCancel(s);
        break;
      case InputKind::KeyDown:
        events_.keyDown(s, in.code);
        break;
      case InputKind::KeyUp:
        events_.keyUp(s, in.code);
        break;
    }
  }
  time_ += dt;
  setSimTime(time_);
  // 2-4. actions, then per-frame updates, then timers.
  actions_.update(dt);
  scheduler_.update(dt);
  // A fade set up by applyPending starts counting with the next frame's dt. Ending it before
  // applyPending means a change asked for in this frame finds it already finished.
  if (transition_.active) {
    transition_.elapsed += dt;
    if (transition_.elapsed + kClockEps >= transition_.duration) finishTransition();
  }
  // 5. scene changes requested during the frame
  applyPending();
}

void Director::drawScene(DrawContext& ctx) {
  const Affine id;
  if (transition_.active && transition_.outgoing) {
    // The newcomer is already on top of the stack, so the first half draws everything but the top,
    // plus the old scenes. For a 1 s fade, 0.25 s gives alpha 0.5, drawn as 128; 0.5 s is fully
    // black, and 0.75 s is back at 0.5 over the new stack.
    const double half = transition_.duration / 2;
    const double e = transition_.elapsed;
    float alpha;
    if (e < half) {
      // The old picture whole: scenes left below a replaced top, or the stack being replaced.
      for (std::size_t i = 0; i + 1 < stack_.size(); ++i) stack_[i]->visit(ctx, id, 1.f);
      for (auto& s : transition_.discarded) s->visit(ctx, id, 1.f);
      transition_.outgoing->visit(ctx, id, 1.f);
      alpha = static_cast<float>(e / half);
    } else {
      for (auto& s : stack_) s->visit(ctx, id, 1.f);
      alpha = static_cast<float>(1.0 - (e - half) / half);
    }
    alpha = std::clamp(alpha, 0.f, 1.f);
    ctx.fillScreen(Color4B{0, 0, 0, static_cast<std::uint8_t>(alpha * 255.f + 0.5f)});
    return;
  }
  // Pushed popups draw over the paused scene below them.
  for (auto& s : stack_) s->visit(ctx, id, 1.f);
}

// The scenes are cleaned up and released while the managers still hold their entries, and only
// then are the managers cleared. The frame interval is kept.
void Director::reset() {
  finishTransition();
  requests_.clear();
  heldTouches_.clear();
  input_.clear();
  press_ = Press{};
  auto old = std::move(stack_);
  stack_.clear();
  for (auto& s : old) {
    s->setRunning(false);
    s->cleanup();
  }
  old.clear();
  actions_.clear();
  scheduler_.clear();
  events_.clear();
  animating_ = true;
  ended_ = false;
  time_ = 0;
  frames_ = 0;
  hasDesign_ = false;
  setSimTime(0);
  onSceneChange = nullptr;
  onSceneEntered = nullptr;
}

}  // namespace eng
