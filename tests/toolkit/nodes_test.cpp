/*
 * Checks the factory calls that create sprites, progress bars and labels and attach them to a
 * parent. The cases are tables of small lambdas, each making one call, and a common loop compares
 * the returned node with the expected state. Going through lambdas lets forms with different
 * argument lists share the same checks. The sprites and bars use a picture of 80 by 20, from which
 * the expected sizes and centres are derived.
 */
#include <functional>

#include "toolkit_fixture.h"
#include "ui/label.h"
#include "ui/progress.h"
#include "ui/sprite.h"

using eng::Vec2;

namespace {

// One call of a GetSprite form and the full state expected afterwards, including values the call
// does not mention, such as a z order of 0 and an opacity of 255.
struct SpriteCase {
  const char* form;
  std::function<eng::Sprite*(eng::Node*)> make;
  std::string picture;
  // The scale the sprite should end up with, which is not always the one passed: the empty form
  // with a scale and a point, but no z, leaves it at 1.
  float scale;
  Vec2 pos;
  int z;
  int opacity;
};

// Position given to a sprite that has a picture but no point. The forms without a picture stay at
// (0, 0) instead.
const Vec2 kNodeParked{100000.f, 100000.f};

}  // namespace

using NodesTest = ToolkitTest;

// Each overload must pick its own behaviour: int scales, braced points and std::string files
// included, so a screen's call never lands on a neighbouring form.
TEST_F(NodesTest, EverySpriteFormAppliesExactlyItsArguments) {
  // clang-format off
  const SpriteCase cases[] = {
    {"scale file pos", [](eng::Node* p) { return Gen.GetSprite(p, 0.5f, "tk_box.png", Vec2(10, 20)); },
     "tk_box.png", 0.5f, {10, 20}, 0, 255},
    {"scale file pos z", [](eng::Node* p) { return Gen.GetSprite(p, 2, "tk_box.png", Vec2(10, 20), 7); },
     "tk_box.png", 2.f, {10, 20}, 7, 255},
    {"scale file pos z opacity", [](eng::Node* p) { return Gen.GetSprite(p, 1, "tk_box.png", {10, 20}, 7, 253); },
     "tk_box.png", 1.f, {10, 20}, 7, 253},
    {"std::string file", [](eng::Node* p) { return Gen.GetSprite(p, 1.5f, std::string("tk_box.png"), {3, 4}); },
     "tk_box.png", 1.5f, {3, 4}, 0, 255},
    {"scale file (parked)", [](eng::Node* p) { return Gen.GetSprite(p, 0.5f, "tk_box.png"); },
     "tk_box.png", 0.5f, kNodeParked, 0, 255},
    {"file (parked, scale untouched)", [](eng::Node* p) { return Gen.GetSprite(p, "tk_box.png"); },
     "tk_box.png", 1.f, kNodeParked, 0, 255},
    {"empty", [](eng::Node* p) { return Gen.GetSprite(p); },
     "", 1.f, {0, 0}, 0, 255},
    {"empty scale", [](eng::Node* p) { return Gen.GetSprite(p, 0.5f); },
     "", 0.5f, {0, 0}, 0, 255},
    {"empty scale pos (scale not applied)", [](eng::Node* p) { return Gen.GetSprite(p, 0.5f, {10, 20}); },
     "", 1.f, {10, 20}, 0, 255},
    {"empty scale pos z", [](eng::Node* p) { return Gen.GetSprite(p, 0.5f, Vec2(10, 20), 4); },
     "", 0.5f, {10, 20}, 4, 255},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    eng::Sprite* s = c.make(layer.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), layer.get());
    EXPECT_EQ(s->pictureName(), c.picture);
    // Both axes are read, so a scale applied to just one of them would fail.
    EXPECT_EQ(s->getScaleX(), c.scale);
    EXPECT_EQ(s->getScaleY(), c.scale);
    EXPECT_EQ(s->getPosition(), c.pos);
    EXPECT_EQ(s->getLocalZOrder(), c.z);
    EXPECT_EQ(s->getOpacity(), c.opacity);
    // The content size is that of the picture before scaling, so it is 80 by 20 at every scale,
    // and zero when there is no picture.
    const eng::Size expected = c.picture.empty() ? eng::Size() : eng::Size(80, 20);
    EXPECT_EQ(s->getContentSize(), expected);
  }
  // The layer is shared by all cases, so this total also shows that no form added an extra child.
  EXPECT_EQ(layer->getChildren().size(), std::size(cases));
}

TEST_F(NodesTest, MissingPictureStillGivesAnAddedEmptySprite) {
  // A picture that cannot be found costs the sprite its size and nothing else; the remaining
  // arguments are still applied and the pointer is not null.
  eng::Sprite* s = Gen.GetSprite(layer.get(), 2, "tk_no_such_picture.png", Vec2(5, 6), 3, 254);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getParent(), layer.get());
  EXPECT_EQ(s->getContentSize(), eng::Size());
  EXPECT_EQ(s->getOpacity(), 254);
  EXPECT_EQ(s->getPosition(), Vec2(5, 6));
  // The screen can drive it like any other sprite.
  s->runAction(eng::moveTo(0.5f, {50, 60}));
  h.advance(0.6);
  EXPECT_EQ(s->getPosition(), Vec2(50, 60));
}

