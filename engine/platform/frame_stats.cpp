/*
 * Sorts each frame's work time into a fixed histogram, so percentiles come from walking the counts
 * and no single frame is stored. SessionFigures feeds two of these, one with whole-frame work and
 * one with drawing alone, and keeps the previous present's time to judge lateness. trace() reads
 * them all into one closing line.
 */
#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/trace.h"

namespace eng {

void FrameStats::addWork(double ms) {
  ms = std::max(ms, 0.0);
  // Rounds up, so a step's upper edge is never below its frames: 0.123 ms lands in step 13, read
  // back as 0.13. The cap comes before the cast because a huge double would not fit an int.
  const auto step = static_cast<int>(std::min<double>(std::ceil(ms / kStepMs), kSteps));
  ++steps_[static_cast<std::size_t>(step)];
  ++frames_;
  if (ms > kBudgetMs) ++over_;
  if (ms > kFastBudgetMs) ++overFast_;
  max_ = std::max(max_, ms);
}

void FrameStats::addPresent(double sincePreviousMs, double intervalMs) {
  // Half a refresh of slack: the loop's own pacing wobbles by a millisecond or two.
  if (sincePreviousMs > 1.5 * intervalMs) ++late_;
}

double FrameStats::workPercentileMs(double fraction) const {
  if (frames_ == 0) return 0;
  // The rank of the frame sought: half of 5 frames is 2.5, so the third fastest.
  const auto need = static_cast<std::uint64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * frames_));
  std::uint64_t seen = 0;
  for (int s = 0; s <= kSteps; ++s) {
    seen += steps_[static_cast<std::size_t>(s)];
    // The last step holds every slower frame: the slowest is the one figure known there.
    if (seen >= std::max<std::uint64_t>(need, 1))
      return s == kSteps ? max_ : std::min(s * kStepMs, max_);
  }
  return max_;
}

void SessionFigures::addFrame(double ms, double workMs, double sinceStartMs) {
  if (firstFrameMs < 0) firstFrameMs = sinceStartMs;
  slowestFrameMs = std::max(slowestFrameMs, ms);
  stats.addWork(workMs);
  ++frames;
}

void SessionFigures::addPresent(Clock::time_point at, double intervalMs, double drawMs) {
  draws.addWork(drawMs);
  // The first present has no predecessor, so it counts as drawn but never as late.
  if (lastPresent)
    stats.addPresent(std::chrono::duration<double, std::milli>(at - *lastPresent).count(),
                     intervalMs);
  lastPresent = at;
  ++drawnFrames;
}

void SessionFigures::trace(double simSeconds) const {
  // Lookup before `::` ignores functions, so this names the namespace and not the method.
  if (!trace::enabled()) return;
  const auto round = [](double v) { return std::round(v * 1000) / 1000; };
  trace::emit("stats", {{"frames", frames},
                        {"sim_seconds", round(simSeconds)},
                        {"wall_seconds",
                         round(std::chrono::duration<double>(Clock::now() - started).count())},
                        {"first_frame_ms", round(std::max(0.0, firstFrameMs))},
                        {"slowest_frame_ms", round(slowestFrameMs)},
                        {"drawn_frames", drawnFrames},
                        {"work_p50_ms", round(stats.workPercentileMs(0.5))},
                        {"work_p99_ms", round(stats.workPercentileMs(0.99))},
                        {"work_max_ms", round(stats.workMaxMs())},
                        {"work_over_16ms", stats.workOverBudget()},
                        {"work_over_8ms", stats.workOverFastBudget()},
                        {"draw_p50_ms", round(draws.workPercentileMs(0.5))},
                        {"draw_p99_ms", round(draws.workPercentileMs(0.99))},
                        {"late_presents", stats.latePresents()},
                        {"peak_rss_kb", peakRssKb()}});
}

long peakRssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

}  // namespace eng
