/*
 * Checks the looping hint sprites: how they are created, when they appear, how they move or pulse,
 * and how they are cleared or hidden. A setter adds a sprite far off screen and gives it one
 * action, which waits if the form has a delay, then places the sprite and repeats. The tests
 * therefore step the clock to named moments of the first and second rounds and compare the
 * position, scale or opacity. Clearing, hiding and showing find a hint through its tag, 101 unless
 * the caller gave one, so hints that share a parent are told apart by tag alone.
 */
#include <functional>

#include "toolkit_fixture.h"
#include "ui/sprite.h"

using eng::Vec2;

namespace {
// Where a hint sits until its action first places it. It is far from any point used in the tests,
// so an exact match shows that the hint has not been placed yet.
const Vec2 kHintParked{100000.f, 100000.f};
}

using HintsTest = ToolkitTest;

TEST_F(HintsTest, EveryHintStartsParkedOnTopWithItsPictureAnchorAndTag) {
  struct Case {
    const char* form;
    std::function<eng::Sprite*(eng::Node*)> make;
    std::string picture;
    Vec2 anchor;
    int tag;
  };
  const Vec2 a{100, 100}, b{400, 500}, c{600, 200};
  // An int before the final float selects the tagged form; the other forms fall back to tag 101.
  // The two move forms also differ in anchor, 0.2 against 0.1 in x, so a call that landed on the
  // wrong overload would show in more than the tag.
  const Case cases[] = {
      {"move",
       [&](eng::Node* p) { return Gen.SetMoveInstruction(p, a, b, 0.5f); },
       "Indication.png",
       {0.2f, 0.9f},
       101},
      {"scale",
       [&](eng::Node* p) { return Gen.SetScaleInstruction(p, a, 0.5f); },
       "Indication.png",
       {0.1f, 0.9f},
       101},
      {"double move",
       [&](eng::Node* p) { return Gen.SetDoubleMoveInstruction(p, a, b, c, 0.5f); },
       "Indication.png",
       {0.2f, 0.9f},
       101},
      {"move tagged",
       [&](eng::Node* p) { return Gen.SetMoveInstruction(p, a, b, 7, 0.f); },
       "Indication.png",
       {0.1f, 0.9f},
       7},
      {"scale tagged",
       [&](eng::Node* p) { return Gen.SetScaleInstruction(p, a, 8, 0.f); },
       "Indication.png",
       {0.1f, 0.9f},
       8},
      {"arrow",
       [&](eng::Node* p) { return Gen.SetArrowInstruction(p, a, 9, 0.5f); },
       "arrowHint.png",
       {0.5f, -0.2f},
       9},
      {"round",
       [&](eng::Node* p) { return Gen.SetRoundInstruction(p, a, 10, 0.f); },
       "roundHint.png",
       {0.5f, 0.5f},
       10},
      {"jump",
       [&](eng::Node* p) { return Gen.SetJumpInstruction(p, a, 0.5f); },
       "IndicationA.png",
       {0.5f, 1.f},
       101},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.form);
    // Four of the forms use tag 101, so each case gets its own parent; on a shared one the lookup
    // by tag could return an earlier hint.
    auto parent = eng::Node::create();
    scene->addChild(parent);
    eng::Sprite* hint = k.make(parent.get());
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getParent(), parent.get());
    EXPECT_EQ(parent->getChildByTag(k.tag), hint);
    EXPECT_EQ(hint->pictureName(), k.picture);
    EXPECT_EQ(hint->getAnchorPoint(), k.anchor);
    EXPECT_EQ(hint->getLocalZOrder(), 100);
    EXPECT_EQ(hint->getScale(), 1.f);
    // This holds for the forms with a zero delay too: the action places the hint once the clock
    // runs, not the setter.
    EXPECT_EQ(hint->getPosition(), kHintParked);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 1);
  }
}

TEST_F(HintsTest, DelayedMoveHintStaysParkedThenLoops) {
  const Vec2 from{100, 100}, to{500, 100};
  // A round lasts 1.1 s: 0.8 s of travel and 0.3 s of rest. The second one therefore starts at 3.1
  // s, and at 3.55 s the hint has covered 0.45 / 0.8 of 400 units, which is 225, giving x 325.
  eng::Sprite* hint = Gen.SetMoveInstruction(layer.get(), from, to, 2.f);
  h.advance(1.95);
  EXPECT_EQ(hint->getPosition(), kHintParked) << "still waiting";
  h.advance(0.45);  // 2.4 s: halfway along the 0.8 s move
  EXPECT_TRUE(Near(hint->getPosition(), {300, 100}, 6));
  h.advance(0.55);  // 2.95 s: resting at the end
  EXPECT_EQ(hint->getPosition(), to);
  h.advance(0.6);  // 3.55 s: second round, 0.45 s in
  EXPECT_TRUE(Near(hint->getPosition(), {325, 100}, 6));
  h.advance(60);
  EXPECT_EQ(hint->getNumberOfRunningActions(), 1) << "keeps repeating";
}

