// The shared random draws give the same numbers under every standard library: the expected
// values come from a separate model of the Mersenne Twister and of the draws, not from this code.
#include "core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

TEST(Random, SeedReplaysTheSameIntegersEverywhere) {
  eng::setRandomSeed(2026);
  const std::array<int, 12> expected{4, 1, 3, 1, 4, 6, 4, 5, 1, 2, 2, 6};
  for (int want : expected) EXPECT_EQ(eng::randomInt(1, 6), want);
}

TEST(Random, FullIntRangeTakesTheRawDraw) {
  eng::setRandomSeed(2026);
  EXPECT_EQ(eng::randomInt(INT_MIN, INT_MAX), -1205401343);
  EXPECT_EQ(eng::randomInt(INT_MIN, INT_MAX), 1145077126);
  EXPECT_EQ(eng::randomInt(INT_MIN, INT_MAX), -373611750);
}

TEST(Random, UnitFloatsFromTwentyFourBits) {
  eng::setRandomSeed(7);
  for (float want :
       {0.0763082504272461f, 0.2273390293121338f, 0.7799187898635864f, 0.3189721703529358f})
    EXPECT_EQ(eng::randomUnit(), want);
  eng::setRandomSeed(7);
  EXPECT_FLOAT_EQ(eng::randomFloat(10.f, 20.f), 10.763082504272461f);
}

TEST(Random, EmptyOrReversedRangeGivesItsLowEndAndDrawsNothing) {
  eng::setRandomSeed(1);
  const auto first = eng::randomEngine()();
  eng::setRandomSeed(1);
  EXPECT_EQ(eng::randomInt(5, 5), 5);
  EXPECT_EQ(eng::randomInt(9, 3), 9);
  EXPECT_EQ(eng::randomEngine()(), first);
}

TEST(Random, EveryValueOfASmallRangeComesUp) {
  eng::setRandomSeed(3);
  std::array<int, 3> seen{};
  for (int i = 0; i < 3000; ++i) {
    const int v = eng::randomInt(-1, 1);
    ASSERT_GE(v, -1);
    ASSERT_LE(v, 1);
    ++seen[v + 1];
  }
  for (int n : seen) EXPECT_GT(n, 900);
}

}  // namespace
