/*
 * Feeds atlas text to the parser and checks the pages, regions and texture coordinates that come
 * out, or the message when the text is refused. Both region layouts are covered: the one with
 * bounds and offsets, and the one with separate xy and size lines. Malformed text gives a null
 * atlas and fills the error string. The last tests go through files on disk, where the folder of
 * the atlas decides the page paths.
 */
#include "spine/atlas.h"

#include <gtest/gtest.h>

#include "spine_test_util.h"

using eng::Vec2;
using eng::spine::parseAtlas;

namespace {

// The corner number in the message follows the order bottom-left, bottom-right, top-right,
// top-left, so a failure names the corner that is off.
void expectUvs(const std::array<Vec2, 4>& got, const std::array<Vec2, 4>& want) {
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(got[k].x, want[k].x) << "corner " << k;
    EXPECT_FLOAT_EQ(got[k].y, want[k].y) << "corner " << k;
  }
}

TEST(Atlas, ReadsTheNewerLayoutWithSeveralPages) {
  // The lines end in CRLF, so the carriage return must not end up in names or values. The empty
  // line ends the first page, and the next name then opens a page and not another region. The
  // first page needs no empty line before it.
  const char* text =
      "one.png\r\nsize: 200, 100\r\nfilter: Nearest, Linear\r\npma: true\r\nscale: 0.5\r\n"
      "hat\r\nbounds: 10, 20, 30, 40\r\noffsets: 2, 3, 34, 45\r\nrotate: 90\r\nindex: 4\r\n"
      "\r\ntwo.png\r\nsize: 64,64\r\nshoe\r\nbounds: 0,0,8,8\r\n";
  std::string error;
  const auto atlas = parseAtlas(text, "skins/", &error);
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->pages.size(), 2u);
  EXPECT_EQ(atlas->pages[0].name, "one.png");
  EXPECT_EQ(atlas->pages[0].path, "skins/one.png");
  EXPECT_EQ(atlas->pages[0].width, 200);
  EXPECT_EQ(atlas->pages[0].minFilter, "Nearest");
  EXPECT_EQ(atlas->pages[0].magFilter, "Linear");
  // Page settings start afresh with each page: the second has no pma line and must not inherit the
  // first one's.
  EXPECT_TRUE(atlas->pages[0].premultipliedAlpha);
  EXPECT_FALSE(atlas->pages[1].premultipliedAlpha);

  // The four bounds are x, y, width and height. The four offsets are the two offsets followed by
  // the original size, which is larger than the packed one here.
  const auto* hat = atlas->findRegion("hat");
  ASSERT_TRUE(hat);
  EXPECT_EQ(hat->page, 0);
  EXPECT_EQ(hat->x, 10);
  EXPECT_EQ(hat->y, 20);
  EXPECT_EQ(hat->width, 30);
  EXPECT_EQ(hat->height, 40);
  EXPECT_EQ(hat->offsetX, 2);
  EXPECT_EQ(hat->offsetY, 3);
  EXPECT_EQ(hat->originalWidth, 34);
  EXPECT_EQ(hat->originalHeight, 45);
  EXPECT_EQ(hat->degrees, 90);
  EXPECT_EQ(hat->index, 4);

  const auto* shoe = atlas->findRegion("shoe");
  ASSERT_TRUE(shoe);
  EXPECT_EQ(shoe->page, 1);
  EXPECT_EQ(shoe->originalWidth, 8);  // no offsets: the packed size
  EXPECT_EQ(atlas->findRegion("nothing"), nullptr);
}

// A 10 x 20 picture at the top-left of a 100 x 100 page. Turned a quarter counter-clockwise it
// occupies 20 x 10 texels, with its top edge along the area's left side.
struct RotationCase {
  // The value as written in the file: "true" stands for 90 and "false" for 0, besides plain
  // degrees.
  const char* rotate;
  std::array<Vec2, 4> uvs;  // bottom-left, bottom-right, top-right, top-left of the picture
};

class AtlasRotation : public ::testing::TestWithParam<RotationCase> {};

