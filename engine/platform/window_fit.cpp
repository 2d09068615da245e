/*
 * Fits a fixed-shape frame into an output of another size and maps output points back to design
 * coordinates. fitFrame yields the centred viewport that outputToDesign inverts, so both must work
 * in the same pixel units. The sizing functions pick the frame and a window of its shape, and no
 * state is kept between calls.
 */
#include "platform/window_fit.h"

#include <algorithm>
#include <cmath>

#include "core/view.h"

namespace eng::platform {

Viewport fitFrame(int outW, int outH, int frameW, int frameH) {
  if (outW <= 0 || outH <= 0 || frameW <= 0 || frameH <= 0)
    return {0, 0, std::max(outW, 0), std::max(outH, 0)};
  // Compare aspects in integers so a window of exactly the frame's shape gets no band.
  if (static_cast<long long>(outW) * frameH > static_cast<long long>(outH) * frameW) {
    // A 1920x1080 output with a 768x1024 frame gives w = 810 and x = 555; the 64-bit product
    // avoids int overflow.
    const int w = static_cast<int>(static_cast<long long>(outH) * frameW / frameH);
    return {(outW - w) / 2, 0, w, outH};  // pillarbox
  }
  const int h = static_cast<int>(static_cast<long long>(outW) * frameH / frameW);
  return {0, (outH - h) / 2, outW, h};  // letterbox
}

std::optional<Vec2> outputToDesign(const Viewport& v, float x, float y, bool clampInside) {
  if (v.w <= 0 || v.h <= 0) return std::nullopt;
  float u = (x - static_cast<float>(v.x)) / static_cast<float>(v.w);
  float t = (y - static_cast<float>(v.y)) / static_cast<float>(v.h);
  if (u < 0 || u > 1 || t < 0 || t > 1) {
    // Points on the bands are rejected unless the caller clamps them to the nearest edge.
    if (!clampInside) return std::nullopt;
    u = std::clamp(u, 0.f, 1.f);
    t = std::clamp(t, 0.f, 1.f);
  }
  // Output y grows downwards and design y upwards, hence the flip.
  return Vec2{u * kDesignWidth, (1.f - t) * kDesignHeight};
}

WindowSize windowSizeFor(int frameW, int frameH, int displayW, int displayH) {
  frameW = std::max(frameW, 1);
  frameH = std::max(frameH, 1);
  double h = displayH > 0 ? displayH * 0.85 : 960.0;
  double w = h * frameW / frameH;
  if (displayW > 0 && w > displayW * 0.95) {
    w = displayW * 0.95;
    h = w * frameH / frameW;
  }
  // Applied last, so the minimum wins even over the display limits above.
  const WindowSize min = minimumWindowSize(frameW, frameH);
  return {std::max(static_cast<int>(std::lround(w)), min.w),
          std::max(static_cast<int>(std::lround(h)), min.h)};
}

WindowSize minimumWindowSize(int frameW, int frameH) {
  frameW = std::max(frameW, 1);
  frameH = std::max(frameH, 1);
  // The long side is capped, so an odd --frame-size cannot ask for a giant window.
  constexpr double kShortSide = 270, kLongSideCap = 1080;
  // 768x1024 gives 270x360; past a 4:1 ratio the cap gives up the frame's shape.
  const double longSide =
      std::min(kShortSide * std::max(frameW, frameH) / std::min(frameW, frameH), kLongSideCap);
  const int s = static_cast<int>(kShortSide), l = static_cast<int>(std::lround(longSide));
  return frameW <= frameH ? WindowSize{s, l} : WindowSize{l, s};
}

FrameChoice chooseFrame(bool sizeGiven, int givenW, int givenH, bool windowedPlay) {
  if (sizeGiven) return {givenW, givenH};
  if (windowedPlay) return {1080, 1920};
  return {768, 1024};
}

}  // namespace eng::platform
