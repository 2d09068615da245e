// Atlas text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "spine/atlas.h"

// Parses the input, then looks up the last region by its own name, so that the search also runs on
// parsed data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto atlas = eng::spine::parseAtlas(text, "pages/", &error);
  if (atlas && !atlas->regions.empty()) (void)atlas->findRegion(atlas->regions.back().name);
  return 0;
}
