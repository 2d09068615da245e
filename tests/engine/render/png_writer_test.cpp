#include "render/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "png_header.h"
#include "render/image.h"
#include "temp_dir.h"

namespace eng {
namespace {

// The test picture: its pixels and the channel count the file is written with.
struct Source {
  Image img;
  int channels;
};

// Row callback for encode(): ctx must be the Source passed beside it, and out needs room for width
// times channels bytes. With 3 channels the alpha is dropped, so the source has to be opaque to
// compare equal after decoding.
void fillRow(const void* ctx, int y, std::uint8_t* out) {
  const Source& s = *static_cast<const Source*>(ctx);
  for (int x = 0; x < s.img.width; ++x) {
    const Rgba c = s.img.at(x, y);
    *out++ = c.r;
    *out++ = c.g;
    *out++ = c.b;
    if (s.channels == 4) *out++ = c.a;
  }
}

// Flat areas with a noisy band: long matches and incompressible bytes in one picture.
Image testPicture(int w, int h, bool alpha) {
  Image img(w, h, {40, 90, 200, 255});
  // A constant seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (y % 5 == 0 || x < w / 3) {
        const auto v = static_cast<std::uint32_t>(rng());
        img.set(x, y,
                {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                 static_cast<std::uint8_t>(v >> 16),
                 alpha ? static_cast<std::uint8_t>(v >> 24) : std::uint8_t{255}});
      }
    }
  return img;
}

struct Case {
  int w, h, channels, strips;
  bool threads;
};

TEST(PngStrips, StripsJoinIntoOnePictureThatReadsBack) {
  const Case cases[] = {
      {1, 1, 3, 1, false},     // the smallest picture
      {5, 3, 4, 1, false},     // one strip, alpha kept
      {7, 9, 3, 4, false},     // uneven strips
      {33, 2, 4, 8, true},     // more strips asked for than there are rows
      {300, 200, 3, 3, true},  // strips larger than the first output buffer, encoded at once
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.w << "x" << c.h << " channels " << c.channels << " strips " << c.strips);
    const Source src{testPicture(c.w, c.h, c.channels == 4), c.channels};
    PngStrips png;
    ASSERT_TRUE(png.begin(c.w, c.h, c.channels, c.strips));
    // The strip count is capped at the number of rows: 8 asked for on a picture 2 rows high gives
    // 2.
    EXPECT_EQ(png.strips(), std::min(c.strips, c.h));
    if (c.threads) {
      std::vector<std::thread> t;
      // char rather than bool: vector<bool> packs its flags into shared bytes, and threads setting
      // neighbouring flags would race.
      std::vector<char> ok(static_cast<std::size_t>(png.strips()), 0);
      for (int i = 0; i < png.strips(); ++i)
        t.emplace_back([&, i] { ok[static_cast<std::size_t>(i)] = png.encode(i, fillRow, &src); });
      for (auto& th : t) th.join();
      for (char o : ok) EXPECT_TRUE(o);
    } else {
      // Strips are independent: any order.
      for (int i = png.strips() - 1; i >= 0; --i) ASSERT_TRUE(png.encode(i, fillRow, &src));
    }
    const std::string file = dir.file("p.png");
    ASSERT_TRUE(png.write(file));
    EXPECT_EQ(testing::pngColourType(file), c.channels == 4 ? 6 : 2);
    const PictureResult back = decodePictureFile(file);
    ASSERT_TRUE(back) << back.error;
    ASSERT_EQ(back.image->width, c.w);
    ASSERT_EQ(back.image->height, c.h);
    EXPECT_EQ(back.image->pixels, src.img.pixels);
  }
}

TEST(PngStrips, CompressorsAreReusedForTheNextPicture) {
  testing::TempDir dir;
  PngStrips png;
  const Source big{testPicture(120, 80, true), 4}, small{testPicture(9, 4, false), 3};
  for (const Source* s : {&big, &small, &big}) {
    ASSERT_TRUE(png.begin(s->img.width, s->img.height, s->channels, 3));
    for (int i = 0; i < png.strips(); ++i) ASSERT_TRUE(png.encode(i, fillRow, s));
    ASSERT_TRUE(png.write(dir.file("again.png")));
    const PictureResult back = decodePictureFile(dir.file("again.png"));
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(back.image->pixels, s->img.pixels);
  }
}

