// Skeleton JSON: parse, then pose every animation, since the numbers read reach the maths.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "spine/skeleton.h"
#include "spine/skeleton_data.h"

// Text that does not parse ends the run early. Otherwise each animation is sampled at its start,
// middle and end: 0, 1 and 2 for a duration of 2.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto skeleton = eng::spine::parseSkeletonData(text, nullptr, 1.f, &error);
  if (!skeleton) return 0;
  eng::spine::Skeleton pose(skeleton);
  pose.setSkin("default");
  for (const auto& animation : skeleton->animations) {
    for (float t : {0.f, animation.duration * 0.5f, animation.duration}) {
      // Each sample starts from the setup pose, so nothing is left over from the one before.
      pose.setToSetupPose();
      animation.apply(pose, t);
      pose.updateWorldTransform();
      (void)pose.bounds();
    }
  }
  return 0;
}
