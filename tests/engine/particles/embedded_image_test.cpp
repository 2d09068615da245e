#include "particles/embedded_image.h"

#include <gtest/gtest.h>

#include "particles/config.h"
#include "test_util.h"

namespace eng::particles {
namespace {

using namespace testing;

// 3 x 2, every pixel different, one half transparent, so a swapped channel, a flipped row
// or a lost alpha all show.
const Bytes kPixels = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                       10,  20, 30, 128, 40, 50,  60, 0,   70, 80, 90,  255};

std::string embeddedPlist(const std::string& data) {
  return plist(
      "<key>maxParticles</key><integer>3</integer>\n"
      "<key>textureFileName</key><string>dot.png</string>\n"
      "<key>textureImageData</key><string>" +
      data + "</string>");
}

TEST(EmbeddedTexture, DecodesFromTheFileInEitherWrapper) {
  const Bytes png = makePng(3, 2, kPixels);
  ASSERT_FALSE(png.empty()) << SDL_GetError();
  TempDir dir;
  for (Wrapper w : {Wrapper::Gzip, Wrapper::Zlib}) {
    const std::string path = dir.write("fx.plist", embeddedPlist(base64(compress(png, w))));
    std::string error;
    const auto c = loadEmitterConfig(path, &error);
    ASSERT_TRUE(c) << error;
    ASSERT_TRUE(c->embeddedTexture) << (w == Wrapper::Gzip ? "gzip" : "zlib");
    const DecodedImage& img = *c->embeddedTexture;
    EXPECT_EQ(img.width, 3);
    EXPECT_EQ(img.height, 2);
    EXPECT_EQ(img.rgba, kPixels);
    EXPECT_EQ(c->textureFileName, "dot.png");
  }
}

TEST(EmbeddedTexture, PaddingMayBeLeftOut) {
  const Bytes png = makePng(3, 2, kPixels);
  std::string text = base64(compress(png, Wrapper::Gzip), 1 << 20);
  while (!text.empty() && (text.back() == '=' || text.back() == '\n')) text.pop_back();
  const auto img = decodeEmbeddedImage(text);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->rgba, kPixels);
}

TEST(EmbeddedTexture, BadDataLoadsTheConfigWithoutATexture) {
  const Bytes gz = compress(makePng(3, 2, kPixels), Wrapper::Gzip);
  const Bytes truncated(gz.begin(), gz.begin() + static_cast<long>(gz.size() / 2));
  // Bytes after the end of the gzip stream are ignored, so padding it out to a chosen length
  // keeps the data good and lets only the base64 fault show.
  auto paddedTo = [&](std::size_t remainder) {
    Bytes b = gz;
    while (b.size() % 3 != remainder) b.push_back(0);
    return b;
  };
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"not base64", "@@ not base64 @@"},
      {"data after padding", base64(paddedTo(1), 1 << 20) + "QUJD"},
      {"a lone trailing sextet", base64(paddedTo(0), 1 << 20) + "A"},
      {"not compressed", base64(makePng(3, 2, kPixels))},
      {"cut short", base64(truncated)},
      {"not a picture", base64(compress(bytesOf("just some text, no image"), Wrapper::Gzip))},
      // Formats other than PNG never reach a decoder, whatever their header says.
      {"a GIF", base64(compress(bytesOf("GIF89a\x01\x00\x01\x00\x80\x00\x00"), Wrapper::Gzip))},
      {"a zero-width BMP",
       base64(
           compress(bytesOf(std::string("BM\0\0\0\0", 6) + std::string(48, '\0')), Wrapper::Zlib))},
  };
  for (const Case& k : cases) {
    EXPECT_FALSE(decodeEmbeddedImage(k.data)) << k.name;
    const auto c = parseEmitterConfig(embeddedPlist(k.data));
    ASSERT_TRUE(c) << k.name;
    EXPECT_FALSE(c->embeddedTexture) << k.name;
    EXPECT_EQ(c->textureFileName, "dot.png") << k.name;
    EXPECT_EQ(c->maxParticles, 3) << k.name;
  }
}

}  // namespace
}  // namespace eng::particles
