/*
 * Compares an asset folder with the JSON manifest that lists its files and reports what is
 * missing, broken or left over; it can also print one skeleton export as JSON. checkAssetsCommand
 * picks the manifest, turns away a folder that is plainly wrong, has checkAssets run the listed
 * files through their loaders, then merges the problems into one line a file and pairs missing
 * names with unused files. A manifest may list assets in several shapes, which entries() and
 * nameOf() hide from the rest. No state is kept between calls: functions given a manifest path
 * read it afresh, and pointers from entries() are good only while that parsed manifest lives.
 */
#include "platform/asset_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "audio/sound_gate.h"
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
// An entry is either a bare string or an object with a string "name". Anything else gives an empty
// name, which callers take to mean "no name" and skip or count apart.
std::string nameOf(const nlohmann::json& entry) {
  if (entry.is_string()) return entry.get<std::string>();
  if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
    return entry["name"].get<std::string>();
  return {};
}
// A manifest names files inside its folder: no absolute path, no step out of it.
bool insideFolder(const std::string& name) {
  const fs::path p(name);
  // Joining a folder with an absolute path drops the folder. On Windows "C:x" and "\x" are not
  // absolute yet still leave the folder, hence the two root tests.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Whole path parts are compared, so "a..b.png" passes, while "a/../b.png" is refused although it
  // would end up inside.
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
  // With the last argument false a syntax error gives a discarded value instead of throwing. Only
  // an object is accepted, so a null result from here can only mean failure.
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
  // The top-level lists come first, then those inside "screens", and a name listed twice comes out
  // twice. A manifest that is not an object, such as the null of a failed read, gives an empty
  // list, so callers need no test of their own.
  std::vector<const nlohmann::json*> out;
  if (!manifest.is_object()) return out;
  auto take = [&](const nlohmann::json& list) {
    if (list.is_array())
      for (const auto& e : list) out.push_back(&e);
  };
  // On a const value operator[] needs the key to exist, so contains() has to be asked first, here
  // and in the other lookups.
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
// Only object entries can name slots or animations; a bare string drives nothing by name. A slot
// is missing when its index is negative, an animation when its lookup finds nothing. Names that
// are not strings are passed over.
Driven missingDriven(const nlohmann::json& entry, const spine::SkeletonData& data) {
  Driven out;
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
// Three names A, B, C give "A", "B" or "C", each in quotes: the first gets no separator, the last
// " or ", those between a comma.
std::string quotedList(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("\"" + names[i] + "\"");
  return out;
}
// The screens an entry's "used_by" lists, else the screen whose block holds it.
std::vector<std::string> usersOf(const nlohmann::json& manifest, const std::string& skeleton) {
  // The first entry with this name decides, even if a later screen lists the skeleton again. A
  // skeleton listed only at the top level has no screen and gives an empty list, which
  // screensPhrase words as "the game".
  if (!manifest.contains("screens") || !manifest["screens"].is_array()) return {};
  for (const auto& s : manifest["screens"]) {
    if (!s.is_object() || !s.contains("skeletons") || !s["skeletons"].is_array()) continue;
    for (const auto& e : s["skeletons"]) {
      if (nameOf(e) != skeleton) continue;
      std::vector<std::string> users;
      if (e.is_object() && e.contains("used_by") && e["used_by"].is_array())
        for (const auto& u : e["used_by"])
          if (u.is_string()) users.push_back(u.get<std::string>());
      // The enclosing screen is used only when "used_by" gave no string at all.
      if (users.empty() && s.contains("screen") && s["screen"].is_string())
        users.push_back(s["screen"].get<std::string>());
      return users;
    }
  }
  return {};
}
// The screens that play an animation (`key` "plays") or show a slot ("shows"): an entry may
// list them by screen, {"kitchen": ["Eating_2"]}; a name no screen lists is the users'.
std::vector<std::string> screensFor(const nlohmann::json& manifest, const nlohmann::json& entry,
                                    const std::string& skeleton, const char* key,
                                    const std::string& name) {
  std::vector<std::string> out;
  if (entry.is_object() && entry.contains(key) && entry[key].is_object())
    for (const auto& [screen, names] : entry[key].items())
      if (names.is_array())
        for (const auto& n : names)
          if (n.is_string() && n.get<std::string>() == name) {
            out.push_back(screen);
            // One match is enough; going on would add the screen again if its list repeats the
            // name.
            break;
          }
  const std::vector<std::string> users = usersOf(manifest, skeleton);
  if (out.empty()) return users;
  // In the order "used_by" gives, not the JSON object's.
  const auto rank = [&](const std::string& screen) {
    // A screen that "used_by" does not name gets the rank users.size(), so it sorts after the
    // named ones. The stable sort keeps several such screens in the order the JSON gave them.
    return std::find(users.begin(), users.end(), screen) - users.begin();
  };
  std::stable_sort(out.begin(), out.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  return out;
}
// "the yoga screen", "the kitchen and doctor screens", or "the game".
std::string screensPhrase(const std::vector<std::string>& screens) {
  if (screens.empty()) return "the game";
  std::string out = "the ";
  for (std::size_t i = 0; i < screens.size(); ++i)
    out += (i == 0 ? "" : i + 1 == screens.size() ? " and " : ", ") + screens[i];
  return out + (screens.size() > 1 ? " screens" : " screen");
}
std::string neededBy(const nlohmann::json& manifest, const std::string& skeleton) {
  return screensPhrase(usersOf(manifest, skeleton));
}
// "has no animation "A" or "B" (the kitchen and doctor screens play them)", one clause for
// each set of screens, the verb agreeing with the screens and the pronoun with the names.
std::string lacking(const nlohmann::json& manifest, const nlohmann::json& entry,
                    const std::string& skeleton, const char* key, const std::string& what,
                    const std::vector<std::string>& names, const char* verbOne,
                    const char* verbMany) {
  // A list of pairs instead of a map, so that clauses come in the order the names were first met.
  // If A and C belong to the kitchen and B to the kitchen and doctor, the groups are {A, C} and
  // {B}, and the text has two clauses joined by "; ".
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> groups;
  for (const auto& n : names) {
    const auto screens = screensFor(manifest, entry, skeleton, key, n);
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& g) { return g.first == screens; });
    // insert returns the position of the new group, so the next line works the same for a new
    // group and a found one. The old iterator must not be used after the list has grown.
    if (it == groups.end()) it = groups.insert(groups.end(), {screens, {}});
    it->second.push_back(n);
  }
  std::string out;
  for (const auto& [screens, group] : groups)
    out += (out.empty() ? "" : "; ") +
           ("has no " + what + " " + quotedList(group) + " (" + screensPhrase(screens) + " " +
            (screens.size() > 1 ? verbMany : verbOne) + (group.size() > 1 ? " them)" : " it)"));
  return out;
}
// Gives the first entry with that name, or null. The pointer leads into `manifest`, not into the
// temporary list, so the caller must keep the manifest alive.
const nlohmann::json* skeletonEntry(const nlohmann::json& manifest, const std::string& name) {
  for (const nlohmann::json* e : entries(manifest, "skeletons"))
    if (nameOf(*e) == name) return e;
  return nullptr;
}
// The count of single-character insertions, deletions and replacements that turn a into b, worked
// out with one row instead of a full table. Before step i, row[j] is the distance from the first i
// - 1 characters of a to the first j of b. For "ab" and "b" the row goes {0, 1}, {1, 1}, {2, 1},
// so the distance is 1.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // row[j] is about to be overwritten, but the next column needs its old value as the
      // diagonal, so it is saved first and handed to diag last.
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}
// Takes its own copy of the error, since stripPathPrefix edits the string in place. The report
// already starts with the file's name, so the path would only repeat it.
std::string withoutPath(std::string error, const std::string& path) {
  stripPathPrefix(error, path);
  return error;
}
// What a picture that is not a PNG really is, by its first bytes ("" when none of these):
// deliveries made by hand often save another format under the .png name.
std::string otherPictureKind(const fs::path& file) {
  // Only a plain file is opened: a pipe would block the check.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "";
  std::ifstream in(file, std::ios::binary);
  char b[12] = {};
  // A file shorter than 12 bytes fails the read, yet the bytes it had are in b and gcount() tells
  // how many. From 4 bytes on there is enough to try the short signatures.
  if (!in.read(b, sizeof b) && in.gcount() < 4) return "";
  const std::string_view head(b, static_cast<std::size_t>(in.gcount()));
  const auto starts = [&](std::string_view magic) { return head.substr(0, magic.size()) == magic; };
  if (starts("\xff\xd8\xff")) return "JPEG";
  if (starts("GIF87a") || starts("GIF89a")) return "GIF";
  if (starts("BM")) return "BMP";
  // RIFF is a container that WAV files use too, so the kind at bytes 8 to 11 must also match,
  // which needs all 12 bytes.
  if (starts("RIFF") && head.size() >= 12 && head.substr(8, 4) == "WEBP") return "WebP";
  // These signatures contain a zero byte, at which a plain literal would end; the explicit length
  // 4 keeps all of it.
  if (starts(std::string_view("II*\0", 4)) || starts(std::string_view("MM\0*", 4))) return "TIFF";
  return "";
}
// Uses the error_code calls, which report a failure through ec instead of throwing out of the
// check. An empty file counts as absent here.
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
  if (!e.is_object() || !e.contains(key)) return std::nullopt;
  const auto& v = e[key];
  // A value written as 100.0 is not an integer to the JSON library and is refused. The range is
  // tested as long long before the cast to int, so a huge number cannot wrap into a plausible
  // side.
  if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMaxPictureSide) {
    *problem = std::string("\"") + key + "\" in the manifest is not a whole number from 1 to " +
               std::to_string(kMaxPictureSide);
    return std::nullopt;
  }
  return static_cast<int>(v.get<long long>());
}
}  // namespace

