#pragma once
// Checks an artist can run on a delivery of assets.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng::platform {

// Prints what a skeleton .json holds as JSON: version, bones, slots, skins with their
// attachments, animations, the atlas's pages and regions with whether each is present, and
// for a skeleton the game loads ("game") the slots and animations it drives that are missing.
// 1 with one line, beginning with the `program`'s name, on failure.
int describeSkeletonCommand(const std::string& jsonFile, const std::string& program);

struct AssetProblem {
  std::string file;
  std::string problem;
};
// Loads every asset the manifest lists from `dir` and reports what is missing or unusable.
// `notes` gets what is worth knowing but no problem: a sound the game plays that is another
// kind than its name says.
std::vector<AssetProblem> checkAssets(const std::string& dir, const std::string& manifestPath,
                                      int* checked = nullptr,
                                      std::vector<AssetProblem>* notes = nullptr);
// The same on a manifest already read; `manifestName` names it in problems.
std::vector<AssetProblem> checkAssetManifest(const std::string& dir, std::string_view manifestText,
                                             const std::string& manifestName,
                                             int* checked = nullptr,
                                             std::vector<AssetProblem>* notes = nullptr);
// Uses DIR/manifest.json when there is one, else the manifest shipped with the game. Its
// messages begin with the `program`'s name.
int checkAssetsCommand(const std::string& dir, const std::string& program);
// That manifest's path ("" when there is none).
std::string manifestFor(const std::string& dir);
// The files a manifest lists, relative to the asset folder (skeletons as their .json and .atlas).
std::vector<std::string> manifestFiles(const std::string& manifestPath);
// Files under `dir` that neither the manifest nor its atlases and particle files name.
std::vector<std::string> unusedFiles(const std::string& dir, const std::string& manifestPath);
// The name among `names` that `file` is most likely a misspelling of ("" when none is near).
std::string closestName(const std::string& file, const std::vector<std::string>& names);
// Why `dir` cannot be the game's asset folder ("" when it can): missing, not a folder, or
// holding none of the manifest's files.
std::string assetFolderProblem(const std::string& dir);

}  // namespace eng::platform
