// The tap zones of the wardrobe and the yoga room against the character the pack draws there:
// every zone lies over its part of the body, and a tap in the middle of a body part gets that
// part's reaction (the first zone holding the point wins, as on a real tap).
#include <algorithm>
#include <map>
#include <string>

#include "activities/View5.h"
#include "activities/View9.h"
#include "activity_fixture.h"
#include "support/skeleton_parts.h"

using eng::Rect;
using eng::Vec2;

namespace {

// The body part each zone answers for, and the zone a tap in that part's middle must reach.
struct ZonePart {
  int zone;
  const char* part;
  bool middle;  // the part's middle belongs to this zone (the side face zones only overlap it)
};
constexpr ZonePart kZoneParts[] = {
    {1, "body_head", false}, {2, "body_head", true},  {3, "body_head", false},
    {4, "body_arm_r", true}, {5, "body_torso", true}, {6, "body_arm_l", true},
    {7, "body_leg_r", true}, {8, "body_leg_l", true},
};

template <class Screen>
void expectZonesOnTheBody(const Screen* screen) {
  const std::map<std::string, Rect> parts =
      testsupport::skeletonParts(screen->character()->getParent(), screen->character());
  for (const ZonePart& zp : kZoneParts) {
    const auto it = parts.find(zp.part);
    ASSERT_NE(it, parts.end()) << screen->character()->fileName() << " draws no " << zp.part;
    const Rect part = it->second;
    const Rect zone = screen->body().zone(zp.zone)->getBoundingBox();
    EXPECT_TRUE(zone.intersectsRect(part))
        << "zone " << zp.zone << " misses " << zp.part << " (" << part.minX() << ".." << part.maxX()
        << ", " << part.minY() << ".." << part.maxY() << ")";
    if (zp.middle) {
      const Vec2 middle{(part.minX() + part.maxX()) / 2, (part.minY() + part.maxY()) / 2};
      EXPECT_EQ(screen->body().zoneAt(middle), zp.zone)
          << "the middle of " << zp.part << " at (" << middle.x << ", " << middle.y << ")";
    }
  }
}

class WardrobeBodyTest : public ActivityTest<View5>, public ::testing::WithParamInterface<int> {};
class YogaBodyTest : public ActivityTest<View9>, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(WardrobeBodyTest, EveryZoneLiesOverItsPartOfTheCharacter) {
  start(GetParam());
  expectZonesOnTheBody(screen);
}

TEST_P(YogaBodyTest, EveryZoneLiesOverItsPartOfTheCharacter) {
  start(GetParam());
  expectZonesOnTheBody(screen);
}

INSTANTIATE_TEST_SUITE_P(BoyAndGirl, WardrobeBodyTest, ::testing::Values(1, 2));
INSTANTIATE_TEST_SUITE_P(BoyAndGirl, YogaBodyTest, ::testing::Values(1, 2));
