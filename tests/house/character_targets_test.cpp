// Where the bath, the kitchen and the doctor work on the character against the character the
// pack draws there, in the pose each screen plays: the bath foams the head and the chest of the
// child in the tub, food and drinks reach the face, the heart check the chest.
#include <algorithm>
#include <map>
#include <string>

#include "core/harness.h"
#include "house/bathroom/BathRoomView.h"
#include "house/bathroom/BathTubView.h"
#include "house/kitchen/FoodView.h"
#include "house/kitchen/MedicalView.h"
#include "support/game_test.h"
#include "support/skeleton_parts.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

using eng::Rect;
using eng::Vec2;

namespace {

// A "CloseNormal.png" zone (40 x 40) at a scale.
Rect zoneAt(Vec2 centre, float scale) {
  const float half = 20.f * scale;
  return Rect(centre.x - half, centre.y - half, 2 * half, 2 * half);
}

class CharacterTargetsTest : public GameTest {
 protected:
  template <class T>
  T* start(const char* name) {
    eng::Director::get().runWithScene(T::createScene());
    h.advance(1.2);
    return static_cast<T*>(h.scene()->getChildByName(name));
  }
  static const Rect& part(const std::map<std::string, Rect>& parts, const char* name) {
    static const Rect kNone;
    auto it = parts.find(name);
    EXPECT_NE(it, parts.end()) << "no " << name;
    return it == parts.end() ? kNone : it->second;
  }
};

TEST_F(CharacterTargetsTest, TheBathFoamsTheHeadAndTheChestOfTheChildInTheTub) {
  for (int charNo : {1, 2}) {
    CHARNO = charNo;
    RSCENENO = BathRoomView::BathView;
    auto* bath = start<BathRoomView>("BathRoomView");
    ASSERT_NE(bath, nullptr);
    const auto parts =
        testsupport::skeletonParts(bath, bath->tubView()->character(), "Bath_Idle_eb");
    EXPECT_TRUE(part(parts, "body_head").containsPoint({416, 727})) << "CHARNO " << charNo;
    EXPECT_TRUE(part(parts, "body_torso").containsPoint({416, 528})) << "CHARNO " << charNo;
    // The foam shows where it is rubbed in (the bath's own slot alpha decides how much): on
    // the hair over the head's hit area, on the shirt.
    EXPECT_TRUE(part(parts, "Bubbels").intersectsRect(zoneAt({416, 727}, 3.f)));
    EXPECT_TRUE(part(parts, "Body_bubbels").containsPoint({416, 528}));
    // The hair stays clear of the top bar.
    EXPECT_LT(part(parts, "Hair_1").maxY(), 950.f);
    // The last item shows in the tub where it was carried, not above it.
    const Vec2 copy =
        bath->convertToNodeSpace(eng::Harness::worldCenter(bath->tubView()->tubTool6()));
    EXPECT_TRUE(zoneAt({607, 455}, 3.f).containsPoint(copy)) << copy.x << ", " << copy.y;
  }
}

TEST_F(CharacterTargetsTest, FoodAndDrinksReachTheFace) {
  for (int charNo : {1, 2}) {
    CHARNO = charNo;
    auto* kitchen = start<FoodView>("FoodView");
    ASSERT_NE(kitchen, nullptr);
    const auto parts = testsupport::skeletonParts(kitchen, kitchen->character(), "Me_Idle_eb");
    const Rect face = part(parts, "body_face");
    EXPECT_TRUE(kitchen->mouthZone()->getBoundingBox().intersectsRect(face))
        << "CHARNO " << charNo << ": face " << face.minY() << ".." << face.maxY();
    // No bath foam at the table.
    EXPECT_EQ(parts.count("Bubbels") + parts.count("Body_bubbels") + parts.count("F_s_1"), 0u);
  }
}

TEST_F(CharacterTargetsTest, TheDoctorsToolsReachTheFaceAndTheChest) {
  auto* doctor = start<MedicalView>("MedicalView");
  ASSERT_NE(doctor, nullptr);
  const auto parts = testsupport::skeletonParts(doctor, doctor->character(), "Idle_eb_sad");
  EXPECT_TRUE(doctor->targetZone()->getBoundingBox().intersectsRect(part(parts, "body_face")));
  struct Case {
    int tool;
    const char* part;
  };
  for (const Case& c :
       {Case{1, "body_face"}, Case{2, "body_torso"}, Case{3, "body_face"}, Case{4, "body_face"}})
    EXPECT_TRUE(zoneAt(MedicalView::targetPoint(c.tool), 2.f).intersectsRect(part(parts, c.part)))
        << "tool " << c.tool;
}

}  // namespace