TEST_F(NodesTest, CenterIsHalfTheContentInTheNodesOwnSpace) {
  // Scale 3, an off-centre anchor and a distant position are there to be ignored. Half of 80 by 20
  // is (40, 10); counting the scale would give (120, 30).
  eng::Sprite* s = Gen.GetSprite(layer.get(), 3, "tk_box.png", Vec2(300, 400));
  s->setAnchorPoint({0, 1});
  EXPECT_EQ(Gen.GetCenter(s), Vec2(40, 10));
  // The inner call adds a second sprite to the layer, which accounts for the count of two below.
  EXPECT_EQ(Gen.GetCenter(Gen.GetSprite(layer.get())), Vec2(0, 0));
  EXPECT_EQ(layer->getChildren().size(), 2u) << "GetCenter creates nothing";
}

TEST_F(NodesTest, ProgressBarsFillFromTheirEdgeAndCarryTheFrameBehind) {
  struct Case {
    const char* form;
    std::function<eng::ProgressTimer*(eng::Node*)> make;
    // The midpoint is the place the fill grows from and the rate names the axis that changes.
    // Midpoint (0, 0.5) with rate (1, 0) fills along x from the x = 0 edge; (0.5, 0) with (0, 1)
    // fills along y from the y = 0 edge.
    Vec2 midpoint, rate;
    bool framed;
  };
  const Case cases[] = {
      {"horizontal",
       [](eng::Node* p) {
         return Gen.GetHorizontalProgress(p, 0.5f, "tk_box.png", {100, 200});
       },
       {0, 0.5f},
       {1, 0},
       false},
      {"vertical",
       [](eng::Node* p) {
         return Gen.GetVerticalProgress(p, 0.5f, "tk_box.png", {100, 200});
       },
       {0.5f, 0},
       {0, 1},
       false},
      {"horizontal framed",
       [](eng::Node* p) {
         // The frame picture comes before the bar picture. Both are plain strings, so swapping
         // them would still compile and put the frame in place of the bar.
         return Gen.GetHorizontalProgress(p, 0.5f, "tk_frame.png", "tk_box.png", {100, 200});
       },
       {0, 0.5f},
       {1, 0},
       true},
      {"vertical framed",
       [](eng::Node* p) {
         return Gen.GetVerticalProgress(p, 0.5f, "tk_frame.png", "tk_box.png", {100, 200});
       },
       {0.5f, 0},
       {0, 1},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    eng::ProgressTimer* bar = c.make(layer.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), layer.get());
    EXPECT_EQ(bar->pictureName(), "tk_box.png");
    EXPECT_EQ(bar->getMidpoint(), c.midpoint);
    EXPECT_EQ(bar->getBarChangeRate(), c.rate);
    EXPECT_EQ(bar->getPercentage(), 0.f);
    EXPECT_EQ(bar->getPosition(), Vec2(100, 200));
    EXPECT_EQ(bar->getScale(), 0.5f);
    EXPECT_EQ(bar->getLocalZOrder(), 0);
    if (!c.framed) {
      EXPECT_TRUE(bar->getChildren().empty());
      continue;
    }
    ASSERT_EQ(bar->getChildren().size(), 1u);
    const auto& frame = bar->getChildren().front();
    EXPECT_EQ(frame->pictureName(), "tk_frame.png");
    EXPECT_EQ(frame->getLocalZOrder(), -1);
    // The frame is a child of the bar, so its position is half of the bar's 80 by 20. The bar's
    // own position (100, 200) and scale 0.5 reach it through the parent and must not be added
    // again.
    EXPECT_EQ(frame->getPosition(), Vec2(40, 10)) << "centred on the bar, in the bar's space";
  }
}

TEST_F(NodesTest, LabelsArePlacedColouredAndLayered) {
  struct Case {
    const char* form;
    std::function<eng::Label*(eng::Node*)> make;
  };
  // Three different components, so swapped colour channels would be noticed.
  const eng::Color3B gold{250, 200, 10};
  const Case cases[] = {
      {"ttf",
       [&](eng::Node* p) {
         // The third argument is a font file in this form and a system font name in the next; the
         // rest of the list is the same.
         return Gen.createLabel(p, "x 12", "fonts/tk_font.ttf", {70, 80}, 30, gold, 9);
       }},
      {"system",
       [&](eng::Node* p) {
         return Gen.createLabelSystem(p, "x 12", "Arial", {70, 80}, 30, gold, 9);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    eng::Label* l = c.make(layer.get());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getParent(), layer.get());
    EXPECT_EQ(l->getString(), "x 12");
    EXPECT_EQ(l->getPosition(), Vec2(70, 80));
    EXPECT_EQ(l->getColor(), gold);
    EXPECT_EQ(l->getLocalZOrder(), 9);
  }
}
