#pragma once
// How the device frame sits in a desktop window: its aspect kept, bands around it, and the
// window's points mapped back to design units through the same rectangle.
#include <optional>

#include "core/math.h"

namespace eng::platform {

struct Viewport {
  int x = 0, y = 0, w = 0, h = 0;  // pixels, origin top left
  bool operator==(const Viewport&) const = default;
};

// The largest rectangle of the frame's aspect centred in an output of outW x outH.
Viewport fitFrame(int outW, int outH, int frameW, int frameH);

// A point of the output (origin top left) in design units (768 x 1024, origin bottom left).
// Outside the picture: nullopt, or the nearest edge when `clampInside`.
std::optional<Vec2> outputToDesign(const Viewport& picture, float x, float y, bool clampInside);

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};
// A window of the frame's aspect that fits the display (85% of its height, 95% of its width);
// with no display known, 960 pixels high.
WindowSize windowSizeFor(int frameW, int frameH, int displayW, int displayH);
// The smallest window that still shows something usable: 270 pixels on the frame's short side.
WindowSize minimumWindowSize(int frameW, int frameH);

// The device frame the game is told about.
struct FrameChoice {
  int w = 768, h = 1024;
};
// --frame-size when given; a phone's 1080 x 1920 for the desktop game in a window; the
// 768 x 1024 design picture for scripted sessions, so their traces and screenshots stay put.
FrameChoice chooseFrame(bool sizeGiven, int givenW, int givenH, bool windowedPlay);

}  // namespace eng::platform
