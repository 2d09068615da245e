// Particle property lists with their embedded textures, then a second of emission.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "particles/config.h"
#include "particles/emitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto config = eng::particles::parseEmitterConfig(text);
  if (!config) return 0;
  eng::particles::Emitter emitter(std::move(*config));
  for (int frame = 0; frame < 60; ++frame) emitter.update(1.f / 60);
  return 0;
}