// Reads the manifest and leaves the rest to checkAssetManifest. `checked` and `notes` may both be
// null; problems make up the result, while notes are added to the caller's list.
std::vector<AssetProblem> checkAssets(const std::string& dir, const std::string& manifestPath,
                                      int* checked, std::vector<AssetProblem>* notes) {
  std::string why;
  const auto text = readFileAtMost(manifestPath, kMaxManifestBytes, &why);
  if (!text) {
    if (checked) *checked = 0;
    return {{manifestPath, "the manifest cannot be read (" + why + ")"}};
  }
  return checkAssetManifest(dir, *text, manifestPath, checked, notes);
}

std::vector<AssetProblem> checkAssetManifest(const std::string& dir, std::string_view text,
                                             const std::string& manifestName, int* checked,
                                             std::vector<AssetProblem>* notes) {
  std::vector<AssetProblem> problems;
  int count = 0;
  if (checked) *checked = 0;
  std::string why;
  const nlohmann::json manifest = parseManifest(text, &why);
  if (manifest.is_null()) {
    problems.push_back({manifestName, why});
    return problems;
  }
  const fs::path root(dir);
  // An entry the check cannot name, or one naming a file outside the folder, would be
  // skipped or read from elsewhere: a problem, so a malformed manifest never passes.
  int unnamed = 0;
  // Gives an empty name for both kinds of unusable entry, so each loop below has one test. An
  // outside name is reported and counted as checked at once; nameless entries are only tallied and
  // share one line at the end.
  auto nameToCheck = [&](const nlohmann::json& e) {
    std::string name = nameOf(e);
    if (name.empty()) {
      ++unnamed;
    } else if (!insideFolder(name)) {
      problems.push_back({name, "names a file outside the asset folder"});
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
    // Both sides write to the same message, so if both are bad the height's is the one reported. A
    // bad side comes back absent, which also turns off the size comparison below.
    const auto width = side(e, "width", &badSide), height = side(e, "height", &badSide);
    if (!badSide.empty()) problems.push_back({name, badSide});
    const PictureResult picture = decodePictureFile((root / name).string());
    if (!picture) {
      // The first bytes are looked at only when a file is there but did not decode, to replace the
      // decoder's message with the real format when it is known.
      const std::string kind = picture.missing ? "" : otherPictureKind(root / name);
      problems.push_back({name, picture.missing ? "missing"
                                : kind.empty()  ? picture.error
                                                : "is a " + kind + " file; save it as PNG"});
      continue;
    }
    // A trimmed file's picture size is its canvas, what the layouts see.
    const PictureCanvas& size = picture.canvas;
    // Compared only when the manifest gives both sides; one side alone is checked for its range
    // and nothing more.
    if (width && height && (size.width != *width || size.height != *height))
      problems.push_back({name, "is " + std::to_string(size.width) + " x " +
                                    std::to_string(size.height) + ", the layouts expect " +
                                    std::to_string(*width) + " x " + std::to_string(*height)});
  }
  // Through the gate the game plays them by, decoded whole as its effects are.
  for (const nlohmann::json* e : entries(manifest, "sounds")) {
    const std::string name = nameToCheck(*e);
    if (name.empty()) continue;
    ++count;
    // A problem means the sound fails the check. A name that does not match the content is only a
    // note, and is dropped when the caller passed no list for notes.
    const SoundHeader sound = checkSoundFile((root / name).string(), name);
    if (!sound.problem.empty())
      problems.push_back({name, sound.problem});
    else if (!sound.nameLies.empty() && notes)
      notes->push_back({name, sound.nameLies});
  }
  for (const nlohmann::json* e : entries(manifest, "fonts")) {
    const std::string name = nameToCheck(*e);
    if (name.empty()) continue;
    ++count;
    if (!fileHasBytes(root / name))
      problems.push_back({name, "missing or empty"});
    else if (!fontFileOpens((root / name).string()))
      problems.push_back({name, "not a font that opens"});
  }
  for (const nlohmann::json* ep : entries(manifest, "skeletons")) {
    const nlohmann::json& e = *ep;
    const std::string name = nameToCheck(e);
    if (name.empty()) continue;
    // The manifest names a skeleton without an extension. Its .json and .atlas count as one asset,
    // though problems are reported under the file they belong to.
    ++count;
    std::string error;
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
    if (!pathExists(root / (name + ".atlas"))) problems.push_back({name + ".atlas", "missing"});
    if (const std::string gaps = spine::missingRegionsProblem(*data); !gaps.empty())
      problems.push_back({name + ".atlas", gaps});
    // Pages are decoded one by one, so each broken picture gets its own line. It is named relative
    // to the asset folder, like the other files in the report.
    if (data->atlas)
      for (const auto& page : data->atlas->pages)
        if (const PictureResult picture = decodePictureFile(page.path); !picture)
          problems.push_back(
              {fs::path(page.path).lexically_relative(root).string(),
               "page of " + name + ".atlas: " + (picture.missing ? "missing" : picture.error)});
    const Driven missing = missingDriven(e, *data);
    if (!missing.slots.empty())
      problems.push_back({name + ".json", lacking(manifest, e, name, "shows", "slot", missing.slots,
                                                  "shows or hides", "show or hide")});
    if (!missing.animations.empty())
      problems.push_back({name + ".json", lacking(manifest, e, name, "plays", "animation",
                                                  missing.animations, "plays", "play")});
  }
  for (const nlohmann::json* e : entries(manifest, "particles")) {
    const std::string name = nameToCheck(*e);
    if (name.empty()) continue;
    ++count;
    std::string error;
    // Asked before loading, so that an absent file reads "missing", the word checkAssetsCommand
    // looks for when it suggests a similar file.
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
  // Without this an empty manifest would pass with nothing checked. If there were only nameless
  // entries, the line above has already said so.
  if (count == 0 && unnamed == 0) problems.push_back({manifestName, "lists no assets"});
  if (checked) *checked = count;
  return problems;
}

// The folder's own manifest wins over the one near the executable. The result may be empty, and
// callers test for that before reading.
std::string manifestFor(const std::string& dir) {
  std::error_code ec;
  const std::string own = (fs::path(dir) / "manifest.json").string();
  return fs::is_regular_file(own, ec) ? own : jni::findNearExecutable("pack/manifest.json");
}

// The file names the manifest expects, repeats included; a skeleton "hero" gives "hero.json" and
// "hero.atlas". A manifest that cannot be read gives an empty list, not an error.
std::vector<std::string> manifestFiles(const std::string& manifestPath) {
  std::vector<std::string> out;
  const nlohmann::json manifest = readManifest(manifestPath);
  for (const char* kind : {"pictures", "sounds", "fonts", "particles", "skeletons"})
    for (const nlohmann::json* e : entries(manifest, kind)) {
      const std::string name = nameOf(*e);
      if (name.empty()) continue;
      if (std::string(kind) == "skeletons") {
        out.push_back(name + ".json");
        out.push_back(name + ".atlas");
      } else {
        out.push_back(name);
      }
    }
  return out;
}

// An empty result means no objection. That includes having no manifest or an empty one, since
// there is then nothing to judge the folder by.
std::string assetFolderProblem(const std::string& dir) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) return "the asset folder " + dir + " does not exist";
  if (!fs::is_directory(dir, ec)) return dir + " is not a folder";
  const std::string manifest = manifestFor(dir);
  if (manifest.empty()) return "";
  const auto files = manifestFiles(manifest);
  if (files.empty()) return "";
  // One expected file is enough to take the folder for the right one; single gaps are left to the
  // full check.
  for (const auto& f : files)
    if (fs::exists(fs::path(dir) / f, ec)) return "";
  // Counted as --check-assets counts: a skeleton's .json and .atlas are one asset.
  std::size_t assets = 0;
  // The count cannot come from `files`, where a skeleton stands twice: 3 pictures and 2 skeletons
  // are 7 files but 5 assets.
  const nlohmann::json m = readManifest(manifest);
  for (const char* kind : {"pictures", "sounds", "fonts", "particles", "skeletons"})
    for (const nlohmann::json* e : entries(m, kind)) assets += !nameOf(*e).empty();
  return "the asset folder " + dir + " holds none of the game's " + std::to_string(assets) +
         (assets == 1 ? " asset" : " assets") + " (is it the right folder?)";
}

