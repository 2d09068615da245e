// Tests call the game's Java side as the pellmore command does: on the desktop's stand-ins,
// and through the JVM with its desktop bridge (test_game and the JNI tests link this file).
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
