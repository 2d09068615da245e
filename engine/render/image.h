#pragma once
// Pictures in memory: RGBA8, straight alpha, rows from the top of the picture down.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

// Where a file's pixels sit on the picture that layouts place. A file may hold only the drawn
// part of a larger, otherwise see-through picture, or hold it at another resolution: a PNG says
// so in a "canvas" text chunk, "W H X Y PW PH" (the picture's size, then the part its pixels
// cover, in the picture's own units from its top-left). Without one, the file is the picture.
struct PictureCanvas {
  int width = 0, height = 0;
  int x = 0, y = 0, w = 0, h = 0;
  static PictureCanvas whole(int width, int height) { return {width, height, 0, 0, width, height}; }
  // The pixels are the whole picture at its own resolution.
  bool plain(int pixelWidth, int pixelHeight) const {
    return x == 0 && y == 0 && w == width && h == height && pixelWidth == width &&
           pixelHeight == height;
  }
  constexpr bool operator==(const PictureCanvas&) const = default;
};
inline constexpr const char* kCanvasKeyword = "canvas";
std::string canvasText(const PictureCanvas& c);
// Nothing when the text is not six whole numbers that describe a part of a picture no larger
// than kMaxPictureSide a side.
std::optional<PictureCanvas> parseCanvasText(std::string_view text);

// The one way in for picture bytes: a decoded straight-alpha RGBA8 image, or why not.
// Safe to call from any thread; touches no shared state.
struct PictureResult {
  std::optional<Image> image;
  PictureCanvas canvas;  // where image's pixels sit: the whole picture unless the file says
  std::string error;     // set when image is empty: "missing", "not a picture the game reads", ...
  bool missing = false;  // the file was not there at all
  explicit operator bool() const { return image.has_value(); }
};
PictureResult decodePicture(std::span<const std::uint8_t> bytes);
PictureResult decodePictureFile(const std::string& path);

// Premultiplied pixels packed as R | G<<8 | B<<16 | A<<24, what the renderers draw from. The
// buffer is not zero-filled first: the decoder writes every pixel.
template <class T>
struct UninitializedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  using std::allocator<T>::allocator;
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PixelBuffer = std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>>;
struct PremultipliedPicture {
  int width = 0, height = 0;  // of the pixels
  PixelBuffer pixels;
};
struct PremultipliedResult {
  std::optional<PremultipliedPicture> picture;
  PictureCanvas canvas;
  std::string error;
  bool missing = false;
  explicit operator bool() const { return picture.has_value(); }
};
// The same checks and errors as decodePictureFile, decoded and premultiplied row by row into
// the one buffer a texture keeps.
PremultipliedResult decodePremultipliedFile(const std::string& path);
// A PNG's pixel size and canvas, with the checks decoding makes of its header, read without
// decoding a pixel: what a texture needs before its pixels. The canvas is the one its text
// chunks before the pixels give (where the pack's generator writes it); a file with text after
// its pixels says so, and only decoding it tells its canvas.
struct PictureHeader {
  int width = 0, height = 0;
  PictureCanvas canvas;
  bool canvasAfterPixels = false;
  std::string error;
  bool missing = false;
  explicit operator bool() const { return error.empty(); }
};
PictureHeader pictureHeader(std::span<const std::uint8_t> bytes);
PictureHeader readPictureHeader(const std::string& path);
// Straight RGBA8 to the packed premultiplied form, rounded as the renderer rounds.
void premultiplyRow(const std::uint8_t* rgba, std::uint32_t* out, std::size_t n);

// decodePictureFile without the reason: nullptr when the file is missing or unreadable.
std::shared_ptr<Image> loadImageFile(const std::string& path);
bool savePng(const Image& image, const std::string& path);
// The same with a "canvas" chunk, for pictures that are a part of a larger one (tools).
bool savePng(const Image& image, const PictureCanvas& canvas, const std::string& path);

}  // namespace eng
