// The game's tests play on the desktop's Java side, as the pellmore command does.
#include <gtest/gtest.h>

#include "host/desktop/java_side.h"

namespace {
class DesktopJavaSide : public ::testing::Environment {
 public:
  void SetUp() override { desktop::installJavaSide(); }
};
[[maybe_unused]] ::testing::Environment* const kJavaSide =
    ::testing::AddGlobalTestEnvironment(new DesktopJavaSide);
}  // namespace
