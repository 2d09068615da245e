#pragma once
// Headless harness: boots the engine with no window or sound, runs fixed 1/60 s frames,
// feeds touches and keys, and looks nodes up in the running scene.
#include <string>
#include <vector>

#include "core/director.h"

namespace eng {

class Harness {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  // Resets the director and seeds the shared random engine.
  explicit Harness(unsigned seed = 1);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  void frame();
  // Runs whole frames of 1/60 s covering `seconds` (rounded to the nearest frame).
  void advance(double seconds);
  double time() const;

  void touchDown(Vec2 p);
  void touchMove(Vec2 p);
  void touchUp(Vec2 p);
  // Down and up a frame apart.
  void tap(Vec2 p);
  void tap(const Node* node) { tap(worldCenter(node)); }
  // Down at `from`, `steps` moves (one a frame) ending at `to`, then up.
  void drag(Vec2 from, Vec2 to, int steps);
  void back();

  Scene* scene() const;
  std::string screenName() const;
  // Visible nodes (the node and all its ancestors visible) showing `picture`, in draw order.
  std::vector<Node*> findByPicture(const std::string& picture) const;
  Node* firstByPicture(const std::string& picture) const;
  Node* findByName(const std::string& name) const;
  static Vec2 worldCenter(const Node* node);
};

// Every node under `root` in draw order (used by lookups and scripted sessions).
std::vector<Node*> nodesInDrawOrder(Node* root, bool visibleOnly);

}  // namespace eng
