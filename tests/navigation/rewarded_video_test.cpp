#include "ads/RewardedVideo.h"
#include "app/JavaClasses.h"
#include "jni/host_backend.h"
#include "navigation_fixture.h"

namespace {

class RewardedVideoTest : public NavigationTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    desktop::registerDefaults(eng::jni::hostBackend(), desktop::defaultSim());
    NavigationTest::TearDown();
  }
};

// With the Java side answering, or without the method at all: the item is granted either way,
// at once, after the video was asked for.
TEST_P(RewardedVideoTest, ItemIsGrantedAtOnceWhateverTheVideoDoes) {
  const bool javaHasTheMethod = GetParam();
  if (!javaHasTheMethod)
    eng::jni::hostBackend().remove(java_classes::kAdmobManager, "ShowRewardedVideo", "()V");

  int grants = 0;
  std::size_t videosAskedAtGrant = 99;
  GrantRewardedItem([&] {
    ++grants;
    videosAskedAtGrant = javaCalls("ShowRewardedVideo").size();
  });

  EXPECT_EQ(grants, 1);
  EXPECT_EQ(videosAskedAtGrant, javaHasTheMethod ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(JavaSide, RewardedVideoTest, ::testing::Values(true, false));

}  // namespace
