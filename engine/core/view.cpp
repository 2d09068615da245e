/*
 * Stores the frame size and scales design rectangles to it, each axis on its own: in a 1536 x 1024
 * frame, x 100 becomes 200 while y 100 stays 100.
 */
#include "core/view.h"

namespace eng {
namespace {
FrameSize g_frame;
}
FrameSize frameSize() { return g_frame; }
void setFrameSize(float width, float height) { g_frame = FrameSize{width, height}; }

PixelRect designToPixels(float x, float y, float width, float height) {
  const float sx = g_frame.width / kDesignWidth;
  const float sy = g_frame.height / kDesignHeight;
  return PixelRect{x * sx, y * sy, width * sx, height * sy};
}
}  // namespace eng
