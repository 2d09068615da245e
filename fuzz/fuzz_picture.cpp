// Picture bytes, as a file in the pack or an embedded texture hands them over, decoded and
// read to their header alone.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const eng::PictureResult r = eng::decodePicture(std::span(data, size));
  if (r && r.image->pixels.size() != static_cast<std::size_t>(r.image->width) *
                                         static_cast<std::size_t>(r.image->height) * 4)
    __builtin_trap();
  // What a window builds from before the pixels: every picture that decodes has a header of
  // its size, and the same canvas unless that comes after the pixels.
  const eng::PictureHeader h = eng::pictureHeader(std::span(data, size));
  if (r && (!h || h.width != r.image->width || h.height != r.image->height ||
            (!h.canvasAfterPixels && h.canvas != r.canvas)))
    __builtin_trap();
  return 0;
}
