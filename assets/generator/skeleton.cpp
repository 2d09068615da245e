/*
 * Builds one placeholder character and writes it as an atlas page, its atlas text and a 3.8
 * skeleton JSON. The work runs in a fixed order: regions are collected from the fixed body and the
 * entry's slots, sorted into drawing order, packed on the page, then drawn and described in one
 * pass that also measures the figure. That single list feeds picture, atlas and JSON, so their
 * names and sizes agree. Animations come from their names alone, through a per-skeleton count that
 * sets repeated kinds apart.
 */
#include "skeleton.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace pack {
namespace {

using Json = nlohmann::ordered_json;

// Back to front; the regions of one layer keep the manifest's order.
enum class Layer {
  // The numeric order is the drawing order: writeSkeleton sorts by it, so moving an entry changes
  // what covers what.
  BackHair,
  Leg,
  Pants,
  Shoes,
  Torso,
  Shirt,
  Badge,
  Arm,
  Sleeve,
  Head,
  Face,
  Hair,
  Glasses,
  Foam
};

struct Part {
  // The slot name also serves as the attachment name and the atlas region name, which is how the
  // two output files refer to each other.
  std::string slot, bone;
  Layer layer;
  float x, y;  // attachment centre in its bone's space
  // Used both as skeleton units and as page pixels, one to one.
  int w, h;
  Shape shape;
  Rgb color;
  bool label = true;
};

// The character stands on its origin, about 540 units tall, arms hanging from the shoulders.
// The body goes unlabelled: only the slots the game dresses carry their names.
const std::vector<Part>& bodyParts() {
  static const Rgb skin{242, 198, 160}, vest{196, 206, 222}, legs{120, 132, 160};
  // An arm's or leg's centre lies half its height below its bone, so its top edge is on the joint
  // and it swings from there: a leg 190 high sits at -95. The order of rows matters only within
  // one layer.
  static const std::vector<Part> parts = {
      {"body_leg_l", "leg_l", Layer::Leg, 0, -95, 48, 190, Shape::Round, legs, false},
      {"body_leg_r", "leg_r", Layer::Leg, 0, -95, 48, 190, Shape::Round, legs, false},
      {"body_torso", "torso", Layer::Torso, 0, 90, 150, 180, Shape::Round, vest, false},
      {"body_arm_l", "arm_l", Layer::Arm, 0, -80, 36, 160, Shape::Round, skin, false},
      {"body_arm_r", "arm_r", Layer::Arm, 0, -80, 36, 160, Shape::Round, skin, false},
      {"body_head", "head", Layer::Head, 0, 72, 150, 150, Shape::Ellipse, skin, false},
      {"body_face", "head", Layer::Face, 0, 62, 90, 50, Shape::Rect, {43, 43, 43}, false},
  };
  return parts;
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool endsWith(const std::string& s, const char* p) {
  const std::string e(p);
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// Where a dressing slot sits follows from its name: "Shirt_3_l_s" is a left sleeve.
Part partForSlot(const std::string& slot) {
  // A name that matches no branch below stays this small badge on the chest. The branches rebuild
  // the part but pass p.color on, so the colour by name survives.
  Part p{slot, "torso", Layer::Badge, 0, 120, 44, 44, Shape::Ellipse, colorForName(slot)};
  // The narrower prefix is tested first; after "Hair_", back hair would land in front of the head.
  // The sleeve tests precede plain "Shirt_" for the same reason.
  if (startsWith(slot, "Hair_b_")) {
    p = {slot, "head", Layer::BackHair, 0, 55, 180, 200, Shape::Round, p.color};
  } else if (startsWith(slot, "Hair_")) {
    p = {slot, "head", Layer::Hair, 0, 128, 170, 76, Shape::Round, p.color};
  } else if (startsWith(slot, "Shirt_") && endsWith(slot, "_l_s")) {
    p = {slot, "arm_l", Layer::Sleeve, 0, -30, 48, 74, Shape::Round, p.color};
  } else if (startsWith(slot, "Shirt_") && endsWith(slot, "_r_s")) {
    p = {slot, "arm_r", Layer::Sleeve, 0, -30, 48, 74, Shape::Round, p.color};
  } else if (startsWith(slot, "Shirt_")) {
    p = {slot, "torso", Layer::Shirt, 0, 95, 164, 172, Shape::Round, p.color};
  } else if (startsWith(slot, "Pant_")) {
    p = {slot, "hip", Layer::Pants, 0, -55, 144, 130, Shape::Round, p.color};
  } else if (startsWith(slot, "Shose_") || startsWith(slot, "Shoe")) {
    p = {slot, "hip", Layer::Shoes, 0, -178, 170, 44, Shape::Round, p.color};
  } else if (startsWith(slot, "G_")) {
    p = {slot, "head", Layer::Glasses, 0, 80, 120, 34, Shape::Round, p.color};
  } else if (slot == "Bubbels" || slot == "Body_bubbels") {
    // The bath's foam: a cloud over the hair, or over the shirt.
    const Rgb foam{236, 244, 255};
    if (slot == "Bubbels")
      p = {slot, "head", Layer::Foam, 0, 140, 200, 110, Shape::Ellipse, foam};
    else
      p = {slot, "torso", Layer::Foam, 0, 95, 176, 160, Shape::Ellipse, foam};
  } else if ((startsWith(slot, "F_s_") || startsWith(slot, "B_")) && slot.size() <= 5) {
    // Its foam spots, in a row across the head or zigzag down the torso.
    const int n = slot.back() - '0';
    const Rgb spot{250, 252, 255};
    if (slot[0] == 'F')
      p = {slot, "head", Layer::Foam, -64.f + 32.f * (n - 1), 150, 42, 42, Shape::Ellipse, spot};
    else
      p = {slot, "torso",        Layer::Foam, -56.f + 28.f * (n - 1), 60.f + 50.f * (n % 2), 40,
           40,   Shape::Ellipse, spot};
    // A spot is about 40 pixels across, and only this branch turns the name off.
    p.label = false;
  }
  return p;
}

// Parents are listed before their children, as the format needs, and root stays first because
// writeSkeleton puts the scale on element 0. Offsets are relative to the parent.
Json bones() {
  return Json::array({
      {{"name", "root"}},
      {{"name", "hip"}, {"parent", "root"}, {"y", 200}},
      {{"name", "torso"}, {"parent", "hip"}, {"length", 175}, {"rotation", 0}},
      {{"name", "head"}, {"parent", "torso"}, {"y", 175}},
      {{"name", "arm_l"}, {"parent", "torso"}, {"x", 92}, {"y", 165}},
      {{"name", "arm_r"}, {"parent", "torso"}, {"x", -92}, {"y", 165}},
      {{"name", "leg_l"}, {"parent", "hip"}, {"x", 38}},
      {{"name", "leg_r"}, {"parent", "hip"}, {"x", -38}},
  });
}

// Where each bone sits in the set-up pose (no bone is rotated there).
std::pair<float, float> boneOrigin(const std::string& bone) {
  // These are the offsets of bones() summed up the parents, so both must change together: head is
  // 200 + 175 = 375, arm_l is (92, 200 + 165). A bone missing here makes at() throw.
  static const std::map<std::string, std::pair<float, float>> kOrigins = {
      {"root", {0, 0}},     {"hip", {0, 200}},     {"torso", {0, 200}},  {"head", {0, 375}},
      {"arm_l", {92, 365}}, {"arm_r", {-92, 365}}, {"leg_l", {38, 200}}, {"leg_r", {-38, 200}}};
  return kOrigins.at(bone);
}

// One animation's bone timelines, eased in and out between keys.
class Motion {
 public:
  // Angles are degrees added to the set-up pose, counter-clockwise when positive, so arm_l at
  // positive x swings outwards on positive angles and arm_r on negative ones. Keys must come in
  // rising time, and a second call for the same bone would append to the first one's list.
  void rotate(const std::string& bone, std::vector<std::pair<double, double>> keys) {
    Json& list = bones_[bone]["rotate"];
    for (size_t i = 0; i < keys.size(); ++i) {
      Json k = {{"time", keys[i].first}, {"angle", keys[i].second}};
      ease(k, i + 1 < keys.size());
      list.push_back(k);
    }
  }
  void translate(const std::string& bone, std::vector<std::array<double, 3>> keys) {
    // The new entry is null until the first push_back turns it into an array, so the key list must
    // not be empty.
    Json& list = bones_[bone]["translate"];
    for (size_t i = 0; i < keys.size(); ++i) {
      Json k = {{"time", keys[i][0]}, {"x", keys[i][1]}, {"y", keys[i][2]}};
      ease(k, i + 1 < keys.size());
      list.push_back(k);
    }
  }
  Json json() const { return {{"bones", bones_}}; }

 private:
  static void ease(Json& key, bool more) {
    // A curve describes the way to the next key, so the last key gets none.
    if (!more) return;
    // In this format "curve" holds the first Bezier number and c2 to c4 the rest: control points
    // (0.25, 0) and (0.75, 1), flat at both ends.
    key["curve"] = 0.25;
    key["c2"] = 0;
    key["c3"] = 0.75;
    key["c4"] = 1;
  }
  Json bones_ = Json::object();
};

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // non-ASCII bytes can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Returns the last run of digits, or 1 when there is none: "Pose_2_b14" gives 14.
int lastNumber(const std::string& s) {
  int value = 1;
  for (size_t i = 0; i < s.size();) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) {
      size_t j = i;
      while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      // Six digits at most are read so that stoi cannot overflow; 1234567 becomes 123456.
      value = std::stoi(s.substr(i, std::min<size_t>(j - i, 6)));
      i = j;
    } else {
      ++i;
    }
  }
  return value;
}

// The kind of motion follows from the name; `variant` counts earlier animations of the same
// kind, so that no two names of one skeleton move alike.
Json motionFor(const std::string& name, std::map<std::string, int>& seen) {
  // Every kind below starts and ends at zero offset, so an animation can loop or hand over to
  // another without a jump. Keep that when adding keys.
  const std::string n = lower(name);
  std::string kind = "sway";
  // The first word in this list that the name contains wins, not the first in the name:
  // "Look_idle" is an idle. Names with none of them sway.
  for (const char* k : {"idle", "jump", "laugh", "look", "yes", "random", "tap", "pose"})
    if (n.find(k) != std::string::npos) {
      kind = k;
      break;
    }
  // Takes the count before raising it: 0 for the first of a kind, then 1, 2 and so on. The amounts
  // below grow or shrink with it.
  const double dv = seen[kind]++;
  Motion m;
  if (kind == "idle") {
    m.translate("hip", {{0, 0, 0}, {1.0, 0, -(5 + 2 * dv)}, {2.0, 0, 0}});
    m.rotate("head", {{0, 0}, {1.0, 3 + dv}, {2.0, 0}});
    m.rotate("arm_l", {{0, 0}, {1.0, 3}, {2.0, 0}});
    m.rotate("arm_r", {{0, 0}, {1.0, -3}, {2.0, 0}});
  } else if (kind == "jump") {
    const int hops = std::clamp(lastNumber(name), 1, 4);
    // All hops together take one second after the 0.2 s crouch, so any number of them ends at 1.2
    // s, like the hip and arm keys. "Jump_3" gives three hops of 30 units, a third of a second
    // each.
    const double height = 90.0 / hops + 10 * dv, start = 0.2, hop = 1.0 / hops;
    std::vector<std::array<double, 3>> keys = {{0, 0, 0}, {start, 0, 0}};
    for (int i = 0; i < hops; ++i) {
      keys.push_back({start + hop * (i + 0.5), 0, height});
      keys.push_back({start + hop * (i + 1), 0, 0});
    }
    m.translate("root", keys);
    m.translate("hip", {{0, 0, 0}, {start, 0, -15}, {start + 0.15, 0, 0}, {1.2, 0, 0}});
    m.rotate("arm_l", {{0, 0}, {start + hop / 2, 35}, {1.2, 0}});
    m.rotate("arm_r", {{0, 0}, {start + hop / 2, -35}, {1.2, 0}});
  } else if (kind == "laugh") {
    // Gives 4 to 8 shakes. "Laugh_2" has 5, with step 1.2 / 6 = 0.2, so the keys fall at 0.2 to
    // 1.0 and the closing one at 1.2 never collides with them.
    const int shakes = 3 + std::clamp(lastNumber(name), 1, 5);
    const double amp = 4 + 2 * dv, step = 1.2 / (shakes + 1);
    std::vector<std::pair<double, double>> torso = {{0, 0}};
    std::vector<std::array<double, 3>> hip = {{0, 0, 0}};
    for (int i = 1; i <= shakes; ++i) {
      torso.push_back({step * i, i % 2 ? amp : -amp});
      hip.push_back({step * i, 0, i % 2 ? -4.0 : 0.0});
    }
    torso.push_back({1.2, 0});
    hip.push_back({1.2, 0, 0});
    m.rotate("torso", torso);
    m.translate("hip", hip);
    m.rotate("head", {{0, 0}, {0.3, -8}, {0.9, -8}, {1.2, 0}});
  } else if (kind == "look") {
    const double turn = 14 + 2 * dv;
    if (n.find("left") != std::string::npos) {
      m.rotate("head", {{0, 0}, {0.4, turn}, {1.2, turn}, {1.6, 0}});
    } else if (n.find("right") != std::string::npos) {
      m.rotate("head", {{0, 0}, {0.4, -turn}, {1.2, -turn}, {1.6, 0}});
    } else if (n.find("up") != std::string::npos) {
      m.translate("head", {{0, 0, 0}, {0.4, 0, 10 + dv}, {1.2, 0, 10 + dv}, {1.6, 0, 0}});
    } else {  // down, whichever way it is spelt
      m.translate("head", {{0, 0, 0}, {0.4, 0, -(10 + dv)}, {1.2, 0, -(10 + dv)}, {1.6, 0, 0}});
    }
  } else if (kind == "yes") {
    const double d = 12 + 2 * dv;
    m.translate("head", {{0, 0, 0}, {0.25, 0, -d}, {0.5, 0, 0}, {0.75, 0, -d}, {1.0, 0, 0}});
  } else if (kind == "random") {
    // The raised arm waves 30 degrees back and forth: -150, -120, -150, -120 for the first, and 10
    // degrees lower for each later one.
    const double up = 150 - 10 * dv;
    m.rotate("arm_r", {{0, 0}, {0.3, -up}, {0.5, -up + 30}, {0.7, -up}, {0.9, -up + 30}, {1.4, 0}});
  } else if (kind == "tap") {
    // The lean grows by 30% of its first value each time: 5, 6.5, 8 degrees, with the sign giving
    // the side.
    const double lean = (n.find("l_") != std::string::npos ? 5 : -5) * (1 + 0.3 * dv);
    m.translate("hip", {{0, 0, 0}, {0.15, 0, -12}, {0.3, 0, 6}, {0.5, 0, 0}, {1.0, 0, 0}});
    m.rotate("torso", {{0, 0}, {0.3, lean}, {1.0, 0}});
  } else if (kind == "pose") {
    // A held posture, 2 s long, told apart by its number: arms up, bends, a raised leg.
    struct Posture {
      double armL, armR, torso, legL, legR;
    };
    static constexpr Posture kPostures[] = {{170, -170, 0, 0, 0},   {150, -60, 28, 0, 0},
                                            {90, -90, 0, 0, 0},     {170, -170, 0, 70, 0},
                                            {60, -150, -28, 0, 0},  {150, -150, 28, 0, -35},
                                            {120, -120, 0, 40, -40}};
    // The clamp keeps the index inside the seven rows, so a number above 7 takes the last and 0
    // the first.
    const Posture& q = kPostures[(std::clamp(lastNumber(name), 1, 7) - 1)];
    // Poses that share a row still differ, as each later pose in the skeleton is held 10 units
    // higher.
    const double lift = 10 * dv;
    m.rotate("arm_l", {{0, 0}, {0.4, q.armL}, {1.6, q.armL}, {2.0, 0}});
    m.rotate("arm_r", {{0, 0}, {0.4, q.armR}, {1.6, q.armR}, {2.0, 0}});
    m.rotate("torso", {{0, 0}, {0.4, q.torso}, {1.6, q.torso}, {2.0, 0}});
    m.rotate("leg_l", {{0, 0}, {0.4, q.legL}, {1.6, q.legL}, {2.0, 0}});
    m.rotate("leg_r", {{0, 0}, {0.4, q.legR}, {1.6, q.legR}, {2.0, 0}});
    m.translate("root", {{0, 0, 0}, {0.4, 0, lift}, {1.6, 0, lift}, {2.0, 0, 0}});
  } else {
    const double a = 5 + 2 * dv;
    m.rotate("torso", {{0, 0}, {0.4, a}, {0.8, 0}, {1.2, -a}, {1.6, 0}});
  }
  return m.json();
}

struct Placed {
  Part part;
  int px = 0, py = 0;  // top-left on the page
};

// Shelves, tallest first; 2 pixels apart so filtering never bleeds between regions.
int packShelves(std::vector<Placed>& regions, int pageWidth) {
  // Sorting pointers leaves the vector in drawing order while px and py are written into its
  // elements. The stable sort gives equal heights a repeatable place.
  std::vector<Placed*> order;
  for (auto& r : regions) order.push_back(&r);
  std::stable_sort(order.begin(), order.end(),
                   [](const Placed* a, const Placed* b) { return a->part.h > b->part.h; });
  constexpr int kPad = 2;
  int x = kPad, y = kPad, shelf = 0;
  for (Placed* r : order) {
    // With widths 176, 180, 48 and 48 placed, x is 462; a torso of 150 would need 614 of 512, so
    // it opens a shelf at y = 2 + 230 + 2 when the first was 230 high. The widest part is 200, so
    // an empty shelf has room for each.
    if (x + r->part.w + kPad > pageWidth) {
      x = kPad;
      y += shelf + kPad;
      shelf = 0;
    }
    r->px = x;
    r->py = y;
    x += r->part.w + kPad;
    shelf = std::max(shelf, r->part.h);
  }
  // Rounds the height up to a multiple of 4: 414 becomes 416, and 416 stays.
  return (y + shelf + kPad + 3) / 4 * 4;
}

void drawFace(Canvas& page, Box b) {
  const ShapeStyle eye{Shape::Ellipse, {43, 43, 43}};
  // For the 90 x 50 face this is 20: the eyes start 12 and 57 pixels in, and the mouth is 30 x 12,
  // 33 pixels down.
  const int e = b[3] * 2 / 5;
  drawShape(page, eye, {b[0] + b[2] / 4 - e / 2, b[1] + 2, e, e});
  drawShape(page, eye, {b[0] + b[2] * 3 / 4 - e / 2, b[1] + 2, e, e});
  drawShape(page, {Shape::Round, {200, 60, 70}},
            {b[0] + b[2] / 3, b[1] + b[3] * 2 / 3, b[2] / 3, b[3] / 4});
}

bool writeText(const std::string& path, const std::string& text, std::string* error) {
  // Binary mode keeps the line ends as "\n" on Windows too.
  std::ofstream f(path, std::ios::binary);
  f << text;
  if (!f) {
    if (error) *error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace

bool writeSkeleton(const SkeletonEntry& entry, const std::string& dir, Lettering& lettering,
                   std::string* error) {
  std::vector<Placed> regions;
  for (const Part& p : bodyParts()) regions.push_back({p});
  const Rgb hair = entry.hair.value_or(Rgb{});
  // Long hair falls behind the head to the shoulders, inside the body's outline, so the
  // character's size and tap zones stay those of short hair.
  if (entry.longHair)
    regions.push_back({Part{"body_hair_long", "head", Layer::BackHair, 0, 20, 176, 230,
                            Shape::Round, hair, false}});
  for (const std::string& slot : entry.slots) {
    // The list already holds the slots added so far, so a slot given twice is refused here as
    // well. Names must be unique because the attachments are keyed by them. Nothing has been
    // written yet at this point.
    for (const Placed& p : regions)
      if (p.part.slot == slot) {
        if (error) *error = entry.name + ": the slot name \"" + slot + "\" is the body's own";
        return false;
      }
    // For a "Hair_" slot the colour by name is then mixed with the entry's at 3 parts to 17: red
    // 200 under hair red 100 gives (1700 + 600) / 20 = 115.
    Part p = partForSlot(slot);
    // Each hairstyle keeps a touch of its own colour, so the wardrobe's choices differ too.
    if (entry.hair && startsWith(slot, "Hair_"))
      p.color = {static_cast<std::uint8_t>((hair.r * 17 + p.color.r * 3) / 20),
                 static_cast<std::uint8_t>((hair.g * 17 + p.color.g * 3) / 20),
                 static_cast<std::uint8_t>((hair.b * 17 + p.color.b * 3) / 20)};
    regions.push_back({p});
  }
  // The loop below emits slots in this order, and the format draws them in the order listed.
  std::stable_sort(regions.begin(), regions.end(),
                   [](const Placed& a, const Placed& b) { return a.part.layer < b.part.layer; });

  constexpr int kPageWidth = 512;
  const int pageHeight = packShelves(regions, kPageWidth);
  // The atlas names its page relative to itself.
  const std::string pageName = entry.name.substr(entry.name.find_last_of('/') + 1) + ".png";
  Canvas page(kPageWidth, pageHeight);
  if (!page.valid()) {
    if (error) *error = entry.name + ": cannot make the atlas page";
    return false;
  }

  std::ostringstream atlas;
  atlas << "\n"
        << pageName << "\nsize: " << kPageWidth << "," << pageHeight
        << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  Json slots = Json::array(), attachments = Json::object();
  // Starting from 0 keeps the character's origin inside the bounds even if all parts lie above it.
  float top = 0, bottom = 0, left = 0, right = 0;
  float standingTop = 0;  // without the hidden slots
  for (const Placed& r : regions) {
    const Part& p = r.part;
    const Box box{r.px, r.py, p.w, p.h};
    if (p.layer == Layer::Face) {
      drawFace(page, box);
    } else {
      const ShapeStyle style{p.shape, p.color};
      drawShape(page, style, box);
      if (p.label) lettering.draw(page, p.slot, labelBox(style, box), letteringFor(style));
    }
    // Regions are stored unrotated and untrimmed, so size and orig are equal and the offset is
    // zero.
    atlas << p.slot << "\n  rotate: false\n  xy: " << r.px << ", " << r.py << "\n  size: " << p.w
          << ", " << p.h << "\n  orig: " << p.w << ", " << p.h << "\n  offset: 0, 0\n  index: -1\n";
    Json slot = {{"name", p.slot}, {"bone", p.bone}, {"attachment", p.slot}};
    // Foam, drops and the like wait see-through in the set-up pose until a screen shows them.
    const bool hidden =
        std::find(entry.hidden.begin(), entry.hidden.end(), p.slot) != entry.hidden.end();
    if (hidden) slot["color"] = "ffffff00";
    slots.push_back(std::move(slot));
    attachments[p.slot][p.slot] = {{"x", p.x}, {"y", p.y}, {"width", p.w}, {"height", p.h}};
    const auto [bx, by] = boneOrigin(p.bone);
    top = std::max(top, by + p.y + p.h / 2.f);
    // Hidden foam must not count towards the height: "Bubbels" reaches 375 + 140 + 55 = 570, while
    // a front "Hair_" slot stops at 541. With that hair, a wanted height of 600 scales by 600 /
    // 541, about 1.11.
    if (!hidden) standingTop = std::max(standingTop, by + p.y + p.h / 2.f);
    bottom = std::min(bottom, by + p.y - p.h / 2.f);
    left = std::min(left, bx + p.x - p.w / 2.f);
    right = std::max(right, bx + p.x + p.w / 2.f);
  }

  // A character drawn taller than the body's own size grows from its feet: the root bone scales.
  const float scale = entry.height > 0 && standingTop > 0 ? entry.height / standingTop : 1.f;

  Json animations = Json::object();
  // Shared by all animations of this skeleton, so their order in the entry decides which variant
  // each gets.
  std::map<std::string, int> seen;
  for (const std::string& a : entry.animations) {
    animations[a] = motionFor(a, seen);
    // The slots kept see-through elsewhere (foam, drops) are opaque in the bath's own
    // animations, so the bath's slot alpha decides what shows.
    if (lower(a).rfind("bath", 0) != 0) continue;
    // A hidden name need not be among the entry's slots; the check keeps out timelines for slots
    // this skeleton does not define.
    for (const std::string& slot : entry.hidden)
      if (std::find(entry.slots.begin(), entry.slots.end(), slot) != entry.slots.end())
        animations[a]["slots"][slot]["color"] = Json::array({{{"time", 0}, {"color", "ffffffff"}}});
  }
  Json root;
  // The bounds are multiplied by the scale because they were measured on the unscaled bones. The
  // hash depends on the name alone, so it stays the same when the contents change.
  root["skeleton"] = {{"hash", std::to_string(nameHash(entry.name))},
                      {"spine", "3.8.99"},
                      {"x", left * scale},
                      {"y", bottom * scale},
                      {"width", (right - left) * scale},
                      {"height", (top - bottom) * scale},
                      {"images", "./images/"},
                      {"audio", ""}};
  root["bones"] = bones();
  // Without a wanted height the scale is exactly 1, and the root bone is written without scale
  // fields.
  if (scale != 1.f) {
    root["bones"][0]["scaleX"] = scale;
    root["bones"][0]["scaleY"] = scale;
  }
  root["slots"] = slots;
  root["skins"] = Json::array({{{"name", "default"}, {"attachments", attachments}}});
  root["animations"] = animations;

  const std::string base = dir + "/" + entry.name;
  // The first failure stops the chain and leaves its message in error; files written before it
  // stay on disk. The output folder must exist, since ofstream creates none.
  return page.savePng(base + ".png", error) && writeText(base + ".atlas", atlas.str(), error) &&
         writeText(base + ".json", root.dump(1) + "\n", error);
}

}  // namespace pack
