#pragma once
// Checks an artist can run on a delivery of assets.
#include <string>
#include <vector>

namespace eng::platform {

// Prints {"slots": [...], "animations": [...]} for a skeleton .json; 1 with one line on failure.
int describeSkeletonCommand(const std::string& jsonFile);

struct AssetProblem {
  std::string file;
  std::string problem;
};
// Loads every asset the manifest lists from `dir` and reports what is missing or unusable.
std::vector<AssetProblem> checkAssets(const std::string& dir, const std::string& manifestPath,
                                      int* checked = nullptr);
// Uses DIR/manifest.json when there is one, else the manifest shipped with the game.
int checkAssetsCommand(const std::string& dir);

}  // namespace eng::platform
