/*
 * Loads a JSON asset manifest from disk and turns it into a checked Manifest, or into a one-line
 * error. readManifest reads the text under a byte limit, parses it and hands the root to a Reader,
 * which fills the Manifest it was given by reference. The Reader treats the top level and the
 * entries of "screens" as groups of the same form, so readGroup serves both. Claimed file names
 * are shared between groups, which makes a name unique across the pack and not just within a
 * screen. Checks report by throwing, and readManifest turns the exception into the error text.
 */
#include "manifest.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "core/input_limits.h"

namespace pack {
namespace {

using Json = nlohmann::json;

// Carries the message without the manifest's path; readManifest puts the path in front when it
// catches one. Having its own type keeps it apart from the JSON library's exceptions, which are
// caught separately.
struct Problem : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Gives 0 to 15, or -1 for a character that is no hex digit; parseColor relies on the negative
// value to reject the text.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Meant for one manifest: the claimed names pile up in files_ over a whole read. When a check
// throws, the Manifest is left partly filled, which is harmless because readManifest then drops
// it.
class Reader {
 public:
  explicit Reader(Manifest& m) : m_(m) {}

  void read(const Json& root) {
    if (!root.is_object()) throw Problem("the top level is not an object");
    // Entries outside a screen get an empty screen name and no prefix, so their errors start
    // directly with "pictures[0]".
    readGroup(root, "", "");
    if (root.contains("screens")) {
      const Json& screens = root["screens"];
      if (!screens.is_array()) throw Problem("\"screens\" is not a list");
      for (size_t i = 0; i < screens.size(); ++i) {
        const std::string where = "screens[" + std::to_string(i) + "]";
        const Json& s = screens[i];
        if (!s.is_object()) throw Problem(where + ": not an object");
        // The contains test has to come first: on a const object, operator[] with a missing key is
        // undefined behaviour in this library. The same order is kept wherever an optional key is
        // read.
        if (!s.contains("screen") || !s["screen"].is_string())
          throw Problem(where + ": no \"screen\" name");
        readGroup(s, s["screen"].get<std::string>(), where + ".");
      }
    }
    // Runs after the groups are read, because a particle may use a picture that belongs to another
    // screen or comes later in the file. The texture must equal the picture's full name, extension
    // included.
    for (const auto& p : m_.particles) {
      bool found = false;
      for (const auto& pic : m_.pictures) found = found || pic.name == p.texture;
      if (!found)
        throw Problem("particle \"" + p.name + "\": its texture \"" + p.texture +
                      "\" is not a picture of the manifest");
    }
  }

 private:
  // Every file the pack will hold, so that two entries never write the same one.
  void claim(const std::string& file, const std::string& where) {
    if (file.empty()) throw Problem(where + ": empty name");
    // The test for ".." is on the raw text, so a harmless name such as "a..b.png" is refused as
    // well.
    if (file.front() == '/' || file.find('\\') != std::string::npos ||
        file.find("..") != std::string::npos)
      throw Problem(where + ": the name must stay inside the pack");
    // emplace leaves an existing entry alone, so on a clash it->second still tells which entry
    // took the name first.
    const auto [it, fresh] = files_.emplace(file, where);
    if (!fresh) throw Problem(where + ": \"" + file + "\" is already written by " + it->second);
  }

  // A missing key counts as an empty list. The result refers either to the group's own array or to
  // the static empty one, so it must not outlive the group. Here `where` is the prefix with its
  // closing dot, which is why the key is joined on without a separator.
  static const Json& list(const Json& group, const char* key, const std::string& where) {
    static const Json empty = Json::array();
    if (!group.contains(key)) return empty;
    const Json& v = group[key];
    if (!v.is_array()) throw Problem(where + key + ": not a list");
    return v;
  }

  static std::string nameOf(const Json& e, const std::string& where) {
    if (!e.is_object()) throw Problem(where + ": not an object");
    if (!e.contains("name") || !e["name"].is_string()) throw Problem(where + ": no \"name\"");
    return e["name"].get<std::string>();
  }

