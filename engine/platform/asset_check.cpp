/*
 * Checks a folder of game assets against a JSON manifest by loading the files the way their kind
 * needs: decoding pictures and sounds, opening fonts, parsing skeletons and particle files. The
 * command picks a manifest, gathers problems, groups them by file, then lists files nobody names
 * along with a likely intended name. The lookups into the manifest go through one walker that
 * hands out pointers into the parsed JSON, so that JSON must outlive them. A second command
 * describes a single skeleton as JSON and reuses the same manifest lookups to say what the game
 * would miss. Nothing is kept between calls.
 */
#include "platform/asset_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "audio/sdl_mixer_audio.h"
#include "core/asset_report.h"
#include "core/input_limits.h"
#include "jni/jni_helper.h"
#include "particles/config.h"
#include "render/image.h"
#include "render/text.h"
#include "spine/atlas.h"
#include "spine/skeleton_data.h"

namespace fs = std::filesystem;

namespace eng::platform {

namespace {
// An entry is either a bare string or an object with a string "name". Any other shape gives an
// empty string, which the callers treat as an entry without a name.
std::string nameOf(const nlohmann::json& entry) {
  if (entry.is_string()) return entry.get<std::string>();
  if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
    return entry["name"].get<std::string>();
  return {};
}
// A manifest names files inside its folder: no absolute path, no step out of it.
bool insideFolder(const std::string& name) {
  const fs::path p(name);
  // On Windows a name such as "C:x.png" has a root name without being absolute, so the three tests
  // are all needed.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Whole path components are compared: "a..b.png" passes, while "ui/../b.png" is refused even
  // though it would resolve inside the folder.
  for (const auto& part : p)
    if (part == "..") return false;
  return true;
}
// The manifest as JSON; null when it cannot be read (the reason in *why). Depth-checked
// first: nlohmann copies and compares nested values recursively.
nlohmann::json parseManifest(std::string_view text, std::string* why = nullptr) {
  if (!jsonDepthWithin(text)) {
    if (why) *why = "the manifest nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return nullptr;
  }
  // The false turns exceptions off, so broken JSON comes back as a discarded value. A top level
  // that is not an object is refused with the same message.
  nlohmann::json manifest = nlohmann::json::parse(text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    if (why) *why = "the manifest cannot be read";
    return nullptr;
  }
  return manifest;
}
nlohmann::json readManifest(const std::string& path, std::string* why = nullptr) {
  std::string unreadable;
  const auto text = readFileAtMost(path, kMaxManifestBytes, &unreadable);
  if (!text) {
    if (why) *why = "the manifest cannot be read (" + unreadable + ")";
    return nullptr;
  }
  return parseManifest(*text, why);
}
// Every entry of `key` in the manifest, whether it is one list or lists grouped by screen.
// Pointers into the manifest, never copies of a file's entries.
std::vector<const nlohmann::json*> entries(const nlohmann::json& manifest, const char* key) {
  // The pointers hold only while the manifest lives unchanged, so never pass a temporary. A name
  // listed under two screens comes out twice.
  std::vector<const nlohmann::json*> out;
  // A failed parse arrives here as null and yields an empty list, which lets callers skip their
  // own test.
  if (!manifest.is_object()) return out;
  auto take = [&](const nlohmann::json& list) {
    if (list.is_array())
      for (const auto& e : list) out.push_back(&e);
  };
  // The top-level key is read first, as a flat list or as an object whose values are lists; the
  // lists inside "screens" are added after it, so both layouts can be mixed in one manifest.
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
// The slots and animations a manifest entry says the game drives that a skeleton lacks.
struct Driven {
  std::vector<std::string> slots, animations;
};
Driven missingDriven(const nlohmann::json& entry, const spine::SkeletonData& data) {
  Driven out;
  // An entry written as a bare string names nothing it drives, so nothing can be missing.
  if (!entry.is_object()) return out;
  if (entry.contains("slots") && entry["slots"].is_array())
    for (const auto& s : entry["slots"])
      if (s.is_string() && data.findSlot(s.get<std::string>()) < 0)
        out.slots.push_back(s.get<std::string>());
  if (entry.contains("animations") && entry["animations"].is_array())
    for (const auto& a : entry["animations"])
      if (a.is_string() && !data.findAnimation(a.get<std::string>()))
        out.animations.push_back(a.get<std::string>());
  return out;
}
// Joins with commas and a final "or": three names a, b, c give "a", "b" or "c", each in quotes. A
// single name gets no joiner because the test for the first index comes first.
std::string quotedList(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("\"" + names[i] + "\"");
  return out;
}
// "the yoga screen", or the screens an entry's "used_by" lists.
std::string neededBy(const nlohmann::json& manifest, const std::string& skeleton) {
  if (!manifest.contains("screens") || !manifest["screens"].is_array()) return "the game";
  for (const auto& s : manifest["screens"]) {
    if (!s.is_object() || !s.contains("skeletons") || !s["skeletons"].is_array()) continue;
    for (const auto& e : s["skeletons"]) {
      // The first matching entry decides the answer; later screens that list the same skeleton are
      // not consulted, so sharing has to be written in "used_by".
      if (nameOf(e) != skeleton) continue;
      std::vector<std::string> users;
      if (e.is_object() && e.contains("used_by") && e["used_by"].is_array())
        for (const auto& u : e["used_by"])
          if (u.is_string()) users.push_back(u.get<std::string>());
      // Without a usable "used_by" the enclosing screen's own name stands for the user.
      if (users.empty() && s.contains("screen") && s["screen"].is_string())
        users.push_back(s["screen"].get<std::string>());
      if (users.empty()) return "the game";
      std::string out = "the ";
      // Two users, yoga and gym, give "the yoga and gym screens"; one gives "the yoga screen".
      for (std::size_t i = 0; i < users.size(); ++i)
        out += (i == 0 ? "" : i + 1 == users.size() ? " and " : ", ") + users[i];
      return out + (users.size() > 1 ? " screens" : " screen");
    }
  }
  return "the game";
}
// The result points into the manifest and is null when no entry has that name. With duplicates the
// first one wins.
const nlohmann::json* skeletonEntry(const nlohmann::json& manifest, const std::string& name) {
  for (const nlohmann::json* e : entries(manifest, "skeletons"))
    if (nameOf(*e) == name) return e;
  return nullptr;
}
// Levenshtein distance in bytes, case-sensitive, holding one row of the table instead of all of
// it. "cat" to "cart" is 1.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  // Turning an empty string into the first j bytes of b takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Before the inner loop overwrites it, the row still describes the first i - 1 bytes of a.
    // diag carries the upper-left value, which would otherwise be lost.
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      // The three candidates are dropping a byte of a, inserting a byte of b, and pairing the two
      // bytes, which is free when they are equal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}
// Takes the message by value because stripPathPrefix edits it in place; the caller's copy stays as
// it was.
std::string withoutPath(std::string error, const std::string& path) {
  stripPathPrefix(error, path);
  return error;
}
bool fileHasBytes(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0;
}
bool pathExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}
// A picture's expected side: absent, or a whole number a picture can have.
std::optional<int> side(const nlohmann::json& e, const char* key, std::string* problem) {
  // An absent side and a bad one both return nothing; only a bad one fills *problem, so the caller
  // must look there to tell them apart.
  if (!e.is_object() || !e.contains(key)) return std::nullopt;
  const auto& v = e[key];
  // A value written as 64.0 is refused too, since the JSON library stores it as a floating-point
  // number.
  if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMaxPictureSide) {
    *problem = std::string("\"") + key + "\" in the manifest is not a whole number from 1 to " +
               std::to_string(kMaxPictureSide);
    return std::nullopt;
  }
  return static_cast<int>(v.get<long long>());
}
}  // namespace

