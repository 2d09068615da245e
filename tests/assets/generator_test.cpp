// The generator on small manifests: how pictures are drawn, what it refuses, and how a
// regenerated pack forgets what left the manifest.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support.h"
#include "support/launch.h"

namespace packtest {
namespace {

// Runs the generator on manifests written inline and checks either the files it leaves behind or
// the way it refuses. Each test has its own temporary directory. generateFrom puts the manifest
// there and names the pack directory after it, so two calls with one name regenerate the same
// pack, while two names give separate packs to compare. Pictures are read back through Picture,
// which answers in the coordinates of the whole picture even when the file holds a smaller,
// trimmed image. The refusal cases reuse this fixture through a parameterised subclass.
class GeneratorTest : public ::testing::Test {
 protected:
  // Hands the run back instead of asserting on it, so the same helper serves runs that must
  // succeed and runs that must be refused. The manifest lies beside the pack directory, not in it.
  GeneratorRun generateFrom(const std::string& manifestText, const std::string& packName = "pack") {
    const fs::path m = writeFile(dir.path(), packName + ".json", manifestText);
    return generate(m, dir.path() / packName);
  }
  fs::path pack(const std::string& name = "pack") const { return dir.path() / name; }

  TempDir dir;
};

TEST_F(GeneratorTest, DrawsAShapeInItsColourWithADarkerBorder) {
  ASSERT_EQ(generateFrom(R"({"pictures": [
      {"name": "plain.png", "width": 100, "height": 60, "color": "#204080", "label": false},
      {"name": "named.png", "width": 100, "height": 60, "color": "#204080"}]})")
                .exitCode,
            0);
  const Picture plain(pack() / "plain.png");
  ASSERT_EQ(plain.width(), 100);
  const Rgba fill{0x20, 0x40, 0x80, 255};
  EXPECT_EQ(plain.at(50, 30), fill);
  // The corner pixel belongs to the border. Blue is the channel compared because it is the
  // strongest in #204080: the border must be opaque and its blue below 128.
  const Rgba edge = plain.at(0, 0);
  EXPECT_EQ(edge.a, 255);
  EXPECT_LT(edge.b, fill.b);

  // The name is lettered across the middle; without a label the middle is the plain fill.
  const Picture named(pack() / "named.png");
  // Samples 80 pixels of row 30, halfway down the 60-pixel height, and counts those that differ
  // from the fill. The same row of the unlabelled picture must be pure fill, which proves that the
  // differences come from the lettering.
  int lettered = 0;
  for (int x = 10; x < 90; ++x) lettered += !(named.at(x, 30) == fill);
  EXPECT_GT(lettered, 5);
  for (int x = 10; x < 90; ++x) ASSERT_EQ(plain.at(x, 30), fill) << x;
}

TEST_F(GeneratorTest, KeepsOnlyTheDrawnPartAndLargePartsAtHalfResolution) {
  // An "area" is x, y, width and height in the picture's own pixels, and the four entries pair a
  // small or large drawn part with a trimmed or full one.
  ASSERT_EQ(generateFrom(R"({"pictures": [
      {"name": "tub.png", "width": 1024, "height": 786, "area": [212, 193, 200, 100]},
      {"name": "edge.png", "width": 768, "height": 1280, "area": [0, 880, 768, 400]},
      {"name": "wall.png", "width": 768, "height": 1280},
      {"name": "icon.png", "width": 100, "height": 100}]})")
                .exitCode,
            0);
  struct Case {
    const char* name;
    eng::PictureCanvas canvas;
    int pixelWidth, pixelHeight;
  };
  // The canvas is the picture's size followed by the stored rectangle. For tub.png the area 212,
  // 193, 200 x 100 grows by one pixel on each side to 211, 192, 202 x 102. For edge.png only the
  // top can grow, since the area already touches the left, right and bottom edges: 879 and 401.
  // Halving rounds up, so 768 x 401 is stored as 384 x 201.
  const Case cases[] = {
      // A see-through pixel around the shape, none beyond the picture's own edges.
      {"tub.png", {1024, 786, 211, 192, 202, 102}, 202, 102},
      {"edge.png", {768, 1280, 0, 879, 768, 401}, 384, 201},
      {"wall.png", {768, 1280, 0, 0, 768, 1280}, 384, 640},
      {"icon.png", {100, 100, 0, 0, 100, 100}, 100, 100},
  };
  for (const Case& c : cases) {
    const Picture pic(pack() / c.name);
    EXPECT_EQ(pic.canvas(), c.canvas) << c.name;
    EXPECT_EQ(pic.pixelWidth(), c.pixelWidth) << c.name;
    EXPECT_EQ(pic.pixelHeight(), c.pixelHeight) << c.name;
    // Any PNG reader opens the file as it is.
    SDL_Surface* other = IMG_Load((pack() / c.name).string().c_str());
    // Has to stop the test on null, because the next line reads through the pointer. The width a
    // plain reader sees is the stored one: 384 for edge.png, although Picture reports the full
    // 768.
    ASSERT_NE(other, nullptr) << c.name;
    EXPECT_EQ(other->w, c.pixelWidth) << c.name;
    SDL_FreeSurface(other);
  }
  // Seen as the whole picture: the shape where the manifest puts it, see-through elsewhere.
  const Picture tub(pack() / "tub.png"), edge(pack() / "edge.png");
  // The tub's area covers x 212 to 411 and y 193 to 292. So (300, 243) is inside it, (211, 243)
  // falls in the one-pixel margin, and (100, 100) lies outside the stored rectangle altogether,
  // yet must still read as transparent.
  EXPECT_EQ(tub.width(), 1024);
  EXPECT_EQ(tub.at(300, 243).a, 255);
  EXPECT_EQ(tub.at(211, 243).a, 0);
  EXPECT_EQ(tub.at(100, 100).a, 0);
  EXPECT_EQ(edge.at(384, 1100).a, 255);
  EXPECT_EQ(edge.at(384, 800).a, 0);
}

