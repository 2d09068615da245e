#include "platform/frame_stats.h"

#include <algorithm>
#include <cmath>

namespace eng {

void FrameStats::addWork(double ms) {
  ms = std::max(ms, 0.0);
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

}  // namespace eng
