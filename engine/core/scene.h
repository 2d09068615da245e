#pragma once
// Scenes are the roots the director runs; layers are full-screen containers.
#include <string>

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

 protected:
  bool isSceneRoot() const override { return true; }
  bool sceneActive() const override { return running_ && !scenePaused_; }

 private:
  std::string screenName_;
  bool running_ = false;
  bool scenePaused_ = false;
};
using ScenePtr = std::shared_ptr<Scene>;

class Layer : public Node {
 public:
  Layer();
  static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
};

}  // namespace eng
