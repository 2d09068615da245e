#pragma once
// Pictures in memory: RGBA8, straight alpha, rows from the top of the picture down.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

// Pictures are decoded only in formats chosen by the file's first bytes, never by trying
// every decoder on offer; their header is checked against these before any pixel is made.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;
// Larger files are refused before they are read.
inline constexpr std::size_t kMaxPictureFileBytes = 64u << 20;

// The one way in for picture bytes: a decoded straight-alpha RGBA8 image, or why not.
// Safe to call from any thread; touches no shared state.
struct PictureResult {
  std::optional<Image> image;
  std::string error;     // set when image is empty: "missing", "not a picture the game reads", ...
  bool missing = false;  // the file was not there at all
  explicit operator bool() const { return image.has_value(); }
};
PictureResult decodePicture(std::span<const std::uint8_t> bytes);
PictureResult decodePictureFile(const std::string& path);

// decodePictureFile without the reason: nullptr when the file is missing or unreadable.
std::shared_ptr<Image> loadImageFile(const std::string& path);
bool savePng(const Image& image, const std::string& path);

}  // namespace eng
