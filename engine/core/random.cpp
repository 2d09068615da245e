/*
 * Draws integers from one process-wide engine; an inverted range returns lo and leaves the
 * engine's state untouched.
 */
#include "core/random.h"

namespace eng {
std::mt19937& randomEngine() {
  static std::mt19937 engine{5489u};
  return engine;
}
void setRandomSeed(std::uint32_t seed) { randomEngine().seed(seed); }
int randomInt(int lo, int hi) {
  if (hi < lo) return lo;
  std::uniform_int_distribution<int> dist(lo, hi);
  return dist(randomEngine());
}
}  // namespace eng