TEST_F(GeneratorTest, LeavesSeeThroughWhatTheShapeDoesNotCover) {
  ASSERT_EQ(generateFrom(R"({"pictures": [
      {"name": "band.png", "width": 80, "height": 100, "area": [0, 40, 80, 20], "label": false},
      {"name": "ring.png", "width": 100, "height": 100, "shape": "ring", "label": false},
      {"name": "ball.png", "width": 100, "height": 100, "shape": "ellipse", "label": false},
      {"name": "frame.png", "width": 200, "height": 300, "shape": "frame", "label": false},
      {"name": "dim.png", "width": 20, "height": 20, "color": "#000000", "alpha": 150,
       "label": false}]})")
                .exitCode,
            0);
  // The area covers rows 40 to 59, so row 50 is painted while rows 10 and 90 are not.
  const Picture band(pack() / "band.png");
  EXPECT_EQ(band.at(40, 10).a, 0);
  EXPECT_EQ(band.at(40, 50).a, 255);
  EXPECT_EQ(band.at(40, 90).a, 0);
  const Picture ring(pack() / "ring.png"), ball(pack() / "ball.png"), frame(pack() / "frame.png");
  // Hollow shapes are probed at the centre, which must be empty, and three pixels below the top
  // edge, where the outline runs. The ellipse is the reverse: solid at the centre, empty in the
  // corner of its box.
  EXPECT_EQ(ring.at(50, 50).a, 0);
  EXPECT_EQ(ring.at(50, 3).a, 255);
  EXPECT_EQ(ball.at(50, 50).a, 255);
  EXPECT_EQ(ball.at(2, 2).a, 0);
  EXPECT_EQ(frame.at(100, 150).a, 0);
  EXPECT_EQ(frame.at(100, 3).a, 255);
  EXPECT_EQ(Picture(pack() / "dim.png").at(10, 10).a, 150);
}

TEST_F(GeneratorTest, GivesEachNameItsOwnLastingColour) {
  // Neither entry gives a "color", so the generator has to choose one. It may depend on the name
  // but not on the run: the two packs must agree byte for byte on a.png, while a.png and b.png
  // differ within one pack.
  const std::string m = R"({"pictures": [
      {"name": "a.png", "width": 30, "height": 30, "label": false},
      {"name": "b.png", "width": 30, "height": 30, "label": false}]})";
  ASSERT_EQ(generateFrom(m, "first").exitCode, 0);
  ASSERT_EQ(generateFrom(m, "second").exitCode, 0);
  EXPECT_EQ(readFile(pack("first") / "a.png"), readFile(pack("second") / "a.png"));
  EXPECT_FALSE(Picture(pack("first") / "a.png").at(15, 15) ==
               Picture(pack("first") / "b.png").at(15, 15));
}