  // Both bounds are inclusive. The default stands in for a missing key only; a value that is
  // present but wrong still throws. A number written as 4.0 is a float to the parser and is
  // refused. The range is compared as long long before narrowing, so a large number can't wrap
  // into the range of int.
  static int integer(const Json& e, const char* key, const std::string& where, int lo, int hi,
                     std::optional<int> def = std::nullopt) {
    if (!e.contains(key)) {
      if (def) return *def;
      throw Problem(where + ": no \"" + key + "\"");
    }
    const Json& v = e[key];
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
      throw Problem(where + ": \"" + key + "\" must be a whole number from " + std::to_string(lo) +
                    " to " + std::to_string(hi));
    return v.get<int>();
  }

  // An empty result means that the key was absent. A colour that is present but malformed throws,
  // so a typing error never passes for "not given".
  static std::optional<Rgb> colorOf(const Json& e, const std::string& where,
                                    const char* key = "color") {
    if (!e.contains(key)) return std::nullopt;
    const auto c =
        e[key].is_string() ? parseColor(e[key].get<std::string>()) : std::optional<Rgb>{};
    if (!c) throw Problem(where + ": \"" + key + "\" must be \"#rrggbb\"");
    return c;
  }

  // Keeps the manifest's order in the vector; the set serves only to find repeats. A missing key
  // gives an empty list.
  static std::vector<std::string> names(const Json& e, const char* key, const std::string& where) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    if (!e.contains(key)) return out;
    if (!e[key].is_array()) throw Problem(where + ": \"" + key + "\" is not a list");
    for (const auto& v : e[key]) {
      if (!v.is_string() || v.get<std::string>().empty())
        throw Problem(where + ": \"" + key + "\" holds something other than a name");
      if (!seen.insert(v.get<std::string>()).second)
        throw Problem(where + ": \"" + key + "\" lists \"" + v.get<std::string>() + "\" twice");
      out.push_back(v.get<std::string>());
    }
    return out;
  }

