/*
 * Plays simulated touches and time against a scroll view and checks where its inner container ends
 * up, what its buttons report and which pixels are drawn. One fixture starts a scene and builds
 * views with 600 of travel; a second one adds a button under the test finger and records its touch
 * events. In such a view the resting position runs from -600 to 0, where -600 is the top end of a
 * vertical view but the right end of a horizontal one. Tests place the content first, then send
 * touches or advance the clock, then read the result.
 */
#include "ui/scroll_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/harness.h"
#include "recorder.h"
#include "render/software_renderer.h"
#include "support/render_probe.h"
#include "ui/button.h"
#include "ui/render_context.h"
#include "ui/sprite.h"

using namespace eng;
using ui::Button;
using ui::ScrollView;
using T = ui::TouchEventType;
using Dir = ScrollView::Direction;

namespace {
// A 300 x 300 view at (100, 100) on a 900-long inner container: 600 to scroll.
constexpr Vec2 kCentre{250, 250};

class ScrollViewTest : public ::testing::Test {
 protected:
  // The image goes into the cache before any test asks for it by name. It is pure red, so the
  // drawing tests can look at the red channel alone.
  void SetUp() override {
    textureCache().addImage("widget-cell.png", Image(100, 50, Rgba{255, 0, 0, 255}));
    Director::get().runWithScene(scene);
  }
  std::shared_ptr<ScrollView> makeView(Dir d) {
    auto v = ScrollView::create();
    v->setDirection(d);
    v->setPosition(100, 100);
    v->setContentSize({300, 300});
    // Only the side along the direction is longer than the view, so travel is 300 - 900 = -600 on
    // that axis and nothing on the other.
    v->setInnerContainerSize(d == Dir::Vertical ? Size(300, 900) : Size(900, 300));
    v->setScrollBarEnabled(false);
    scene->addChild(v);
    return v;
  }
  // The container's offset on the axis that scrolls, which lets one test body serve both
  // directions.
  static float along(const ScrollView& v) {
    const Vec2 p = v.getInnerContainerPosition();
    return v.getDirection() == Dir::Vertical ? p.y : p.x;
  }
  static Vec2 axis(Dir d) { return d == Dir::Vertical ? Vec2(0, 1) : Vec2(1, 0); }

  // Declared before the scene, so it is constructed first and destroyed last.
  Harness h;
  ScenePtr scene = Scene::create();
};

}  // namespace

TEST_F(ScrollViewTest, SmallerInnerIsRaisedToTheViewAndChildrenGoInside) {
  // The style strip of the salon: a shorter inner container than the view.
  auto v = ScrollView::create();
  v->setDirection(Dir::Horizontal);
  v->setContentSize({768, 334});
  v->setInnerContainerSize({1330, 304});
  // The width of 1330 is kept, while the height of 304 is raised to the view's 334, which leaves
  // nothing to scroll vertically.
  EXPECT_EQ(v->getInnerContainerSize(), Size(1330, 334));
  EXPECT_EQ(v->getInnerContainerPosition(), Vec2(0, 0));
  auto cell = Sprite::create("widget-cell.png");
  v->addChild(cell, 2, 7);
  // addChild on the view hands the child to the inner container, and the tag 7 is found there too.
  EXPECT_EQ(cell->getParent(), v->getInnerContainer());
  EXPECT_EQ(v->getInnerContainer()->getChildByTag(7), cell.get());
  v->removeAllChildren();
  EXPECT_TRUE(v->getInnerContainer()->getChildren().empty());
  EXPECT_EQ(v->getChildren().size(), 1u);  // the container stays
}

