#pragma once
// The one shared random engine of the process, so runs are repeatable with a seed.
#include <cstdint>
#include <random>

namespace eng {
std::mt19937& randomEngine();
void setRandomSeed(std::uint32_t seed);
// Uniform integer over the closed range [lo, hi].
int randomInt(int lo, int hi);
}  // namespace eng