TEST_F(HintsTest, TaggedMoveHintTravelsAtHandSpeedWithoutWaiting) {
  // 600 units at 600 units/s: one second a leg, whatever the points.
  const Vec2 from{0, 0}, to{360, 480};
  // The 99 s delay has no effect in this form; the hint is already halfway after 0.5 s.
  eng::Sprite* hint = Gen.SetMoveInstruction(layer.get(), from, to, 5, 99.f);
  h.advance(0.5);
  EXPECT_TRUE(Near(hint->getPosition(), {180, 240}, 6));
  h.advance(0.65);  // 1.15 s: resting
  EXPECT_EQ(hint->getPosition(), to);
  // One second of travel and 0.3 s of rest make a round of 1.3 s. At 1.5 s the hint is a fifth of
  // the way along, at (72, 96).
  h.advance(0.35);  // 1.5 s: 0.2 s into the next round
  EXPECT_TRUE(Near(hint->getPosition(), {72, 96}, 6));
}

TEST_F(HintsTest, DoubleMoveHintTakesEachLegAtHandSpeed) {
  const Vec2 p1{0, 0}, p2{300, 0}, p3{300, 600};  // legs of 0.5 s and 1 s
  // After the 1 s delay come a 0.1 s pause, the first leg from 1.1 to 1.6 s and the second from
  // 1.6 to 2.6 s.
  eng::Sprite* hint = Gen.SetDoubleMoveInstruction(layer.get(), p1, p2, p3, 1.f);
  h.advance(0.95);
  EXPECT_EQ(hint->getPosition(), kHintParked);
  h.advance(0.1);  // 1.05 s: placed, pausing 0.1 s
  EXPECT_EQ(hint->getPosition(), p1);
  h.advance(0.3);  // 1.35 s: halfway along the first leg
  EXPECT_TRUE(Near(hint->getPosition(), {150, 0}, 6));
  h.advance(0.75);  // 2.1 s: halfway up the second leg
  EXPECT_TRUE(Near(hint->getPosition(), {300, 300}, 6));
  h.advance(0.6);  // 2.7 s: resting at the end
  EXPECT_EQ(hint->getPosition(), p3);
  // The pause that opens the next round holds the hint on p1, which is why an exact comparison
  // works here.
  h.advance(0.15);  // 2.85 s: next round
  EXPECT_EQ(hint->getPosition(), p1);
}

