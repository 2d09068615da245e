#pragma once
// The device frame (pixels) and the fixed design area it shows with exact fit.
namespace eng {

struct FrameSize {
  float width = 768.f;
  float height = 1024.f;
};

// Design area: 768 x 1024 units, origin bottom-left, y up.
constexpr float kDesignWidth = 768.f;
constexpr float kDesignHeight = 1024.f;

// The device frame size in pixels (a window's pixel size, or a headless run's setting).
FrameSize frameSize();
void setFrameSize(float width, float height);

// Exact fit: each axis is scaled independently; pixel y grows downwards like a screen.
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
};
// A rectangle in design units (origin bottom-left) to frame pixels (origin bottom-left,
// as engines report screen-space boxes).
PixelRect designToPixels(float x, float y, float width, float height);

}  // namespace eng
