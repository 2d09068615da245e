#pragma once
// The one shared random engine of the process, so runs are repeatable with a seed.
// The draws below are built from the engine's raw 32-bit output rather than the standard
// library's distributions, whose results differ between libstdc++ and libc++: a seed then
// replays the same session on every platform.
#include <cstdint>
#include <random>

namespace eng {
std::mt19937& randomEngine();
void setRandomSeed(std::uint32_t seed);
// Uniform integer over the closed range [lo, hi].
int randomInt(int lo, int hi);
// Uniform over [0, 1), from 24 bits (a float's mantissa).
float randomUnit();
// Uniform over [lo, hi).
float randomFloat(float lo, float hi);
}  // namespace eng