// Returns 2 when the check could not be made, 1 when a file has a problem and 0 otherwise. The
// reasons for 2 go to stderr, the report itself to stdout.
int checkAssetsCommand(const std::string& dir, const std::string& program) {
  std::string manifest = manifestFor(dir);
  if (manifest.empty()) {
    std::fprintf(stderr, "%s: no manifest.json in %s and none shipped with the game\n",
                 program.c_str(), dir.c_str());
    return 2;
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    // One line, not one a missing asset.
    std::fprintf(
        stderr, "%s: %s\n", program.c_str(),
        (fs::exists(dir, ec) ? dir + " is not a folder" : dir + " does not exist").c_str());
    return 2;
  }
  // An empty or wrong folder: one line, as --assets says it, not every file missing.
  if (const std::string why = assetFolderProblem(dir); !why.empty()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    return 2;
  }
  int checked = 0;
  std::vector<AssetProblem> notes;
  const auto problems = checkAssets(dir, manifest, &checked, &notes);
  // One line a file, whatever is wrong with it.
  std::vector<std::string> order;
  // The map sorts by name, so `order` keeps the sequence in which files first turned up. A file
  // enters it only while its list is still empty.
  std::map<std::string, std::vector<std::string>> byFile;
  for (const auto& p : problems) {
    auto& list = byFile[p.file];
    if (list.empty()) order.push_back(p.file);
    // An asset listed under two screens is checked twice and fails twice with the same words; one
    // copy is enough.
    if (std::find(list.begin(), list.end(), p.problem) == list.end()) list.push_back(p.problem);
  }
  const auto unused = unusedFiles(dir, manifest);
  const auto names = manifestFiles(manifest);
  // Both ends of a slip: the file the game misses names the unused one that is probably it.
  std::map<std::string, std::string> nearOf, nearUnused;
  for (const auto& f : unused)
    if (std::string near = closestName(f, names); !near.empty()) {
      // emplace keeps the first file found for a name, and `unused` is sorted, so the
      // alphabetically first wins if several are close. This must come before the next line, which
      // moves `near` away.
      nearUnused.emplace(near, f);
      nearOf[f] = std::move(near);
    }
  for (const auto& file : order) {
    std::string line = file + ": ";
    for (std::size_t i = 0; i < byFile[file].size(); ++i) {
      const std::string& problem = byFile[file][i];
      line += (i ? "; " : "") + problem;
      // rfind with position 0 asks whether the text starts with "missing", so "missing or empty"
      // counts too but "page of hero.atlas: missing" does not. Files that are present but broken
      // get no suggestion.
      if (problem.rfind("missing", 0) == 0 && nearUnused.count(file))
        line += "; the folder has " + nearUnused[file] + ", is that it?";
    }
    std::printf("%s\n", line.c_str());
  }
  // Sounds that play but are not what their names say: each of a few, or one line for many.
  if (notes.size() <= 3)
    for (const auto& n : notes)
      std::printf("%s: is %s (the game plays it)\n", n.file.c_str(), n.problem.c_str());
  else
    std::printf(
        "%zu sounds are another kind than their names say (the game plays them): %s is %s, "
        "and %zu more\n",
        notes.size(), notes[0].file.c_str(), notes[0].problem.c_str(), notes.size() - 1);
  for (const auto& f : unused) {
    const auto near = nearOf.find(f);
    std::printf("%s is not used%s\n", f.c_str(),
                near == nearOf.end() ? "" : ("; did you mean " + near->second + "?").c_str());
  }
  // The second number counts files with problems, not single problems.
  std::printf("%d assets checked, %zu %s", checked, order.size(),
              order.size() == 1 ? "problem" : "problems");
  if (!unused.empty())
    std::printf(", %zu %s not used", unused.size(), unused.size() == 1 ? "file" : "files");
  std::printf("\n");
  // Unused files and misnamed sounds are printed but leave the exit code at 0.
  return order.empty() ? 0 : 1;
}