std::vector<AssetProblem> checkAssets(const std::string& dir, const std::string& manifestPath,
                                      int* checked) {
  std::string why;
  const auto text = readFileAtMost(manifestPath, kMaxManifestBytes, &why);
  if (!text) {
    // The count is set on this early return as well, so a caller can print it without initializing
    // it.
    if (checked) *checked = 0;
    return {{manifestPath, "the manifest cannot be read (" + why + ")"}};
  }
  return checkAssetManifest(dir, *text, manifestPath, checked);
}

std::vector<AssetProblem> checkAssetManifest(const std::string& dir, std::string_view text,
                                             const std::string& manifestName, int* checked) {
  std::vector<AssetProblem> problems;
  int count = 0;
  if (checked) *checked = 0;
  std::string why;
  const nlohmann::json manifest = parseManifest(text, &why);
  // parseManifest has filled in the reason whenever it returns null.
  if (manifest.is_null()) {
    problems.push_back({manifestName, why});
    return problems;
  }
  const fs::path root(dir);
  // An entry the check cannot name, or one naming a file outside the folder, would be
  // skipped or read from elsewhere: a problem, so a malformed manifest never passes.
  int unnamed = 0;
  // Returns the name to check, or an empty string when the entry must be skipped. Entries without
  // a name are only counted here and reported together at the end.
  auto nameToCheck = [&](const nlohmann::json& e) {
    std::string name = nameOf(e);
    if (name.empty()) {
      ++unnamed;
    } else if (!insideFolder(name)) {
      problems.push_back({name, "names a file outside the asset folder"});
      // The caller skips its own count when it gets an empty name, so this refused entry is
      // counted here.
      ++count;
      name.clear();
    }
    return name;
  };
  for (const nlohmann::json* ep : entries(manifest, "pictures")) {
    const nlohmann::json& e = *ep;
    const std::string name = nameToCheck(e);
    if (name.empty()) continue;
    ++count;
    std::string badSide;
    // A bad side leaves its value empty, which switches off the size comparison below; the picture
    // is still decoded, so a broken file is reported as well.
    const auto width = side(e, "width", &badSide), height = side(e, "height", &badSide);
    if (!badSide.empty()) problems.push_back({name, badSide});
    const PictureResult picture = decodePictureFile((root / name).string());
    if (!picture) {
      problems.push_back({name, picture.missing ? "missing" : picture.error});
      continue;
    }
    // A trimmed file's picture size is its canvas, what the layouts see.
    const PictureCanvas& size = picture.canvas;
    // Compared only when the manifest gives both sides. A listed 100 x 50 with a canvas of 100 x
    // 60 reports "is 100 x 60, the layouts expect 100 x 50".
    if (width && height && (size.width != *width || size.height != *height))
      problems.push_back({name, "is " + std::to_string(size.width) + " x " +
                                    std::to_string(size.height) + ", the layouts expect " +
                                    std::to_string(*width) + " x " + std::to_string(*height)});
  }
  // Two lists in step: index i is the same sound in both. Sounds that are missing or empty enter
  // neither, so they are not reported a second time as undecodable.
  std::vector<std::string> soundNames, soundPaths;
  for (const nlohmann::json* e : entries(manifest, "sounds")) {
    const std::string name = nameToCheck(*e);
    if (name.empty()) continue;
    ++count;
    if (!fileHasBytes(root / name)) {
      problems.push_back({name, "missing or empty"});
      continue;
    }
    soundNames.push_back(name);
    soundPaths.push_back((root / name).string());
  }
  // The sounds are decoded in one call after the loop, and the results are matched to names by
  // position.
  const std::vector<bool> decodes = soundsDecode(soundPaths);
  for (std::size_t i = 0; i < soundPaths.size(); ++i)
    if (!decodes[i]) problems.push_back({soundNames[i], "not a sound that decodes"});
  for (const nlohmann::json* e : entries(manifest, "fonts")) {
    const std::string name = nameToCheck(*e);
    if (name.empty()) continue;
    ++count;
    // Tested before opening, so an absent font is not described as one that fails to open.
    if (!fileHasBytes(root / name))
      problems.push_back({name, "missing or empty"});
    else if (!fontFileOpens((root / name).string()))
      problems.push_back({name, "not a font that opens"});
  }
  for (const nlohmann::json* ep : entries(manifest, "skeletons")) {
    const nlohmann::json& e = *ep;
    const std::string name = nameToCheck(e);
    if (name.empty()) continue;
    ++count;
    std::string error;
    // The skeleton's name has no extension; its two files are formed from it. One error string
    // serves both, and the path it starts with tells which file failed.
    auto data = spine::loadSkeletonData((root / (name + ".json")).string(),
                                        (root / (name + ".atlas")).string(), 1.f, &error);
    if (!data) {
      // A malformed atlas is the atlas's problem, not the JSON's.
      if (stripPathPrefix(error, (root / (name + ".atlas")).string()))
        problems.push_back({name + ".atlas", error});
      else
        problems.push_back(
            {name + ".json", withoutPath(error, (root / (name + ".json")).string())});
      continue;
    }
    // Loading can succeed with no atlas file present, so its absence needs a test of its own.
    if (!pathExists(root / (name + ".atlas"))) problems.push_back({name + ".atlas", "missing"});
    // An empty string means that no region is missing.
    if (const std::string gaps = spine::missingRegionsProblem(*data); !gaps.empty())
      problems.push_back({name + ".atlas", gaps});
    // Loading the atlas does not prove that its page pictures are usable, so each is decoded here.
    // They are reported by their path relative to the asset folder.
    if (data->atlas)
      for (const auto& page : data->atlas->pages)
        if (const PictureResult picture = decodePictureFile(page.path); !picture)
          problems.push_back(
              {fs::path(page.path).lexically_relative(root).string(),
               "page of " + name + ".atlas: " + (picture.missing ? "missing" : picture.error)});
    // Needs the loaded skeleton, so these gaps are looked for only in one that got past the
    // failure branch above.
    const Driven missing = missingDriven(e, *data);
    if (!missing.slots.empty())
      problems.push_back({name + ".json", "has no slot " + quotedList(missing.slots) + " (" +
                                              neededBy(manifest, name) + " shows or hides it)"});
    if (!missing.animations.empty())
      problems.push_back({name + ".json", "has no animation " + quotedList(missing.animations) +
                                              " (" + neededBy(manifest, name) + " plays it)"});
  }
  for (const nlohmann::json* e : entries(manifest, "particles")) {
    const std::string name = nameToCheck(*e);
    if (name.empty()) continue;
    ++count;
    std::string error;
    // The loader's message may be empty, in which case a general one is used; a missing file is
    // caught first to be named as such.
    if (!pathExists(root / name))
      problems.push_back({name, "missing"});
    else if (!particles::loadEmitterConfig((root / name).string(), &error))
      problems.push_back(
          {name, error.empty() ? "does not parse" : withoutPath(error, (root / name).string())});
  }
  if (unnamed > 0)
    problems.push_back({manifestName, std::to_string(unnamed) +
                                          (unnamed == 1 ? " entry has" : " entries have") +
                                          " no file name"});
  // An empty manifest would otherwise pass with nothing checked. When nameless entries exist they
  // were reported just above, so this line is not added to them.
  if (count == 0 && unnamed == 0) problems.push_back({manifestName, "lists no assets"});
  // The count covers entries, not distinct files, and includes those that failed.
  if (checked) *checked = count;
  return problems;
}

