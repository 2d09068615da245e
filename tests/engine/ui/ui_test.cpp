/*
 * Checks what sprites, progress bars, labels, frame animations, particles and skeletons show and
 * report. Tests about pixels put plain pictures into the shared texture cache, draw a scene to an
 * image and probe single points of it. Tests about time hand the scene to the director first, then
 * let the harness advance it. Tests about reports hook the trace observer, which takes a plain
 * function and a pointer to a local list, and unhook it before that list goes out of scope.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/harness.h"
#include "core/trace.h"
#include "render/software_renderer.h"
#include "spine/skeleton_cache.h"
#include "support/render_probe.h"
#include "support/temp_dir.h"
#include "ui/label.h"
#include "ui/particle_node.h"
#include "ui/progress.h"
#include "ui/render_context.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
// A picture of w x h in one colour, under `name` in the texture cache.
void addPicture(const std::string& name, int w, int h, Rgba c) {
  // A sprite asking for this name afterwards finds the picture in the cache, so no file on disk is
  // needed.
  textureCache().addImage(name, Image(w, h, c));
}
}  // namespace

TEST(Sprite, MissingPictureGivesAnEmptySpriteAndRetexturingResizes) {
  Harness h;
  auto s = Sprite::create("no-such-picture.png");
  // A missing picture still yields a usable node: it has no size but keeps the name it was asked
  // for.
  EXPECT_EQ(s->getContentSize(), Size(0, 0));
  EXPECT_EQ(s->pictureName(), "no-such-picture.png");
  addPicture("ui-test-a.png", 40, 20, Rgba{255, 0, 0, 255});
  s->setTexture("ui-test-a.png");
  EXPECT_EQ(s->getContentSize(), Size(40, 20));
}

TEST(Sprite, SqueezedRotatedChildDrawsWhereItsTransformSays) {
  Harness h;
  addPicture("ui-test-red.png", 100, 20, Rgba{255, 0, 0, 255});
  auto scene = Scene::create();
  auto layer = Layer::create();
  layer->setScaleY(0.5f);  // squeezed about the screen centre
  scene->addChild(layer);
  auto s = Sprite::create("ui-test-red.png");
  // The sprite sits on the centre of the squeeze, so scaling the layer changes its height there
  // but not its position.
  s->setPosition(384, 512);
  s->setRotation(90);  // now 20 wide, 100 high before the squeeze
  layer->addChild(s);
  const Image img = renderScene(scene.get());
  EXPECT_EQ(probe(img, 384, 512).r, 255);
  EXPECT_EQ(probe(img, 384, 512 + 20).r, 255);  // 50 * 0.5 = 25 up
  // This point tells the order of the transforms. Rotating first and squeezing after gives a half
  // height of 25, so 30 is outside; squeezing first would leave the half height at 50 and paint it
  // red.
  EXPECT_EQ(probe(img, 384, 512 + 30).r, 0);
  EXPECT_EQ(probe(img, 384 + 15, 512).r, 0);  // only 20 wide
}

TEST(Sprite, OpacityAndTintApply) {
  Harness h;
  addPicture("ui-test-white.png", 10, 10, Rgba{255, 255, 255, 255});
  auto scene = Scene::create();
  auto s = Sprite::create("ui-test-white.png");
  s->setPosition(100, 100);
  s->setOpacity(128);
  s->setColor({255, 0, 0});
  scene->addChild(s);
  const Rgba c = probe(renderScene(scene.get()), 100, 100);
  // White tinted red keeps 255 in red and loses its green; at opacity 128 of 255 about 128 is
  // left, with 2 allowed for rounding.
  EXPECT_NEAR(c.r, 128, 2);
  EXPECT_EQ(c.g, 0);
}

TEST(Progress, BarFromTheLeftShowsThePercentage) {
  Harness h;
  addPicture("ui-test-bar.png", 200, 10, Rgba{0, 255, 0, 255});
  auto scene = Scene::create();
  auto bar = ProgressTimer::create(Sprite::create("ui-test-bar.png"));
  // Midpoint x = 0 pins the left edge, and the change rate lets the bar shrink along x alone. At
  // 25 % of 200 pixels it covers x 284..334, so 330 is painted and 340 is not.
  bar->setMidpoint({0, 0.5f});
  bar->setBarChangeRate({1, 0});
  bar->setPosition(384, 500);  // spans x 284..484
  bar->setPercentage(25);
  scene->addChild(bar);
  const Image img = renderScene(scene.get());
  EXPECT_EQ(probe(img, 290, 500).g, 255);
  EXPECT_EQ(probe(img, 330, 500).g, 255);
  EXPECT_EQ(probe(img, 340, 500).g, 0);  // past 25 %

  auto up = ProgressTimer::create(Sprite::create("ui-test-bar.png"));
  up->setMidpoint({0.5f, 0});
  up->setBarChangeRate({0, 1});
  up->setPercentage(50);
  // The visible part is given in fractions of the picture, so no drawing is needed. Pinned at the
  // bottom and changing along y alone, 50 % leaves y 0..0.5 at full width.
  const Rect f = up->visibleFraction();
  EXPECT_FLOAT_EQ(f.minY(), 0);
  EXPECT_FLOAT_EQ(f.maxY(), 0.5f);
  EXPECT_FLOAT_EQ(f.size.width, 1);
}

TEST(Progress, FromToActionEndsExactly) {
  Harness h;
  auto scene = Scene::create();
  // The scene must be running, or advancing the harness would not step the action. The bar's
  // sprite can be empty because just the percentage is read.
  Director::get().runWithScene(scene);
  auto bar = ProgressTimer::create(Sprite::create());
  scene->addChild(bar);
  bar->runAction(progressFromTo(6.f, 0, 100));
  h.advance(3);
  // Half of 6 seconds gives 50. The tolerance covers frame steps that do not land exactly on 3
  // seconds; the end value below is compared exactly.
  EXPECT_NEAR(bar->getPercentage(), 50, 0.5);
  h.advance(3);
  EXPECT_EQ(bar->getPercentage(), 100);
}

TEST(Label, MissingFontFallsBackAndTextCanChange) {
  Harness h;
  auto l = Label::createWithTTF("Hello", "fonts/not-there.ttf", 30);
  const Size a = l->getContentSize();
  // The fallback must give real measurements, not an empty box; the longer text further down must
  // then measure wider.
  EXPECT_GT(a.width, 10);
  EXPECT_GT(a.height, 10);
  l->setString("Hello, world");
  EXPECT_GT(l->getContentSize().width, a.width);
}

TEST(Label, EveryChangeOfTextIsTraced) {
  Harness h;
  std::vector<std::string> seen;
  // The function captures nothing, so the list reaches it through the second argument. It is
  // hooked before the label is made, which shows that the initial "0" is not reported.
  eng::trace::setObserver(
      [](const nlohmann::json& e, void* self) {
        if (e["kind"] == "label")
          static_cast<std::vector<std::string>*>(self)->push_back(e["text"]);
      },
      &seen);
  auto l = Label::createWithTTF("0", "fonts/not-there.ttf", 30);
  // The second "2" changes nothing and so leaves no entry: four calls give three reports.
  for (const char* text : {"2", "2", "4", "99"}) l->setString(text);
  eng::trace::setObserver(nullptr, nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "4", "99"}));
}

TEST(FrameAnimation, ShowsEachPictureForItsDelay) {
  Harness h;
  addPicture("ui-f1.png", 10, 10, {});
  addPicture("ui-f2.png", 20, 10, {});
  auto scene = Scene::create();
  Director::get().runWithScene(scene);
  auto s = Sprite::create("ui-f1.png");
  scene->addChild(s);
  s->runAction(animateFrames({"ui-f1.png", "ui-f2.png"}, 0.5f));
  // Sampled mid-frame, at 0.25 s and 0.75 s, so that rounding at the 0.5 s switch cannot decide
  // the result.
  h.advance(0.25);
  EXPECT_EQ(s->pictureName(), "ui-f1.png");
  h.advance(0.5);
  EXPECT_EQ(s->pictureName(), "ui-f2.png");
  EXPECT_EQ(s->getContentSize().width, 20);
}

TEST(ParticleNode, AFileThatDoesNotParseOrIsMissingIsReportedOnceWithWhatIsWrong) {
  eng::Harness h;
  // The process id keeps runs that happen at the same time out of each other's directory.
  const auto dir =
      std::filesystem::temp_directory_path() / ("pellmore-particle-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The unnamed stream below closes at the end of its statement, so the cut-off text is on disk
  // before the first node is made.
  const std::string file = (dir / "cut.plist").string();
  { std::ofstream(file) << "<plist><dict><key>maxParticles"; }
  std::vector<nlohmann::json> seen;
  eng::trace::setObserver(
      [](const nlohmann::json& e, void* self) {
        if (e["kind"] == "asset-missing")
          static_cast<std::vector<nlohmann::json>*>(self)->push_back(e);
      },
      &seen);
  ::testing::internal::CaptureStderr();
  // A bad file still gives a node. Three nodes from one file must add a single report, which the
  // count of two below relies on.
  for (int i = 0; i < 3; ++i) EXPECT_NE(eng::ParticleNode::create(file), nullptr);
  const std::string gone = (dir / "gone.plist").string();
  EXPECT_NE(eng::ParticleNode::create(gone), nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  eng::trace::setObserver(nullptr, nullptr);
  // Stops here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0]["file"], file);
  const std::string problem = seen[0]["problem"];
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(problem.find(file), std::string::npos) << "the path once, not again in the problem";
  EXPECT_EQ(seen[1]["file"], gone);
  EXPECT_EQ(seen[1]["problem"], "missing");
  EXPECT_EQ(err, "warning: " + file + ": " + problem + "\nwarning: " + gone + ": missing\n");
  std::filesystem::remove_all(dir);
}

TEST(SkeletonNode, WhatAPreloadedSkeletonLacksIsReportedWhenItsNodeIsMadeAsWithoutPreloading) {
  testsupport::TempDir dir;
  // One slot shows the attachment "hand", while the atlas written below holds just "foot", so the
  // region is missing although both files parse.
  const std::string skeleton =
      nlohmann::json{
          {"bones", {{{"name", "root"}}}},
          {"slots", {{{"name", "hand"}, {"bone", "root"}, {"attachment", "hand"}}}},
          {"skins", {{"default", {{"hand", {{"hand", {{"width", 4}, {"height", 4}}}}}}}}}}
          .dump();
  // "gap": the atlas lacks the region drawn; "cut": the export does not parse. "early-" ones
  // are parsed ahead, "late-" ones when their node is made.
  for (const std::string when : {"early-", "late-"}) {
    dir.write(when + "gap.json", skeleton);
    dir.write(when + "gap.atlas", "\npage.png\nsize: 8,8\nformat: RGBA8888\nfoot\n  xy: 0, 0\n");
    dir.write(when + "cut.json", "{\"bones\": [");
  }
  // Skeletons are named relative to this root, so it is set before preloading starts.
  textureCache().setAssetRoot(dir.str());
  std::vector<nlohmann::json> seen;
  trace::setObserver(
      [](const nlohmann::json& e, void* self) {
        if (e["kind"] == "asset-missing")
          static_cast<std::vector<nlohmann::json>*>(self)->push_back(e);
      },
      &seen);
  ::testing::internal::CaptureStderr();
  SkeletonNode::preload({"early-gap", "early-cut"});
  // Without the wait, an empty list could merely mean that parsing had not finished.
  spine::skeletonCache().waitForPreloads();
  EXPECT_TRUE(seen.empty()) << "nothing is reported before a node is made";
  std::vector<std::string> problems[2];
  for (int i = 0; i < 2; ++i) {
    const std::string when = i == 0 ? "early-" : "late-";
    seen.clear();
    // The second round makes the same nodes again and must add no reports, so each file is named
    // once.
    for (int again = 0; again < 2; ++again) {
      // A missing region still counts as loaded; an export that does not parse does not. No
      // cut.atlas is written, yet the report names the json.
      EXPECT_TRUE(SkeletonNode::createWithFiles(when + "gap.json", when + "gap.atlas")->loaded());
      EXPECT_FALSE(SkeletonNode::createWithFiles(when + "cut.json", when + "cut.atlas")->loaded());
    }
    ASSERT_EQ(seen.size(), 2u) << when;
    EXPECT_EQ(seen[0]["file"], when + "gap.atlas");
    EXPECT_EQ(seen[1]["file"], when + "cut.json");
    for (const auto& e : seen) problems[i].push_back(e["problem"]);
  }
  ::testing::internal::GetCapturedStderr();
  trace::setObserver(nullptr, nullptr);
  // The file names differ in their prefix, so the texts can match only if they describe the
  // problem without naming the file.
  EXPECT_EQ(problems[0], problems[1]);
  textureCache().setAssetRoot("");
}