std::string closestName(const std::string& file, const std::vector<std::string>& names) {
  // Case is the commonest slip of a delivery made on another system, and the art's common
  // prefix ("QRVN_031020_") the commonest omission: neither counts as a difference.
  const auto lower = [](std::string s) {
    // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const auto withoutPrefix = [](const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    // The shape is letters, an underscore, six digits and an underscore. In "ab_123456_cat.png" i
    // is 2, the second underscore sits at i + 7 = 9 and the rest starts at i + 8 = 10. The length
    // test comes first, so the indexing stays inside the string.
    if (i == 0 || i + 8 > s.size() || s[i] != '_' || s[i + 7] != '_') return s;
    for (std::size_t d = i + 1; d < i + 7; ++d)
      if (!std::isdigit(static_cast<unsigned char>(s[d]))) return s;
    return s.substr(i + 8);
  };
  const std::string f = lower(file);
  std::string best;
  std::size_t bestDistance = std::string::npos;
  for (const auto& n : names) {
    const std::string l = lower(n);
    // Only the manifest's name is also tried without its prefix, so a delivered "cat.png" is at
    // distance 0 from "ab_123456_cat.png".
    const std::size_t d = std::min(editDistance(f, l), editDistance(f, withoutPrefix(l)));
    // Strictly less, so the earlier name wins a tie.
    if (d < bestDistance) {
      bestDistance = d;
      best = n;
    }
  }
  // Near enough to be a slip of the keyboard, not another file altogether.
  const std::size_t limit = std::clamp<std::size_t>(file.size() / 5, 1, 3);
  return bestDistance <= limit ? best : std::string();
}