TEST_P(AtlasRotation, MapsThePictureCornersOntoThePage) {
  // The same "size" key serves pages and regions; after the name "pic" it belongs to the region.
  // It gives the upright 10 x 20 size for every rotation, so the parser has to swap the sides for
  // 90 and 270.
  const std::string text = std::string("\np.png\nsize: 100,100\npic\n  rotate: ") +
                           GetParam().rotate + "\n  xy: 0, 0\n  size: 10, 20\n";
  std::string error;
  const auto atlas = parseAtlas(text, "", &error);
  ASSERT_TRUE(atlas) << error;
  expectUvs(atlas->regions.at(0).uvs, GetParam().uvs);
}

// On this page 10 texels are 0.1 and 20 are 0.2, with v growing downwards, so an upright picture
// has its bottom at 0.2. At 90 the top edge runs down the left side from (0, 0) to (0, .1). At 270
// it lies on the right side, at u = 0.2. At 180 each corner takes the place of the opposite one.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasRotation,
    ::testing::Values(RotationCase{"false", {{{0, .2f}, {.1f, .2f}, {.1f, 0}, {0, 0}}}},
                      RotationCase{"0", {{{0, .2f}, {.1f, .2f}, {.1f, 0}, {0, 0}}}},
                      RotationCase{"true", {{{.2f, .1f}, {.2f, 0}, {0, 0}, {0, .1f}}}},
                      RotationCase{"90", {{{.2f, .1f}, {.2f, 0}, {0, 0}, {0, .1f}}}},
                      RotationCase{"180", {{{.1f, 0}, {0, 0}, {0, .2f}, {.1f, .2f}}}},
                      RotationCase{"270", {{{0, 0}, {0, .1f}, {.2f, .1f}, {.2f, 0}}}}));

struct BadAtlas {
  const char* text;
  const char* message;  // part of the expected error
};

class AtlasErrors : public ::testing::TestWithParam<BadAtlas> {};

// The message is matched in part, so wording around the expected piece may change freely.
TEST_P(AtlasErrors, FailWithAMessage) {
  std::string error;
  EXPECT_EQ(parseAtlas(GetParam().text, "", &error), nullptr);
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtlasErrors,
    ::testing::Values(
        BadAtlas{"size: 10,10\n", "line 1"}, BadAtlas{"\np.png\nsize: 10,ten\n", "line 3"},
        BadAtlas{"p.png\nsize: 10,10\nr\nxy: 1\n", "\"xy\" needs 2"},
        BadAtlas{"p.png\nsize: 10,10\nr\nbounds: 1,2,3\n", "\"bounds\" needs 4"},
        BadAtlas{"p.png\nsize: 10,10\nr\nrotate: 45\n", "multiple of 90"},
        BadAtlas{"p.png\nr\nxy: 1,1\nsize: 2,2\n", "'p.png' has no size"},
        // Values that would be cast or summed out of an int's range.
        BadAtlas{"p.png\nsize: 10,10\nr\noffsets: 0,0,nan,4\n", "out of range"},
        BadAtlas{"p.png\nsize: 10,10\nr\noffsets: 0,0,1e10,4\n", "out of range"},
        BadAtlas{"p.png\nsize: 10,10\nr\noffset: inf,0\n", "out of range"},
        BadAtlas{"p.png\nsize: 10,10\nr\nxy: 2147483647,0\n", "\"xy\" has a number out of range"},
        BadAtlas{"p.png\nsize: 10,10\nr\nbounds: 2147483000,0,1000,1\n", "out of range"},
        BadAtlas{"p.png\nsize: 10,10\nr\nsize: -4,4\n", "out of range"}));

TEST(Atlas, MissingFileIsAnError) {
  std::string error;
  EXPECT_EQ(eng::spine::loadAtlas(spine_test::scratch().file("no-such.atlas"), &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(Atlas, PagePathsAreRelativeToTheAtlasFile) {
  // This test writes no art.png: the path is worked out from the atlas file's folder without
  // needing the picture.
  const std::string path = spine_test::writeTemp("paths.atlas", "\nart.png\nsize: 4,4\n");
  std::string error;
  const auto atlas = eng::spine::loadAtlas(path, &error);
  ASSERT_TRUE(atlas) << error;
  EXPECT_EQ(atlas->pages.at(0).path, spine_test::scratch().file("art.png"));
}

}  // namespace
