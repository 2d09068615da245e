/*
 * Checks that the coin and booster setters add to a stored total and that the sum reaches the
 * shared key-value store under the expected key. Getter and raw key are compared separately, so a
 * value held only in memory would fail.
 */
#include <filesystem>

#include "support/temp_dir.h"
#include "toolkit_fixture.h"

namespace fs = std::filesystem;

using CountersTest = ToolkitTest;

TEST_F(CountersTest, AddingNeverCarriesANegativeTotal) {
  struct Case {
    const char* what;
    bool seed;
    int stored, amount, expected;
  };
  // A stored -3 with 5 added gives 0, not 2: the negative total is replaced by zero and the amount
  // is dropped. Going below zero is still allowed, so 2 - 5 is stored as -3.
  const Case cases[] = {
      {"missing key", false, 0, 5, 5},
      {"positive", true, 7, 5, 12},
      {"spend", true, 7, -3, 4},
      {"overspend goes negative", true, 2, -5, -3},
      {"negative stored is reset", true, -3, 5, 0},
      {"zero", true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    eng::store().close();
    if (c.seed) {
      eng::store().setInteger("COIN_DATA", c.stored);
      eng::store().setInteger("LEVEL1BOOSTERSTORED3", c.stored);
    }
    Gen.setTotalCoin(c.amount);
    Gen.setBoosterValue(3, c.amount);
    EXPECT_EQ(Gen.getTotalCoin(), c.expected);
    EXPECT_EQ(eng::store().getInteger("COIN_DATA"), c.expected);
    EXPECT_EQ(Gen.getBoosterValue(3), c.expected);
    EXPECT_EQ(eng::store().getInteger("LEVEL1BOOSTERSTORED3"), c.expected);
  }
}

TEST_F(CountersTest, BoostersAreKeptPerId) {
  Gen.setBoosterValue(1, 4);
  Gen.setBoosterValue(12, 9);
  EXPECT_EQ(Gen.getBoosterValue(1), 4);
  EXPECT_EQ(Gen.getBoosterValue(12), 9);
  EXPECT_EQ(Gen.getBoosterValue(2), 0);
  EXPECT_EQ(eng::store().getInteger("LEVEL1BOOSTERSTORED12"), 9);
  EXPECT_EQ(Gen.getTotalCoin(), 0) << "boosters leave the coins alone";
}

TEST_F(CountersTest, EveryChangeIsOnDiskAtOnce) {
  const testsupport::TempDir dir;
  ASSERT_TRUE(eng::store().open(dir.str()));
  Gen.setTotalCoin(25);
  Gen.setBoosterValue(2, 6);
  // A second reader of the same file sees only what was flushed.
  eng::KeyValueStore other;
  // The first store is still open here, so the values cannot owe their presence to a flush on
  // close.
  ASSERT_TRUE(other.open(dir.str()));
  EXPECT_EQ(other.getInteger("COIN_DATA"), 25);
  EXPECT_EQ(other.getInteger("LEVEL1BOOSTERSTORED2"), 6);
  other.close();
  // The shared store outlives this test, so it is closed before the temporary directory is
  // destroyed.
  eng::store().close();
}
