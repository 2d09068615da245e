/*
 * Checks how pictures are written, decoded and refused, mostly by saving a small image to a
 * temporary folder and reading it back. The same file often goes through several readers, the
 * straight decode, the premultiplied decode and the header read, which must agree on canvas and
 * errors. Where the writer can't produce the input a test needs, the test builds PNG chunks by
 * hand or edits the bytes of a saved file, keeping lengths and checksums right unless the damage
 * is the point. The tests share no state.
 */
#include "render/image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "temp_dir.h"

namespace eng {
namespace {

TEST(Image, PngRoundTripKeepsPixelsAndAlpha) {
  testing::TempDir dir;
  Image img(5, 3, {10, 20, 30, 255});
  img.set(0, 0, {255, 0, 0, 255});
  img.set(4, 2, {0, 0, 255, 128});
  img.set(2, 1, {0, 0, 0, 0});
  ASSERT_TRUE(savePng(img, dir.file("a.png")));

  auto back = loadImageFile(dir.file("a.png"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->at(0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(back->at(4, 2), (Rgba{0, 0, 255, 128}));
  // Only the alpha is compared: the colour beneath a fully transparent pixel isn't part of what
  // this test promises.
  EXPECT_EQ(back->at(2, 1).a, 0);
  EXPECT_EQ(back->at(1, 1), (Rgba{10, 20, 30, 255}));
}

TEST(Image, MissingOrGarbageFileGivesNull) {
  testing::TempDir dir;
  EXPECT_EQ(loadImageFile(dir.file("nope.png")), nullptr);
  std::ofstream(dir.file("junk.png")) << "this is not a picture";
  EXPECT_EQ(loadImageFile(dir.file("junk.png")), nullptr);
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Appends one PNG chunk: big-endian data length, four-letter type, data, then a checksum.
void putChunk(std::vector<std::uint8_t>& png, const char* type,
              const std::vector<std::uint8_t>& data) {
  auto be32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      png.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  be32(static_cast<std::uint32_t>(data.size()));
  // Taken after the length has been written, because a PNG checksum covers the type and the data
  // but not the length.
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  be32(static_cast<std::uint32_t>(crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
}

// A well-formed PNG signature and header claiming this size, then no pixels at all.
std::vector<std::uint8_t> pngHeaderOnly(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> ihdr;
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8)
      ihdr.push_back(static_cast<std::uint8_t>(v >> shift));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
  // The checksums are right, so a refusal comes from the claimed size or the absent pixels and not
  // from a broken chunk.
  putChunk(png, "IHDR", ihdr);
  putChunk(png, "IEND", {});
  return png;
}

TEST(Image, DecodesPngBytesDirectly) {
  testing::TempDir dir;
  Image img(3, 2, {1, 2, 3, 4});
  img.set(2, 1, {200, 100, 50, 255});
  ASSERT_TRUE(savePng(img, dir.file("b.png")));
  std::ifstream in(dir.file("b.png"), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const PictureResult r = decodePicture(bytes);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image->width, 3);
  EXPECT_EQ(r.image->at(2, 1), (Rgba{200, 100, 50, 255}));
  EXPECT_EQ(r.image->at(0, 0), (Rgba{1, 2, 3, 4}));
}

// Formats whose decoders once crashed or asked for petabytes get no decoder at all, and a
// PNG header is weighed before a single pixel is allocated.
TEST(Image, OnlyPngsWithinTheLimitsAreDecoded) {
  std::string bmp = "BM";
  // After the two letters each byte is 0xff, so any size or offset read from this header has all
  // its bits set.
  bmp.resize(211, '\xff');
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"XCF", bytesOf(std::string("gimp xcf file\0\xff\xff\xff\xff", 18) + "\x7f"),
       "not a picture the game reads"},
      {"BMP", bytesOf(bmp), "not a picture the game reads"},
      {"GIF", bytesOf("GIF89a\x01\x00\x01\x00\x80\x00\x00"), "not a picture the game reads"},
      {"XPM", bytesOf("/* XPM */\nstatic char *x[] = {\"1 1 1 1\"};"),
       "not a picture the game reads"},
      {"SVG", bytesOf("<svg xmlns='http://www.w3.org/2000/svg'><path d='M0 0L"),
       "not a picture the game reads"},
      {"JPEG", bytesOf("\xff\xd8\xff\xe0\x00\x10JFIF"), "not a picture the game reads"},
      {"empty", {}, "not a picture the game reads"},
      {"signature alone", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, "not a picture"},
      {"wider than 8192", pngHeaderOnly(8193, 1), "not a picture"},
      {"past the pixel budget", pngHeaderOnly(8000, 8000), "too large: 8000 x 8000"},
      {"no pixel data", pngHeaderOnly(4, 4), "not a picture"},
  };
  // The two size cases meet different limits: 8193 is one past the longest side, while 8000 x 8000
  // has sides that fit but 64,000,000 pixels, and its message gives the size. The XCF text is
  // built with an explicit length of 18 because it holds a zero byte that would otherwise end it.
  for (const auto& c : cases) {
    const PictureResult r = decodePicture(c.bytes);
    EXPECT_FALSE(r) << c.what;
    // Bytes that were given but refused are never reported as missing; that flag is for a file
    // that isn't there.
    EXPECT_FALSE(r.missing) << c.what;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST(Image, AFileTellsMissingFromUnreadable) {
  testing::TempDir dir;
  EXPECT_TRUE(decodePictureFile(dir.file("nope.png")).missing);
  std::ofstream(dir.file("fake.png"), std::ios::binary) << "GIF89a\x01\x00\x01\x00";
  const PictureResult r = decodePictureFile(dir.file("fake.png"));
  EXPECT_FALSE(r.missing);
  EXPECT_EQ(r.error, "not a picture the game reads");
}

TEST(Image, EmptyImageIsNotSavedAndOutOfRangeAccessIsHarmless) {
  testing::TempDir dir;
  EXPECT_FALSE(savePng(Image(), dir.file("empty.png")));
  Image img(2, 2, {1, 2, 3, 4});
  // Writes outside the picture are dropped, here left of it and one past its last corner, and a
  // read outside gives transparent black.
  img.set(-1, 0, {9, 9, 9, 9});
  img.set(2, 2, {9, 9, 9, 9});
  EXPECT_EQ(img.at(5, 5), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(img.at(1, 1), (Rgba{1, 2, 3, 4}));
}

TEST(Image, CanvasTextNamesAPartOfAPictureOrNothing) {
  struct Case {
    const char* text;
    std::optional<PictureCanvas> want;
  };
  // The six numbers are the canvas width and height, the part's left and top, and the part's width
  // and height. A part may touch the edge, as 5 + 5 = 10 does on a canvas of 10, but not cross it,
  // as 6 + 5 = 11 would. Spaces around the numbers are accepted; a seventh number or a stray
  // letter is not.
  const Case cases[] = {
      {"1024 786 211 192 202 102", PictureCanvas{1024, 786, 211, 192, 202, 102}},
      {" 10 10 0 0 10 10 ", PictureCanvas{10, 10, 0, 0, 10, 10}},
      {"10 10 5 5 5 5", PictureCanvas{10, 10, 5, 5, 5, 5}},
      {"10 10 6 5 5 5", std::nullopt},  // past the right edge
      {"10 10 0 0 0 4", std::nullopt},  // nothing kept
      {"10 10 -1 0 4 4", std::nullopt},
      {"9000 10 0 0 4 4", std::nullopt},  // larger than any picture
      {"10 10 0 0 4", std::nullopt},
      {"10 10 0 0 4 4 4", std::nullopt},
      {"10 10 0 0 4 4x", std::nullopt},
      {"", std::nullopt},
      {"10 10 0 0 2147483647 4", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseCanvasText(c.text), c.want) << c.text;
}

TEST(Image, APartOfAPictureReadsBackWithItsCanvasStraightAndPremultiplied) {
  testing::TempDir dir;
  Image part(3, 2, {200, 100, 50, 255});
  part.set(1, 0, {200, 100, 50, 128});
  part.set(2, 1, {0, 0, 0, 0});
  // The canvas gives the part's size in canvas units, 6 x 4, while the file holds 3 x 2 pixels.
  // The two sizes needn't be equal.
  const PictureCanvas where{300, 200, 40, 60, 6, 4};  // kept at half resolution
  ASSERT_TRUE(savePng(part, where, dir.file("part.png")));

  const PictureResult straight = decodePictureFile(dir.file("part.png"));
  ASSERT_TRUE(straight) << straight.error;
  EXPECT_EQ(straight.canvas, where);
  EXPECT_EQ(straight.image->at(1, 0), (Rgba{200, 100, 50, 128}));

  const PremultipliedResult pre = decodePremultipliedFile(dir.file("part.png"));
  ASSERT_TRUE(pre) << pre.error;
  EXPECT_EQ(pre.canvas, where);
  ASSERT_EQ(pre.picture->width, 3);
  ASSERT_EQ(pre.picture->pixels.size(), 6u);
  // The packed value holds alpha in the top byte, then blue, green and red: 0x32 is 50, 0x64 is
  // 100 and 0xC8 is 200.
  EXPECT_EQ(pre.picture->pixels[0], 0xFF3264C8u);  // opaque: as it is
  // 200 x 128 / 255 gives 100 (0x64), 100 gives 50 (0x32) and 50 gives 25 (0x19), under an alpha
  // of 0x80.
  EXPECT_EQ(pre.picture->pixels[1], 0x80193264u);  // half: each channel times 128 / 255
  // Index 5 is row 1 x width 3 + column 2, the transparent pixel set above.
  EXPECT_EQ(pre.picture->pixels[5], 0u);

  // A whole picture carries no canvas text and reads as itself.
  ASSERT_TRUE(savePng(part, dir.file("whole.png")));
  EXPECT_EQ(decodePremultipliedFile(dir.file("whole.png")).canvas, PictureCanvas::whole(3, 2));
  // The premultiplied path gives the same reasons as the straight one.
  EXPECT_EQ(decodePremultipliedFile(dir.file("none.png")).error, "missing");
  EXPECT_TRUE(decodePremultipliedFile(dir.file("none.png")).missing);
}

TEST(Image, ACanvasTextAfterThePixelsCountsToo) {
  testing::TempDir dir;
  const Image img(4, 2, {9, 8, 7, 255});
  const PictureCanvas where{40, 20, 4, 6, 8, 4};
  ASSERT_TRUE(savePng(img, where, dir.file("before.png")));
  std::ifstream in(dir.file("before.png"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Move the whole tEXt chunk (length, type, data, checksum) to just before IEND.
  const std::size_t type = bytes.find("tEXt");
  ASSERT_NE(type, std::string::npos);
  // The search finds the type; the chunk begins four bytes earlier, with its length.
  const std::size_t start = type - 4;
  // Each byte goes through unsigned char first: where char is signed, a byte of 0x80 or more would
  // otherwise turn negative and spoil the sum.
  const auto len = static_cast<std::size_t>(static_cast<unsigned char>(bytes[start]) << 24 |
                                            static_cast<unsigned char>(bytes[start + 1]) << 16 |
                                            static_cast<unsigned char>(bytes[start + 2]) << 8 |
                                            static_cast<unsigned char>(bytes[start + 3]));
  // 12 is the length, type and checksum fields at four bytes each. The chunk moves unchanged, so
  // its checksum stays right.
  const std::string chunk = bytes.substr(start, 12 + len);
  bytes.erase(start, chunk.size());
  // Searched only after the erase, which shifts everything behind the removed chunk.
  const std::size_t iend = bytes.find("IEND");
  ASSERT_NE(iend, std::string::npos);
  ASSERT_GT(iend, bytes.find("IDAT"));
  // Four bytes before the IEND type is that chunk's length field, the true boundary between
  // chunks.
  bytes.insert(iend - 4, chunk);
  std::ofstream(dir.file("after.png"), std::ios::binary) << bytes;
  EXPECT_EQ(decodePictureFile(dir.file("after.png")).canvas, where);
  EXPECT_EQ(decodePremultipliedFile(dir.file("after.png")).canvas, where);
  // Read without decoding, the header knows the canvas only where it comes first.
  const PictureHeader first = readPictureHeader(dir.file("before.png"));
  ASSERT_TRUE(first) << first.error;
  EXPECT_EQ(first.canvas, where);
  EXPECT_FALSE(first.canvasAfterPixels);
  EXPECT_EQ(first.width, 4);
  EXPECT_EQ(first.height, 2);
  EXPECT_TRUE(readPictureHeader(dir.file("after.png")).canvasAfterPixels);

  // Damaged past its pixels (their checksum wrong, the end cut), a file the decoder still
  // takes keeps the canvas it gave first, read alone or decoded (the fuzzer's find).
  std::string damaged = bytes;
  // Puts the text chunk back in front of the pixels, so the canvas is already known when a reader
  // meets the damage.
  damaged.erase(damaged.find("tEXt") - 4, chunk.size());
  damaged.insert(damaged.find("IDAT") - 4, chunk);
  const std::size_t idat = damaged.find("IDAT") - 4;
  // The two low bytes of the length are enough, since a picture of 4 x 2 pixels compresses to far
  // less than 65,536 bytes.
  const auto idatLength =
      static_cast<std::size_t>(static_cast<unsigned char>(damaged[idat + 2]) << 8 |
                               static_cast<unsigned char>(damaged[idat + 3]));
  // Eight bytes of length and type plus the data lead to the first checksum byte. The exclusive or
  // with a nonzero value is certain to change it.
  damaged[idat + 8 + idatLength] ^= 0x5A;
  // Keeps the whole pixel chunk and only four bytes of what follows it, so the end chunk is never
  // complete.
  damaged.resize(idat + 12 + idatLength + 4);
  std::ofstream(dir.file("damaged.png"), std::ios::binary) << damaged;
  const PremultipliedResult decoded = decodePremultipliedFile(dir.file("damaged.png"));
  ASSERT_TRUE(decoded) << decoded.error;
  EXPECT_EQ(decoded.canvas, where);
  EXPECT_EQ(readPictureHeader(dir.file("damaged.png")).canvas, where);
}

// The header alone passes and fails a file as decoding it would, but for its pixels.
TEST(Image, AHeaderReadGivesTheSizeAndTheReasonsADecodeGives) {
  testing::TempDir dir;
  ASSERT_TRUE(savePng(Image(5, 3, {1, 2, 3, 255}), dir.file("whole.png")));
  std::ofstream(dir.file("text.png")) << "not a png";
  {
    // A sound header over pixels that are cut short.
    std::ifstream in(dir.file("whole.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cuts just after the four letters of the type and two bytes of data: the header chunk is
    // whole, the pixels are not.
    bytes.resize(bytes.find("IDAT") + 6);
    std::ofstream(dir.file("cut.png"), std::ios::binary) << bytes;
  }
  const PictureHeader whole = readPictureHeader(dir.file("whole.png"));
  ASSERT_TRUE(whole) << whole.error;
  EXPECT_EQ(whole.width, 5);
  EXPECT_EQ(whole.height, 3);
  EXPECT_EQ(whole.canvas, PictureCanvas::whole(5, 3));
  for (const char* name : {"none.png", "text.png"}) {
    const PictureHeader h = readPictureHeader(dir.file(name));
    const PremultipliedResult d = decodePremultipliedFile(dir.file(name));
    EXPECT_FALSE(h) << name;
    // Both readers must give the same words, so a caller can check by header alone and report what
    // a decode would have said.
    EXPECT_EQ(h.error, d.error) << name;
    EXPECT_EQ(h.missing, d.missing) << name;
  }
  EXPECT_TRUE(readPictureHeader(dir.file("cut.png"))) << "its pixels are not read";
  EXPECT_FALSE(decodePremultipliedFile(dir.file("cut.png")));
}

TEST(Image, ACanvasTextThatNamesNoPartIsRefused) {
  testing::TempDir dir;
  // Written by hand: the writer only writes canvases that fit.
  const Image img(4, 4, {1, 2, 3, 255});
  // This canvas just fits, 4 + 4 = 8 on both axes; the edit below moves the left edge to 5, and 5
  // + 4 = 9 crosses it.
  ASSERT_TRUE(savePng(img, PictureCanvas{8, 8, 4, 4, 4, 4}, dir.file("ok.png")));
  std::ifstream in(dir.file("ok.png"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string good = "8 8 4 4 4 4", bad = "8 8 5 4 4 4";
  const std::size_t at = bytes.find(good);
  ASSERT_NE(at, std::string::npos);
  // Both texts are 11 characters long, so the chunk's length field stays true and nothing after it
  // moves.
  bytes.replace(at, bad.size(), bad);
  // The chunk's checksum: type and data.
  const std::size_t type = at - std::string("canvas").size() - 1 - 4;
  // Four letters of type, the six of the keyword, its closing zero byte and the text: 4 + 6 + 1 +
  // 11 = 22 bytes under the checksum.
  const std::size_t len = 4 + std::string("canvas").size() + 1 + good.size();
  // With a fresh checksum the chunk is well formed again, so the refusal must come from the canvas
  // numbers, as the error text checked below confirms.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + type), len);
  // PNG stores the checksum with its highest byte first, right after the bytes it covers.
  for (int i = 0; i < 4; ++i)
    bytes[type + len + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
  std::ofstream(dir.file("bad.png"), std::ios::binary) << bytes;
  const PictureResult r = decodePictureFile(dir.file("bad.png"));
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("canvas"), std::string::npos) << r.error;
  EXPECT_FALSE(decodePremultipliedFile(dir.file("bad.png")));
}

}  // namespace
}  // namespace eng
