#include "core/random.h"

namespace eng {
std::mt19937& randomEngine() {
  static std::mt19937 engine{5489u};
  return engine;
}
void setRandomSeed(std::uint32_t seed) { randomEngine().seed(seed); }
int randomInt(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // Draws past the last whole multiple of span are thrown back, so every value is as likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % span;
  std::uint64_t draw;
  do {
    draw = randomEngine()();
  } while (draw >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(draw % span));
}
float randomUnit() { return static_cast<float>(randomEngine()() >> 8) * (1.f / 16777216.f); }
float randomFloat(float lo, float hi) { return lo + (hi - lo) * randomUnit(); }
}  // namespace eng