std::string manifestFor(const std::string& dir) {
  std::error_code ec;
  const std::string own = (fs::path(dir) / "manifest.json").string();
  // A manifest delivered inside the folder takes precedence over the shipped one. The folder
  // itself need not exist for this lookup.
  return fs::is_regular_file(own, ec) ? own : jni::findNearExecutable("pack/manifest.json");
}

// Lists names as written, without checking them or removing duplicates. A manifest that cannot be
// read gives an empty list, the same as one that lists nothing.
std::vector<std::string> manifestFiles(const std::string& manifestPath) {
  std::vector<std::string> out;
  const nlohmann::json manifest = readManifest(manifestPath);
  for (const char* kind : {"pictures", "sounds", "fonts", "particles", "skeletons"})
    for (const nlohmann::json* e : entries(manifest, kind)) {
      const std::string name = nameOf(*e);
      if (name.empty()) continue;
      // A skeleton named "hero" stands for hero.json and hero.atlas.
      if (std::string(kind) == "skeletons") {
        out.push_back(name + ".json");
        out.push_back(name + ".atlas");
      } else {
        out.push_back(name);
      }
    }
  return out;
}

std::string assetFolderProblem(const std::string& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) return "the asset folder " + dir + " does not exist";
  if (!fs::is_directory(dir, ec)) return dir + " is not a folder";
  const std::string manifest = manifestFor(dir);
  // With no manifest, or one that yields no names, there is nothing to judge the folder by, so it
  // is accepted.
  if (manifest.empty()) return "";
  const auto files = manifestFiles(manifest);
  if (files.empty()) return "";
  // One listed file is enough: this only tells a wrong folder from a right one, and an incomplete
  // delivery still passes.
  for (const auto& f : files)
    if (fs::exists(fs::path(dir) / f, ec)) return "";
  return "the asset folder " + dir + " holds none of the game's " + std::to_string(files.size()) +
         " files (is it the right folder?)";
}

