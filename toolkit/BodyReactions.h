#pragma once
// The character's tap reactions, shared by the living room, the wardrobe and the yoga room:
// eight invisible zones over the body, the first hit wins, a one-shot animation on track 1
// with the idle queued after it, a random hit sound, and a 0.6 s cool-down carried by the
// opacity of a node the scene chooses (its wall or background).
#include <array>
#include <span>

#include "core/math.h"

namespace eng {
class Node;
class Sprite;
class SkeletonNode;
}  // namespace eng

struct BodyZone {
  eng::Vec2 pos;
  eng::Vec2 scale;
  const char* animation;
};

// Living room and wardrobe.
inline constexpr std::array<BodyZone, 8> kStandingBodyZones{{
    {{295, 725}, {2, 6}, "Face_l_s_tap"},
    {{380, 725}, {2, 6}, "Face_m_tap"},
    {{465, 725}, {2, 6}, "Face_r_s_tap"},
    {{280, 485}, {2, 5}, "R_hend_d_tap"},
    {{380, 485}, {3, 5}, "Tummy_tap"},
    {{480, 485}, {2, 5}, "L_hend_d_tap"},
    {{330, 260}, {2, 6}, "R_leg_tap"},
    {{431, 260}, {2, 6}, "L_leg_tap"},
}};

// Yoga room: the character stands higher.
inline constexpr std::array<BodyZone, 8> kYogaBodyZones{{
    {{280, 830}, {3, 7}, "Face_l_s_tap"},
    {{400, 830}, {3, 7}, "Face_m_tap"},
    {{520, 830}, {3, 7}, "Face_r_s_tap"},
    {{290, 580}, {2, 5}, "R_hend_d_tap"},
    {{400, 580}, {3, 5}, "Tummy_tap"},
    {{505, 580}, {2, 5}, "L_hend_d_tap"},
    {{355, 360}, {2, 6}, "R_leg_tap"},
    {{455, 360}, {2, 6}, "L_leg_tap"},
}};

class BodyReactions {
 public:
  static constexpr int kZoneZ = -500;
  static constexpr int kTrack = 1;
  static constexpr const char* kIdle = "Idle_eb_normal";

  // The zones as "CloseNormal.png" sprites on `layer`, behind everything, at `opacity`.
  void build(eng::Node* layer, std::span<const BodyZone> zones, int opacity);

  // 1-based number of the first zone containing the point (layer space), 0 for none.
  int zoneAt(eng::Vec2 p) const;

  // The reaction to a touch at `p` when a zone holds it and `coolDown` is at 255: "Tap
  // Button.mp3", the zone's animation then the looping idle, "Cmn_HitSndSfx1..10.mp3", and the
  // cool-down fade 254 and back over 0.3 s each. Returns the zone taken, 0 when none reacted.
  int react(eng::Vec2 p, eng::SkeletonNode* character, eng::Node* coolDown);

  eng::Sprite* zone(int number) const { return zones_[number - 1]; }

 private:
  std::array<eng::Sprite*, 8> zones_{};
  std::array<const char*, 8> animations_{};
  int count_ = 0;
};
