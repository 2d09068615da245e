/*
 * Checks a slider whose handle follows touches along one axis, with touches given in world space
 * and turned into the slider's own space. The fixture puts the slider under a scaled and shifted
 * layer, so a slider that skipped that conversion would misplace the handle. Tests choose an end
 * rule, set the rest position, feed finger points to follow and read back the handle, the end
 * reported or the progress of a timed return.
 */
#include "ui/slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/harness.h"

using namespace eng;
using ui::Slider;

namespace {
class SliderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    textureCache().addImage("widget-track.png", Image(400, 100, Rgba{90, 60, 30, 255}));
    textureCache().addImage("widget-knob.png", Image(80, 80, Rgba{255, 200, 0, 255}));
    Director::get().runWithScene(scene);
    // A squeezed, shifted parent: the slider must read touches through its transform.
    layer->setScale(1.f, 0.8f);
    layer->setPosition(0, 100);
    scene->addChild(layer);
    slider = Slider::create("widget-track.png", "widget-knob.png");
    slider->setAnchorPoint({0, 0});
    slider->setPosition(50, 50);
    // The limits apply along the slider's axis, and the rest position at 200 is halfway between
    // them.
    slider->setLimits(60, 340);
    slider->setRest({200, 50});
    layer->addChild(slider);
  }
  // The world point over a point of the slider's own space.
  Vec2 world(Vec2 local) const { return slider->convertToWorldSpace(local); }

  Harness h;
  ScenePtr scene = Scene::create();
  NodePtr layer = Layer::create();
  std::shared_ptr<Slider> slider;
};
}  // namespace

TEST_F(SliderTest, GrabIsTestedOnTheHandleInTheSlidersSpace) {
  EXPECT_TRUE(slider->handleContains(world({200, 50})));
  // The handle is 80 wide and centred on (200, 50), so it spans x 160 to 240 and y 10 to 90. This
  // point is about 49 from the centre, outside a circle of radius 40, so the grab area is the
  // whole rectangle.
  EXPECT_TRUE(slider->handleContains(world({235, 85})));
  EXPECT_FALSE(slider->handleContains(world({245, 50})));
  EXPECT_FALSE(slider->handleContains(world({100, 50})));  // on the track, off the handle
}

TEST_F(SliderTest, MovesFollowTheFingerByTheEndRule) {
  struct Case {
    const char* name;
    Slider::Ends ends;
    std::vector<float> fingers;  // along the axis, slider space
    std::vector<float> handle;   // after each move
  };
  // Clamp limits each move on its own, so 339 is followed again after 500. StopPastEnd takes the
  // first move beyond an end as it is, 380 here, and from then on holds the handle at 340 wherever
  // the finger goes.
  const Case cases[] = {
      {"clamp inside", Slider::Ends::Clamp, {150, 250}, {150, 250}},
      {"clamp past both ends", Slider::Ends::Clamp, {20, 500, 339}, {60, 340, 339}},
      {"stop past end: one move beyond, then pinned",
       Slider::Ends::StopPastEnd,
       {380, 200, 100},
       {380, 340, 340}},
      {"stop past end: exactly on the end pins at once",
       Slider::Ends::StopPastEnd,
       {60, 300},
       {60, 60}},
      {"stop past end: inside is free", Slider::Ends::StopPastEnd, {61, 339}, {61, 339}},
  };
  for (const auto& c : cases) {
    slider->setEnds(c.ends);
    // Setting the rest position moves the handle back and lifts the pin left by the previous case.
    slider->setRest({200, 50});
    for (std::size_t i = 0; i < c.fingers.size(); ++i) {
      // The finger runs at y 70 while the handle sits at y 50, so any leak from the cross axis
      // would show.
      EXPECT_FLOAT_EQ(slider->follow(world({c.fingers[i], 70})), c.handle[i]) << c.name << " " << i;
      EXPECT_FLOAT_EQ(slider->handle()->getPositionY(), 50) << c.name;  // across: unchanged
    }
  }
}

TEST_F(SliderTest, EndsAreReportedOnlyExactlyOnALimit) {
  slider->setEnds(Slider::Ends::StopPastEnd);
  struct Case {
    float finger;
    int end;
  };
  // 341 gives 0 because under this rule the handle really stands at 341, past the limit and not on
  // it.
  for (const Case c : {Case{61, 0}, Case{60, -1}, Case{340, 1}, Case{341, 0}, Case{200, 0}}) {
    slider->setRest({200, 50});
    slider->follow(world({c.finger, 50}));
    EXPECT_EQ(slider->endReached(), c.end) << c.finger;
  }
}

TEST_F(SliderTest, VerticalSliderUsesTheOtherAxis) {
  slider->setAxis(Slider::Axis::Vertical);
  slider->setLimits(65, 360);
  slider->setRest({60, 65});
  // Now y is followed and the finger's x of 300 is ignored. No end rule is set here, and the 900
  // below comes back clamped to 360.
  EXPECT_FLOAT_EQ(slider->follow(world({300, 200})), 200);
  EXPECT_FLOAT_EQ(slider->handle()->getPositionX(), 60);
  EXPECT_FLOAT_EQ(slider->follow(world({60, 900})), 360);
  EXPECT_EQ(slider->endReached(), 1);
}

TEST_F(SliderTest, ReturnsToRestOverItsTimeThenCallsBack) {
  slider->follow(world({320, 50}));
  int done = 0;
  slider->returnToRest(0.5f, [&] { ++done; });
  EXPECT_TRUE(slider->isReturning());
  h.advance(0.25);
  EXPECT_GT(slider->value(), 200.f);
  EXPECT_LT(slider->value(), 320.f);
  EXPECT_EQ(done, 0);
  // 0.55 s in total, just past the 0.5 s asked for, so the callback must have run exactly once.
  h.advance(0.3);
  EXPECT_FLOAT_EQ(slider->value(), 200);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(slider->isReturning());

  // A new return replaces one under way: only the last callback runs.
  slider->follow(world({100, 50}));
  int first = 0, second = 0;
  slider->returnToRest(0.5f, [&] { ++first; });
  h.advance(0.1);
  slider->returnToRest(0.2f, [&] { ++second; });
  // Long enough for both returns to finish, so a first callback that was only delayed would be
  // caught.
  h.advance(1.0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FLOAT_EQ(slider->value(), 200);
}
