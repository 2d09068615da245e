#include "render/picture_groups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/image.h"
#include "temp_dir.h"

namespace eng {
namespace {

TEST(PictureGroups, ListsEachGroupsPicturesAndTheAtlasPagesOfTheSkeletonsItUses) {
  testing::TempDir dir;
  std::ofstream(dir.file("manifest.json")) << R"({"format": 1, "screens": [
    {"screen": "title", "pictures": [{"name": "bg.png", "width": 10, "height": 10},
                                     {"name": "btn.png", "width": 2, "height": 2}]},
    {"screen": "hub", "pictures": [{"name": "btn.png", "width": 2, "height": 2},
                                   {"name": "tile.png", "width": 4, "height": 4}]},
    {"screen": "characters", "skeletons": [{"name": "girl", "used_by": ["title"]}]}]})";
  std::ofstream(dir.file("girl.atlas"))
      << "\ngirl.png\nsize: 8,8\nformat: RGBA8888\narm\n  xy: 0, 0\n";
  PictureGroups g;
  ASSERT_TRUE(g.load(dir.file("manifest.json")));
  // An atlas page under the name the skeleton draws it by: beside the atlas, absolute.
  const std::string page = std::filesystem::absolute(dir.file("girl.png")).lexically_normal();
  EXPECT_EQ(g.pictures({"title", "hub", "nowhere"}, SIZE_MAX),
            (std::vector<std::string>{"bg.png", "btn.png", page, "tile.png"}));
  EXPECT_EQ(g.skeletons({"hub", "title", "characters"}), (std::vector<std::string>{"girl"}));
  EXPECT_TRUE(g.skeletons({"hub"}).empty());
  // Within the cap, whole groups in order: the title's (with the page) does not fit, the hub's
  // does.
  EXPECT_EQ(g.pictures({"title", "hub"}, 10 * 10 * 4 + 2 * 2 * 4),
            (std::vector<std::string>{"btn.png", "tile.png"}));
  EXPECT_EQ(g.pictures({"title", "hub"}, 10 * 10 * 4 + 2 * 2 * 4 + 8 * 8 * 4),
            (std::vector<std::string>{"bg.png", "btn.png", page}));
  EXPECT_TRUE(g.pictures({"hub"}, 0).empty());
}

TEST(PictureGroups, AMissingOrForeignManifestGivesNoGroups) {
  testing::TempDir dir;
  PictureGroups g;
  EXPECT_FALSE(g.load(dir.file("manifest.json")));
  std::ofstream(dir.file("other.json")) << R"({"screens": 3})";
  EXPECT_FALSE(g.load(dir.file("other.json")));
  std::ofstream(dir.file("broken.json")) << "{";
  EXPECT_FALSE(g.load(dir.file("broken.json")));
  EXPECT_TRUE(g.empty());
}

TEST(PictureGroups, CountsWhatAPictureDecodesToAndLeavesOutWhatTheRunningScreenHolds) {
  testing::TempDir dir;
  std::ofstream(dir.file("manifest.json")) << R"({"format": 1, "screens": [
    {"screen": "room", "pictures": [{"name": "wall.png", "width": 100, "height": 100},
                                    {"name": "bar.png", "width": 4, "height": 4}]},
    {"screen": "next", "pictures": [{"name": "bar.png", "width": 4, "height": 4},
                                    {"name": "floor.png", "width": 10, "height": 10}]}]})";
  // The file keeps the wall at a tenth of its size: what it decodes to is what counts.
  Image small;
  small.width = small.height = 10;
  small.pixels.assign(10 * 10 * 4, 255);
  ASSERT_TRUE(savePng(small, dir.file("wall.png")));
  PictureGroups g;
  ASSERT_TRUE(g.load(dir.file("manifest.json")));
  const std::size_t wall = 10 * 10 * 4, bar = 4 * 4 * 4, floor = 10 * 10 * 4;
  EXPECT_EQ(g.pictures({"room", "next"}, wall + bar + floor),
            (std::vector<std::string>{"wall.png", "bar.png", "floor.png"}));
  // The room's pictures are there already: only the rest is listed, and it still fits.
  EXPECT_EQ(g.pictures({"next"}, wall + bar + floor, {"room"}),
            (std::vector<std::string>{"floor.png"}));
  EXPECT_TRUE(g.pictures({"next"}, wall + bar + floor - 1, {"room"}).empty());
  // A screen that draws only part of its groups: what it leaves out neither comes nor counts,
  // held or listed, and the filter is asked with each picture's own group.
  const auto noWall = [](const std::string& group, const std::string& picture) {
    return !(group == "room" && picture == "wall.png");
  };
  EXPECT_EQ(g.pictures({"room", "next"}, bar + floor, {}, noWall),
            (std::vector<std::string>{"bar.png", "floor.png"}));
  EXPECT_EQ(g.pictures({"next"}, bar + floor, {"room"}, noWall),
            (std::vector<std::string>{"floor.png"}));
  const auto noBarInNext = [](const std::string& group, const std::string& picture) {
    return !(group == "next" && picture == "bar.png");
  };
  EXPECT_EQ(g.pictures({"next", "room"}, SIZE_MAX, {}, noBarInNext),
            (std::vector<std::string>{"floor.png", "wall.png", "bar.png"}));
}

TEST(PictureGroups, AGroupThatDoesNotFitWholeIsPassedOverForTheOnesAfterIt) {
  testing::TempDir dir;
  std::ofstream(dir.file("manifest.json")) << R"({"format": 1, "screens": [
    {"screen": "bar", "pictures": [{"name": "tab.png", "width": 4, "height": 4}]},
    {"screen": "bath", "pictures": [{"name": "tub.png", "width": 100, "height": 100},
                                    {"name": "tab.png", "width": 4, "height": 4},
                                    {"name": "foam.png", "width": 100, "height": 100}]},
    {"screen": "bed", "pictures": [{"name": "tab.png", "width": 4, "height": 4},
                                   {"name": "bed.png", "width": 50, "height": 50}]}]})";
  PictureGroups g;
  ASSERT_TRUE(g.load(dir.file("manifest.json")));
  const std::size_t tab = 4 * 4 * 4, tub = 100 * 100 * 4, bed = 50 * 50 * 4;
  // Room for the tub but not for the foam too: none of the bath, all of the bed.
  EXPECT_EQ(g.pictures({"bar", "bath", "bed"}, tab + tub + bed),
            (std::vector<std::string>{"tab.png", "bed.png"}));
  // A picture a passed-over group shares with a later one comes with the later one.
  EXPECT_EQ(g.pictures({"bath", "bed"}, tab + bed),
            (std::vector<std::string>{"tab.png", "bed.png"}));
  EXPECT_EQ(g.pictures({"bar", "bath", "bed"}, 2 * tub + tab),
            (std::vector<std::string>{"tab.png", "tub.png", "foam.png"}));
  // Held pictures over the cap already: nothing more.
  EXPECT_TRUE(g.pictures({"bar"}, bed, {"bath"}).empty());
}

}  // namespace
}  // namespace eng