std::vector<std::string> unusedFiles(const std::string& dir, const std::string& manifestPath) {
  std::vector<std::string> known = manifestFiles(manifestPath);
  const nlohmann::json manifest = readManifest(manifestPath);
  const fs::path root(dir);
  // The pictures that atlases and particle files name are used too.
  if (manifest.is_object()) {
    // An atlas or particle file that does not load adds nothing here; its error is ignored, as
    // reporting it is the work of checkAssetManifest.
    for (const nlohmann::json* e : entries(manifest, "skeletons")) {
      std::string error;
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
  // binary_search below needs the list sorted.
  std::sort(known.begin(), known.end());
  std::vector<std::string> out;
  std::error_code ec;
  // The error_code forms keep an unreadable folder from throwing; the walk just ends, and what was
  // found up to then is returned.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // generic_string uses forward slashes on every platform, so files in subfolders compare equal
    // to the manifest's names on Windows too.
    const std::string rel = it->path().lexically_relative(root).generic_string();
    // Hidden files are the tools' bookkeeping, not art.
    if (it->path().filename().string().rfind('.', 0) == 0) continue;
    // Only the manifest at the top of the folder is exempt; one in a subfolder has the relative
    // name "sub/manifest.json".
    if (rel == "manifest.json" || std::binary_search(known.begin(), known.end(), rel)) continue;
    out.push_back(rel);
  }
  // Directory order is unspecified. Sorting makes the report repeatable and settles which file
  // wins in nearUnused.
  std::sort(out.begin(), out.end());
  return out;
}

int describeSkeletonCommand(const std::string& jsonFile, const std::string& program) {
  std::string error;
  nlohmann::json j = spine::describeSkeleton(jsonFile, &error);
  if (j.is_null()) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
    return 1;
  }
  const fs::path json(jsonFile);
  // replace_extension changes the path it is called on, so it works on a copy: "hero.json" gives
  // "hero.atlas" beside it.
  const fs::path atlasFile = fs::path(json).replace_extension(".atlas");
  std::string atlasError, atlasProblem;
  auto data = spine::loadSkeletonData(json.string(), atlasFile.string(), 1.f, &atlasError);
  if (!data) {
    // The JSON alone parsed above, so the atlas is what failed: describe the export without
    // it, and say what is wrong with the atlas.
    atlasProblem = withoutPath(atlasError, atlasFile.string());
    // This load writes to atlasError again, so the first message had to be saved before it.
    data = spine::loadSkeletonData(json.string(), "", 1.f, &atlasError);
  }
  if (!data) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), atlasError.c_str());
    return 1;
  }
  std::error_code ec;
  j["version"] = data->version;
  j["bones"] = nlohmann::json::array();
  for (const auto& b : data->bones) j["bones"].push_back(b.name);
  // Skins, and the atlas regions their attachments draw.
  j["skins"] = nlohmann::json::array();
  // Maps a region's name to whether it was found, so a region that several attachments draw is
  // listed once. A new key starts as false, and |= turns it true as soon as one attachment has its
  // region.
  std::map<std::string, bool> regions;
  for (const auto& skin : data->skins) {
    nlohmann::json attachments = nlohmann::json::object();
    // The slot index is used in both lists, so the loop stops at the shorter one.
    for (std::size_t slot = 0; slot < skin.slots.size() && slot < data->slots.size(); ++slot)
      for (const auto& [key, a] : skin.slots[slot]) {
        // The first key for a slot creates a null value, which push_back turns into an array.
        // Slots without attachments therefore do not appear.
        attachments[data->slots[slot].name].push_back(key);
        if (a.type == spine::AttachmentType::Region)
          regions[a.path.empty() ? a.name : a.path] |= a.region != nullptr;
      }
    j["skins"].push_back({{"name", skin.name}, {"attachments", attachments}});
  }
  // "present" says only that the file exists, so a malformed atlas shows true together with a
  // "problem".
  nlohmann::json atlas = {{"file", atlasFile.filename().string()},
                          {"present", fs::is_regular_file(atlasFile, ec)},
                          {"pages", nlohmann::json::array()},
                          {"regions", nlohmann::json::array()}};
  if (!atlasProblem.empty()) atlas["problem"] = atlasProblem;
  if (data->atlas)
    for (const auto& page : data->atlas->pages)
      atlas["pages"].push_back(
          {{"file", page.name}, {"present", loadImageFile(page.path) != nullptr}});
  for (const auto& [name, present] : regions)
    atlas["regions"].push_back({{"name", name}, {"present", present}});
  j["atlas"] = atlas;
  // A skeleton the game loads: what it drives that this one lacks.
  const std::string manifestPath = manifestFor(json.parent_path().string());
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