TEST_F(ScrollViewTest, DragMovesTheContentByTheFingersDistanceAndClampsAtTheEnds) {
  for (Dir d : {Dir::Vertical, Dir::Horizontal}) {
    SCOPED_TRACE(d == Dir::Vertical ? "vertical" : "horizontal");
    auto v = makeView(d);
    const Vec2 u = axis(d), across = axis(d == Dir::Vertical ? Dir::Horizontal : Dir::Vertical);
    // A new view shows the top or the left end.
    EXPECT_EQ(along(*v), d == Dir::Vertical ? -600.f : 0.f);
    const float crossBefore =
        d == Dir::Vertical ? v->getInnerContainerPosition().x : v->getInnerContainerPosition().y;
    // The middle of the range leaves 300 of room each way, so the two drags of 100 cannot touch an
    // end.
    v->setInnerContainerPosition(u * -300.f);
    // The sideways part of a slanted drag is ignored.
    h.drag(kCentre, kCentre + u * 100.f + across * 40.f, 10);
    EXPECT_FLOAT_EQ(along(*v), -200.f);
    h.drag(kCentre, kCentre - u * 100.f, 10);
    EXPECT_FLOAT_EQ(along(*v), -300.f);

    // Eight moves of 50 ask for 400 where only 300 is left, so the sixth move reaches 0 and the
    // last two are lost.
    h.touchDown(kCentre);
    for (int i = 1; i <= 8; ++i) h.touchMove(kCentre + u * (50.f * i));
    EXPECT_EQ(along(*v), 0.f);
    h.touchMove(kCentre + u * 370.f);  // turning back moves at once
    // The last step back is 400 - 370 = 30, which gives -30. Working from the touch-down point
    // instead would give -300 + 370 = 70, still clamped to 0, so the content must follow the
    // differences between moves.
    EXPECT_FLOAT_EQ(along(*v), -30.f);
    h.touchUp(kCentre + u * 370.f);
    EXPECT_FLOAT_EQ(along(*v), -30.f);

    // From -30 this asks for -730, which is clamped to -600.
    h.drag(kCentre, kCentre - u * 700.f, 14);
    EXPECT_EQ(along(*v), -600.f);
    const float crossAfter =
        d == Dir::Vertical ? v->getInnerContainerPosition().x : v->getInnerContainerPosition().y;
    EXPECT_EQ(crossAfter, crossBefore);
    // The scene is shared by both passes, so the old view must go before the next one is placed at
    // the same spot.
    v->removeFromParent();
  }
}

TEST_F(ScrollViewTest, BounceOvershootsWhileHeldAndSpringsBackToTheEnd) {
  auto v = makeView(Dir::Vertical);
  v->setBounceEnabled(true);
  v->jumpToBottom();
  h.drag(kCentre, kCentre - Vec2(0, 100), 10);  // inside the range it still follows exactly
  EXPECT_FLOAT_EQ(along(*v), -100.f);
  h.touchDown(kCentre);
  // The finger rises 300 in all. The first 100 brings the content from -100 back to 0, and the
  // other 200 pulls past the end, so without resistance the overshoot would be 200.
  for (int i = 1; i <= 10; ++i) h.touchMove(kCentre + Vec2(0, 30.f * i));
  const float pulled = along(*v);
  EXPECT_GT(pulled, 0.f);
  EXPECT_LT(pulled, 200.f);  // resisted past the end
  h.touchUp(kCentre + Vec2(0, 300));
  EXPECT_TRUE(v->isAutoScrolling());
  // Halfway through the spring back the content must be strictly between the pulled position and
  // the end; after the second half it must be exactly 0.
  h.advance(ScrollView::kBounceBackSeconds / 2);
  EXPECT_GT(along(*v), 0.f);
  EXPECT_LT(along(*v), pulled);
  h.advance(ScrollView::kBounceBackSeconds / 2);
  EXPECT_EQ(along(*v), 0.f);
  EXPECT_FALSE(v->isAutoScrolling());
}

TEST_F(ScrollViewTest, JumpsGoToTheEndsOfTheViewsAxisOnly) {
  struct Case {
    Dir dir;
    void (ScrollView::*jump)();
    float expected;
  };
  const Case cases[] = {
      {Dir::Vertical, &ScrollView::jumpToTop, -600},
      {Dir::Vertical, &ScrollView::jumpToBottom, 0},
      {Dir::Vertical, &ScrollView::jumpToLeft, -300},
      {Dir::Vertical, &ScrollView::jumpToRight, -300},
      {Dir::Horizontal, &ScrollView::jumpToLeft, 0},
      {Dir::Horizontal, &ScrollView::jumpToRight, -600},
      {Dir::Horizontal, &ScrollView::jumpToTop, -300},
      {Dir::Horizontal, &ScrollView::jumpToBottom, -300},
  };
  for (const auto& c : cases) {
    auto v = makeView(c.dir);
    // Starting in the middle tells the three outcomes apart: either end, or -300 when the jump
    // belongs to the other axis and must do nothing.
    v->setInnerContainerPosition(axis(c.dir) * -300.f);
    ((*v).*c.jump)();
    // The case index comes from the element's address, so the loop variable has to stay a
    // reference into the array.
    EXPECT_EQ(along(*v), c.expected) << "case " << (&c - cases);
    v->removeFromParent();
  }
}

