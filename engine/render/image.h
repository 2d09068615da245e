#pragma once
// Pictures in memory: RGBA8, straight alpha, rows from the top of the picture down.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Rgba {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Rgba&) const = default;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

  Image() = default;
  Image(int w, int h, Rgba fill = {0, 0, 0, 0});
  bool empty() const { return width <= 0 || height <= 0; }
  // Out-of-range reads give transparent black; out-of-range writes are ignored.
  Rgba at(int x, int y) const;
  void set(int x, int y, Rgba c);
};

// Decodes any format SDL2_image knows. nullptr when the file is missing or unreadable.
std::shared_ptr<Image> loadImageFile(const std::string& path);
bool savePng(const Image& image, const std::string& path);

}  // namespace eng
