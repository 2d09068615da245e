/*
 * Feeds known frame times into the statistics and checks the percentiles, the maximum and the
 * counts of slow or late frames. Work times and the gaps between presents go in through separate
 * calls, and each test starts from a fresh object.
 */
#include "platform/frame_stats.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameStats, NoFramesReadAsZero) {
  const eng::FrameStats s;
  EXPECT_EQ(s.workPercentileMs(0.5), 0);
  EXPECT_EQ(s.workPercentileMs(0.99), 0);
  EXPECT_EQ(s.workMaxMs(), 0);
  EXPECT_EQ(s.workOverBudget(), 0u);
  EXPECT_EQ(s.workOverFastBudget(), 0u);
}

TEST(FrameStats, PercentilesFollowTheDistributionAndOneSlowFrameShowsAtTheTop) {
  eng::FrameStats s;
  // With 100 samples the 99th percentile is the 99th smallest, 5.0, and only 1.0 reaches the 40.0.
  // Percentiles may be off by about a hundredth of a millisecond; the maximum must be exact.
  for (int i = 0; i < 98; ++i) s.addWork(1.0);
  s.addWork(5.0);
  s.addWork(40.0);
  EXPECT_NEAR(s.workPercentileMs(0.5), 1.0, 0.011);
  EXPECT_NEAR(s.workPercentileMs(0.99), 5.0, 0.011);
  EXPECT_NEAR(s.workPercentileMs(1.0), 40.0, 0.011);
  EXPECT_DOUBLE_EQ(s.workMaxMs(), 40.0);
  EXPECT_EQ(s.workOverBudget(), 1u);
  EXPECT_EQ(s.frames(), 100u);
}

// A frame counts over a refresh only past it: 16.7 ms at 60 Hz, 8.3 ms at 120 Hz.
TEST(FrameStats, FramesCountOverEachRefreshOnlyPastIt) {
  struct Case {
    double ms;
    unsigned over60, over120;
  };
  const Case cases[] = {{8.3, 0, 0},  {8.31, 0, 1}, {16.0, 0, 1},
                        {16.5, 0, 1}, {16.7, 0, 1}, {16.71, 1, 1}};
  for (const Case& c : cases) {
    eng::FrameStats s;
    s.addWork(c.ms);
    EXPECT_EQ(s.workOverBudget(), c.over60) << c.ms;
    EXPECT_EQ(s.workOverFastBudget(), c.over120) << c.ms;
  }
}

TEST(FrameStats, FramesBeyondTheHistogramKeepTheirExactMaximum) {
  eng::FrameStats s;
  s.addWork(250.0);
  s.addWork(-1.0);  // a clock step backwards counts as no work
  EXPECT_DOUBLE_EQ(s.workMaxMs(), 250.0);
  EXPECT_DOUBLE_EQ(s.workPercentileMs(1.0), 250.0);
  // The negative sample is still counted, as 0, which makes it the lower of the two and so the
  // median.
  EXPECT_DOUBLE_EQ(s.workPercentileMs(0.5), 0.0);
}

TEST(FrameStats, APresentIsLateOnlyWhenARefreshWasMissed) {
  eng::FrameStats s;
  const double interval = 1000.0 / 60;
  // At an interval of 16.67 ms, 24.0 is still on time and 26.0 is late, which gives three late
  // ones: 26.0, 33.4 and 50.0. Ordinary jitter such as 17.5 must not count.
  for (double since : {16.0, 17.5, 24.0, 26.0, 33.4, 50.0}) s.addPresent(since, interval);
  EXPECT_EQ(s.latePresents(), 3u);
}

}  // namespace