TEST_F(GeneratorTest, DropsFilesWhoseEntriesLeftTheManifestAndNothingElse) {
  ASSERT_EQ(generateFrom(R"({"pictures": [{"name": "kept.png", "width": 10, "height": 10},
                                          {"name": "gone.png", "width": 10, "height": 10}],
                            "sounds": [{"name": "gone.mp3", "kind": "effect"}]})")
                .exitCode,
            0);
  // This file was never in a manifest, so a generator that simply emptied the directory before
  // writing would fail here.
  writeFile(pack(), "artist-notes.txt", "mine");
  // Same pack name as before, so this run works over the first pack. The "sounds" list is gone
  // entirely, not just its entry, and gone.mp3 must still be removed.
  ASSERT_EQ(
      generateFrom(R"({"pictures": [{"name": "kept.png", "width": 10, "height": 10}]})").exitCode,
      0);
  EXPECT_TRUE(fs::exists(pack() / "kept.png"));
  EXPECT_FALSE(fs::exists(pack() / "gone.png"));
  EXPECT_FALSE(fs::exists(pack() / "gone.mp3"));
  EXPECT_TRUE(fs::exists(pack() / "artist-notes.txt"));
}

// Rows of `pic` inside [x0, x1) that hold a pixel other than `fill`: how tall the lettering is.
int letteredRows(const Picture& pic, Rgba fill, int x0, int x1, int y0, int y1) {
  int rows = 0;
  for (int y = y0; y < y1; ++y) {
    bool any = false;
    // One differing pixel settles a row, so the scan stops there. Anything that is not the fill
    // counts, including the border, so callers must choose a rectangle that stays clear of it.
    for (int x = x0; x < x1 && !any; ++x) any = !(pic.at(x, y) == fill);
    rows += any;
  }
  return rows;
}

TEST_F(GeneratorTest, ACaptionIsLetteredLargeAndNeverChangesThePicturesSize) {
  // Each picture twice, captioned and not: a tile, a round icon, a tall card and a large
  // trimmed picture kept at half resolution.
  const char* kinds[][2] = {
      {R"("width": 240, "height": 90, "shape": "round")", "Living room"},
      {R"("width": 80, "height": 80, "shape": "ellipse")", "Bathroom"},
      {R"("width": 300, "height": 560, "shape": "round")", "Girl"},
      {R"("width": 768, "height": 1280, "area": [0, 600, 768, 400])", "Food shop"},
  };
  // Builds the entries as JSON text. For i = 0 it yields QRVN_031020_Kind0.png and
  // QRVN_031020_Kind0C.png with the same size, shape and colour, the second with the caption
  // added. The comma goes in front of every group but the first, because JSON allows none after
  // the last.
  std::string list;
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    list += std::string(i ? "," : "") + R"({"name": "QRVN_031020_Kind)" + n + R"(.png", )" +
            kinds[i][0] + R"(, "color": "#3060c0"}, {"name": "QRVN_031020_Kind)" + n +
            R"(C.png", )" + kinds[i][0] + R"(, "color": "#3060c0", "caption": ")" + kinds[i][1] +
            R"("})";
  }
  const GeneratorRun r = generateFrom(R"({"pictures": [)" + list + "]}");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    const Picture plain(pack() / ("QRVN_031020_Kind" + n + ".png"));
    const Picture captioned(pack() / ("QRVN_031020_Kind" + n + "C.png"));
    EXPECT_EQ(captioned.canvas(), plain.canvas()) << kinds[i][1];
    EXPECT_EQ(captioned.pixelWidth(), plain.pixelWidth()) << kinds[i][1];
    EXPECT_EQ(captioned.pixelHeight(), plain.pixelHeight()) << kinds[i][1];
    // Guards the size checks above: a generator that ignored captions would pass them all, but its
    // two files would not differ.
    EXPECT_NE(readFile(pack() / ("QRVN_031020_Kind" + n + "C.png")),
              readFile(pack() / ("QRVN_031020_Kind" + n + ".png")))
        << kinds[i][1];
  }
  // The tile's caption stands taller than the stem lettered alone on the plain tile, and
  // the stem is still there, small, under it.
  const Rgba fill{0x30, 0x60, 0xc0, 255};
  const Picture tile(pack() / "QRVN_031020_Kind0C.png"),
      plainTile(pack() / "QRVN_031020_Kind0.png");
  // The tile is 240 x 90. Rows 8 to 61 are searched for the caption and rows 66 to 81 for the
  // small stem, the latter in a narrow strip centred on x 120. The two bands do not meet, so
  // neither text is counted with the other.
  const int captionRows = letteredRows(tile, fill, 20, 220, 8, 62);
  EXPECT_GT(captionRows, 20);
  const int stemRows = letteredRows(tile, fill, 90, 150, 66, 82);
  EXPECT_GT(stemRows, 3);
  // Integer division: with 41 caption rows the stem may take at most 19.
  EXPECT_LT(stemRows, captionRows / 2);
  EXPECT_GT(letteredRows(plainTile, fill, 20, 220, 8, 82), 0);
}

