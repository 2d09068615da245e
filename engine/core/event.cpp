/*
 * Delivers one touch and key events to listeners tied to scene nodes, the node drawn last being
 * asked first. Registration appends to a list; removal just marks entries, and compact() erases
 * them before the next touch down or key event is handed out. A touch down asks the ordered
 * listeners who wants the touch, and later moves, the release or a cancel go to those claimants
 * alone. Dispatch walks copied lists, so callbacks may add or remove listeners meanwhile.
 */
#include "core/event.h"

#include <algorithm>
#include <unordered_map>

#include "core/node.h"
#include "core/scene.h"

namespace eng {
namespace {
// Draw order of every node in the scene: children with negative z, the node, the rest.
void numberNodes(Node* n, std::unordered_map<const Node*, int>& order, int& counter) {
  // Children come sorted by z, so one index serves both loops. A node with children at z -1, 0 and
  // 2 gives them 0, 2 and 3 and takes 1 itself.
  const auto& kids = n->sortedChildren();
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
    numberNodes(kids[i].get(), order, counter);
  order[n] = counter++;
  for (; i < kids.size(); ++i) numberNodes(kids[i].get(), order, counter);
}
}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(std::shared_ptr<TouchListener> l,
                                                             Node* node) {
  if (!l || !node) return;
  node->registeredListeners_ = true;
  touch_.push_back(Entry<TouchListener>{std::move(l), node});
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(std::shared_ptr<KeyboardListener> l,
                                                             Node* node) {
  if (!l || !node) return;
  node->registeredListeners_ = true;
  keys_.push_back(Entry<KeyboardListener>{std::move(l), node});
}

void EventDispatcher::removeListenersFor(Node* node) {
  // Two marks are needed: dead hides the entry from later dispatches, while removed reaches the
  // copies a running dispatch already holds.
  for (auto& e : touch_)
    if (e.node == node) {
      e.dead = true;
      e.listener->removed = true;
    }
  for (auto& e : keys_)
    if (e.node == node) {
      e.dead = true;
      e.listener->removed = true;
    }
}

void EventDispatcher::compact() {
  std::erase_if(touch_, [](const auto& e) { return e.dead; });
  std::erase_if(keys_, [](const auto& e) { return e.dead; });
}

template <class L, class E>
static std::vector<std::shared_ptr<L>> ordered(std::vector<E>& list, Scene* scene) {
  std::vector<std::shared_ptr<L>> out;
  if (!scene) return out;
  std::unordered_map<const Node*, int> order;
  int counter = 0;
  numberNodes(scene, order, counter);
  std::vector<std::pair<int, std::shared_ptr<L>>> found;
  for (auto& e : list) {
    if (e.dead) continue;
    // The node is looked up by address before it is used, so entries for nodes outside this scene
    // are skipped without touching them.
    auto it = order.find(e.node);
    if (it == order.end() || !e.node->isActive()) continue;
    found.emplace_back(it->second, e.listener);
  }
  // Topmost drawn first; listeners of one node in the order they were added.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  out.reserve(found.size());
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

std::vector<std::shared_ptr<TouchListener>> EventDispatcher::orderedTouch(Scene* scene) {
  return ordered<TouchListener>(touch_, scene);
}
std::vector<std::shared_ptr<KeyboardListener>> EventDispatcher::orderedKeys(Scene* scene) {
  return ordered<KeyboardListener>(keys_, scene);
}

void EventDispatcher::touchDown(Scene* scene, Vec2 p) {
  if (!enabled_ || down_) return;  // one finger at a time
  compact();
  down_ = true;
  claimed_.clear();
  // All three positions start equal, so a first move measures its step from the point of contact.
  current_.location_ = current_.start_ = current_.previous_ = p;
  ++current_.id_;
  Event ev;
  for (auto& l : orderedTouch(scene)) {
    // Checked again here because an earlier callback in this loop may have removed this listener
    // after the list was built.
    if (l->removed || !l->onTouchBegan) continue;
    if (l->onTouchBegan(&current_, &ev)) {
      // Claiming depends on the returned true. If the top listener returns false and the second
      // returns true and swallows, just the second is claimed and a third is never asked.
      claimed_.push_back(l);
      if (l->swallowTouches) break;
    }
    if (ev.isStopped()) break;
  }
}

void EventDispatcher::touchMove(Scene*, Vec2 p) {
  if (!enabled_ || !down_) return;
  current_.previous_ = current_.location_;
  current_.location_ = p;
  Event ev;
  // Walks a copy, since a callback may empty claimed_ through dropTouch() or clear().
  auto claimed = claimed_;
  for (auto& w : claimed)
    if (auto l = w.lock(); l && !l->removed && l->onTouchMoved) l->onTouchMoved(&current_, &ev);
}

void EventDispatcher::touchUp(Scene*, Vec2 p) {
  if (!down_) return;
  current_.previous_ = current_.location_;
  current_.location_ = p;
  // The touch is over before the callbacks run, so touchIsDown() is already false inside them.
  down_ = false;
  Event ev;
  auto claimed = std::move(claimed_);
  claimed_.clear();
  // Tested after the state is reset, so a release while disabled still lets the next touch down
  // in.
  if (!enabled_) return;
  for (auto& w : claimed)
    if (auto l = w.lock(); l && !l->removed && l->onTouchEnded) l->onTouchEnded(&current_, &ev);
}

void EventDispatcher::touchCancel(Scene*) {
  if (!down_) return;
  down_ = false;
  Event ev;
  auto claimed = std::move(claimed_);
  claimed_.clear();
  for (auto& w : claimed)
    if (auto l = w.lock(); l && !l->removed && l->onTouchCancelled)
      l->onTouchCancelled(&current_, &ev);
}

void EventDispatcher::keyDown(Scene* scene, int code) {
  if (!enabled_) return;
  compact();
  Event ev;
  for (auto& l : orderedKeys(scene)) {
    if (l->removed || !l->onKeyPressed) continue;
    l->onKeyPressed(code, &ev);
    if (ev.isStopped()) break;
  }
}

void EventDispatcher::keyUp(Scene* scene, int code) {
  if (!enabled_) return;
  compact();
  Event ev;
  for (auto& l : orderedKeys(scene)) {
    if (l->removed || !l->onKeyReleased) continue;
    l->onKeyReleased(code, &ev);
    if (ev.isStopped()) break;
  }
}

void EventDispatcher::dropTouch() {
  down_ = false;
  claimed_.clear();
}

EventDispatcher::TakenTouch EventDispatcher::takeTouch() {
  TakenTouch taken;
  // With no touch down the result has no listeners, and cancelTaken() then calls nobody.
  if (down_) taken = TakenTouch{std::move(claimed_), current_};
  dropTouch();
  return taken;
}

void EventDispatcher::cancelTaken(TakenTouch taken) {
  Event ev;
  // Works on the taken copy, so a newer touch in current_ and claimed_ is left alone.
  for (auto& w : taken.listeners)
    if (auto l = w.lock(); l && !l->removed && l->onTouchCancelled)
      l->onTouchCancelled(&taken.touch, &ev);
}

void EventDispatcher::clear() {
  // Flagged before the lists go, because a dispatch in progress may still hold these listeners.
  for (auto& e : touch_) e.listener->removed = true;
  for (auto& e : keys_) e.listener->removed = true;
  touch_.clear();
  keys_.clear();
  claimed_.clear();
  down_ = false;
}

}  // namespace eng
