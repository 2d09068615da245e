#pragma once
// One posed instance of a SkeletonData: bones' local transforms and world matrices, slots with
// their colours and current attachments, and what to draw for the pose.
//
// Slot colours come from two places. The skeleton's own (set-up, then slot colour timelines)
// is reset and re-keyed on every AnimationState::apply; the game's (setSlotColor/Alpha) is kept
// apart and multiplies it. So the game's alpha 0 hides a slot whatever its animation does,
// alpha 1 shows it as the animation colours it, and the two never overwrite each other.
#include <memory>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "spine/skeleton_data.h"

namespace eng::spine {

struct Bone {
  const BoneData* data = nullptr;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Affine world;  // bone space to skeleton space, as of the last updateWorldTransform
};

struct Slot {
  const SlotData* data = nullptr;
  int bone = 0;
  Color color;      // the skeleton's: set-up or animated
  Color gameColor;  // the game's; multiplies `color`
  const Attachment* attachment = nullptr;
};

// One textured quad, in draw order.
struct DrawRegion {
  int slot = -1;
  const AtlasPage* page = nullptr;  // lives as long as the SkeletonData
  // Skeleton space (y up): the picture's bottom-left, bottom-right, top-right, top-left,
  // which is the renderer's quad order.
  std::array<Vec2, 4> corners{};
  std::array<Vec2, 4> uvs{};  // same corners, v = 0 at the page's top row
  Color color;                // skeleton × slot × game × attachment
  BlendMode blend = BlendMode::Normal;
};

class Skeleton {
 public:
  // Starts in the set-up pose with the default skin and world transforms computed.
  explicit Skeleton(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::shared_ptr<const SkeletonData>& sharedData() const { return data_; }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  std::vector<Slot>& slots() { return slots_; }  // in draw order
  const std::vector<Slot>& slots() const { return slots_; }

  Color color;  // multiplies every slot

  void setToSetupPose();
  void setBonesToSetupPose();
  // Set-up colours and attachments; the game's slot colours are left alone.
  void setSlotsToSetupPose();
  void updateWorldTransform();

  // Attachments are looked up in the skin, then in "default". False (and no change) for an
  // unknown name; on success slots take their set-up attachments from the new skin.
  bool setSkin(std::string_view name);
  const Skin* skin() const { return skin_; }
  const Attachment* findAttachment(int slot, std::string_view name) const;
  // "" clears the slot. False when the skin has no such attachment.
  bool setAttachment(int slot, std::string_view name);

  int findSlot(std::string_view exactName) const;  // -1 when absent
  std::vector<int> findSlotsContaining(std::string_view part) const;
  // The game's slot colour, channels clamped to 0..1; an index out of range is ignored.
  void setSlotColor(int slot, Color c);
  void setSlotAlpha(int slot, float a);
  Color slotColor(int slot) const;  // the game's; white when out of range

  // Visible region attachments of the current pose (world transforms must be current, which
  // AnimationState::apply leaves them). Slots whose final alpha is 0, attachments that are not
  // regions and regions missing from the atlas are skipped.
  std::vector<DrawRegion> regions() const;
  // Axis-aligned hull of regions(); an empty rectangle at the origin when nothing is drawn.
  Rect bounds() const;

 private:
  std::shared_ptr<const SkeletonData> data_;
  const Skin* skin_ = nullptr;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
};

}  // namespace eng::spine