// Returns 2 when the check cannot run, 1 when a file has a problem and 0 otherwise.
int checkAssetsCommand(const std::string& dir) {
  std::string manifest = manifestFor(dir);
  if (manifest.empty()) {
    std::fprintf(stderr, "pellmore: no manifest.json in %s and none shipped with the game\n",
                 dir.c_str());
    return 2;
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    // One line, not one a missing asset.
    std::fprintf(
        stderr, "pellmore: %s\n",
        (fs::exists(dir, ec) ? dir + " is not a folder" : dir + " does not exist").c_str());
    return 2;
  }
  int checked = 0;
  const auto problems = checkAssets(dir, manifest, &checked);
  // One line a file, whatever is wrong with it.
  std::vector<std::string> order;
  // The map sorts by name, so the separate order list preserves the sequence in which files were
  // first reported.
  std::map<std::string, std::vector<std::string>> byFile;
  for (const auto& p : problems) {
    auto& list = byFile[p.file];
    // An empty list means the file is seen for the first time, so this must run before the problem
    // is added.
    if (list.empty()) order.push_back(p.file);
    // A file listed under several screens brings the same problem repeatedly; it is printed once.
    if (std::find(list.begin(), list.end(), p.problem) == list.end()) list.push_back(p.problem);
  }
  for (const auto& file : order) {
    std::string line = file + ": ";
    for (std::size_t i = 0; i < byFile[file].size(); ++i) line += (i ? "; " : "") + byFile[file][i];
    std::printf("%s\n", line.c_str());
  }
  const auto unused = unusedFiles(dir, manifest);
  const auto names = manifestFiles(manifest);
  for (const auto& f : unused) {
    const std::string near = closestName(f, names);
    std::printf("%s is not used%s\n", f.c_str(),
                near.empty() ? "" : ("; did you mean " + near + "?").c_str());
  }
  // The problem figure counts files, not messages: one file with two faults is one problem.
  std::printf("%d assets checked, %zu %s", checked, order.size(),
              order.size() == 1 ? "problem" : "problems");
  if (!unused.empty())
    std::printf(", %zu %s not used", unused.size(), unused.size() == 1 ? "file" : "files");
  std::printf("\n");
  // Unused files are printed but leave the exit code alone.
  return order.empty() ? 0 : 1;
}

