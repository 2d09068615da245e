#include "toolkit_fixture.h"
#include "ui/skeleton_node.h"

using eng::Vec2;

using SlotsTest = ToolkitTest;

TEST_F(SlotsTest, MissingSkeletonGivesAnAddedEmptyNodeThatIgnoresCalls) {
  eng::SkeletonNode* sk =
      Gen.GetSpineAnimation(layer.get(), 0.7f, "tk_no_such_skeleton", {300, 200}, "idle");
  ASSERT_NE(sk, nullptr);
  EXPECT_FALSE(sk->loaded());
  EXPECT_EQ(sk->getParent(), layer.get());
  EXPECT_EQ(sk->getScale(), 0.7f);
  EXPECT_EQ(sk->getPosition(), Vec2(300, 200));
  EXPECT_EQ(sk->currentAnimation(1), "");
  Gen.HideSlot(sk, "Hair_1");
  Gen.ShowSlot(sk, "Hair_1");
  Gen.HideSlotSubStr(sk, "Hair");
  Gen.ShowSlotSubStr(sk, "Hair");
  EXPECT_TRUE(sk->slotNames().empty());
}
