#pragma once
// A skeleton as exported by the animation editor (JSON, 3.x and 4.x layouts): bones, slots,
// skins with their region attachments, and animations. Loaded once, shared by every
// Skeleton instance and AnimationState built on it; never changed after loading.
#include <array>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/math.h"
#include "spine/atlas.h"

namespace eng::spine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;
};

enum class BlendMode { Normal, Additive, Multiply, Screen };

struct BoneData {
  std::string name;
  int parent = -1;
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

struct SlotData {
  std::string name;
  int bone = 0;
  Color color;
  std::string attachment;  // set-up attachment, "" for none
  BlendMode blend = BlendMode::Normal;
};

// Only region attachments are drawn; meshes, clipping, paths and the rest are kept as Other
// so that slots and timelines naming them still resolve.
enum class AttachmentType { Region, Other };

struct Attachment {
  std::string name;  // the key the skin and the attachment timelines use
  AttachmentType type = AttachmentType::Region;
  std::string path;  // atlas region name
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color color;
  const AtlasRegion* region = nullptr;  // nullptr: no such region, nothing to draw
  // In bone space: bottom-left, bottom-right, top-right, top-left of the picture.
  std::array<Vec2, 4> corners{};
};

struct Skin {
  std::string name;
  std::vector<std::map<std::string, Attachment, std::less<>>> slots;  // indexed like slots
  const Attachment* find(int slot, std::string_view name) const;
};

// Keys of one timeline with `channels` values each. The curve stored at key i shapes the way
// to key i + 1; Bézier control points are kept in (time, value) units, so the 3.x
// normalised forms and the 4.x absolute form evaluate the same way.
struct Curve {
  enum Kind : unsigned char { Linear, Stepped, Bezier };
  Kind kind = Linear;
  float cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
};

struct CurveTimeline {
  int channels = 1;
  std::vector<float> times;
  std::vector<float> values;  // times.size() * channels
  std::vector<Curve> curves;  // times.size() * channels
  // False before the first key (the set-up pose stays).
  bool evaluate(float time, float* out) const;
};

struct BoneTimeline : CurveTimeline {
  enum Kind { Rotate, Translate, Scale, Shear };
  Kind kind = Rotate;
  int bone = 0;
};

struct ColorTimeline : CurveTimeline {
  int slot = 0;
  int firstChannel = 0;  // 0 for rgba / rgb, 3 for alpha alone
};

struct AttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<std::optional<std::string>> names;  // nullopt clears the slot
};

class Skeleton;

struct Animation {
  std::string name;
  float duration = 0;  // time of its last key, over every timeline in the file
  std::vector<BoneTimeline> bones;
  std::vector<ColorTimeline> colors;
  std::vector<AttachmentTimeline> attachments;
  // Poses the skeleton at `time` (seconds into the animation), relative to its set-up pose.
  void apply(Skeleton& skeleton, float time) const;
};

class SkeletonData {
 public:
  std::string version;  // editor version ("3.8.44-beta")
  float x = 0, y = 0, width = 0, height = 0;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;  // in draw order
  std::vector<Skin> skins;
  std::vector<Animation> animations;   // in file order
  std::shared_ptr<const Atlas> atlas;  // nullptr when none was found
  // What was tolerated: a missing atlas, attachments without a region.
  std::vector<std::string> warnings;
  // The regions attachments name that the atlas lacks, in the order first met.
  std::vector<std::string> missingRegions;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;
  Index boneIndex_, slotIndex_;

 public:
  int findBone(std::string_view name) const;  // -1 when absent
  int findSlot(std::string_view name) const;  // -1 when absent
  // Hashes bone and slot names for find*; the loader calls it, and so must code that
  // changes the lists afterwards (until then lookups scan the lists).
  void buildIndex();
  const Skin* findSkin(std::string_view name) const;
  const Skin* defaultSkin() const;  // "default", else nullptr
  const Animation* findAnimation(std::string_view name) const;
  float animationDuration(std::string_view name) const;  // 0 when absent
};

// Far beyond any real export; a file past one of these is refused rather than allocated.
inline constexpr std::size_t kMaxSkeletonFileBytes = 32u << 20;
inline constexpr std::size_t kMaxBones = 4096;
inline constexpr std::size_t kMaxSlots = 4096;
inline constexpr std::size_t kMaxSkins = 1024;
inline constexpr std::size_t kMaxAnimations = 4096;
inline constexpr std::size_t kMaxKeys = 65536;  // per timeline
inline constexpr std::size_t kMaxSkinAttachments = 65536;
// Coordinates, angles, scales and times beyond this are taken as damage.
inline constexpr double kMaxSkeletonNumber = 1e7;

// Parses an export. `scale` multiplies lengths and positions (not scales or angles). Attachments
// take their regions from `atlas` (which may be null). Returns nullptr and a one-line message
// on malformed input.
std::shared_ptr<SkeletonData> parseSkeletonData(std::string_view json,
                                                std::shared_ptr<const Atlas> atlas, float scale,
                                                std::string* error);
// Reads both files. A missing atlas (or an empty path) is tolerated and noted in warnings,
// since an export is sometimes shipped with a sibling's atlas; a malformed one is an error.
std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& jsonPath,
                                               const std::string& atlasPath, float scale,
                                               std::string* error);

// "has no region 'a', 'b' that the skeleton draws" for an atlas lacking regions, else "".
std::string missingRegionsProblem(const SkeletonData& data);

// {"slots": [names in draw order], "animations": [{"name", "duration"}, ...]}; null and a
// one-line message when the file does not load.
nlohmann::json describeSkeleton(const std::string& jsonPath, std::string* error);

}  // namespace eng::spine
