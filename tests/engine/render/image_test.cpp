#include "render/image.h"

#include <gtest/gtest.h>

#include <fstream>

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
  EXPECT_EQ(back->at(2, 1).a, 0);
  EXPECT_EQ(back->at(1, 1), (Rgba{10, 20, 30, 255}));
}

TEST(Image, MissingOrGarbageFileGivesNull) {
  testing::TempDir dir;
  EXPECT_EQ(loadImageFile(dir.file("nope.png")), nullptr);
  std::ofstream(dir.file("junk.png")) << "this is not a picture";
  EXPECT_EQ(loadImageFile(dir.file("junk.png")), nullptr);
}

TEST(Image, EmptyImageIsNotSavedAndOutOfRangeAccessIsHarmless) {
  testing::TempDir dir;
  EXPECT_FALSE(savePng(Image(), dir.file("empty.png")));
  Image img(2, 2, {1, 2, 3, 4});
  img.set(-1, 0, {9, 9, 9, 9});
  img.set(2, 2, {9, 9, 9, 9});
  EXPECT_EQ(img.at(5, 5), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(img.at(1, 1), (Rgba{1, 2, 3, 4}));
}

}  // namespace
}  // namespace eng
