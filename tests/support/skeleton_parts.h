#pragma once
// The regions a screen's character draws, by slot, as boxes in another node's space (usually
// the screen's layer), read from the pack the tests use and posed by an animation at its start
// ("" for the set-up pose). Slots that draw see-through are left out.
#include <algorithm>
#include <map>
#include <string>

#include "core/node.h"
#include "spine/skeleton.h"
#include "ui/skeleton_node.h"

namespace testsupport {

inline std::map<std::string, eng::Rect> skeletonParts(const eng::Node* space,
                                                      const eng::SkeletonNode* character,
                                                      const std::string& animation = "") {
  std::map<std::string, eng::Rect> out;
  std::string base = std::string(PELLMORE_TEST_PACK) + "/" + character->fileName();
  if (base.size() < 5) return out;
  base.resize(base.size() - 5);  // ".json"
  auto data = eng::spine::loadSkeletonData(base + ".json", base + ".atlas", 1.f, nullptr);
  if (!data) return out;
  eng::spine::Skeleton skeleton(data);
  if (const auto* anim = animation.empty() ? nullptr : data->findAnimation(animation))
    anim->apply(skeleton, 0.f);
  skeleton.updateWorldTransform();
  for (const auto& r : skeleton.regions()) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const eng::Vec2& c : r.corners) {
      const eng::Vec2 p = space->convertToNodeSpace(character->convertToWorldSpace(c));
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    out[skeleton.data().slots[r.slot].name] = eng::Rect(x0, y0, x1 - x0, y1 - y0);
  }
  return out;
}

}  // namespace testsupport
