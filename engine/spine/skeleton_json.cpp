// Reads the editor's JSON export. Timelines this game does not play (events, draw order, IK,
// deform, two-colour, ...) are read past, but still count towards an animation's duration.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "core/input_limits.h"
#include "core/numbers.h"
#include "spine/skeleton_data.h"

namespace eng::spine {
namespace {

// Keeps object members in file order: animation and 3.x skin order is the file's.
using Json = nlohmann::ordered_json;

// Thrown by fail() from any depth of the reading code and caught in parseSkeletonData(), which
// turns its text into the caller's message. That is why the readers below return plain values and
// carry no error codes.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& what) { throw LoadError(what); }

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

// Treats a missing member, a JSON null and a non-object parent alike: all give nullptr, so callers
// have one case for "not given". The pointer leads into the parsed tree and is good only while
// that tree lives.
const Json* member(const Json& obj, const char* key) {
  if (!obj.is_object()) return nullptr;
  const auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// Every number of the file passes here before it becomes a float.
float checkedFloat(const Json& v, const char* key, const std::string& where) {
  if (!v.is_number()) fail(where + ": \"" + key + "\" is not a number");
  const double d = v.get<double>();
  // The range test comes before the cast because a double too large for a float has no defined
  // conversion; within the limit the cast only rounds.
  if (!std::isfinite(d) || std::abs(d) > kMaxSkeletonNumber)
    fail(where + ": \"" + key + "\" is out of range");
  return static_cast<float>(d);
}

// The default applies only when the member is absent or null. A member of the wrong type or out of
// range fails the load instead of falling back.
float number(const Json& obj, const char* key, float def, const std::string& where) {
  const Json* v = member(obj, key);
  return v ? checkedFloat(*v, key, where) : def;
}

// Called before the matching container is walked or sized, so an oversized list is refused before
// memory is spent on it. Exactly `most` entries still pass.
void limit(std::size_t count, std::size_t most, const std::string& what) {
  if (count > most) fail("more than " + std::to_string(most) + " " + what);
}

// nullopt means absent or null, while an empty string counts as given. Attachment timelines rely
// on this: a null name there clears the slot.
std::optional<std::string> text(const Json& obj, const char* key, const std::string& where) {
  const Json* v = member(obj, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(where + ": \"" + key + "\" is not a string");
  return v->get<std::string>();
}

// Returns its argument so that the check can wrap an expression in place. It matters before
// items(), which on an array would hand out the indices as if they were names.
const Json& objectOf(const Json& v, const std::string& where) {
  if (!v.is_object()) fail(where + ": not an object");
  return v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "rrggbbaa" or "rrggbb" into `out` (alpha left as it is for the short form).
void parseHex(const std::string& hex, float* out, const std::string& where) {
  // Only even lengths get past this, so hex[i + 1] below stays inside the string. "ff8000" gives
  // 1, 128/255 (about 0.502) and 0, with out[3] untouched; the long form writes out[3] too, so
  // `out` needs room for four floats.
  if (hex.size() != 6 && hex.size() != 8) fail(where + ": bad colour " + inQuotes(hex));
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) fail(where + ": bad colour " + inQuotes(hex));
    out[i / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
}

// An absent colour is opaque white, which leaves a picture unchanged when multiplied in.
Color colorOf(const Json& obj, const char* key, const std::string& where) {
  Color c;
  if (auto hex = text(obj, key, where)) {
    float v[4] = {1, 1, 1, 1};
    parseHex(*hex, v, where);
    c = {v[0], v[1], v[2], v[3]};
  }
  return c;
}

// An absent or unknown mode falls back to Normal; unlike an unknown curve name, it does not stop
// the load.
BlendMode blendOf(const std::optional<std::string>& s) {
  if (s == "additive") return BlendMode::Additive;
  if (s == "multiply") return BlendMode::Multiply;
  if (s == "screen") return BlendMode::Screen;
  return BlendMode::Normal;
}

// Largest "time" of any key anywhere below `node`.
float lastKeyTime(const Json& node, int depth) {
  float best = 0;
  // Bounds the recursion; anything nested deeper adds nothing to the duration.
  if (depth > 32) return best;
  if (node.is_array()) {
    for (const auto& e : node) {
      // Keys are elements of lists, so "time" is looked for only there. {"rotate": [{"time": 0.5},
      // {"time": 1.2}]} gives 1.2. A key without a time counts as 0, and since `best` starts at 0
      // a negative time has no effect.
      if (const Json* t = member(e, "time"); t && t->is_number()) {
        // Keys of timelines that are not played never reach checkedFloat(), so a huge time is
        // capped here to keep the cast to float defined, rather than refused.
        const double d = t->get<double>();
        if (std::isfinite(d)) best = std::max(best, static_cast<float>(std::min(d, 1e7)));
      }
      best = std::max(best, lastKeyTime(e, depth + 1));
    }
  } else if (node.is_object()) {
    for (const auto& e : node) best = std::max(best, lastKeyTime(e, depth + 1));
  }
  return best;
}

// Fills one SkeletonData from one parsed tree. It needs an empty target, because indices are taken
// from the sizes of the growing lists, and the target's atlas must already be set, because
// attachments look up their regions as they are read. After an exception the target is half filled
// and must be dropped.
class Loader {
 public:
  Loader(SkeletonData& d, float scale) : d_(d), scale_(scale) {}

  void load(const Json& root) {
    if (!root.is_object()) fail("the top level is not an object");
    if (const Json* s = member(root, "skeleton")) {
      objectOf(*s, "skeleton");
      d_.version = text(*s, "spine", "skeleton").value_or("");
      d_.x = number(*s, "x", 0, "skeleton") * scale_;
      d_.y = number(*s, "y", 0, "skeleton") * scale_;
      d_.width = number(*s, "width", 0, "skeleton") * scale_;
      d_.height = number(*s, "height", 0, "skeleton") * scale_;
    }
    // 4.x writes Bézier handles in (time, value) units; earlier versions normalise them.
    int major = 0;
    // from_chars stops at the first character that is not a digit, so "3.8.44-beta" gives 3. A
    // version that does not begin with a number leaves `major` at 0, and its curves are read as
    // normalised.
    std::from_chars(d_.version.data(), d_.version.data() + d_.version.size(), major);
    absoluteCurves_ = major >= 4;
    // The order matters: slots name bones, skins are sized by the slot list and name slots, and
    // animations name both. Each step resolves names to indices through the maps filled by the
    // steps before it.
    readBones(root);
    readSlots(root);
    readSkins(root);
    if (const Json* anims = member(root, "animations")) {
      limit(objectOf(*anims, "animations").size(), kMaxAnimations, "animations");
      for (const auto& [name, anim] : anims->items()) {
        readAnimation(name, anim);
      }
    }
    // Comes last, once both lists have their final length. Until then the loader uses its own
    // maps, not the data's find functions.
    d_.buildIndex();
  }

 private:
  void readBones(const Json& root) {
    const Json* bones = member(root, "bones");
    if (!bones || !bones->is_array()) fail("no \"bones\" list");
    limit(bones->size(), kMaxBones, "bones");
    for (const auto& b : *bones) {
      BoneData bone;
      bone.name = text(objectOf(b, "bone"), "name", "bone").value_or("");
      if (bone.name.empty()) fail("a bone has no name");
      const std::string where = "bone " + inQuotes(bone.name);
      // The size before the push is the index this bone gets below. A repeated name is refused, so
      // a name always stands for one index.
      if (!bones_.emplace(bone.name, static_cast<int>(d_.bones.size())).second)
        fail(where + ": defined twice");
      if (auto parent = text(b, "parent", where)) {
        bone.parent = findBone(*parent);
        // Parents come first in an export, which lets poses be computed in one pass.
        if (bone.parent < 0) fail(where + ": unknown parent " + inQuotes(*parent));
      }
      // Only lengths and positions take the scale. Angles, scale factors and shears have no length
      // unit and stay as the file has them.
      bone.length = number(b, "length", 0, where) * scale_;
      bone.x = number(b, "x", 0, where) * scale_;
      bone.y = number(b, "y", 0, where) * scale_;
      bone.rotation = number(b, "rotation", 0, where);
      bone.scaleX = number(b, "scaleX", 1, where);
      bone.scaleY = number(b, "scaleY", 1, where);
      bone.shearX = number(b, "shearX", 0, where);
      bone.shearY = number(b, "shearY", 0, where);
      d_.bones.push_back(std::move(bone));
    }
  }

  void readSlots(const Json& root) {
    const Json* slots = member(root, "slots");
    // A skeleton without slots is accepted, whereas one without a bone list is not.
    if (!slots) return;
    if (!slots->is_array()) fail("\"slots\" is not a list");
    limit(slots->size(), kMaxSlots, "slots");
    for (const auto& s : *slots) {
      SlotData slot;
      slot.name = text(objectOf(s, "slot"), "name", "slot").value_or("");
      if (slot.name.empty()) fail("a slot has no name");
      const std::string where = "slot " + inQuotes(slot.name);
      // As with bones, the index is the size before the push, so list order, which is draw order,
      // and index agree.
      if (!slots_.emplace(slot.name, static_cast<int>(d_.slots.size())).second)
        fail(where + ": defined twice");
      const auto bone = text(s, "bone", where);
      if (!bone) fail(where + ": no bone");
      slot.bone = findBone(*bone);
      if (slot.bone < 0) fail(where + ": unknown bone " + inQuotes(*bone));
      slot.color = colorOf(s, "color", where);
      // Kept as a name and not checked against the skins, which are read later. An absent or null
      // name becomes "", meaning no attachment.
      slot.attachment = text(s, "attachment", where).value_or("");
      slot.blend = blendOf(text(s, "blend", where));
      d_.slots.push_back(std::move(slot));
    }
  }

  void readSkins(const Json& root) {
    const Json* skins = member(root, "skins");
    if (!skins) return;
    limit(skins->size(), kMaxSkins, "skins");
    if (skins->is_array()) {  // 3.8 and 4.x: [{"name", "attachments"}]
      // Stands in for a skin that lists no attachments. It is static so that both arms of the
      // choice below are lvalues and the reference can bind without a copy.
      static const Json none = Json::object();
      for (const auto& s : *skins) {
        const auto name = text(objectOf(s, "skin"), "name", "skin");
        if (!name) fail("a skin has no name");
        const Json* atts = member(s, "attachments");
        readSkin(*name, atts ? *atts : none);  // a reference: never a copy of the file's tree
      }
    } else if (skins->is_object()) {  // 3.7 and earlier: {"skin": {"slot": {...}}}
      for (const auto& [name, slots] : skins->items()) readSkin(name, slots);
    } else {
      fail("\"skins\" is neither a list nor an object");
    }
  }

  void readSkin(const std::string& name, const Json& slots) {
    const std::string where = "skin " + inQuotes(name);
    Skin skin;
    skin.name = name;
    // One map for each slot, including those this skin has nothing for, so that a slot index can
    // be used directly. This is why slots are read before skins.
    skin.slots.resize(d_.slots.size());
    std::size_t count = 0;
    for (const auto& [slotName, atts] : objectOf(slots, where).items()) {
      const int slot = findSlot(slotName);
      if (slot < 0) fail(where + ": unknown slot " + inQuotes(slotName));
      count += objectOf(atts, where).size();
      // The count runs over the whole skin, not one slot, and is tested before this slot's
      // attachments are read.
      limit(count, kMaxSkinAttachments, "attachments in " + where);
      for (const auto& [key, map] : atts.items()) {
        skin.slots[slot].emplace(key, readAttachment(key, map, where + ", " + inQuotes(key)));
      }
    }
    d_.skins.push_back(std::move(skin));
  }

  Attachment readAttachment(const std::string& key, const Json& map, const std::string& where) {
    objectOf(map, where);
    Attachment a;
    a.name = key;
    const std::string type = text(map, "type", where).value_or("region");
    // Other kinds keep just their name and type. Their region stays nullptr and their corners
    // zero, so a lookup finds them but there is nothing to draw.
    if (type != "region") {
      a.type = AttachmentType::Other;
      return a;
    }
    // The region name is "path", else "name", else the key in the skin. Both texts are read
    // whichever is used, so a "name" that is not a string fails the load even beside a good
    // "path".
    a.path = text(map, "path", where).value_or(text(map, "name", where).value_or(key));
    a.x = number(map, "x", 0, where) * scale_;
    a.y = number(map, "y", 0, where) * scale_;
    a.rotation = number(map, "rotation", 0, where);
    a.scaleX = number(map, "scaleX", 1, where);
    a.scaleY = number(map, "scaleY", 1, where);
    a.width = number(map, "width", 32, where) * scale_;
    a.height = number(map, "height", 32, where) * scale_;
    a.color = colorOf(map, "color", where);
    // Without an atlas no region is looked up and none is reported missing. With one, each missing
    // path is reported once, however many attachments share it.
    if (d_.atlas) {
      a.region = d_.atlas->findRegion(a.path);
      if (!a.region && missing_.insert(a.path).second) {
        d_.warnings.push_back("no atlas region " + inQuotes(a.path));
        d_.missingRegions.push_back(a.path);
      }
    }
    placeCorners(a);
    return a;
  }

  // The original picture spans width x height around the attachment's origin; a region with
  // blank borders stripped covers only part of it, at its offset.
  static void placeCorners(Attachment& a) {
    float packedW = a.width, packedH = a.height, origW = a.width, origH = a.height;
    float offX = 0, offY = 0;
    if (const AtlasRegion* r = a.region) {
      packedW = static_cast<float>(r->width);
      packedH = static_cast<float>(r->height);
      origW = static_cast<float>(r->originalWidth);
      origH = static_cast<float>(r->originalHeight);
      offX = r->offsetX;
      offY = r->offsetY;
    }
    // Units of the skeleton per unit of the region's original size, scale included. Example: width
    // 100, scaleX 1, original width 50, packed width 40, offsetX 5. Then kx is 2, x0 is -50 + 5 *
    // 2 = -40 and x1 is -40 + 40 * 2 = 40. An original size of zero gives a factor of 0 instead of
    // a division by zero.
    const float kx = origW > 0 ? a.width * a.scaleX / origW : 0;
    const float ky = origH > 0 ? a.height * a.scaleY / origH : 0;
    const float x0 = -a.width * a.scaleX / 2 + offX * kx, y0 = -a.height * a.scaleY / 2 + offY * ky;
    const float x1 = x0 + packedW * kx, y1 = y0 + packedH * ky;
    const float rad = degToRad(a.rotation), cs = std::cos(rad), sn = std::sin(rad);
    const auto place = [&](float px, float py) {
      return Vec2{px * cs - py * sn + a.x, px * sn + py * cs + a.y};
    };
    a.corners = {place(x0, y0), place(x1, y0), place(x1, y1), place(x0, y1)};
  }

  // Reads keys with `channels` values each; `read` fills one key's values.
  template <typename Read>
  void readKeys(const Json& keys, CurveTimeline& tl, int channels, float valueScale,
                const std::string& where, Read read) {
    if (!keys.is_array()) fail(where + ": not a list of keys");
    limit(keys.size(), kMaxKeys, "keys in " + where);
    const size_t n = keys.size();
    tl.channels = channels;
    tl.times.reserve(n);
    // Sized in full up front, so the pointers into it handed to `read` and used by readCurve()
    // stay valid. Curves start out Linear, which is what a key without a "curve" keeps.
    tl.values.resize(n * channels);
    tl.curves.resize(n * channels);
    for (size_t i = 0; i < n; ++i) {
      const Json& key = objectOf(keys[i], where);
      const float t = number(key, "time", 0, where);
      // Times may repeat but never go back. A key without a time counts as 0, so it fails if it
      // follows a later key.
      if (!tl.times.empty() && t < tl.times.back()) fail(where + ": keys out of time order");
      tl.times.push_back(t);
      read(key, &tl.values[i * channels]);
    }
    // A second pass, because a curve needs the time and values of the key after it. The last key
    // has no way onward, so its curve is not read at all.
    for (size_t i = 0; i + 1 < n; ++i) readCurve(keys[i], tl, i, valueScale, where);
  }

  void readCurve(const Json& key, CurveTimeline& tl, size_t i, float valueScale,
                 const std::string& where) {
    const Json* c = member(key, "curve");
    if (!c) return;
    const int channels = tl.channels;
    Curve* out = &tl.curves[i * channels];
    const float t0 = tl.times[i], t1 = tl.times[i + 1];
    const float* v0 = &tl.values[i * channels];
    const float* v1 = &tl.values[(i + 1) * channels];
    // Turns handles given as fractions of the way between two keys into (time, value) units. From
    // time 0, value 0 to time 0.5, value 20, the handles 0.25, 0, 0.75, 1 become 0.125, 0, 0.375,
    // 20. Every channel shares the four fractions but gets its own value handles. The values
    // already carry the scale, so valueScale is not applied here.
    const auto normalised = [&](float c1, float c2, float c3, float c4) {
      for (int ch = 0; ch < channels; ++ch) {
        const float dv = v1[ch] - v0[ch];
        out[ch] = {Curve::Bezier, t0 + c1 * (t1 - t0), v0[ch] + c2 * dv, t0 + c3 * (t1 - t0),
                   v0[ch] + c4 * dv};
      }
    };
    if (c->is_string()) {
      const std::string s = c->get<std::string>();
      if (s == "stepped") {
        for (int ch = 0; ch < channels; ++ch) out[ch].kind = Curve::Stepped;
      } else if (s != "linear") {
        fail(where + ": unknown curve " + inQuotes(s));
      }
    } else if (c->is_number()) {  // 3.8: "curve": cx1, with "c2".."c4"
      normalised(checkedFloat(*c, "curve", where), number(key, "c2", 0, where),
                 number(key, "c3", 1, where), number(key, "c4", 1, where));
    } else if (c->is_array()) {
      std::vector<float> n;
      // Four numbers per channel is the most either array form can use; the bound is checked
      // before the copy.
      limit(c->size(), 4u * static_cast<std::size_t>(channels), "curve values in " + where);
      for (const auto& e : *c) {
        if (!e.is_number()) fail(where + ": a curve holds a non-number");
        n.push_back(checkedFloat(e, "curve", where));
      }
      if (!absoluteCurves_) {  // 3.7 and earlier: [cx1, cy1, cx2, cy2] for every value
        if (n.size() < 4) fail(where + ": a curve needs 4 numbers");
        normalised(n[0], n[1], n[2], n[3]);
        return;
      }
      // 4.x: four numbers per value; a value without its own stays linear.
      for (int ch = 0; ch < channels && n.size() >= 4u * (ch + 1); ++ch) {
        // Here the file holds real values, so the value handles need the scale the key values got,
        // while times do not. For a translate key, numbers 0 to 3 shape x and 4 to 7 shape y; with
        // only four numbers, y stays linear.
        const float* h = &n[4 * ch];
        out[ch] = {Curve::Bezier, h[0], h[1] * valueScale, h[2], h[3] * valueScale};
      }
    } else {
      fail(where + ": bad curve");
    }
  }

  void readAnimation(const std::string& name, const Json& anim) {
    const std::string where = "animation " + inQuotes(name);
    objectOf(anim, where);
    Animation a;
    a.name = name;
    // Taken from the raw tree rather than from the timelines kept below, so keys that are read
    // past still lengthen the animation.
    a.duration = lastKeyTime(anim, 0);
    if (const Json* bones = member(anim, "bones")) {
      for (const auto& [boneName, timelines] : objectOf(*bones, where).items()) {
        const int bone = findBone(boneName);
        // Unknown names are an error even when the timelines under them would not be played.
        if (bone < 0) fail(where + ": unknown bone " + inQuotes(boneName));
        for (const auto& [type, keys] : objectOf(timelines, where).items()) {
          readBoneTimeline(a, bone, type, keys,
                           where + ", bone " + inQuotes(boneName) + " " + type);
        }
      }
    }
    if (const Json* slots = member(anim, "slots")) {
      for (const auto& [slotName, timelines] : objectOf(*slots, where).items()) {
        const int slot = findSlot(slotName);
        if (slot < 0) fail(where + ": unknown slot " + inQuotes(slotName));
        for (const auto& [type, keys] : objectOf(timelines, where).items()) {
          readSlotTimeline(a, slot, type, keys,
                           where + ", slot " + inQuotes(slotName) + " " + type);
        }
      }
    }
    d_.animations.push_back(std::move(a));
  }

  void readBoneTimeline(Animation& a, int bone, const std::string& type, const Json& keys,
                        const std::string& where) {
    BoneTimeline tl;
    tl.bone = bone;
    if (type == "rotate") {
      tl.kind = BoneTimeline::Rotate;
      readKeys(keys, tl, 1, 1, where, [&](const Json& k, float* v) {
        // 4.x stores the angle as "value", 3.x as "angle"; a key with neither means 0.
        v[0] = member(k, "value") ? number(k, "value", 0, where) : number(k, "angle", 0, where);
      });
    } else if (type == "translate" || type == "scale" || type == "shear") {
      tl.kind = type == "translate" ? BoneTimeline::Translate
                : type == "scale"   ? BoneTimeline::Scale
                                    : BoneTimeline::Shear;
      // A missing axis must mean no change from the set-up pose: 1 for a factor, 0 for an offset
      // or an angle.
      const float def = tl.kind == BoneTimeline::Scale ? 1.f : 0.f;
      // The same unit goes to readKeys(), so that absolute curve handles are scaled exactly like
      // the values they belong to.
      const float unit = tl.kind == BoneTimeline::Translate ? scale_ : 1.f;
      readKeys(keys, tl, 2, unit, where, [&](const Json& k, float* v) {
        v[0] = number(k, "x", def, where) * unit;
        v[1] = number(k, "y", def, where) * unit;
      });
    } else {
      // Leaves before the push and before the keys are looked at, so their contents are not
      // checked.
      return;  // 4.x single-axis timelines and the like: not played
    }
    a.bones.push_back(std::move(tl));
  }

  void readSlotTimeline(Animation& a, int slot, const std::string& type, const Json& keys,
                        const std::string& where) {
    if (type == "attachment") {
      if (!keys.is_array()) fail(where + ": not a list of keys");
      limit(keys.size(), kMaxKeys, "keys in " + where);
      AttachmentTimeline tl;
      tl.slot = slot;
      for (const auto& k : keys) {
        objectOf(k, where);
        const float t = number(k, "time", 0, where);
        if (!tl.times.empty() && t < tl.times.back()) fail(where + ": keys out of time order");
        tl.times.push_back(t);
        // Times and names grow together, one entry each per key. A missing or null name is stored
        // as nullopt.
        tl.names.push_back(text(k, "name", where));
      }
      a.attachments.push_back(std::move(tl));
      return;
    }
    ColorTimeline tl;
    tl.slot = slot;
    if (type == "color" || type == "rgba" || type == "rgb") {
      const int channels = type == "rgb" ? 3 : 4;
      readKeys(keys, tl, channels, 1, where, [&](const Json& k, float* v) {
        // Always four floats, since parseHex() writes the alpha of an eight-digit colour even for
        // "rgb"; the copy then drops it. A key without a colour means opaque white.
        float c[4] = {1, 1, 1, 1};
        if (auto hex = text(k, "color", where)) parseHex(*hex, c, where);
        std::copy(c, c + channels, v);
      });
    } else if (type == "alpha") {
      // The single channel stands for alpha, the fourth component, so red, green and blue are not
      // part of this timeline.
      tl.firstChannel = 3;
      readKeys(keys, tl, 1, 1, where,
               [&](const Json& k, float* v) { v[0] = number(k, "value", 1, where); });
    } else {
      return;  // two-colour, sequence, ...: not played
    }
    a.colors.push_back(std::move(tl));
  }

  int findBone(const std::string& name) const {
    const auto it = bones_.find(name);
    return it == bones_.end() ? -1 : it->second;
  }
  int findSlot(const std::string& name) const {
    const auto it = slots_.find(name);
    return it == slots_.end() ? -1 : it->second;
  }

  SkeletonData& d_;
  float scale_;
  // Set from the version before any animation is read; readCurve() picks the meaning of a curve
  // array by it.
  bool absoluteCurves_ = false;
  // Region names already reported missing.
  std::set<std::string> missing_;
  // Name to index in d_.bones and d_.slots, filled as each entry is read. They also serve to
  // detect duplicates.
  std::unordered_map<std::string, int> bones_, slots_;
};

// On failure `out` is left as it was and the message begins with the path. `error` may be null.
bool readFile(const std::string& path, std::string& out, std::string* error) {
  std::string why;
  auto text = readFileAtMost(path, kMaxSkeletonFileBytes, &why);
  if (!text) {
    if (error) *error = path + ": " + why;
    return false;
  }
  out = std::move(*text);
  return true;
}

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string plainMessage(const std::string& what) {
  const auto close = what.find("] ");
  // Only text that begins with the library's prefix is cut, so messages from fail() pass through
  // whole even if they contain "] ".
  return what.rfind("[json.", 0) == 0 && close != std::string::npos ? what.substr(close + 2) : what;
}

// Shortest decimal form of a float as a double, so 2.6667f prints as 2.6667.
double tidy(float f) { return std::strtod(shortestText(f).c_str(), nullptr); }

}  // namespace

const Attachment* Skin::find(int slot, std::string_view name) const {
  // An index outside the skin's list, including -1 from a failed findSlot(), finds nothing rather
  // than reading out of bounds.
  if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return nullptr;
  const auto it = slots[slot].find(name);
  return it == slots[slot].end() ? nullptr : &it->second;
}

void SkeletonData::buildIndex() {
  boneIndex_.clear();
  slotIndex_.clear();
  // emplace() keeps the first of equal names, the same one a scan from the front would find.
  for (size_t i = 0; i < bones.size(); ++i) boneIndex_.emplace(bones[i].name, static_cast<int>(i));
  for (size_t i = 0; i < slots.size(); ++i) slotIndex_.emplace(slots[i].name, static_cast<int>(i));
}

int SkeletonData::findBone(std::string_view name) const {
  // The index is used only when it has as many entries as the list. After bones are added or
  // removed the sizes differ and the scan takes over. A rename leaves the sizes equal, so
  // buildIndex() has to run before the next lookup.
  if (boneIndex_.size() == bones.size() && !bones.empty()) {
    const auto it = boneIndex_.find(name);
    return it == boneIndex_.end() ? -1 : it->second;
  }
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
  // Same rule as in findBone(): equal sizes select the index, anything else the scan.
  if (slotIndex_.size() == slots.size() && !slots.empty()) {
    const auto it = slotIndex_.find(name);
    return it == slotIndex_.end() ? -1 : it->second;
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const Skin* SkeletonData::findSkin(std::string_view name) const {
  // The first of several skins with one name wins; list-style exports are not checked for repeats.
  for (const auto& s : skins) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Skin* SkeletonData::defaultSkin() const { return findSkin("default"); }

const Animation* SkeletonData::findAnimation(std::string_view name) const {
  for (const auto& a : animations) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

// 0 is also the length of an animation that has no key later than time 0, so it does not prove the
// name is absent.
float SkeletonData::animationDuration(std::string_view name) const {
  const Animation* a = findAnimation(name);
  return a ? a->duration : 0.f;
}

std::shared_ptr<SkeletonData> parseSkeletonData(std::string_view json,
                                                std::shared_ptr<const Atlas> atlas, float scale,
                                                std::string* error) {
  auto data = std::make_shared<SkeletonData>();
  // Must be set before the loader runs, which takes the regions from it. The data shares ownership
  // of the atlas.
  data->atlas = std::move(atlas);
  if (json.size() > kMaxSkeletonFileBytes) {
    if (error) *error = "larger than " + std::to_string(kMaxSkeletonFileBytes >> 20) + " MB";
    return nullptr;
  }
  // Size and depth are tested on the plain text, before a tree is built from it.
  if (!jsonDepthWithin(json)) {
    if (error) *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return nullptr;
  }
  try {
    const Json root = Json::parse(json);
    Loader(*data, scale).load(root);
  } catch (const std::exception& e) {
    if (error) *error = plainMessage(e.what());
    return nullptr;
  }
  return data;
}

std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& jsonPath,
                                               const std::string& atlasPath, float scale,
                                               std::string* error) {
  std::string text;
  if (!readFile(jsonPath, text, error)) return nullptr;
  std::shared_ptr<const Atlas> atlas;
  std::string atlasNote;
  // No path, a missing file and one that cannot be opened end in a note and a null atlas. Whatever
  // else is wrong with the file goes through loadAtlas(), whose failure fails the whole load.
  if (atlasPath.empty()) {
    atlasNote = "no atlas given";
  } else if (std::string open; PlainFile::open(atlasPath, kMaxAtlasBytes, &open) ||
                               (open != "missing" && open != "cannot open")) {
    // Looked at through the guard, which never blocks on a pipe: the loader refuses it.
    std::string why;
    atlas = loadAtlas(atlasPath, &why);
    if (!atlas) {
      if (error) *error = why;
      return nullptr;
    }
  } else {
    atlasNote = atlasPath + ": no atlas there";
  }
  std::string why;
  auto data = parseSkeletonData(text, atlas, scale, &why);
  if (!data) {
    if (error) *error = jsonPath + ": " + why;
    return nullptr;
  }
  // The note goes first. Since the atlas is null in this case, the parse has added no warnings
  // about single regions.
  if (!atlasNote.empty()) data->warnings.insert(data->warnings.begin(), atlasNote);
  return data;
}

std::string missingRegionsProblem(const SkeletonData& data) {
  const auto& names = data.missingRegions;
  if (names.empty()) return {};
  // Keeps the message short: seven missing regions give the first five in quotes, then " and 2
  // more".
  constexpr std::size_t kNamed = 5;
  std::string out = "has no region ";
  for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
    out += (i ? ", " : "") + inQuotes(names[i]);
  if (names.size() > kNamed) out += " and " + std::to_string(names.size() - kNamed) + " more";
  return out + " that the skeleton draws";
}

nlohmann::json describeSkeleton(const std::string& jsonPath, std::string* error) {
  std::string text;
  // A null pointer converts to a JSON null, which is what the caller gets on failure.
  if (!readFile(jsonPath, text, error)) return nullptr;
  std::string why;
  // Names and durations depend on neither atlas nor scale, so no atlas is read. The whole export
  // is still checked, and a fault in a skin or a curve makes this fail too.
  const auto data = parseSkeletonData(text, nullptr, 1.f, &why);
  if (!data) {
    if (error) *error = jsonPath + ": " + why;
    return nullptr;
  }
  nlohmann::json out = {{"slots", nlohmann::json::array()},
                        {"animations", nlohmann::json::array()}};
  for (const auto& s : data->slots) out["slots"].push_back(s.name);
  for (const auto& a : data->animations) {
    out["animations"].push_back({{"name", a.name}, {"duration", tidy(a.duration)}});
  }
  return out;
}

}  // namespace eng::spine
