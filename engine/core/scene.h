#pragma once
// Scenes are the roots the director runs; layers are full-screen containers.
#include <functional>
#include <string>
#include <vector>

#include "core/node.h"

namespace eng {

class Scene : public Node {
 public:
  Scene();
  static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }

  // The screen's class name, as the trace reports it: the name given here, else the
  // first child that has one, else "Scene".
  void setScreenName(const std::string& n) { screenName_ = n; }
  std::string screenName() const;

  // Set by the director: running (timers and actions count) and paused (pushed over).
  void setRunning(bool r) { running_ = r; }
  bool isRunning() const { return running_; }
  void setScenePaused(bool p) { scenePaused_ = p; }
  bool isScenePaused() const { return scenePaused_; }

  // Set by the director once a replace (or the end) has been asked for while this scene was
  // running, or for a scene below that a replace of the whole stack discards: from then on it
  // is on its way out, whatever its own actions and timers still do.
  void setLeaving() { leaving_ = true; }
  bool isLeaving() const { return leaving_; }

  // Called once when the director takes the scene off the stack (replaced, discarded or
  // popped), as the change takes effect: what the scene started must not outlive it. Added
  // after that (by an outgoing scene still fading out), it runs at once.
  void onLeft(std::function<void()> fn);
  void notifyLeft();

 protected:
  bool isSceneRoot() const override { return true; }
  bool sceneActive() const override { return running_ && !scenePaused_; }

 private:
  std::string screenName_;
  bool running_ = false;
  bool scenePaused_ = false;
  bool leaving_ = false;
  bool left_ = false;
  std::vector<std::function<void()>> leftHandlers_;
};
using ScenePtr = std::shared_ptr<Scene>;

class Layer : public Node {
 public:
  Layer();
  static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
};

}  // namespace eng
