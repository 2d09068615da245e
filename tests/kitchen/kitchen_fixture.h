#pragma once
// The kitchen, the food shop and the doctor are driven like every game screen.
#include <string>

#include "support/game_test.h"

class KitchenTest : public GameTest {
 protected:
  // Runs a new scene of the screen and returns its layer.
  template <class T>
  T* start() {
    auto scene = T::createScene();
    T* layer = static_cast<T*>(scene->getChildByName(T().className()));
    eng::Director::get().runWithScene(std::move(scene));
    return layer;
  }
  // The layer of the running screen, once a change has taken effect.
  template <class T>
  T* running(const std::string& name) const {
    return static_cast<T*>(h.scene()->getChildByName(name));
  }
  // Effects of one file started so far.
  std::size_t played(const std::string& file) const { return effects(file).size(); }
  // Scene changes of the trace, by screen name.
  std::vector<std::string> sceneNames() const {
    std::vector<std::string> out;
    for (const auto& e : events("scene")) out.push_back(e["scene"]);
    return out;
  }
};
