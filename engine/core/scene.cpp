/*
 * Gives scenes and layers their full-screen defaults and runs a scene's leave handlers when it
 * goes.
 */
#include "core/scene.h"

namespace eng {

Scene::Scene() {
  ignoreAnchor_ = true;
  anchor_ = {0.5f, 0.5f};
  contentSize_ = {768.f, 1024.f};
}

std::string Scene::screenName() const {
  if (!screenName_.empty()) return screenName_;
  for (const auto& c : children_)
    if (!c->getName().empty()) return c->getName();
  return "Scene";
}

void Scene::onLeft(std::function<void()> fn) {
  if (left_)
    fn();
  else
    leftHandlers_.push_back(std::move(fn));
}

void Scene::notifyLeft() {
  leaving_ = true;
  left_ = true;
  // Moved out first, so the loop does not walk a vector that a handler adds to.
  auto handlers = std::move(leftHandlers_);
  leftHandlers_.clear();
  for (auto& fn : handlers) fn();
}

Layer::Layer() {
  ignoreAnchor_ = true;
  anchor_ = {0.5f, 0.5f};
  contentSize_ = {768.f, 1024.f};
}

}  // namespace eng