TEST(PngStrips, RefusesWhatItCannotWriteAndLeavesNoFile) {
  testing::TempDir dir;
  PngStrips png;
  EXPECT_FALSE(png.begin(0, 5, 3, 1));
  EXPECT_FALSE(png.begin(5, 5, 2, 1));
  EXPECT_FALSE(png.write(dir.file("nothing.png")));

  const Source src{testPicture(4, 4, false), 3};
  ASSERT_TRUE(png.begin(4, 4, 3, 2));
  ASSERT_TRUE(png.encode(0, fillRow, &src));
  EXPECT_FALSE(png.encode(2, fillRow, &src));
  // A strip still missing.
  EXPECT_FALSE(png.write(dir.file("half.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("half.png")));
  ASSERT_TRUE(png.encode(1, fillRow, &src));
  EXPECT_FALSE(png.write(dir.file("no-such-folder/p.png")));
  // A folder where the file should go stays, empty or not.
  for (const char* name : {"empty.png", "full.png"}) {
    std::filesystem::create_directory(dir.file(name));
    if (std::string(name) == "full.png") dir.write("full.png/keep", "x");
    EXPECT_FALSE(png.write(dir.file(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(name))) << name;
  }
  EXPECT_TRUE(png.write(dir.file("whole.png")));
  // An older file of that name gives way to the new picture.
  const Source other{testPicture(4, 4, true), 4};
  ASSERT_TRUE(png.begin(4, 4, 4, 2));
  for (int i = 0; i < png.strips(); ++i) ASSERT_TRUE(png.encode(i, fillRow, &other));
  ASSERT_TRUE(png.write(dir.file("whole.png")));
  const PictureResult back = decodePictureFile(dir.file("whole.png"));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.image->pixels, other.img.pixels);
}

// Something like a screen: gradients, flat panels, a pattern repeated with small changes and
// a little noise, so that the compressor has matches to choose between.
Image screenLike(int w, int h) {
  Image img(w, h);
  std::mt19937 rng(11);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto c = static_cast<std::uint8_t>((x + y) / 4);
      Rgba p{c, static_cast<std::uint8_t>(200 - y / 3), 120, 255};
      if ((x / 24 + y / 24) % 5 == 0) p = {250, 240, static_cast<std::uint8_t>(x % 7 * 30), 255};
      if (x % 97 < 3 || rng() % 64 == 0) p.g = static_cast<std::uint8_t>(rng());
      img.set(x, y, p);
    }
  return img;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PngStrips, TheSamePixelsGiveTheSameBytes) {
  // Every encoder on a thread of its own, made afresh each round: new threads and new buffers
  // at new addresses. A compressor whose choices hang on anything but the rows shows here.
  testing::TempDir dir;
  const Source src{screenLike(768, 256), 3};
  constexpr int kThreads = 4, kRounds = 40;
  std::vector<std::string> got(kThreads * kRounds);
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::thread> t;
    for (int i = 0; i < kThreads; ++i)
      t.emplace_back([&, i] {
        const int k = round * kThreads + i;
        PngStrips png;
        if (!png.begin(768, 256, 3, 2 + k % 3)) return;
        for (int s = 0; s < png.strips(); ++s)
          if (!png.encode(s, fillRow, &src)) return;
        const std::string file = dir.file("same-" + std::to_string(k) + ".png");
        if (png.write(file)) got[static_cast<std::size_t>(k)] = fileBytes(file);
      });
    for (auto& th : t) th.join();
  }
  // The strip count changes the bytes, so each count is compared with its own first file.
  for (std::size_t k = 0; k < got.size(); ++k) {
    ASSERT_FALSE(got[k].empty()) << k;
    if (k >= 3) {
      EXPECT_EQ(got[k], got[k % 3]) << "encoding " << k;
    }
  }
  const PictureResult back = decodePictureFile(dir.file("same-0.png"));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(back.image->pixels, src.img.pixels);
}

}  // namespace
}  // namespace eng
