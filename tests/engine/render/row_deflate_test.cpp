/*
 * Checks a row-wise deflate encoder by round trip: byte rows are built, compressed, and inflated
 * again by zlib, and the result must equal the input. The compressing helper hands its output to
 * the inflating one, and each carries its own checks, so a round trip also tests the size bound
 * and the stream's end. The last test looks at compressed sizes instead, for very even and very
 * noisy pictures.
 */
#include "render/row_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace eng {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Inflates a raw deflate stream that must end exactly where the data ends.
Bytes inflateRaw(const Bytes& in, std::size_t expected) {
  // The spare byte lets a stream that yields too much show up as a longer result instead of being
  // cut to the expected size.
  Bytes out(expected + 1);
  z_stream z{};
  // Negative window bits select raw deflate, with no zlib header or checksum, and 15 allows
  // matches up to 32768 bytes back.
  EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  EXPECT_EQ(rc, Z_STREAM_END);
  EXPECT_EQ(z.avail_in, 0u) << "bytes after the last block";
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

// Rows of `width` pixels with their filter byte, drawn by `pixel`.
template <typename F>
Bytes rows(int width, int height, int pixelBytes, F pixel) {
  Bytes b;
  for (int y = 0; y < height; ++y) {
    b.push_back(0);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < pixelBytes; ++c) b.push_back(pixel(x, y, c));
  }
  return b;
}

// Deflates with a fence after the bound: the output must stay inside it.
Bytes deflated(const Bytes& in, std::size_t pixelBytes, std::size_t rowBytes, bool last) {
  const std::size_t bound = rowDeflateBound(in.size());
  Bytes out(bound + 64, 0xA5);
  const std::size_t n = rowDeflate(in.data(), in.size(), pixelBytes, rowBytes, last, out.data());
  EXPECT_LE(n, bound);
  for (std::size_t i = bound; i < out.size(); ++i)
    EXPECT_EQ(out[i], 0xA5) << "wrote past the bound";
  out.resize(n);
  return out;
}

struct RowsCase {
  std::string name;
  int width, height, pixelBytes;
  int (*pixel)(int x, int y, int c);
};

int noisy(int x, int y, int c) {
  // The sum wraps in unsigned arithmetic and its bits 11 to 18 are kept: in channel 0, pixel (1,
  // 0) gives 239 and pixel (0, 1) gives 19.
  return static_cast<int>((x * 2654435761u + y * 40503u + c * 977u) >> 11 & 0xFF);
}

TEST(RowDeflate, EveryKindOfRowInflatesToItself) {
  const RowsCase cases[] = {
      {"flat", 64, 40, 3, [](int, int, int c) { return 30 + c; }},
      {"noise", 64, 40, 3, noisy},
      {"noise with alpha", 33, 17, 4, noisy},
      {"gradient", 200, 30, 3, [](int x, int y, int c) { return (x + y + c) & 0xFF; }},
      {"stripes", 100, 50, 3, [](int x, int, int c) { return x / 7 % 2 ? 200 : 10 + c; }},
      {"the same noisy row repeated", 90, 30, 4, [](int x, int, int c) { return noisy(x, 0, c); }},
      {"one pixel per row", 1, 300, 3, [](int, int y, int) { return y / 10; }},
      {"one row", 500, 1, 3, [](int x, int, int) { return x / 100; }},
      // Rows past deflate's reach: only the pixel before can be matched.
      {"rows longer than the window", 12000, 3, 3, [](int x, int, int) { return x / 50 % 3; }},
      {"an empty picture", 0, 0, 3, noisy},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes in = rows(c.width, c.height, c.pixelBytes, c.pixel);
    // One byte more than the pixels, for the filter byte: the 12000-pixel row comes to 36001
    // bytes, beyond the 32768-byte window.
    const std::size_t rowBytes = static_cast<std::size_t>(c.width * c.pixelBytes + 1);
    EXPECT_EQ(inflateRaw(deflated(in, c.pixelBytes, rowBytes, true), in.size()), in);
  }
}

TEST(RowDeflate, ShortInputsOfEveryLength) {
  std::mt19937 rng(3);
  for (std::size_t n = 0; n < 300; ++n) {
    Bytes in(n);
    for (auto& b : in) b = static_cast<std::uint8_t>(rng() % 3);  // runs and repeats
    SCOPED_TRACE(n);
    EXPECT_EQ(inflateRaw(deflated(in, 3, 10, true), n), in);
  }
}

TEST(RowDeflate, PiecesNotLastJoinWithTheNext) {
  const Bytes a = rows(40, 10, 3, noisy), b = rows(40, 7, 3, [](int, int, int) { return 9; });
  // Appending works on whole bytes, so a piece that is not last must end on a byte boundary and
  // carry no final-block mark, or inflating would stop there with input left over.
  Bytes stream = deflated(a, 3, 121, false);
  const Bytes tail = deflated(b, 3, 121, true);
  stream.insert(stream.end(), tail.begin(), tail.end());
  Bytes both = a;
  both.insert(both.end(), b.begin(), b.end());
  EXPECT_EQ(inflateRaw(stream, both.size()), both);
}

TEST(RowDeflate, FlatScreensShrinkFarAndNoiseBarelyGrows) {
  const Bytes flat = rows(768, 1024, 3, [](int x, int y, int c) {
    return (x / 128 + y / 128) % 2 ? 250 - c : 20 + c;  // large flat tiles
  });
  // 1024 rows of 2305 bytes make 2360320, so the result must stay below 23603 bytes.
  EXPECT_LT(deflated(flat, 3, 768 * 3 + 1, true).size(), flat.size() / 100);
  const Bytes loud = rows(256, 64, 3, noisy);
  EXPECT_LT(deflated(loud, 3, 256 * 3 + 1, true).size(), loud.size() + loud.size() / 8 + 8);
}

}  // namespace
}  // namespace eng
