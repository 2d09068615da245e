/*
 * Checks how a skeleton is posed and what it hands over for drawing, with tiny exports built in
 * memory as JSON. The usual path is to load an export, build a Skeleton on the loaded data, pose
 * it with an animation, a skin or the slot calls, and then read bones, slots, regions() or
 * bounds(). Indices follow the order in the export, so bones()[1] is the arm and slot 1 is
 * "trimmed". drawnSkeleton and drawnAtlas belong together, since the region names in one are
 * looked up in the other. The expected numbers follow by hand from the keys and sizes in the JSON.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "spine/animation_state.h"
#include "spine/skeleton.h"
#include "spine_test_util.h"

using nlohmann::json;
using namespace eng::spine;

namespace {

// root -> arm (set-up rotation 10) -> hand.
json armSkeleton(const char* version, const json& rotateKeys) {
  // The version string matters to the result: the curve cases below write their handles in a
  // different layout for 3.7, 3.8 and 4.x, and the loader has to read each by the version given
  // here.
  return {{"skeleton", {{"spine", version}}},
          {"bones",
           {{{"name", "root"}},
            {{"name", "arm"}, {"parent", "root"}, {"rotation", 10}},
            {{"name", "hand"}, {"parent", "arm"}, {"x", 10}}}},
          {"animations", {{"swing", {{"bones", {{"arm", {{"rotate", rotateKeys}}}}}}}}}};
}

// One row of the rotation table: the keys as a given version writes them, the time to pose at, and
// the angle the arm must then have.
struct CurveCase {
  const char* what;
  const char* version;
  json keys;
  float time;
  // Keys are relative to the set-up pose, so a keyed angle of 80 is expected as 90.
  float rotation;  // expected, set-up rotation 10 included
};

class RotateTimeline : public ::testing::TestWithParam<CurveCase> {};

TEST_P(RotateTimeline, GivesTheKeyedAngleAtExactTimes) {
  const auto& c = GetParam();
  const auto d = spine_test::load(armSkeleton(c.version, c.keys));
  ASSERT_TRUE(d);
  Skeleton sk(d);
  // The skeleton is fresh, so the arm starts from its set-up pose and the result depends on this
  // one apply.
  d->findAnimation("swing")->apply(sk, c.time);
  EXPECT_NEAR(sk.bones()[1].rotation, c.rotation, 1e-3);
}

// A key without a time is at 0. A quarter of the way to 80 is 20, which with the set-up rotation
// gives 30.
const json kLinear = {{{"angle", 0}}, {{"time", 1}, {"angle", 80}}};
const json kStepped = {{{"angle", 0}, {"curve", "stepped"}}, {{"time", 1}, {"angle", 80}}};
// The first key comes at 0.5, so at 0.25 no key is in force yet and the arm must keep its set-up
// angle of 10, not take the 20 early.
const json kLate = {{{"time", 0.5}, {"angle", 20}}, {{"time", 1}, {"angle", 40}}};
// Handles at (0, 0) and (0, 1): time runs as s^3 along the curve, the value as 3s^2 - 2s^3, so
// an eighth of the way in time (s = 1/2) the value is already half way.
const json kSharp38 = {{{"angle", 0}, {"curve", 0}, {"c3", 0}}, {{"time", 1}, {"angle", 80}}};
// The same curve as kSharp38, written as one array of both handles in fractions of the way from
// key to key.
const json kSharp37 = {{{"angle", 0}, {"curve", {0, 0, 0, 1}}}, {{"time", 1}, {"angle", 80}}};
// Here the handles are in real time and value units, not fractions, so the second one ends at 80
// instead of 1.
const json kSharp4 = {{{"value", 0}, {"curve", {0, 0, 0, 80}}}, {{"time", 1}, {"value", 80}}};
// Neither the start time nor the start value is zero, so handles wrongly read as fractions or
// offsets would show. Time 1.25 is an eighth of the way from 1 to 3, so the value is half way from
// 10 to 50: 30, or 40 with the set-up rotation.
const json kSharp4Late = {{{"time", 1}, {"value", 10}, {"curve", {1, 10, 1, 50}}},
                          {{"time", 3}, {"value", 50}}};
// Handles at thirds in time make time run linearly, so the value is s^3 of the way.
const json kCubic38 = {{{"angle", 0}, {"curve", 1.0 / 3}, {"c2", 0}, {"c3", 2.0 / 3}, {"c4", 0}},
                       {{"time", 1}, {"angle", 80}}};
// The handle values left out have to default to 0 for c2 and 1 for c4. The curve is then symmetric
// about its middle, so half the time gives half the angle: 40 + 10 = 50.
const json kEase = {{{"angle", 0}, {"curve", 0.25}, {"c3", 0.75}}, {{"time", 1}, {"angle", 80}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, RotateTimeline,
    ::testing::Values(CurveCase{"linear", "3.8.99", kLinear, 0.25f, 30},
                      CurveCase{"linear at first key", "3.8.99", kLinear, 0, 10},
                      CurveCase{"linear past the end", "3.8.99", kLinear, 5, 90},
                      CurveCase{"before the first key", "3.8.99", kLate, 0.25f, 10},
                      CurveCase{"on a later key", "3.8.99", kLate, 0.5f, 30},
                      CurveCase{"stepped holds", "3.8.99", kStepped, 0.99f, 10},
                      CurveCase{"stepped jumps", "3.8.99", kStepped, 1, 90},
                      CurveCase{"bezier 3.8 numbers", "3.8.99", kSharp38, 0.125f, 50},
                      CurveCase{"bezier 3.7 array", "3.7.94", kSharp37, 0.125f, 50},
                      CurveCase{"bezier 4.x array", "4.1.20", kSharp4, 0.125f, 50},
                      CurveCase{"bezier 4.x later key", "4.1.20", kSharp4Late, 1.25f, 40},
                      CurveCase{"bezier cubic", "3.8.99", kCubic38, 0.5f, 20},
                      CurveCase{"bezier ease middle", "3.8.99", kEase, 0.5f, 50}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n) {
        // GoogleTest accepts only letters, digits and underscores in a case name, so "bezier 3.8
        // numbers" becomes "bezier_3_8_numbers". Two descriptions must not become equal this way,
        // because names have to be unique.
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

// One apply at an eighth of a second covers three timelines. The four curve numbers serve x alone,
// which is half way to 100, while y is a plain eighth of the way to 8. Scale goes from 2 to 4 in
// x, giving 2.25, and from the default 1 to 3 in y, giving 1.25.
TEST(Timelines, FourXCurvesArePerValue) {
  json j = armSkeleton("4.0.64", json::array());
  // x eases with its own handles; y has none and stays linear.
  j["animations"]["swing"]["bones"]["arm"] = {
      {"translate",
       {{{"x", 0}, {"y", 0}, {"curve", {0, 0, 0, 100}}}, {{"time", 1}, {"x", 100}, {"y", 8}}}},
      {"scale", {{{"x", 2}}, {{"time", 1}, {"x", 4}, {"y", 3}}}},
      {"shear", {{{"x", 10}, {"y", 20}}}}};
  const auto d = spine_test::load(j);
  ASSERT_TRUE(d);
  Skeleton sk(d);
  d->findAnimation("swing")->apply(sk, 0.125f);
  const Bone& arm = sk.bones()[1];
  EXPECT_NEAR(arm.x, 50, 1e-3);
  EXPECT_NEAR(arm.y, 1, 1e-4);
  EXPECT_NEAR(arm.scaleX, 2.25f, 1e-4);  // an unset y defaults to 1
  EXPECT_NEAR(arm.scaleY, 1.25f, 1e-4);
  // With a single key the timeline has nothing to move towards and holds that key's values.
  EXPECT_FLOAT_EQ(arm.shearX, 10);
  EXPECT_FLOAT_EQ(arm.shearY, 20);
}

// World transforms are read straight after construction, so the constructor must already have
// worked them out, parents before children.
TEST(Pose, WorldTransformsChainThroughParents) {
  json j = armSkeleton("3.8.99", json::array());
  // update() merges into the arm's entry: its rotation of 10 is replaced, while its name and
  // parent stay.
  j["bones"][1].update({{"x", 5}, {"rotation", 90}, {"scaleX", 2}});
  const auto d = spine_test::load(j);
  ASSERT_TRUE(d);
  Skeleton sk(d);
  const eng::Affine& hand = sk.bones()[2].world;
  EXPECT_NEAR(hand.tx, 5, 1e-4);
  EXPECT_NEAR(hand.ty, 20, 1e-4);  // 10 along the arm, doubled, turned upwards
  // a and b are the hand's x axis in world space. It inherits the arm's quarter turn and doubled
  // length, so it points straight up with length 2.
  EXPECT_NEAR(hand.a, 0, 1e-4);
  EXPECT_NEAR(hand.b, 2, 1e-4);
}

// Slots on a bone with shear, a trimmed region, a rotated region, a mesh and one without a
// region in the atlas.
json drawnSkeleton() {
  // The slots cover one drawing case each. "mesh" names the picture "body", which the atlas does
  // have, so it is left out for its type and not for a missing region, while "lost" is left out
  // because the atlas has no such name.
  return {{"skeleton", {{"spine", "3.8.99"}}},
          {"bones",
           {{{"name", "root"}},
            {{"name", "tilt"}, {"parent", "root"}, {"shearY", 45}},
            {{"name", "side"}, {"parent", "root"}, {"x", 100}}}},
          {"slots",
           {{{"name", "body"}, {"bone", "tilt"}, {"attachment", "body"}, {"color", "ff8000ff"}},
            {{"name", "trimmed"}, {"bone", "root"}, {"attachment", "trim"}},
            {{"name", "side_a"}, {"bone", "side"}, {"attachment", "side"}, {"blend", "additive"}},
            {{"name", "mesh"}, {"bone", "root"}, {"attachment", "mesh"}},
            {{"name", "lost"}, {"bone", "root"}, {"attachment", "lost"}}}},
          {"skins",
           {{{"name", "default"},
             {"attachments",
              {{"body", {{"body", {{"width", 20}, {"height", 10}, {"color", "ffffff80"}}}}},
               {"trimmed", {{"trim", {{"width", 100}, {"height", 50}}}}},
               {"side_a", {{"side", {{"width", 20}, {"height", 10}, {"rotation", 90}, {"x", 3}}}}},
               {"mesh", {{"mesh", {{"type", "mesh"}, {"path", "body"}}}}},
               {"lost", {{"lost", {{"width", 5}, {"height", 5}}}}}}}}}}};
}

// Adds a trimmed region to the small atlas by parsing a second text and copying its region over.
// The page is not copied, but both texts describe the same page.png of 100 x 100.
std::shared_ptr<Atlas> drawnAtlas() {
  auto atlas = spine_test::smallAtlas();
  std::string error;
  auto more = parseAtlas(
      "\npage.png\nsize: 100,100\ntrim\n  xy: 0, 20\n  size: 60, 30\n  orig: 100, 50\n"
      "  offset: 10, 5\n",
      "", &error);
  EXPECT_TRUE(more) << error;
  atlas->regions.push_back(more->regions.at(0));
  return atlas;
}

// A failure is reported at these lines, not at the caller's, so look at the values in the message
// to tell which corner was wrong.
void expectPoint(eng::Vec2 got, float x, float y) {
  EXPECT_NEAR(got.x, x, 1e-3);
  EXPECT_NEAR(got.y, y, 1e-3);
}

TEST(Pose, RegionsGiveCornersUvsAndColoursInDrawOrder) {
  const auto atlas = drawnAtlas();
  const auto d = spine_test::load(drawnSkeleton(), atlas);
  ASSERT_TRUE(d);
  // The whole list is compared, so the mesh must not add a warning of its own.
  EXPECT_EQ(d->warnings, std::vector<std::string>{"no atlas region 'lost'"});
  Skeleton sk(d);
  sk.color = {1, 1, 1, 0.5f};
  const auto regions = sk.regions();
  // Entries are packed: the index into regions() equals the slot index only as long as no earlier
  // slot was skipped.
  ASSERT_EQ(regions.size(), 3u);  // the mesh and the region missing from the atlas are skipped

  const DrawRegion& body = regions[0];
  EXPECT_EQ(body.slot, 0);
  EXPECT_EQ(body.page->name, "page.png");
  // The bone's y axis leans to 135 degrees.
  const float h = 5 * std::sqrt(0.5f);
  // Corners run bottom left, bottom right, top right, top left. The bottom edge lies 5 below the
  // centre along the leaning y axis, which moves it right and down by h, about 3.54; the top edge
  // moves left and up by the same amount.
  expectPoint(body.corners[0], -10 + h, -h);
  expectPoint(body.corners[1], 10 + h, -h);
  expectPoint(body.corners[2], 10 - h, h);
  expectPoint(body.corners[3], -10 - h, h);
  EXPECT_EQ(body.uvs, d->atlas->findRegion("body")->uvs);
  // The colour is the product of skeleton, slot and attachment. The slot gives red 1, green
  // 128/255 and blue 0, and the attachment changes only the alpha.
  EXPECT_NEAR(body.color.r, 1, 1e-6);
  EXPECT_NEAR(body.color.g, 128 / 255.f, 1e-6);
  EXPECT_NEAR(body.color.b, 0, 1e-6);
  EXPECT_NEAR(body.color.a, 0.5f * 128 / 255.f, 1e-6);  // skeleton x attachment alpha
  EXPECT_EQ(body.blend, eng::spine::BlendMode::Normal);

  // 60 x 30 of a 100 x 50 picture, 10 in from its left and 5 up from its bottom.
  const DrawRegion& trimmed = regions[1];
  // The full picture is centred on the bone, so its left edge is at -50 and its bottom at -25.
  // Adding the offsets 10 and 5 gives (-40, -20), and adding the kept size 60 x 30 gives (20, 10).
  // Centring the trimmed part alone would put it in the wrong place.
  expectPoint(trimmed.corners[0], -40, -20);
  expectPoint(trimmed.corners[2], 20, 10);

  const DrawRegion& side = regions[2];
  EXPECT_EQ(side.slot, 2);
  EXPECT_EQ(side.blend, eng::spine::BlendMode::Additive);
  // The centre is at 103. The local corner (-10, -5) turned a quarter becomes (5, -10), and the
  // opposite corner (10, 5) becomes (-5, 10).
  expectPoint(side.corners[0], 100 + 3 + 5, -10);  // the attachment turns a quarter
  expectPoint(side.corners[2], 100 + 3 - 5, 10);
  // This region is stored turned on the page. That is dealt with by its uvs alone, so the corners
  // above must not take it into account.
  EXPECT_EQ(side.uvs, d->atlas->findRegion("side")->uvs);

  // The box encloses the drawn corners only: the trimmed region gives the left and bottom edges,
  // the side region gives the right one, and both reach 10 at the top. The skipped "lost" slot
  // adds nothing.
  const eng::Rect box = sk.bounds();
  EXPECT_NEAR(box.minX(), -40, 1e-3);
  EXPECT_NEAR(box.maxX(), 108, 1e-3);
  EXPECT_NEAR(box.minY(), -20, 1e-3);
  EXPECT_NEAR(box.maxY(), 10, 1e-3);
}

TEST(Pose, NothingDrawnGivesEmptyBounds) {
  const auto d = spine_test::load(drawnSkeleton());  // no atlas at all
  ASSERT_TRUE(d);
  Skeleton sk(d);
  EXPECT_TRUE(sk.regions().empty());
  // With no corners to enclose, the box must be zero at the origin and not the inverted or
  // infinite one that a plain minimum and maximum search would start from.
  const eng::Rect box = sk.bounds();
  EXPECT_EQ(box.size.width, 0);
  EXPECT_EQ(box.origin.x, 0);
}

TEST(Slots, FoundByExactNameOrByPart) {
  const auto d = spine_test::load(drawnSkeleton());
  ASSERT_TRUE(d);
  Skeleton sk(d);
  EXPECT_EQ(sk.findSlot("side_a"), 2);
  // "side" is part of "side_a", but findSlot accepts whole names only and answers -1.
  EXPECT_EQ(sk.findSlot("side"), -1);
  EXPECT_EQ(sk.findSlot(""), -1);
  // Searching by part looks at slot names, drawn or not, so "mesh" and "lost" are found too. The
  // indices come in slot order.
  EXPECT_EQ(sk.findSlotsContaining("s"), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(sk.findSlotsContaining("e"), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(sk.findSlotsContaining("zebra").empty());
}

TEST(Slots, GameAlphaHidesAndShows) {
  const auto d = spine_test::load(drawnSkeleton(), drawnAtlas());
  ASSERT_TRUE(d);
  Skeleton sk(d);
  // An alpha of 0 takes the slot out of regions() altogether; it is not handed over as an
  // invisible region.
  sk.setSlotAlpha(1, 0);
  auto slots = [&] {
    std::vector<int> out;
    for (const auto& r : sk.regions()) out.push_back(r.slot);
    return out;
  };
  EXPECT_EQ(slots(), (std::vector<int>{0, 2}));
  EXPECT_FLOAT_EQ(sk.slotColor(1).a, 0);
  sk.setSlotAlpha(1, 1);
  EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2}));

  sk.setSlotColor(2, {0.5f, 2, -1, 0.25f});  // clamped
  EXPECT_EQ(sk.slotColor(2), (Color{0.5f, 1, 0, 0.25f}));
  // Slot 2 and its attachment have no colour of their own and the skeleton is white, so the
  // product is exactly the clamped game colour. Index 2 is slot 2 again because slot 1 is showing.
  EXPECT_EQ(sk.regions()[2].color, (Color{0.5f, 1, 0, 0.25f}));

  sk.setSlotAlpha(99, 0);  // out of range: ignored
  sk.setSlotColor(-1, {});
  // Reading a slot that does not exist gives opaque white, the colour that changes nothing when
  // multiplied.
  EXPECT_EQ(sk.slotColor(99), (Color{1, 1, 1, 1}));
}

// The game's colour multiplies the animated one: an animation never reveals a slot the game
// hid, and showing it again brings back the animated colour.
TEST(Slots, GameColourAndColourTimelinesDoNotFight) {
  json j = drawnSkeleton();
  // Both keys have an alpha above zero, so in the loop below only the game's colour can keep the
  // slot hidden.
  j["animations"]["pulse"]["slots"]["trimmed"]["color"] = {{{"color", "ff000080"}},
                                                           {{"time", 1}, {"color", "0000ffff"}}};
  const auto d = spine_test::load(j, drawnAtlas());
  ASSERT_TRUE(d);
  Skeleton sk(d);
  AnimationState state(d);
  ASSERT_TRUE(state.setAnimation(1, "pulse", true));
  sk.setSlotAlpha(1, 0);
  // Four steps of 0.25 cover one whole loop, including the point where it wraps.
  for (int frame = 0; frame < 4; ++frame) {
    state.update(0.25f);
    state.apply(sk);
    for (const auto& r : sk.regions()) EXPECT_NE(r.slot, 1) << "frame " << frame;
  }
  sk.setSlotAlpha(1, 1);
  state.update(0.5f);  // half way round the second loop
  state.apply(sk);
  // Half way between the red and the blue key, red and blue are both 0.5 and alpha is the mean of
  // 128/255 and 1, about 0.75. Slot and attachment are white and add no change.
  const Color c = sk.regions()[1].color;
  EXPECT_NEAR(c.r, 0.5f, 1e-5);
  EXPECT_NEAR(c.b, 0.5f, 1e-5);
  EXPECT_NEAR(c.a, (128 / 255.f + 1) / 2, 1e-5);
  EXPECT_FLOAT_EQ(sk.slotColor(1).a, 1);  // apply leaves the game's colour alone
}

TEST(Slots, AttachmentTimelinesAndSkins) {
  json j = drawnSkeleton();
  // "alt" has an entry for the body slot only, so the other slots have to fall back on the default
  // skin.
  j["skins"].push_back({{"name", "alt"}, {"attachments", {{"body", {{"body", {{"width", 2}}}}}}}});
  j["animations"]["swap"]["slots"]["body"]["attachment"] = {{{"time", 0.5}, {"name", "lost"}},
                                                            {{"time", 1}, {"name", nullptr}},
                                                            {{"time", 2}, {"name", "body"}}};
  // A timeline names an attachment within its own slot, so "lost" has to be listed under the body
  // slot as well for the first key to find it.
  j["skins"][0]["attachments"]["body"]["lost"] = {{"width", 1}};
  const auto d = spine_test::load(j, drawnAtlas());
  ASSERT_TRUE(d);
  Skeleton sk(d);
  const Animation* swap = d->findAnimation("swap");
  // The pose is reset before each apply, so every answer depends on t alone. Without the reset, a
  // time before the first key would show whatever the previous call left behind.
  const auto at = [&](float t) {
    sk.setToSetupPose();
    swap->apply(sk, t);
    const Attachment* a = sk.slots()[0].attachment;
    return a ? a->name : std::string("-");
  };
  EXPECT_EQ(at(0.25f), "body");  // before the first key: set-up
  EXPECT_EQ(at(0.5f), "lost");
  // A key whose name is null empties the slot, and this holds until the next key at 2.
  EXPECT_EQ(at(1.5f), "-");
  EXPECT_EQ(at(2), "body");

  EXPECT_FALSE(sk.setSkin("nope"));
  ASSERT_TRUE(sk.setSkin("alt"));
  // The change shows at once, without another reset or apply: the width goes from the default
  // skin's 20 to 2.
  EXPECT_FLOAT_EQ(sk.slots()[0].attachment->width, 2);  // the skin's own comes first
  EXPECT_EQ(sk.slots()[1].attachment->name, "trim");    // then the default skin's
  EXPECT_TRUE(sk.setAttachment(0, ""));
  EXPECT_EQ(sk.slots()[0].attachment, nullptr);
  EXPECT_FALSE(sk.setAttachment(0, "missing"));
}

}  // namespace
