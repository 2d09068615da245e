/*
 * Turns skeleton JSON into data and checks both what is read and how bad input is refused. Most
 * tests start from one small valid skeleton, change it as JSON, dump it to text and parse that, so
 * the real text path is used. A failed load returns null and leaves one line in the error string.
 * A missing atlas file is different: the skeleton still loads and a warning is noted. Limits on
 * nesting, bone count and number range are tested with oversized input.
 */
#include <gtest/gtest.h>

#include "spine/skeleton.h"
#include "spine_test_util.h"

using nlohmann::json;
using namespace eng::spine;

namespace {

// The smallest skeleton the tests share. It is valid without skins or animations, so a test adds
// just the part it is about. Bones and slots get their index from this order: root 0 and arm 1,
// body 0 and hand 1. The second slot sets colour and blend; the first leaves them out to show the
// defaults.
json twoSlotSkeleton() {
  return {{"skeleton", {{"spine", "3.8.99"}}},
          {"bones", {{{"name", "root"}}, {{"name", "arm"}, {"parent", "root"}, {"x", 5}}}},
          {"slots",
           {{{"name", "body"}, {"bone", "root"}, {"attachment", "body"}},
            {{"name", "hand"}, {"bone", "arm"}, {"color", "ff000080"}, {"blend", "additive"}}}}};
}

// The values within each pair (x and y, the two scales, width and height) differ, so reading one
// in place of the other is caught.
const json kBodyRegion = {{"x", 1},        {"y", 2},      {"rotation", 30}, {"scaleX", 2},
                          {"scaleY", 3},   {"width", 40}, {"height", 20},   {"color", "00ff00ff"},
                          {"path", "body"}};

TEST(Loader, ReadsBonesAndSlots) {
  json j = twoSlotSkeleton();
  // Adds to the arm's existing object, so its name, parent and x of 5 stay.
  j["bones"][1].update({{"y", 6},
                        {"rotation", 45},
                        {"scaleX", 2},
                        {"scaleY", 0.5},
                        {"shearX", 3},
                        {"shearY", 4},
                        {"length", 7}});
  const auto d = spine_test::load(j);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->version, "3.8.99");
  ASSERT_EQ(d->bones.size(), 2u);
  const BoneData& arm = d->bones[1];
  // The parent is stored as an index into the bone list, found from the name in the file; -1 marks
  // a bone without one.
  EXPECT_EQ(arm.parent, 0);
  EXPECT_EQ(d->bones[0].parent, -1);
  EXPECT_FLOAT_EQ(arm.x, 5);
  EXPECT_FLOAT_EQ(arm.y, 6);
  EXPECT_FLOAT_EQ(arm.rotation, 45);
  EXPECT_FLOAT_EQ(arm.scaleX, 2);
  EXPECT_FLOAT_EQ(arm.scaleY, 0.5);
  EXPECT_FLOAT_EQ(arm.shearX, 3);
  EXPECT_FLOAT_EQ(arm.shearY, 4);
  EXPECT_FLOAT_EQ(arm.length, 7);
  ASSERT_EQ(d->slots.size(), 2u);
  // The slot keeps the attachment's name only. No skin here defines "body", and that is no error.
  EXPECT_EQ(d->slots[0].attachment, "body");
  EXPECT_EQ(d->slots[0].blend, eng::spine::BlendMode::Normal);
  EXPECT_EQ(d->slots[0].color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(d->slots[1].bone, 1);
  EXPECT_EQ(d->slots[1].blend, eng::spine::BlendMode::Additive);
  EXPECT_FLOAT_EQ(d->slots[1].color.r, 1);
  EXPECT_FLOAT_EQ(d->slots[1].color.g, 0);
  // The last two hex digits are alpha: 0x80 is 128.
  EXPECT_FLOAT_EQ(d->slots[1].color.a, 128 / 255.f);
}

// The same skin written the 3.8 / 4.x way (a list) and the older way (an object).
TEST(Loader, ReadsBothSkinLayouts) {
  // Nested as slot name, then attachment key, then fields; both layouts share this part.
  const json attachments = {{"body", {{"body", kBodyRegion}}},
                            {"hand", {{"open", {{"width", 4}, {"height", 4}}}}}};
  json listForm = twoSlotSkeleton();
  listForm["skins"] = {{{"name", "default"}, {"attachments", attachments}},
                       {{"name", "red"}, {"attachments", {{"hand", {{"open", json::object()}}}}}}};
  // Here the skin names are the keys. They are dumped in sorted order, "default" before "red", so
  // index 1 is "red" in both forms and one set of checks serves both.
  json objectForm = twoSlotSkeleton();
  objectForm["skins"] = {{"default", attachments}, {"red", {{"hand", {{"open", json::object()}}}}}};

  for (const json& j : {listForm, objectForm}) {
    const auto d = spine_test::load(j);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->skins.size(), 2u);
    EXPECT_EQ(d->skins[1].name, "red");
    ASSERT_TRUE(d->defaultSkin());
    const Attachment* body = d->defaultSkin()->find(0, "body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->type, AttachmentType::Region);
    EXPECT_EQ(body->path, "body");
    EXPECT_FLOAT_EQ(body->x, 1);
    EXPECT_FLOAT_EQ(body->y, 2);
    EXPECT_FLOAT_EQ(body->rotation, 30);
    EXPECT_FLOAT_EQ(body->scaleX, 2);
    EXPECT_FLOAT_EQ(body->scaleY, 3);
    EXPECT_FLOAT_EQ(body->width, 40);
    EXPECT_FLOAT_EQ(body->height, 20);
    EXPECT_EQ(body->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(d->defaultSkin()->find(1, "body"), nullptr);  // attachments belong to a slot
    // A skin's "open" differs from the default one; unset sizes take the editor's default.
    const Attachment* redOpen = d->findSkin("red")->find(1, "open");
    // The default skin's "open" is 4 x 4, so a width of 32 shows that this skin's own entry was
    // found. The empty object also has no path, so the key itself becomes the path.
    ASSERT_TRUE(redOpen);
    EXPECT_FLOAT_EQ(redOpen->width, 32);
    EXPECT_EQ(redOpen->path, "open");
  }
}

TEST(Loader, RegionNameComesFromPathThenNameThenKey) {
  json j = twoSlotSkeleton();
  json atts;
  // Whatever the region is called, the attachment is still looked up by its key in the skin: "a",
  // "b" or "c".
  atts["a"] = {{"path", "p"}, {"name", "n"}};
  atts["b"] = {{"name", "n"}};
  atts["c"] = json::object();
  j["skins"] = json::array({{{"name", "default"}, {"attachments", {{"body", atts}}}}});
  const auto d = spine_test::load(j);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->defaultSkin()->find(0, "a")->path, "p");
  EXPECT_EQ(d->defaultSkin()->find(0, "b")->path, "n");
  EXPECT_EQ(d->defaultSkin()->find(0, "c")->path, "c");
}

TEST(Loader, ReadsPastOtherAttachmentTypes) {
  json j = twoSlotSkeleton();
  json atts = json::object();
  for (const char* type : {"mesh", "linkedmesh", "clipping", "boundingbox", "path", "point"}) {
    // One set of filler fields serves all six types without forming a proper mesh or path. It
    // loads because the contents of these types are not interpreted.
    atts[type] = {{"type", type}, {"vertices", {0, 1, 2, 3}}, {"uvs", {0, 0}}, {"end", "body"}};
  }
  j["skins"] = {{{"name", "default"}, {"attachments", {{"hand", atts}}}}};
  const auto d = spine_test::load(j);
  ASSERT_TRUE(d);
  // They are kept and not dropped: each stays in the map of slot 1, "hand", under its own name.
  EXPECT_EQ(d->defaultSkin()->slots[1].size(), 6u);
  for (const auto& [name, a] : d->defaultSkin()->slots[1]) {
    EXPECT_EQ(a.type, AttachmentType::Other) << name;
  }
}

TEST(Loader, ScaleMultipliesLengthsButNotAnglesOrScales) {
  json j = twoSlotSkeleton();
  j["bones"][1].update({{"rotation", 30}, {"scaleX", 2}, {"length", 3}});
  j["skins"] = {{{"name", "default"}, {"attachments", {{"body", {{"body", kBodyRegion}}}}}}};
  // The one translate key has no time, so it sits at 0 and applies in full there.
  j["animations"] = {{"move", {{"bones", {{"arm", {{"translate", {{{"x", 10}, {"y", -4}}}}}}}}}}};
  const auto d = spine_test::load(j, nullptr, 0.5f);
  ASSERT_TRUE(d);
  // At a scale of 0.5 the arm's x goes from 5 to 2.5 and its length from 3 to 1.5. Degrees and
  // scale factors have no length in them and stay as written.
  EXPECT_FLOAT_EQ(d->bones[1].x, 2.5f);
  EXPECT_FLOAT_EQ(d->bones[1].length, 1.5f);
  EXPECT_FLOAT_EQ(d->bones[1].rotation, 30);
  EXPECT_FLOAT_EQ(d->bones[1].scaleX, 2);
  const Attachment* body = d->defaultSkin()->find(0, "body");
  EXPECT_FLOAT_EQ(body->x, 0.5f);
  EXPECT_FLOAT_EQ(body->width, 20);
  EXPECT_FLOAT_EQ(body->scaleX, 2);

  Skeleton sk(d);
  d->findAnimation("move")->apply(sk, 0);
  // Keyed translation is added to the set-up position, and both parts are scaled: 5 * 0.5 + 10 *
  // 0.5 = 7.5. The arm has no y of its own, so y is just -4 * 0.5 = -2.
  EXPECT_FLOAT_EQ(sk.bones()[1].x, 2.5f + 5);
  EXPECT_FLOAT_EQ(sk.bones()[1].y, -2);
}

// Duration is the last key of any timeline, the ones read past included.
TEST(Loader, DurationIsTheLastKeyOfAnyTimeline) {
  using ordered = nlohmann::ordered_json;  // animations keep the file's order
  // Dumped and parsed again to move the skeleton into the ordered type; the plain one would sort
  // the animations by name.
  ordered j = ordered::parse(twoSlotSkeleton().dump());
  j["animations"] = ordered{
      {"walk",
       {{"bones", {{"arm", {{"rotate", {{{"angle", 0}}, {{"time", 1}, {"angle", 9}}}}}}}},
        {"events", {{{"time", 1.5}, {"name", "step"}}}},
        {"drawOrder", {{{"time", 2.25}, {"offsets", {{{"slot", "hand"}, {"offset", -1}}}}}}},
        {"ik", {{"aim", {{{"time", 0.5}}}}}}}},
      {"empty", json::object()},
      {"blink", {{"slots", {{"hand", {{"attachment", {{{"time", 0.75}, {"name", nullptr}}}}}}}}}}};
  std::string error;
  const auto d = parseSkeletonData(j.dump(), nullptr, 1, &error);
  ASSERT_TRUE(d) << error;
  ASSERT_EQ(d->animations.size(), 3u);
  EXPECT_EQ(d->animations[0].name, "walk");  // file order, not sorted
  EXPECT_EQ(d->animations[1].name, "empty");
  // The last keys in "walk" are at 1 (rotate), 1.5 (events), 2.25 (draw order) and 0.5 (ik). The
  // latest wins, though it moves no bone.
  EXPECT_FLOAT_EQ(d->animationDuration("walk"), 2.25f);
  EXPECT_FLOAT_EQ(d->animationDuration("empty"), 0);
  EXPECT_FLOAT_EQ(d->animationDuration("blink"), 0.75f);
  // An unknown name gives 0 and not an error, the same answer as for an animation without keys.
  EXPECT_FLOAT_EQ(d->animationDuration("nope"), 0);
}

// One text that must not load, with the piece of the message that tells why.
struct BadExport {
  // Also becomes the test's name, so it must differ between cases even after the characters that
  // are not letters or digits are replaced.
  const char* what;
  std::string text;
  const char* message;  // part of the expected error
};

// Applies one change to a fresh valid skeleton and returns the text. As the rest is valid, the
// change is the one reason for the load to fail.
std::string with(const std::function<void(json&)>& change) {
  json j = twoSlotSkeleton();
  change(j);
  return j.dump();
}

class LoaderErrors : public ::testing::TestWithParam<BadExport> {};

// Asks for a single line as well as the right words, so text passed on from the JSON parser must
// not bring a line break with it.
TEST_P(LoaderErrors, FailWithAOneLineMessage) {
  std::string error;
  EXPECT_EQ(parseSkeletonData(GetParam().text, nullptr, 1, &error), nullptr);
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Time runs backwards from 1 to 0.5, and the loader must refuse this instead of sorting the keys.
const json kArmKeys = {{{"time", 1}}, {{"time", 0.5}}};

// Cases with raw text are mostly those whose top level is wrong or whose JSON is broken; the
// others go through with(). Messages name the bone, slot or field, so each case also checks that
// the failure is reported in the right place.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoaderErrors,
    ::testing::Values(
        BadExport{"empty", "", "parse error"},
        BadExport{"truncated", twoSlotSkeleton().dump().substr(0, 40), "parse error"},
        BadExport{"not an object", "[1, 2]", "top level"},
        BadExport{"no bones", "{\"slots\": []}", "\"bones\""},
        BadExport{"bones not a list", "{\"bones\": {}}", "\"bones\""},
        BadExport{"bone without name", "{\"bones\": [{\"x\": 1}]}", "no name"},
        BadExport{"bone not an object", "{\"bones\": [3]}", "not an object"},
        BadExport{"unknown parent", with([](json& j) { j["bones"][1]["parent"] = "leg"; }),
                  "unknown parent 'leg'"},
        BadExport{"twice", with([](json& j) { j["bones"][1]["name"] = "root"; }), "twice"},
        BadExport{"text number", with([](json& j) { j["bones"][1]["x"] = "abc"; }),
                  "bone 'arm': \"x\" is not a number"},
        BadExport{"slot bone", with([](json& j) { j["slots"][0]["bone"] = "tail"; }),
                  "unknown bone 'tail'"},
        BadExport{"slot without bone", with([](json& j) { j["slots"][0].erase("bone"); }),
                  "no bone"},
        BadExport{"bad colour", with([](json& j) { j["slots"][0]["color"] = "ff00zz00"; }),
                  "bad colour"},
        BadExport{"short colour", with([](json& j) { j["slots"][0]["color"] = "fff"; }),
                  "bad colour"},
        BadExport{"skins a number", with([](json& j) { j["skins"] = 4; }), "\"skins\""},
        BadExport{
            "skin slot", with([](json& j) {
              // The slot has no attachments at all; its name is still checked.
              j["skins"] = {{{"name", "default"}, {"attachments", {{"tail", json::object()}}}}};
            }),
            "unknown slot 'tail'"},
        BadExport{"animation bone", with([](json& j) {
                    // The empty key list makes the unknown bone the one thing wrong here. The slot
                    // case below works the same way.
                    j["animations"]["a"]["bones"]["leg"]["rotate"] = json::array();
                  }),
                  "unknown bone 'leg'"},
        BadExport{"animation slot", with([](json& j) {
                    j["animations"]["a"]["slots"]["tail"]["color"] = json::array();
                  }),
                  "unknown slot 'tail'"},
        BadExport{"keys not a list",
                  with([](json& j) { j["animations"]["a"]["bones"]["arm"]["rotate"] = 5; }),
                  "not a list of keys"},
        BadExport{"keys out of order", with([](json& j) {
                    j["animations"]["a"]["bones"]["arm"]["translate"] = kArmKeys;
                  }),
                  "out of time order"},
        BadExport{"unknown curve", with([](json& j) {
                    // The first key has no time and starts at 0. The curve shapes the stretch from
                    // its own key to the next, so a second key is given.
                    j["animations"]["a"]["bones"]["arm"]["rotate"] = {{{"curve", "wobbly"}},
                                                                      {{"time", 1}}};
                  }),
                  "unknown curve 'wobbly'"},
        BadExport{"short curve", with([](json& j) {
                    // A curve written as a list needs all four numbers; two are not filled up with
                    // defaults.
                    j["animations"]["a"]["bones"]["arm"]["rotate"] = {{{"curve", {0.5, 0}}},
                                                                      {{"time", 1}}};
                  }),
                  "needs 4 numbers"},
        BadExport{"curve of text", with([](json& j) {
                    // The count is right here, so the check of each element is what has to fail.
                    j["animations"]["a"]["bones"]["arm"]["rotate"] = {{{"curve", {0.5, "x", 1, 1}}},
                                                                      {{"time", 1}}};
                  }),
                  "non-number"},
        BadExport{"attachment name", with([](json& j) {
                    // A null name is accepted elsewhere as "no attachment", but a number is
                    // neither null nor text.
                    j["animations"]["a"]["slots"]["hand"]["attachment"] = {{{"name", 3}}};
                  }),
                  "\"name\" is not a string"},
        // Copying this skin once overflowed the stack.
        BadExport{"skin nested 50000 deep",
                  "{\"bones\": [{\"name\": \"root\"}], \"skins\": [{\"name\": \"default\", "
                  "\"attachments\": " +
                      std::string(50000, '[') + std::string(50000, ']') + "}]}",
                  "nested deeper than 64"},
        BadExport{"too many bones", with([](json& j) {
                    // With the two bones already there this makes 4098, past the limit of 4096.
                    // The numbers are used as names to keep them distinct; a repeated name would
                    // fail for another reason.
                    for (int i = 0; i < 4096; ++i)
                      j["bones"].push_back({{"name", std::to_string(i)}});
                  }),
                  "more than 4096 bones"},
        BadExport{"number beyond a float", with([](json& j) { j["bones"][1]["x"] = 1e300; }),
                  "bone 'arm': \"x\" is out of range"},
        BadExport{
            "curve beyond range", with([](json& j) {
              // Unlike 1e300 above, 1e30 fits a float, so curve numbers must have a narrower range
              // of their own. The curve is a single number here, the form that is not a list.
              j["animations"]["a"]["bones"]["arm"]["rotate"] = {{{"curve", 1e30}}, {{"time", 1}}};
            }),
            "\"curve\" is out of range"}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in these names, so "no bones" becomes
      // "no_bones".
      std::string n = info.param.what;
      for (char& c : n) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return n;
    });

TEST(Loader, ManyBonesAndSlotsAreFoundByName) {
  // A chain as long as the limit allows: each bone names the one before as its parent.
  json j = {{"bones", json::array()}, {"slots", json::array()}};
  // Exactly 4096 bones, the largest count that loads. Names carry their own index, so each lookup
  // below can be checked against a plain number.
  for (int i = 0; i < 4096; ++i) {
    json b = {{"name", "b" + std::to_string(i)}};
    // The first bone is the root and names no parent.
    if (i > 0) b["parent"] = "b" + std::to_string(i - 1);
    j["bones"].push_back(b);
    j["slots"].push_back({{"name", "s" + std::to_string(i)}, {"bone", b["name"]}});
  }
  std::string error;
  const auto data = parseSkeletonData(j.dump(), nullptr, 1, &error);
  ASSERT_NE(data, nullptr) << error;
  EXPECT_EQ(data->findBone("b4095"), 4095);
  EXPECT_EQ(data->bones[4095].parent, 4094);
  EXPECT_EQ(data->findSlot("s17"), 17);
  EXPECT_EQ(data->slots[17].bone, 17);
  // One past the last slot: a lookup that finds nothing gives -1.
  EXPECT_EQ(data->findSlot("s4096"), -1);
}

TEST(LoaderFiles, MissingAtlasIsToleratedAndNoted) {
  const std::string jsonPath = spine_test::writeTemp("lone.json", twoSlotSkeleton().dump());
  std::string error;
  // The atlas path is given but the file was not written. That leaves the atlas null and adds a
  // warning that names the file.
  const auto d = loadSkeletonData(jsonPath, spine_test::scratch().file("lone.atlas"), 1, &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->atlas, nullptr);
  ASSERT_FALSE(d->warnings.empty());
  EXPECT_NE(d->warnings[0].find("lone.atlas"), std::string::npos);
  EXPECT_TRUE(Skeleton(d).regions().empty());
}

TEST(LoaderFiles, FileErrorsNameTheFile) {
  const std::string good = spine_test::writeTemp("good.json", twoSlotSkeleton().dump());
  const std::string bad = spine_test::writeTemp("bad.json", "{\"bones\": [");
  const std::string badAtlas = spine_test::writeTemp("bad.atlas", "size: 1,1\n");
  // One string serves all three calls. Each check looks for its own file name, so a message left
  // from the call before cannot pass.
  std::string error;
  EXPECT_EQ(loadSkeletonData(spine_test::scratch().file("none.json"), "", 1, &error), nullptr);
  EXPECT_NE(error.find("none.json: cannot open"), std::string::npos) << error;
  EXPECT_EQ(loadSkeletonData(bad, "", 1, &error), nullptr);
  EXPECT_NE(error.find("bad.json: parse error"), std::string::npos) << error;
  // A malformed atlas stops the load even though the skeleton is good, while an atlas file that is
  // absent is just noted.
  EXPECT_EQ(loadSkeletonData(good, badAtlas, 1, &error), nullptr);
  EXPECT_NE(error.find("bad.atlas: line 1"), std::string::npos) << error;
}

TEST(LoaderFiles, DescribeFailsOnAFileThatDoesNotLoad) {
  // Well-formed JSON that is not a skeleton, so the failure comes from the loader's own check and
  // not from the JSON parser.
  const std::string bad = spine_test::writeTemp("describe-bad.json", "{\"bones\": 1}");
  std::string error;
  // A null JSON value is the sign of failure, so callers test for it before reading slots or
  // animations.
  EXPECT_TRUE(describeSkeleton(bad, &error).is_null());
  EXPECT_NE(error.find("describe-bad.json"), std::string::npos);
  EXPECT_TRUE(describeSkeleton(spine_test::scratch().file("nothing.json"), &error).is_null());
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
