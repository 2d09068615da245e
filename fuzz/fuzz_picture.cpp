// Picture bytes, as a file in the pack or an embedded texture hands them over.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const eng::PictureResult r = eng::decodePicture(std::span(data, size));
  if (r && r.image->pixels.size() != static_cast<std::size_t>(r.image->width) *
                                         static_cast<std::size_t>(r.image->height) * 4)
    __builtin_trap();
  return 0;
}
