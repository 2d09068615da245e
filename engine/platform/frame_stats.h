#pragma once
// Frame timings of a session in constant memory: the game's own work per frame (update and
// draw, not the wait for the display) as a histogram of 10 µs steps, and the presents that
// came a refresh or more late.
#include <array>
#include <cstdint>

namespace eng {

class FrameStats {
 public:
  static constexpr double kStepMs = 0.01;
  static constexpr int kSteps = 10000;  // 100 ms; slower frames count in the last step
  // A 60 Hz refresh (1000 / 60 ms, to the stats' tenth of a millisecond): work beyond it
  // misses one.
  static constexpr double kBudgetMs = 16.7;
  // The same at 120 Hz, where phones now refresh.
  static constexpr double kFastBudgetMs = 8.3;

  void addWork(double ms);
  // A present `sincePreviousMs` after the one before; late when a refresh was missed.
  void addPresent(double sincePreviousMs, double intervalMs);

  std::uint64_t frames() const { return frames_; }
  // The smallest work time that `fraction` of the frames stay within (0 with no frames).
  double workPercentileMs(double fraction) const;
  double workMaxMs() const { return max_; }
  std::uint64_t workOverBudget() const { return over_; }
  std::uint64_t workOverFastBudget() const { return overFast_; }
  std::uint64_t latePresents() const { return late_; }

 private:
  std::array<std::uint32_t, kSteps + 1> steps_{};
  std::uint64_t frames_ = 0, over_ = 0, overFast_ = 0, late_ = 0;
  double max_ = 0;
};

}  // namespace eng
