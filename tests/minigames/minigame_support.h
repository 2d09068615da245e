#pragma once
// Helpers the mini-game tests share.
#include <filesystem>
#include <string>

#include "core/director.h"
#include "render/texture.h"
#include "support/temp_dir.h"

namespace minigametest {

// Runs a new scene of the game and returns its layer.
template <class Game>
Game* runGame(const char* className) {
  auto scene = Game::createScene();
  auto* game = static_cast<Game*>(scene->getChildByName(className));
  eng::Director::get().runWithScene(std::move(scene));
  return game;
}

// Points the pictures at a copy of `pack` without the files whose names start with `prefix`.
inline void useArtWithout(const testsupport::TempDir& art, const std::string& pack,
                          const std::string& prefix) {
  for (const auto& e : std::filesystem::directory_iterator(pack)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) == 0) continue;
    std::filesystem::copy(e.path(), art.path() / name, std::filesystem::copy_options::recursive);
  }
  eng::textureCache().clear();
  eng::textureCache().setAssetRoot(art.str());
}

}  // namespace minigametest