TEST_F(GeneratorTest, HairColourAndLongHairLeaveTheCharactersSizeAlone) {
  // Both skeletons share slots and height, so any difference in the output comes from the hair
  // settings alone.
  const std::string slots = R"("slots": ["Hair_1", "Shirt_1", "Shose_1"], "height": 720)";
  ASSERT_EQ(generateFrom(R"({"skeletons": [{"name": "short", )" + slots +
                         R"(, "hair": "#3b2314"}, {"name": "long", )" + slots +
                         R"(, "hair": "#f08c28", "long_hair": true}]})")
                .exitCode,
            0);
  const auto json = [&](const char* name) {
    return nlohmann::json::parse(readFile(pack() / (std::string(name) + ".json")));
  };
  const nlohmann::json a = json("short"), b = json("long");
  // The same bounds and the same growth from the feet: tap zones land where they did.
  EXPECT_EQ(a["skeleton"]["width"], b["skeleton"]["width"]);
  EXPECT_EQ(a["skeleton"]["height"], b["skeleton"]["height"]);
  EXPECT_EQ(a["skeleton"]["y"], b["skeleton"]["y"]);
  // The first bone's scale is what could change if the long hair were counted into the character's
  // height.
  EXPECT_EQ(a["bones"][0]["scaleY"], b["bones"][0]["scaleY"]);
  std::vector<std::string> longSlots;
  for (const auto& s : b["slots"]) longSlots.push_back(s["name"]);
  EXPECT_NE(std::find(longSlots.begin(), longSlots.end(), "body_hair_long"), longSlots.end());
  // Exactly one slot more, which together with the check above means that long hair adds
  // body_hair_long and nothing else.
  EXPECT_EQ(a["slots"].size() + 1, b["slots"].size());
  // The hair region takes mostly the character's hair colour: dark on one, orange on the other.
  const auto hairColour = [&](const char* name) {
    const std::string atlas = readFile(pack() / (std::string(name) + ".atlas"));
    // The newlines on both sides match the name as a whole line, so a longer region name that
    // contains it is not taken. Searching on from here also skips the page's own "size:" line,
    // which stands before the regions.
    const auto at = atlas.find("\nHair_1\n");
    // A fatal assertion cannot be used in a lambda that returns a value, so this one only records
    // the failure.
    EXPECT_NE(at, std::string::npos);
    int x = 0, y = 0, w = 0, h = 0;
    std::sscanf(atlas.c_str() + atlas.find("xy:", at), "xy: %d, %d", &x, &y);
    std::sscanf(atlas.c_str() + atlas.find("size:", at), "size: %d, %d", &w, &h);
    // Samples 12 pixels in from the region's left edge, at half its height.
    return Picture(pack() / (std::string(name) + ".png")).at(x + 12, y + h / 2);
  };
  const Rgba dark = hairColour("short"), orange = hairColour("long");
  // The limits leave room for shading. #3b2314 sums to 59 + 35 + 20 = 114, well under 250; #f08c28
  // has red 240 and blue 40, a gap of 200 where more than 100 is asked.
  EXPECT_LT(dark.r + dark.g + dark.b, 250);
  EXPECT_GT(orange.r, 200);
  EXPECT_GT(orange.r, orange.b + 100);
}

struct Refusal {
  const char* manifest;
  const char* says;  // part of the one-line message
};

// WithParamInterface adds GetParam to the existing fixture, so these cases keep generateFrom and
// the temporary directory.
class GeneratorRefusalTest : public GeneratorTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(GeneratorRefusalTest, NamesTheEntryAndWritesNothing) {
  const GeneratorRun r = generateFrom(GetParam().manifest);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find(GetParam().says), std::string::npos) << r.output;
  // This has effect for the two manifests that list a good ok.png ahead of the bad entry. It must
  // not appear, so a refusal has to come before the first picture is written, even when the fault
  // is only a caption that does not fit.
  EXPECT_FALSE(fs::exists(pack() / "ok.png"));
}