std::string closestName(const std::string& file, const std::vector<std::string>& names) {
  std::string best;
  std::size_t bestDistance = std::string::npos;
  for (const auto& n : names) {
    const std::size_t d = editDistance(file, n);
    // Strictly smaller, so the earlier name wins a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = n;
    }
  }
  // Near enough to be a slip of the keyboard, not another file altogether.
  const std::size_t limit = std::clamp<std::size_t>(file.size() / 5, 1, 3);
  // The limit is a fifth of the length, held between 1 and 3: "button1.png" has 11 bytes and
  // allows 2 edits, a 20-byte name allows 3. With no names the distance is still npos and the
  // result is empty.
  return bestDistance <= limit ? best : std::string();
}

std::vector<std::string> unusedFiles(const std::string& dir, const std::string& manifestPath) {
  std::vector<std::string> known = manifestFiles(manifestPath);
  const nlohmann::json manifest = readManifest(manifestPath);
  const fs::path root(dir);
  // The pictures that atlases and particle files name are used too.
  if (manifest.is_object()) {
    for (const nlohmann::json* e : entries(manifest, "skeletons")) {
      std::string error;
      // An atlas that fails to load adds no pages, so its pictures may then be listed as unused.
      // Its error is dropped here because checkAssets reports it.
      if (auto atlas = spine::loadAtlas((root / (nameOf(*e) + ".atlas")).string(), &error))
        for (const auto& page : atlas->pages)
          known.push_back(fs::path(page.path).lexically_relative(root).generic_string());
    }
    for (const nlohmann::json* e : entries(manifest, "particles")) {
      std::string error;
      if (auto cfg = particles::loadEmitterConfig((root / nameOf(*e)).string(), &error))
        if (!cfg->textureFileName.empty()) known.push_back(cfg->textureFileName);
    }
  }
  // binary_search below depends on this order, so any further known name has to be added before
  // this point.
  std::sort(known.begin(), known.end());
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code forms end the walk instead of throwing, so an unreadable folder gives a shorter
  // or empty list.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Forward slashes on all platforms, to match the way names are written in the manifest.
    const std::string rel = it->path().lexically_relative(root).generic_string();
    // Hidden files are the tools' bookkeeping, not art.
    if (it->path().filename().string().rfind('.', 0) == 0) continue;
    // Only the manifest at the top of the folder is exempt; one in a subfolder is compared like
    // other files.
    if (rel == "manifest.json" || std::binary_search(known.begin(), known.end(), rel)) continue;
    out.push_back(rel);
  }
  // Directory order is unspecified, so sorting keeps the output the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

