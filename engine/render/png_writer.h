#pragma once
// PNG files written in horizontal strips. Each strip is compressed on its own, in one call
// (render/row_deflate.h, rows unfiltered), so several threads can encode a picture at once;
// the strips are then joined into one zlib stream in one IDAT chunk. Made for screenshots:
// quick rather than small, and the same pixels in the same strips give the same bytes on
// every machine. Each thread that encodes keeps its buffers for the next strip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class PngStrips {
 public:
  // Writes row y's width * channels bytes (R, G, B[, A]) to out.
  using RowFill = void (*)(const void* ctx, int y, std::uint8_t* out);

  PngStrips();
  ~PngStrips();
  PngStrips(const PngStrips&) = delete;
  PngStrips& operator=(const PngStrips&) = delete;

  // Starts a width x height picture of up to `strips` strips (never more than its rows);
  // channels is 3 (RGB) or 4 (RGBA). False for an empty picture or other channel counts.
  bool begin(int width, int height, int channels, int strips);
  int strips() const { return static_cast<int>(used_); }
  // Compresses strip i's rows. Different strips may be encoded at once on different threads.
  bool encode(int strip, RowFill fill, const void* ctx);
  // Writes the file once every strip is encoded; false, leaving no file, when it cannot.
  bool write(const std::string& path) const;

 private:
  struct Strip;
  std::vector<std::unique_ptr<Strip>> strips_;
  std::size_t used_ = 0;
  int width_ = 0, height_ = 0, channels_ = 0;
};

}  // namespace eng