  // Reads the five lists of one group. A failing entry throws at once, so the first problem met is
  // the one reported. The prefix is empty at the top level and "screens[2]." for a screen, and
  // goes in front of the positions in messages.
  void readGroup(const Json& g, const std::string& screen, const std::string& prefix) {
    const auto entryWhere = [&](const char* key, size_t i, const std::string& name) {
      return prefix + key + "[" + std::to_string(i) + "] \"" + name + "\"";
    };
    const Json& pictures = list(g, "pictures", prefix);
    for (size_t i = 0; i < pictures.size(); ++i) {
      const std::string name = nameOf(pictures[i], prefix + "pictures[" + std::to_string(i) + "]");
      const std::string where = entryWhere("pictures", i, name);
      // The fields are read before the name is claimed, so a picture with both a bad field and a
      // clashing name is reported for the field.
      m_.pictures.push_back(readPicture(pictures[i], name, screen, where));
      claim(name, where);
    }
    const Json& sounds = list(g, "sounds", prefix);
    for (size_t i = 0; i < sounds.size(); ++i) {
      const std::string name = nameOf(sounds[i], prefix + "sounds[" + std::to_string(i) + "]");
      const std::string where = entryWhere("sounds", i, name);
      Sound s{name, screen};
      // A missing kind becomes "", which the next test refuses, so the key is required. A kind
      // that isn't a string makes value() throw the library's own exception, which readManifest
      // also catches.
      const std::string kind = sounds[i].value("kind", "");
      if (kind != "music" && kind != "effect")
        throw Problem(where + ": \"kind\" must be \"music\" or \"effect\"");
      s.music = kind == "music";
      // When the key is absent, seconds stays 0, which stands for the kind's default. The lower
      // bound of 0.05 keeps a given length from being mistaken for that.
      if (sounds[i].contains("seconds")) {
        const Json& v = sounds[i]["seconds"];
        if (!v.is_number() || v.get<double>() < 0.05 || v.get<double>() > 10)
          throw Problem(where + ": \"seconds\" must be from 0.05 to 10");
        s.seconds = v.get<float>();
      }
      claim(name, where);
      m_.sounds.push_back(std::move(s));
    }
    const Json& skeletons = list(g, "skeletons", prefix);
    for (size_t i = 0; i < skeletons.size(); ++i) {
      const std::string name =
          nameOf(skeletons[i], prefix + "skeletons[" + std::to_string(i) + "]");
      const std::string where = entryWhere("skeletons", i, name);
      SkeletonEntry s;
      s.name = name;
      s.screen = screen;
      s.slots = names(skeletons[i], "slots", where);
      s.animations = names(skeletons[i], "animations", where);
      s.hidden = names(skeletons[i], "hidden", where);
      // The slots must have been read by now, since a hidden slot has to be one of them.
      for (const std::string& h : s.hidden)
        if (std::find(s.slots.begin(), s.slots.end(), h) == s.slots.end())
          throw Problem(where + ": \"hidden\" names \"" + h + "\", which is not one of its slots");
      if (skeletons[i].contains("height")) {
        const Json& v = skeletons[i]["height"];
        if (!v.is_number() || v.get<double>() < 100 || v.get<double>() > 2000)
          throw Problem(where + ": \"height\" must be from 100 to 2000");
        s.height = v.get<float>();
      }
      s.hair = colorOf(skeletons[i], where, "hair");
      if (skeletons[i].contains("long_hair")) {
        if (!skeletons[i]["long_hair"].is_boolean())
          throw Problem(where + ": \"long_hair\" must be true or false");
        s.longHair = skeletons[i]["long_hair"].get<bool>();
      }
      // A skeleton's name is a stem for three files: "hero" claims hero.json, hero.atlas and
      // hero.png, and so clashes with a picture named "hero.png".
      for (const char* ext : {".json", ".atlas", ".png"}) claim(name + ext, where);
      m_.skeletons.push_back(std::move(s));
    }
    const Json& particles = list(g, "particles", prefix);
    for (size_t i = 0; i < particles.size(); ++i) {
      const std::string name =
          nameOf(particles[i], prefix + "particles[" + std::to_string(i) + "]");
      const std::string where = entryWhere("particles", i, name);
      // Only the presence of a texture is checked here; whether it names a picture is settled at
      // the end of read().
      Particle p{name, screen, particles[i].value("texture", ""), colorOf(particles[i], where)};
      if (p.texture.empty()) throw Problem(where + ": no \"texture\"");
      claim(name, where);
      m_.particles.push_back(std::move(p));
    }
    const Json& fonts = list(g, "fonts", prefix);
    for (size_t i = 0; i < fonts.size(); ++i) {
      const Json& e = fonts[i];
      // A font may be a plain string or an object with a name. The plain form is never bold, and
      // the is_object test below must precede value(), which throws on a string.
      const std::string name = e.is_string()
                                   ? e.get<std::string>()
                                   : nameOf(e, prefix + "fonts[" + std::to_string(i) + "]");
      const std::string where = entryWhere("fonts", i, name);
      claim(name, where);
      m_.fonts.push_back({name, screen, e.is_object() && e.value("bold", false)});
    }
  }