TEST_F(ScrollViewTest, ScrollToAnEndLandsExactlyOnItAfterItsTime) {
  // The salon strip: jump to the right end, then scroll back to the left over 1 s.
  for (bool attenuated : {true, false}) {
    SCOPED_TRACE(attenuated ? "attenuated" : "constant speed");
    auto v = makeView(Dir::Horizontal);
    v->setContentSize({768, 334});
    v->setInnerContainerSize({1330, 304});
    // Jumps after the resize so that the new range counts: 768 - 1330 = -562.
    v->jumpToRight();
    EXPECT_EQ(along(*v), -562.f);
    v->scrollToLeft(1.f, attenuated);
    h.advance(0.5);
    // The share of the way done: 0 at -562, 1 at 0, and 0.5 at -281.
    const float covered = (along(*v) + 562.f) / 562.f;
    if (attenuated)
      EXPECT_GT(covered, 0.8f);  // fast first, slow at the end
    else
      EXPECT_NEAR(covered, 0.5f, 0.02f);
    // Stops one step short of the full second, where the content must still be on its way; the
    // single frame that follows has to land it exactly on 0.
    h.advance(0.5 - Harness::kStep);
    EXPECT_LT(along(*v), 0.f);
    h.frame();
    EXPECT_EQ(along(*v), 0.f);
    EXPECT_FALSE(v->isAutoScrolling());
    v->removeFromParent();
  }
}

TEST_F(ScrollViewTest, ATouchCatchesAnAutoScroll) {
  auto v = makeView(Dir::Vertical);
  v->jumpToBottom();
  v->scrollToTop(1.f, true);
  h.advance(0.2);
  h.touchDown(kCentre);
  const float caught = along(*v);
  EXPECT_LT(caught, 0.f);
  EXPECT_GT(caught, -600.f);
  // The scroll had 0.8 s left, so waiting 1 s with the finger down shows that the touch ended it
  // and did not merely slow it.
  h.advance(1.0);
  EXPECT_EQ(along(*v), caught);
  EXPECT_FALSE(v->isAutoScrolling());
  h.touchUp(kCentre);
}

namespace {
// A vertical view with one button whose centre starts at kCentre.
class ButtonInViewTest : public ScrollViewTest {
 protected:
  // The base SetUp has to run first, because it loads the button's image and starts the scene that
  // makeView adds to.
  void SetUp() override {
    ScrollViewTest::SetUp();
    view = makeView(Dir::Vertical);
    button = Button::create("widget-cell.png");
    button->setPosition(150, 750);  // inner container at y -600
    view->addChild(button);
    rec.attach(*button);
  }
  std::shared_ptr<ScrollView> view;
  std::shared_ptr<Button> button;
  // The button's listener writes into this object through its address, so it must stay in place
  // while touches are sent.
  Recorder rec;
};
}  // namespace

TEST_F(ButtonInViewTest, DragPastTheThresholdScrollsAndTheReleaseIsNoPress) {
  for (bool swallow : {true, false}) {
    SCOPED_TRACE(swallow ? "swallowing button" : "button lets touches through");
    // Puts the button back under kCentre for the second pass, since the first one left the content
    // at -500.
    view->jumpToTop();
    rec.calls.clear();
    button->setSwallowTouches(swallow);
    // The button rides along, so the finger is still on it when it lifts.
    h.drag(kCentre, kCentre + Vec2(0, 100), 10);
    // -600 + 100: the whole finger distance arrives, including the part spent before the threshold
    // was passed.
    EXPECT_FLOAT_EQ(along(*view), -500.f);
    EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Moved, T::Canceled}));
    EXPECT_EQ(rec.count(T::Ended), 0);
    EXPECT_FALSE(view->isScrolling());
  }
}

TEST_F(ButtonInViewTest, MovesWithinTheThresholdStillPress) {
  const float t = ScrollView::kScrollThreshold;
  struct Case {
    const char* name;
    std::vector<Vec2> moves;
  };
  // The threshold is compared with the offset from the touch-down point along the scrolling axis.
  // The jitter goes to either side of the start but never t away from it, and the slide's 40
  // across does not count. That slide ends at x 290, still on the button, which spans 200 to 300.
  const Case cases[] = {
      {"jitter along the axis", {kCentre + Vec2(0, t - 2), kCentre - Vec2(0, t - 2)}},
      {"slide across the axis", {kCentre + Vec2(40, 0), kCentre + Vec2(40, t - 1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rec.calls.clear();
    h.touchDown(kCentre);
    for (Vec2 p : c.moves) h.touchMove(p);
    h.touchUp(c.moves.back());
    EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Moved, T::Ended}));
    EXPECT_EQ(along(*view), -600.f);
  }
}

