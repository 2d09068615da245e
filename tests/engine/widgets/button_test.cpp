/*
 * Checks which touches a button reports, and which go on to the layer it sits on. The fixture
 * builds a running scene with one button and two witnesses: a recorder for the button's events and
 * a counter for touches that begin on the layer. Tests feed touches through the harness in screen
 * coordinates, then compare the recorded story with the expected one. Those that tap for several
 * cases in a loop clear the witnesses between rounds.
 */
#include "ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/harness.h"
#include "recorder.h"

using namespace eng;
using ui::Button;
using T = ui::TouchEventType;

namespace {
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    textureCache().addImage("widget-button.png", Image(100, 50, Rgba{255, 0, 0, 255}));
    Director::get().runWithScene(scene);
    scene->addChild(layer);
    // Whatever reaches the layer below the button.
    auto below = TouchListener::create();
    // Claims the touch but does nothing beyond counting, so the counter shows whether the button
    // let it through.
    below->onTouchBegan = [this](Touch*, Event*) {
      ++layerBegan;
      return true;
    };
    Director::get().events().addEventListenerWithSceneGraphPriority(below, layer.get());
    button = Button::create("widget-button.png");
    button->setPosition(200, 300);  // centred: x 150..250, y 275..325
    layer->addChild(button);
    rec.attach(*button);
  }

  // Declared first, so it is built before the scene and nodes and destroyed after them.
  Harness h;
  ScenePtr scene = Scene::create();
  NodePtr layer = Layer::create();
  std::shared_ptr<Button> button;
  Recorder rec;
  int layerBegan = 0;
};
}  // namespace

TEST_F(ButtonTest, PressReportsBeganThenEndedWithTheButtonAsSender) {
  EXPECT_EQ(button->pictureName(), "widget-button.png");
  // A tap goes down and up at one point, so no Moved appears between the two events.
  h.tap({200, 300});
  EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Ended}));
  for (const auto& c : rec.calls) EXPECT_EQ(c.sender, button.get());
  EXPECT_FALSE(button->isPressed());
}

TEST_F(ButtonTest, OnlyAReleaseInsideIsAPress) {
  struct Case {
    const char* name;
    std::vector<Vec2> moves;
    bool systemCancel;
    std::vector<T> expected;
  };
  // The button spans x 150..250 and y 275..325: (400, 300) is outside, (240, 320) inside again.
  // The place of release decides, not the path, and the story holds one Moved for two moves as
  // well as for one.
  const Case cases[] = {
      {"released outside", {{400, 300}}, false, {T::Began, T::Moved, T::Canceled}},
      {"wandered out and back", {{400, 300}, {240, 320}}, false, {T::Began, T::Moved, T::Ended}},
      {"cancelled by the system", {}, true, {T::Began, T::Canceled}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rec.calls.clear();
    h.touchDown({200, 300});
    for (Vec2 p : c.moves) h.touchMove(p);
    if (c.systemCancel) {
      // The cancel goes straight into the director's queue, and the frame after it delivers it. No
      // release follows.
      Director::get().queueTouch(Director::InputKind::Cancel, {});
      h.frame();
    } else {
      // Needs at least one move; the case without moves takes the other branch.
      h.touchUp(c.moves.back());
    }
    EXPECT_EQ(rec.story(), c.expected);
  }
}

TEST_F(ButtonTest, ButtonThatCannotBeTouchedLetsTheTouchThrough) {
  struct Case {
    const char* name;
    void (*prepare)(Button&, Node& layer);
    void (*undo)(Button&, Node& layer);
  };
  // Each case is undone before the second tap, which shows that the same button works again. In
  // the hidden case the layer's own listener still gets the touch.
  const Case cases[] = {
      {"disabled", [](Button& b, Node&) { b.setEnabled(false); },
       [](Button& b, Node&) { b.setEnabled(true); }},
      {"parent hidden", [](Button&, Node& l) { l.setVisible(false); },
       [](Button&, Node& l) { l.setVisible(true); }},
      {"no picture", [](Button& b, Node&) { b.loadTextureNormal("no-such-picture.png"); },
       [](Button& b, Node&) { b.loadTextureNormal("widget-button.png"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rec.calls.clear();
    layerBegan = 0;
    c.prepare(*button, *layer);
    h.tap({200, 300});
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(layerBegan, 1);
    c.undo(*button, *layer);
    h.tap({200, 300});
    EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Ended}));
  }
}

TEST_F(ButtonTest, DisabledWhileHeldEndsCanceled) {
  h.touchDown({200, 300});
  button->setEnabled(false);
  h.touchUp({200, 300});
  // The later release adds no Ended, so disabling a held button cannot trigger its action.
  EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Canceled}));
}

TEST_F(ButtonTest, SwallowingDecidesWhetherTheLayerBelowSeesTheTouch) {
  for (bool swallow : {true, false}) {
    SCOPED_TRACE(swallow ? "swallowing" : "not swallowing");
    layerBegan = 0;
    rec.calls.clear();
    button->setSwallowTouches(swallow);
    h.tap({200, 300});
    EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Ended}));
    // Swallowing changes what the layer sees, not what the button reports.
    EXPECT_EQ(layerBegan, swallow ? 0 : 1);
  }
}

TEST_F(ButtonTest, HitIsTestedInTheParentsSpace) {
  auto holder = Node::create();
  holder->setPosition(100, 100);
  holder->setScale(2);
  layer->addChild(holder);
  auto inner = Button::create("widget-button.png");
  inner->setPosition(50,
                     50);  // in the holder: x 0..100, y 25..75; on screen x 100..300, y 150..250
  holder->addChild(inner);
  Recorder r;
  r.attach(*inner);
  // In the holder's space x = 310 is (310 - 100) / 2 = 105, just past the edge at 100; 290 gives
  // 95 and hits. Both taps pass below the fixture's button, which starts at y 275.
  h.tap({310, 240});
  EXPECT_TRUE(r.calls.empty());
  h.tap({290, 240});
  EXPECT_EQ(r.story(), (std::vector<T>{T::Began, T::Ended}));
}

TEST_F(ButtonTest, CallbackMayRemoveTheButton) {
  int ended = 0;
  button->addTouchEventListener([&](Node* sender, T t) {
    if (t != T::Ended) return;
    ++ended;
    sender->removeFromParent();  // the last owner: the button goes while it reports
  });
  // Drops the fixture's own reference, leaving the layer as owner; otherwise the removal inside
  // the callback would not destroy the button.
  button.reset();
  h.tap({200, 300});
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(layer->getChildren().empty());
  h.tap({200, 300});
  // The first tap was swallowed by the button, so the count comes from the second alone.
  EXPECT_EQ(layerBegan, 1);  // the second tap found no button
}

TEST_F(ButtonTest, ReaddedButtonListensAgainOnceEnabled) {
  // The fixture still holds the button, so it survives the removal. Adding it back does not
  // restore its listening; enabling it does.
  button->removeFromParent();
  layer->addChild(button);
  h.tap({200, 300});
  EXPECT_TRUE(rec.calls.empty());
  button->setEnabled(true);
  h.tap({200, 300});
  EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Ended}));
}
