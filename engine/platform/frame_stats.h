#pragma once
// Frame timings of a session in constant memory: the game's own work per frame (update and
// draw, not the wait for the display) as a histogram of 10 µs steps, and the presents that
// came a refresh or more late.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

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

// A session's figures, for the trace's closing "stats" line.
struct SessionFigures {
  using Clock = std::chrono::steady_clock;
  Clock::time_point started = Clock::now();
  double firstFrameMs = -1, slowestFrameMs = 0;
  std::uint64_t frames = 0, drawnFrames = 0;
  FrameStats stats;
  // The drawing alone, of the frames drawn: the renderer's share, beside the whole frame's.
  FrameStats draws;
  std::optional<Clock::time_point> lastPresent;

  // A frame took `ms` on the clock, `workMs` of it the game's own; `sinceStartMs` after the
  // process began.
  void addFrame(double ms, double workMs, double sinceStartMs);
  // A frame reached the display at `at`, the director's interval `intervalMs` apart, after
  // `drawMs` of drawing.
  void addPresent(Clock::time_point at, double intervalMs, double drawMs);
  // The "stats" line, at `simSeconds` of game time.
  void trace(double simSeconds) const;
};

// The peak resident set size of this process in kB (0 when unknown).
long peakRssKb();

}  // namespace eng