TEST_F(ButtonInViewTest, PartScrolledOutOfTheViewCannotBePressed) {
  button->setPosition(150, 620);  // y 95..145 on screen, across the view's bottom edge at 100
  // y 98 lies on the button but below the view's edge, so the clipped part must not react; y 110
  // is on both.
  h.tap({250, 98});
  EXPECT_TRUE(rec.calls.empty());
  h.tap({250, 110});
  EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Ended}));
}

TEST_F(ButtonInViewTest, HiddenViewNeitherScrollsNorPresses) {
  // Only the view is hidden, not the button, so the button has to be unreachable because of its
  // parent.
  view->setVisible(false);
  h.drag(kCentre, kCentre + Vec2(0, 100), 10);
  h.tap(kCentre);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(along(*view), -600.f);
}

TEST_F(ButtonInViewTest, AButtonOnAButtonTakesItsOwnTouchesAndTheOneBelowTheRest) {
  // A picture button on a frame button, as a stand carries its style: each reports only the
  // touches that begin on it, and a drag from the top one still scrolls and cancels it.
  textureCache().addImage("widget-dot.png", Image(40, 20, Rgba{0, 0, 255, 255}));
  auto dot = Button::create("widget-dot.png");
  // The picture then covers x 230 to 270 and y 240 to 260 on screen, so kCentre hits it and a
  // point 40 to the right hits only the frame.
  dot->setPosition(50, 25);  // the cell's centre
  button->addChild(dot);
  Recorder onDot;
  onDot.attach(*dot);

  h.tap(kCentre);
  EXPECT_EQ(onDot.story(), (std::vector<T>{T::Began, T::Ended}));
  EXPECT_TRUE(rec.calls.empty()) << "the frame hears nothing of a touch on its picture";
  h.tap(kCentre + Vec2(40, 0));  // the frame, beside the picture
  EXPECT_EQ(rec.story(), (std::vector<T>{T::Began, T::Ended}));
  // Still 1 from the first tap, so the tap beside the picture did not reach it.
  EXPECT_EQ(onDot.count(T::Began), 1);

  onDot.calls.clear();
  rec.calls.clear();
  h.drag(kCentre, kCentre + Vec2(0, 100), 10);
  EXPECT_FLOAT_EQ(along(*view), -500.f);
  EXPECT_EQ(onDot.story(), (std::vector<T>{T::Began, T::Moved, T::Canceled}));
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(ScrollViewTest, ChildrenAreClippedToTheView) {
  auto v = makeView(Dir::Vertical);  // on screen x 100..400, y 100..400
  auto straddling = Sprite::create("widget-cell.png");
  straddling->setPosition(150, 600);  // y 75..125 on screen, across the bottom edge
  v->addChild(straddling);
  auto outside = Sprite::create("widget-cell.png");
  outside->setPosition(150, 550);  // y 25..75, wholly below
  v->addChild(outside);
  const Image img = renderScene(scene.get());
  EXPECT_EQ(probe(img, 250, 110).r, 255);
  // This point is on the straddling sprite but outside the view, so the red must be cut off here
  // while it shows at y 110.
  EXPECT_EQ(probe(img, 250, 90).r, 0);
  EXPECT_EQ(probe(img, 250, 50).r, 0);
  // Scrolled up by 100 both are inside.
  v->setInnerContainerPosition({0, -500});
  const Image moved = renderScene(scene.get());
  // After the shift of 100 the sprites are centred at y 200 and 150, well inside the view.
  EXPECT_EQ(probe(moved, 250, 200).r, 255);
  EXPECT_EQ(probe(moved, 250, 150).r, 255);
}

TEST_F(ScrollViewTest, ScrollBarShowsWhereTheViewIsUnlessTurnedOff) {
  auto v = makeView(Dir::Vertical);
  // Renders afresh on each call, so it sees the current position. x 397 is just inside the right
  // edge at 400, and the view has no children, so red there can only come from the bar.
  const auto barAt = [&](float y) { return probe(renderScene(scene.get()), 397, y).r > 0; };
  EXPECT_FALSE(barAt(390));
  v->setScrollBarEnabled(true);
  EXPECT_TRUE(barAt(390));  // at the top end
  EXPECT_FALSE(barAt(110));
  v->jumpToBottom();
  EXPECT_FALSE(barAt(390));
  EXPECT_TRUE(barAt(110));
}