int describeSkeletonCommand(const std::string& jsonFile) {
  std::string error;
  // This reads the JSON alone. Its result is the base of the output, and the keys set below are
  // added to it.
  nlohmann::json j = spine::describeSkeleton(jsonFile, &error);
  if (j.is_null()) {
    std::fprintf(stderr, "pellmore: %s\n", error.c_str());
    return 1;
  }
  const fs::path json(jsonFile);
  const fs::path atlasFile = fs::path(json).replace_extension(".atlas");
  std::string atlasError, atlasProblem;
  auto data = spine::loadSkeletonData(json.string(), atlasFile.string(), 1.f, &atlasError);
  if (!data) {
    // The JSON alone parsed above, so the atlas is what failed: describe the export without
    // it, and say what is wrong with the atlas.
    atlasProblem = withoutPath(atlasError, atlasFile.string());
    // The second attempt overwrites atlasError, so if it fails too, the message printed below is
    // about this attempt.
    data = spine::loadSkeletonData(json.string(), "", 1.f, &atlasError);
  }
  if (!data) {
    std::fprintf(stderr, "pellmore: %s\n", atlasError.c_str());
    return 1;
  }
  std::error_code ec;
  j["version"] = data->version;
  j["bones"] = nlohmann::json::array();
  for (const auto& b : data->bones) j["bones"].push_back(b.name);
  // Skins, and the atlas regions their attachments draw.
  j["skins"] = nlohmann::json::array();
  // Region name to whether it was found. The map lists a region once, however many skins draw it.
  std::map<std::string, bool> regions;
  for (const auto& skin : data->skins) {
    nlohmann::json attachments = nlohmann::json::object();
    for (std::size_t slot = 0; slot < skin.slots.size() && slot < data->slots.size(); ++slot)
      for (const auto& [key, a] : skin.slots[slot]) {
        // Indexing a new slot name creates a null value, which push_back turns into an array;
        // slots with no attachments are therefore left out.
        attachments[data->slots[slot].name].push_back(key);
        // An attachment without a path draws the region of its own name. One attachment that found
        // its region is enough to mark it present.
        if (a.type == spine::AttachmentType::Region)
          regions[a.path.empty() ? a.name : a.path] |= a.region != nullptr;
      }
    j["skins"].push_back({{"name", skin.name}, {"attachments", attachments}});
  }
  nlohmann::json atlas = {{"file", atlasFile.filename().string()},
                          {"present", fs::is_regular_file(atlasFile, ec)},
                          {"pages", nlohmann::json::array()},
                          {"regions", nlohmann::json::array()}};
  if (!atlasProblem.empty()) atlas["problem"] = atlasProblem;
  // After the fallback load without an atlas the page list stays empty, while the regions still
  // appear, marked by what the attachments found.
  if (data->atlas)
    for (const auto& page : data->atlas->pages)
      atlas["pages"].push_back(
          {{"file", page.name}, {"present", loadImageFile(page.path) != nullptr}});
  for (const auto& [name, present] : regions)
    atlas["regions"].push_back({{"name", name}, {"present", present}});
  j["atlas"] = atlas;
  // A skeleton the game loads: what it drives that this one lacks.
  const std::string manifestPath = manifestFor(json.parent_path().string());
  // Without a manifest this is null, and the "game" part is left out, as it is for a skeleton the
  // manifest does not list.
  const nlohmann::json manifest =
      manifestPath.empty() ? nlohmann::json() : readManifest(manifestPath);
  const std::string name = json.stem().string();
  if (manifest.is_object())
    if (const nlohmann::json* entry = skeletonEntry(manifest, name)) {
      const Driven missing = missingDriven(*entry, *data);
      j["game"] = {{"needed_by", neededBy(manifest, name)},
                   {"missing_slots", missing.slots},
                   {"missing_animations", missing.animations}};
    }
  std::printf("%s\n", j.dump(2).c_str());
  return 0;
}

}  // namespace eng::platform
