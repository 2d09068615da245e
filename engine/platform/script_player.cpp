/*
 * Carries out parsed script commands on a Session by queueing input on the Director and then
 * stepping the session in fixed frames. Points are settled first: those of -layer commands pass
 * through the layer's transform, and those of -sprite commands come from the scene as it is at
 * that moment. Input has to be queued before the step that should see it. play runs the commands
 * in order and stops at the first failure, or without one once the session is done.
 */
#include "platform/script_player.h"

#include <cmath>
#include <cstdio>

#include "core/director.h"
#include "core/harness.h"
#include "platform/session.h"

namespace eng::platform {

std::string ScriptPlayer::where(const ScriptCommand& c) const {
  return file_ + ":" + std::to_string(c.line) + ": ";
}

namespace {
// Depth first, a node before its children, so the first match in that order wins when a tag occurs
// twice. A null root, as when no scene is running, gives nullptr.
Node* findByTag(Node* root, int tag) {
  if (!root) return nullptr;
  if (root->getTag() == tag) return root;
  for (const auto& child : root->getChildren())
    if (Node* n = findByTag(child.get(), tag)) return n;
  return nullptr;
}
}  // namespace

Node* runningScreenLayer() { return findByTag(Director::get().getRunningScene(), kScreenLayerTag); }

std::optional<Vec2> visibleSpriteCentre(const std::string& picture, int nth) {
  int seen = 0;
  for (Node* n : nodesInDrawOrder(Director::get().getRunningScene(), true))
    if (n->pictureName() == picture && ++seen == nth) return Harness::worldCenter(n);
  return std::nullopt;
}

// Runs for every command; those without points merely get values they do not use. Both points are
// filled even where only one matters.
bool ScriptPlayer::toScreen(const ScriptCommand& c, Vec2& p1, Vec2& p2) const {
  p1 = {c.a, c.b};
  p2 = {c.c, c.d};
  if (!c.inLayer) return true;
  Scene* scene = Director::get().getRunningScene();
  Node* layer = runningScreenLayer();
  if (!layer) {
    std::fprintf(stderr, "%sno screen layer (tag %d) in the running scene %s to place the point\n",
                 where(c).c_str(), kScreenLayerTag, scene ? scene->screenName().c_str() : "(none)");
    return false;
  }
  // One transform for the whole command: a drag is a straight line in either space.
  const Affine m = layer->nodeToWorldTransform();
  p1 = m.apply(p1);
  p2 = m.apply(p2);
  return true;
}

std::optional<Vec2> ScriptPlayer::spriteCentre(const ScriptCommand& c) const {
  auto& d = Director::get();
  const std::optional<Vec2> p = visibleSpriteCentre(c.text, c.nth);
  if (!p)
    std::fprintf(stderr, "%sno visible sprite '%s' number %d in %s\n", where(c).c_str(),
                 c.text.c_str(), c.nth,
                 d.getRunningScene() ? d.getRunningScene()->screenName().c_str() : "no scene");
  return p;
}

// Press and release get a frame each, so the scene can react to the press before the release is
// queued.
void ScriptPlayer::tapAt(Vec2 p) {
  Director::get().queueTouch(Director::InputKind::Down, p);
  session_.step(Harness::kStep);
  Director::get().queueTouch(Director::InputKind::Up, p);
  session_.step(Harness::kStep);
}

// Takes steps + 2 frames: one for the press, one for each move and one for the release. From x 100
// to 300 in 4 steps the moves go to 150, 200, 250 and 300, so the pointer has arrived before it is
// released.
void ScriptPlayer::dragFrom(Vec2 p1, Vec2 p2, int steps) {
  auto& d = Director::get();
  d.queueTouch(Director::InputKind::Down, p1);
  session_.step(Harness::kStep);
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    d.queueTouch(Director::InputKind::Move, {p1.x + (p2.x - p1.x) * f, p1.y + (p2.y - p1.y) * f});
    session_.step(Harness::kStep);
  }
  d.queueTouch(Director::InputKind::Up, p2);
  session_.step(Harness::kStep);
}

bool ScriptPlayer::execute(const ScriptCommand& c) {
  auto& d = Director::get();
  const double step = Harness::kStep;
  using K = ScriptCommand::Kind;
  Vec2 p1, p2;
  if (!toScreen(c, p1, p2)) return false;
  switch (c.kind) {
    case K::Wait: {
      // Rounded to the nearest frame, since a quotient just under a whole number would lose a
      // frame if truncated. Were kStep 1/60, "wait 0.5" would run 30 frames. A wait shorter than
      // half a step runs none.
      const long n = std::lround(c.a / step);
      // Asked before every frame, so a session that ends during a long wait does not play out the
      // rest.
      for (long i = 0; i < n && !session_.done(); ++i) session_.step(step);
      break;
    }
    case K::Tap:
      tapAt(p1);
      break;
    case K::Down:
      // Leaves the pointer pressed; later move and up commands continue from there.
      d.queueTouch(Director::InputKind::Down, p1);
      session_.step(step);
      break;
    case K::Move:
      d.queueTouch(Director::InputKind::Move, p1);
      session_.step(step);
      break;
    case K::Up:
      d.queueTouch(Director::InputKind::Up, p1);
      session_.step(step);
      break;
    case K::Drag:
      dragFrom(p1, p2, c.steps);
      break;
    case K::Back:
      // Both halves of the key press are queued for a single frame, unlike a tap.
      d.queueKey(Director::InputKind::KeyDown, kKeyBack);
      d.queueKey(Director::InputKind::KeyUp, kKeyBack);
      session_.step(step);
      break;
    case K::Shot:
      // No frame is stepped here, so taking a shot does not advance the session.
      if (!session_.writeShot(c.text, where(c))) return false;
      break;
    case K::TapSprite:
    case K::DownSprite:
    case K::DragSprite: {
      // Looked up when the command runs, so the sprite is found where earlier commands and frames
      // have left it.
      const std::optional<Vec2> p = spriteCentre(c);
      if (!p) return false;
      if (c.kind == K::TapSprite) tapAt(*p);
      if (c.kind == K::DragSprite) dragFrom(*p, {c.c, c.d}, c.steps);
      if (c.kind == K::DownSprite) {
        d.queueTouch(Director::InputKind::Down, *p);
        session_.step(step);
      }
      break;
    }
    case K::Background:
    case K::Foreground:
      session_.setSentAway(c.kind == K::Background);
      session_.step(step);
      break;
    case K::Quit:
      // Needs no step: play asks done() before it takes the next command.
      session_.quit();
      break;
  }
  return true;
}

int ScriptPlayer::play(const std::vector<ScriptCommand>& script) {
  int rc = 0;
  for (const auto& c : script) {
    if (session_.done()) break;
    // shotFailed() is asked even after a command that succeeded, so a failed screenshot that the
    // session has recorded also stops the script.
    if (!execute(c) || session_.shotFailed()) {
      rc = 1;
      break;
    }
  }
  // The last screen, if the session ended before its shot was due.
  if (rc == 0 && !session_.takeDueSceneShot()) rc = 1;
  return rc;
}

}  // namespace eng::platform
