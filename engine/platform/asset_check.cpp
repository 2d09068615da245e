#include "platform/asset_check.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "audio/sdl_mixer_audio.h"
#include "jni/jni_helper.h"
#include "particles/config.h"
#include "render/image.h"
#include "render/text.h"
#include "spine/skeleton_data.h"

namespace fs = std::filesystem;

namespace eng::platform {

int describeSkeletonCommand(const std::string& jsonFile) {
  std::string error;
  nlohmann::json j = spine::describeSkeleton(jsonFile, &error);
  if (j.is_null()) {
    std::fprintf(stderr, "pellmore: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", j.dump(2).c_str());
  return 0;
}

namespace {
std::string nameOf(const nlohmann::json& entry) {
  if (entry.is_string()) return entry.get<std::string>();
  if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
    return entry["name"].get<std::string>();
  return {};
}
// Every entry of `key` in the manifest, whether it is one list or lists grouped by screen.
std::vector<nlohmann::json> entries(const nlohmann::json& manifest, const char* key) {
  std::vector<nlohmann::json> out;
  auto take = [&](const nlohmann::json& list) {
    if (list.is_array())
      for (const auto& e : list) out.push_back(e);
  };
  if (manifest.contains(key)) {
    const auto& v = manifest[key];
    if (v.is_array()) take(v);
    if (v.is_object())
      for (const auto& [k, list] : v.items()) take(list);
  }
  if (manifest.contains("screens") && manifest["screens"].is_array())
    for (const auto& s : manifest["screens"])
      if (s.is_object() && s.contains(key)) take(s[key]);
  return out;
}
bool fileHasBytes(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0;
}
}  // namespace

std::vector<AssetProblem> checkAssets(const std::string& dir, const std::string& manifestPath,
                                      int* checked) {
  std::vector<AssetProblem> problems;
  int count = 0;
  std::ifstream mf(manifestPath);
  nlohmann::json manifest = nlohmann::json::parse(mf, nullptr, false);
  if (!mf || manifest.is_discarded() || !manifest.is_object()) {
    problems.push_back({manifestPath, "the manifest cannot be read"});
    return problems;
  }
  const fs::path root(dir);
  for (const auto& e : entries(manifest, "pictures")) {
    const std::string name = nameOf(e);
    if (name.empty()) continue;
    ++count;
    auto img = loadImageFile((root / name).string());
    if (!img) {
      problems.push_back({name, fs::exists(root / name) ? "not a picture that loads" : "missing"});
      continue;
    }
    if (e.is_object() && e.contains("width") && e.contains("height") &&
        (img->width != e["width"].get<int>() || img->height != e["height"].get<int>()))
      problems.push_back({name, "is " + std::to_string(img->width) + " x " +
                                    std::to_string(img->height) + ", the layouts expect " +
                                    std::to_string(e["width"].get<int>()) + " x " +
                                    std::to_string(e["height"].get<int>())});
  }
  std::vector<std::string> soundNames, soundPaths;
  for (const auto& e : entries(manifest, "sounds")) {
    const std::string name = nameOf(e);
    if (name.empty()) continue;
    ++count;
    if (!fileHasBytes(root / name)) {
      problems.push_back({name, "missing or empty"});
      continue;
    }
    soundNames.push_back(name);
    soundPaths.push_back((root / name).string());
  }
  const std::vector<bool> decodes = soundsDecode(soundPaths);
  for (std::size_t i = 0; i < soundPaths.size(); ++i)
    if (!decodes[i]) problems.push_back({soundNames[i], "not a sound that decodes"});
  for (const auto& e : entries(manifest, "fonts")) {
    const std::string name = nameOf(e);
    if (name.empty()) continue;
    ++count;
    if (!fileHasBytes(root / name))
      problems.push_back({name, "missing or empty"});
    else if (!fontFileOpens((root / name).string()))
      problems.push_back({name, "not a font that opens"});
  }
  for (const auto& e : entries(manifest, "skeletons")) {
    const std::string name = nameOf(e);
    if (name.empty()) continue;
    ++count;
    std::string error;
    auto data = spine::loadSkeletonData((root / (name + ".json")).string(),
                                        (root / (name + ".atlas")).string(), 1.f, &error);
    if (!data) {
      problems.push_back({name + ".json", error});
      continue;
    }
    if (!fs::exists(root / (name + ".atlas"))) problems.push_back({name + ".atlas", "missing"});
    if (data->atlas)
      for (const auto& page : data->atlas->pages)
        if (!loadImageFile(page.path))
          problems.push_back(
              {fs::path(page.path).lexically_relative(root).string(),
               "page of " + name +
                   ".atlas: " + (fs::exists(page.path) ? "not a picture that loads" : "missing")});
    if (e.is_object() && e.contains("slots"))
      for (const auto& s : e["slots"])
        if (s.is_string() && data->findSlot(s.get<std::string>()) < 0)
          problems.push_back({name + ".json", "has no slot \"" + s.get<std::string>() + "\""});
    if (e.is_object() && e.contains("animations"))
      for (const auto& a : e["animations"])
        if (a.is_string() && !data->findAnimation(a.get<std::string>()))
          problems.push_back({name + ".json", "has no animation \"" + a.get<std::string>() + "\""});
  }
  for (const auto& e : entries(manifest, "particles")) {
    const std::string name = nameOf(e);
    if (name.empty()) continue;
    ++count;
    std::string error;
    if (!particles::loadEmitterConfig((root / name).string(), &error))
      problems.push_back({name, error.empty() ? "does not parse" : error});
  }
  if (checked) *checked = count;
  return problems;
}

int checkAssetsCommand(const std::string& dir) {
  std::string manifest = (fs::path(dir) / "manifest.json").string();
  if (!fs::exists(manifest)) manifest = jni::findNearExecutable("pack/manifest.json");
  if (manifest.empty()) {
    std::fprintf(stderr, "pellmore: no manifest.json in %s and none shipped with the game\n",
                 dir.c_str());
    return 2;
  }
  int checked = 0;
  const auto problems = checkAssets(dir, manifest, &checked);
  for (const auto& p : problems) std::printf("%s: %s\n", p.file.c_str(), p.problem.c_str());
  std::printf("%d assets checked, %zu problems\n", checked, problems.size());
  return problems.empty() ? 0 : 1;
}

}  // namespace eng::platform
