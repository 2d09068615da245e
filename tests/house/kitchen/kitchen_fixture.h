#pragma once
// The kitchen, the food shop and the doctor are driven like every game screen.
#include <filesystem>
#include <memory>
#include <string>

#include "render/texture.h"
#include "support/game_test.h"
#include "support/temp_dir.h"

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
  // Plays on a copy of the pack without `file` (a picture, or a skeleton's ".json").
  void usePackWithout(const std::string& file) {
    packCopy_ = std::make_unique<testsupport::TempDir>();
    for (const auto& f : std::filesystem::directory_iterator(PELLMORE_TEST_PACK))
      if (f.path().filename() != file)
        std::filesystem::create_symlink(f.path(), packCopy_->path() / f.path().filename());
    eng::textureCache().clear();
    eng::textureCache().setAssetRoot(packCopy_->str());
  }
  int missingReports(const std::string& file) const {
    int n = 0;
    for (const auto& e : events("asset-missing")) n += e["file"] == file;
    return n;
  }
  // Effects of one file started so far.
  std::size_t played(const std::string& file) const { return effects(file).size(); }
  // Scene changes of the trace, by screen name.
  std::vector<std::string> sceneNames() const {
    std::vector<std::string> out;
    for (const auto& e : events("scene")) out.push_back(e["scene"]);
    return out;
  }

 private:
  std::unique_ptr<testsupport::TempDir> packCopy_;
};