// Each case pairs a manifest with a fragment of the message it must produce. Positions in messages
// count from zero, so the second picture is pictures[1]. The area 2, 2, 5, 5 is refused because 2
// + 5 = 7 reaches past the 5-pixel picture.
INSTANTIATE_TEST_SUITE_P(
    BadManifests, GeneratorRefusalTest,
    ::testing::Values(
        Refusal{"{\"pictures\": [", "not valid JSON"},
        Refusal{R"({"pictures": [{"name": "ok.png", "width": 5, "height": 5},
                                 {"name": "x.png", "height": 5}]})",
                "pictures[1] \"x.png\": no \"width\""},
        Refusal{R"({"screens": [{"screen": "hub", "pictures": [
                     {"name": "x.png", "width": 5, "height": 5, "shape": "star"}]}]})",
                "screens[0].pictures[0] \"x.png\": unknown shape \"star\""},
        Refusal{R"({"pictures": [{"name": "x.png", "width": 5, "height": 5, "color": "red"}]})",
                "\"color\" must be"},
        Refusal{R"({"pictures": [{"name": "x.png", "width": 5, "height": 5,
                                  "area": [2, 2, 5, 5]}]})",
                "\"area\""},
        // x + width wraps a 32-bit int: it must still be refused, not painted.
        Refusal{R"({"pictures": [{"name": "x.png", "width": 5, "height": 5,
                                  "area": [2147483647, 0, 1, 1]}]})",
                "\"area\""},
        Refusal{R"({"pictures": [{"name": "x.mp3", "width": 5, "height": 5}],
                    "sounds": [{"name": "x.mp3", "kind": "effect"}]})",
                "\"x.mp3\" is already written by pictures[0]"},
        Refusal{R"({"sounds": [{"name": "x.mp3", "kind": "loud"}]})", "\"kind\" must be"},
        Refusal{R"({"fonts": ["manifest.json"]})", "already written by the pack itself"},
        Refusal{R"({"sounds": [{"name": "../x.mp3", "kind": "effect"}]})", "inside the pack"},
        Refusal{R"({"skeletons": [{"name": "kid", "slots": ["G_1", "G_1"]}]})",
                "\"slots\" lists \"G_1\" twice"},
        Refusal{R"({"skeletons": [{"name": "kid", "slots": ["body_head"]}]})", "the body's own"},
        Refusal{R"({"skeletons": [{"name": "kid", "slots": ["G_1"], "hidden": ["G_2"]}]})",
                "\"G_2\", which is not one of its slots"},
        Refusal{R"({"skeletons": [{"name": "kid", "height": 50}]})", "\"height\" must be"},
        Refusal{R"({"particles": [{"name": "p.plist", "texture": "spark.png"}]})",
                "\"spark.png\" is not a picture"},
        // A caption that comes out too small to read is refused, not shipped.
        Refusal{R"({"pictures": [{"name": "ok.png", "width": 5, "height": 5},
                                 {"name": "tiny.png", "width": 40, "height": 20,
                                  "caption": "Living room"}]})",
                "tiny.png: the caption \"Living room\" does not fit readably"},
        Refusal{R"({"pictures": [{"name": "x.png", "width": 5, "height": 5, "caption": 3}]})",
                "\"caption\" must be a text"},
        Refusal{R"({"pictures": [{"name": "x.png", "width": 50, "height": 50, "label": false,
                                  "caption": "Shop"}]})",
                "a \"caption\" needs the label on"},
        Refusal{R"({"skeletons": [{"name": "kid", "hair": "brown"}]})", "\"hair\" must be"}));

TEST_F(GeneratorTest, WithoutItsFoldersItOnlyExplainsItsUse) {
  const fs::path m = writeFile(dir.path(), "m.json", "{}");
  // Builds the command by hand because generate always passes an output directory, and here that
  // is what is left out. The quotes keep a path with spaces in one piece for the shell.
  const std::string cmd = testsupport::launchCommand(PACK_GENERATOR) + " --manifest '" +
                          m.string() + "' > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code, and WEXITSTATUS is only meaningful after
  // a normal exit. Code 2 sets wrong usage apart from the 1 of a refused manifest.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace packtest