  static Picture readPicture(const Json& e, const std::string& name, const std::string& screen,
                             const std::string& where) {
    static const std::map<std::string, Shape> kShapes = {
        {"rect", Shape::Rect}, {"round", Shape::Round}, {"ellipse", Shape::Ellipse},
        {"ring", Shape::Ring}, {"frame", Shape::Frame}, {"arrow", Shape::Arrow},
        {"hand", Shape::Hand}};
    static const std::map<std::string, Direction> kDirections = {{"down", Direction::Down},
                                                                 {"up", Direction::Up},
                                                                 {"left", Direction::Left},
                                                                 {"right", Direction::Right}};
    Picture p;
    p.name = name;
    p.screen = screen;
    p.width = integer(e, "width", where, 1, 4096);
    p.height = integer(e, "height", where, 1, 4096);
    const std::string shape = e.value("shape", "rect");
    const auto s = kShapes.find(shape);
    if (s == kShapes.end()) throw Problem(where + ": unknown shape \"" + shape + "\"");
    p.shape = s->second;
    p.color = colorOf(e, where);
    p.alpha = integer(e, "alpha", where, 0, 255, 255);
    // The default area is the whole picture, so the width and height must be read before this.
    p.area = {0, 0, p.width, p.height};
    if (e.contains("area")) {
      const Json& a = e["area"];
      bool ok = a.is_array() && a.size() == 4;
      // Checked in 64 bits, so that no x + width can wrap past the picture's edge.
      long long v[4] = {};
      for (size_t i = 0; ok && i < 4; ++i) {
        ok =
            a[i].is_number_integer() && a[i].get<long long>() >= 0 && a[i].get<long long>() <= 4096;
        if (ok) v[i] = a[i].get<long long>();
      }
      // For a picture 100 wide, x 60 with width 50 ends at 110 and is refused, while width 40 ends
      // exactly on the edge and passes.
      ok = ok && v[2] > 0 && v[3] > 0 && v[0] + v[2] <= p.width && v[1] + v[3] <= p.height;
      if (ok)
        p.area = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                  static_cast<int>(v[3])};
      if (!ok) throw Problem(where + ": \"area\" must be [x, y, width, height] inside the picture");
    }
    if (e.contains("label")) {
      if (!e["label"].is_boolean()) throw Problem(where + ": \"label\" must be true or false");
      p.label = e["label"].get<bool>();
    }
    if (e.contains("caption")) {
      const Json& c = e["caption"];
      if (!c.is_string() || c.get<std::string>().empty() || c.get<std::string>().size() > 40)
        throw Problem(where + ": \"caption\" must be a text of 1 to 40 characters");
      if (!p.label) throw Problem(where + ": a \"caption\" needs the label on");
      p.caption = c.get<std::string>();
    }
    if (e.contains("direction")) {
      // A value of another type becomes "", which is no key of the map, so it gets the same
      // message as an unknown word.
      const std::string d = e["direction"].is_string() ? e["direction"].get<std::string>() : "";
      const auto it = kDirections.find(d);
      if (it == kDirections.end())
        throw Problem(where + ": \"direction\" must be down, up, left or right");
      p.direction = it->second;
    }
    if (e.contains("tip")) {
      const Json& t = e["tip"];
      if (!t.is_array() || t.size() != 2 || !t[0].is_number() || !t[1].is_number() ||
          t[0].get<double>() < 0 || t[0].get<double>() > 1 || t[1].get<double>() < 0 ||
          t[1].get<double>() > 1)
        throw Problem(where + ": \"tip\" must be [x, y] with both from 0 to 1");
      p.tip = {t[0].get<float>(), t[1].get<float>()};
    }
    return p;
  }

  Manifest& m_;
  // The pack's own bookkeeping files are taken from the start.
  std::map<std::string, std::string> files_ = {{"manifest.json", "the pack itself"},
                                               {".pack-files", "the pack itself"}};
};

}  // namespace

// "#ff8000" gives 15*16+15 = 255, 8*16+0 = 128 and 0. Upper and lower case both work, but the '#'
// and all six digits are required.
std::optional<Rgb> parseColor(const std::string& hex) {
  if (hex.size() != 7 || hex[0] != '#') return std::nullopt;
  int v[6];
  for (int i = 0; i < 6; ++i)
    if ((v[i] = hexValue(hex[i + 1])) < 0) return std::nullopt;
  return Rgb{static_cast<std::uint8_t>(v[0] * 16 + v[1]),
             static_cast<std::uint8_t>(v[2] * 16 + v[3]),
             static_cast<std::uint8_t>(v[4] * 16 + v[5])};
}

std::optional<Manifest> readManifest(const std::string& path, std::string* error) {
  std::string why;
  const auto text = eng::readFileAtMost(path, eng::kMaxManifestBytes, &why);
  if (!text) {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  }
  // With exceptions turned off, a syntax error yields a discarded value instead of a throw, hence
  // the test that follows.
  const Json root = Json::parse(*text, nullptr, false);
  if (root.is_discarded()) {
    if (error) *error = path + ": not valid JSON";
    return std::nullopt;
  }
  Manifest m;
  try {
    Reader(m).read(root);
  } catch (const Problem& p) {
    if (error) *error = path + ": " + p.what();
    return std::nullopt;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = path + ": " + e.what();
    return std::nullopt;
  }
  return m;
}

}  // namespace pack
