#pragma once
// The colour type a PNG file's header gives: 2 RGB, 6 RGBA (0xFF when it has no header).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace eng::testing {
inline std::uint8_t pngColourType(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
  return b.size() > 25 ? static_cast<std::uint8_t>(b[25]) : 0xFF;
}
}  // namespace eng::testing