TEST_F(HintsTest, ScaleHintsPulseAtTheirPoint) {
  struct Case {
    const char* form;
    std::function<eng::Sprite*(eng::Node*)> make;
    // The peak is reached 0.3 s into a round and scale 1 again at 0.6 s. A period of 0.8 s leaves
    // the hand 0.2 s of rest, while the ring starts again at once.
    float delay, peak, period;
  };
  const Vec2 at{200, 300};
  const Case cases[] = {
      {"hand", [&](eng::Node* p) { return Gen.SetScaleInstruction(p, at, 1.f); }, 1.f, 1.1f, 0.8f},
      {"hand tagged", [&](eng::Node* p) { return Gen.SetScaleInstruction(p, at, 3, 0.f); }, 0.f,
       1.1f, 0.8f},
      {"ring", [&](eng::Node* p) { return Gen.SetRoundInstruction(p, at, 4, 0.f); }, 0.f, 1.2f,
       0.6f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    auto parent = eng::Node::create();
    scene->addChild(parent);
    eng::Sprite* hint = c.make(parent.get());
    if (c.delay > 0) {
      h.advance(c.delay - 0.05);
      EXPECT_EQ(hint->getPosition(), kHintParked);
      h.advance(0.05);
    }
    h.advance(0.3);
    EXPECT_EQ(hint->getPosition(), at);
    EXPECT_NEAR(hint->getScale(), c.peak, 0.01);
    h.advance(0.3);
    EXPECT_NEAR(hint->getScale(), 1.f, 0.01);
    // Lands 0.15 s into the second round, halfway up in time. For the hand the step is 0.8 - 0.6 +
    // 0.15 = 0.35 s, for the ring 0.15 s.
    h.advance(c.period - 0.6 + 0.15);  // next round, rising again
    EXPECT_GT(hint->getScale(), 1.02f);
  }
}

TEST_F(HintsTest, ArrowFadesInAfterItsDelayThenBobs) {
  const Vec2 at{200, 300};
  eng::Sprite* hint = Gen.SetArrowInstruction(layer.get(), at, 12, 1.f);
  // Unlike the other hints checked here, the arrow waits transparent as well as parked, so its
  // opacity shows when the delay has ended.
  EXPECT_EQ(hint->getOpacity(), 0);
  h.advance(0.95);
  EXPECT_EQ(hint->getOpacity(), 0);
  h.advance(0.25);  // 1.2 s: faded in, placed and starting down
  EXPECT_EQ(hint->getOpacity(), 255);
  h.advance(0.4);  // 1.6 s: lowest point
  // The arrow dips 15 units below its point, from y 300 to 285, and does not rise above it at the
  // moments checked.
  EXPECT_TRUE(Near(hint->getPosition(), {200, 285}, 0.6f));
  h.advance(0.3);  // 1.9 s: back up
  EXPECT_TRUE(Near(hint->getPosition(), at, 0.6f));
  h.advance(0.3);  // 2.2 s: next round, going down again from the point
  EXPECT_LT(hint->getPositionY(), 300.f);
  EXPECT_GT(hint->getPositionY(), 285.f);
}

TEST_F(HintsTest, JumpHintHopsInPlaceAfterItsDelay) {
  const Vec2 at{200, 300};
  eng::Sprite* hint = Gen.SetJumpInstruction(layer.get(), at, 0.5f);
  h.advance(0.45);
  EXPECT_EQ(hint->getPosition(), kHintParked);
  h.advance(0.15);  // 0.1 s into the first hop
  // The hop is purely vertical: x equals the target exactly while y is already more than 10 units
  // up.
  EXPECT_EQ(hint->getPositionX(), 200.f);
  EXPECT_GT(hint->getPositionY(), 310.f);
  h.advance(0.4);  // 1.0 s: landed, resting
  EXPECT_TRUE(Near(hint->getPosition(), at, 0.01f));
}

TEST_F(HintsTest, ClearingWithoutAHintLeavesTheParentAlone) {
  eng::Sprite* other = Gen.GetSprite(layer.get(), 1, "tk_box.png", Vec2(1, 2));
  // Tag 100 lies next to the default 101 and differs from the 5 cleared below, so neither call may
  // match this sprite.
  other->setTag(100);
  Gen.ClearInstruction(layer.get());
  Gen.ClearInstruction(layer.get(), 5);
  ASSERT_EQ(layer->getChildren().size(), 1u);
  EXPECT_EQ(layer->getChildren().front().get(), other);
}

TEST_F(HintsTest, HintCanBeSetAgainAfterItIsCleared) {
  Gen.SetScaleInstruction(layer.get(), {10, 10}, 0.f);
  // The shared pointer keeps the hint alive after it is removed from its parent, so that its state
  // can still be read. A raw pointer could dangle here.
  std::shared_ptr<eng::Node> first = layer->getChildren().front();
  Gen.ClearInstruction(layer.get());
  EXPECT_EQ(layer->getChildByTag(101), nullptr);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(first->getNumberOfRunningActions(), 0) << "removed with its actions";

  eng::Sprite* second = Gen.SetMoveInstruction(layer.get(), {0, 0}, {100, 0}, 0.f);
  EXPECT_EQ(layer->getChildByTag(101), second);
  // With no delay, 0.4 s is half of the 0.8 s move, so the new hint is at x 50. The first hint was
  // cleared before any tick and so was never placed.
  h.advance(0.4);
  EXPECT_TRUE(Near(second->getPosition(), {50, 0}, 3));
  EXPECT_EQ(first->getPosition(), kHintParked) << "the cleared hint no longer animates";
}

TEST_F(HintsTest, ClearingByTagRemovesOnlyThatHint) {
  Gen.SetMoveInstruction(layer.get(), {0, 0}, {10, 0}, 0.f);
  Gen.SetArrowInstruction(layer.get(), {5, 5}, 40, 0.f);
  Gen.ClearInstruction(layer.get(), 40);
  EXPECT_EQ(layer->getChildByTag(40), nullptr);
  EXPECT_NE(layer->getChildByTag(101), nullptr);
}

TEST_F(HintsTest, HideAndShowActOnTheDefaultHintOnly) {
  Gen.hide_indication(layer.get());  // nothing there: no effect, no crash
  Gen.show_indication(layer.get());
  eng::Sprite* hint = Gen.SetScaleInstruction(layer.get(), {10, 10}, 0.f);
  eng::Sprite* tagged = Gen.SetScaleInstruction(layer.get(), {10, 10}, 30, 0.f);
  Gen.hide_indication(layer.get());
  EXPECT_FALSE(hint->isVisible());
  EXPECT_TRUE(tagged->isVisible());
  // Hiding changes visibility only. The action goes on, so a hint shown again appears wherever its
  // loop has got to, not at the start of a round.
  h.advance(1);
  EXPECT_EQ(hint->getNumberOfRunningActions(), 1) << "hidden, still animating";
  Gen.show_indication(layer.get());
  EXPECT_TRUE(hint->isVisible());
}
