/*
 * Drives the engine without a window by queueing input on the shared director and running fixed
 * steps of its main loop. Each touch is queued before its frame runs, so it is already waiting
 * when that frame starts. Lookups walk the running scene afresh on every call and return raw
 * pointers that keep nothing alive. Construction and destruction both reset the director, so two
 * harnesses alive at once would disturb each other.
 */
#include "core/harness.h"

#include <cmath>

#include "core/random.h"
#include "core/trace.h"

namespace eng {
namespace {
// Follows the order in which Node::visit draws: children with z below 0, the node, then the rest.
// Children at z -1, 0 and 2 give child -1, node, child 0, child 2. A hidden node takes its whole
// subtree out when visibleOnly is set.
void collect(Node* n, bool visibleOnly, std::vector<Node*>& out) {
  if (visibleOnly && !n->isVisible()) return;
  const auto& kids = n->sortedChildren();
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
    collect(kids[i].get(), visibleOnly, out);
  out.push_back(n);
  for (; i < kids.size(); ++i) collect(kids[i].get(), visibleOnly, out);
}
}  // namespace

std::vector<Node*> nodesInDrawOrder(Node* root, bool visibleOnly) {
  std::vector<Node*> out;
  if (root) collect(root, visibleOnly, out);
  return out;
}

Harness::Harness(unsigned seed) {
  Director::get().reset();
  Director::get().setDesignResolution({768.f, 1024.f});
  setRandomSeed(seed);
}

Harness::~Harness() { Director::get().reset(); }

void Harness::frame() { Director::get().mainLoop(kStep); }

void Harness::advance(double seconds) {
  // Rounding absorbs the error of dividing by 1/60: 0.5 s runs 30 frames, and 0.02 s, which is 1.2
  // steps, runs 1.
  const long n = std::lround(seconds / kStep);
  for (long i = 0; i < n; ++i) frame();
}

double Harness::time() const { return simTime(); }

void Harness::touchDown(Vec2 p) {
  Director::get().queueTouch(Director::InputKind::Down, p);
  frame();
}
void Harness::touchMove(Vec2 p) {
  Director::get().queueTouch(Director::InputKind::Move, p);
  frame();
}
void Harness::touchUp(Vec2 p) {
  Director::get().queueTouch(Director::InputKind::Up, p);
  frame();
}
void Harness::tap(Vec2 p) {
  touchDown(p);
  touchUp(p);
}
void Harness::drag(Vec2 from, Vec2 to, int steps) {
  touchDown(from);
  // Keeps the division below from dividing by zero. Four steps from x 0 to 100 move to 25, 50, 75
  // and 100, six frames in all with the down and the up.
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    touchMove(from + (to - from) * f);
  }
  touchUp(to);
}
void Harness::back() {
  Director::get().queueKey(Director::InputKind::KeyDown, kKeyBack);
  Director::get().queueKey(Director::InputKind::KeyUp, kKeyBack);
  frame();
}

Scene* Harness::scene() const { return Director::get().getRunningScene(); }
std::string Harness::screenName() const { return scene() ? scene()->screenName() : ""; }

std::vector<Node*> Harness::findByPicture(const std::string& picture) const {
  std::vector<Node*> out;
  for (Node* n : nodesInDrawOrder(scene(), true))
    if (n->pictureName() == picture) out.push_back(n);
  return out;
}

Node* Harness::firstByPicture(const std::string& picture) const {
  auto v = findByPicture(picture);
  return v.empty() ? nullptr : v.front();
}

Node* Harness::findByName(const std::string& name) const {
  // Hidden nodes are searched too, unlike in the picture lookups.
  for (Node* n : nodesInDrawOrder(scene(), false))
    if (n->getName() == name) return n;
  return nullptr;
}

Vec2 Harness::worldCenter(const Node* node) {
  if (!node) return {};
  const Size s = node->getContentSize();
  return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

}  // namespace eng
