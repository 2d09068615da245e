// The care machinery: the dispatcher table, the four gestures, releasing and the step chain.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/trace.h"
#include "toolkit/CareSteps.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/ScreenFrame.h"
#include "toolkit_fixture.h"
#include "ui/progress.h"
#include "ui/sprite.h"

using namespace eng;

namespace {
// Builds a CareSteps on the fixture's layer with small blank pictures of known size, so each touch
// point below can be worked out from box edges. A test defines a step, selects it with setStep,
// then arms it; only then does touchDown accept a press. Direct calls to arm() skip the callback,
// so setTouches counts only the dispatches that CareSteps asks for itself.
class CareStepsTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // CareSteps announces a due dispatch through this callback and leaves the arming to it.
    // Without the arm() here, a release or a chained step would never make its tool pickable
    // again.
    care = std::make_unique<CareSteps>(layer.get(), locked, [this](float) {
      ++setTouches;
      care->arm();
    });
    // The sizes matter more than the pictures: a tool is 60 wide, so one placed at x = 100 is hit
    // from 70 to 130.
    textureCache().addImage("CloseNormal.png", Image(40, 40));
    textureCache().addImage("tool.png", Image(60, 60));
    textureCache().addImage("tool_use.png", Image(60, 60));
    textureCache().addImage("drop.png", Image(10, 10));
    textureCache().addImage("QRVN_031020_BathV_PBBck.png", Image(300, 40));
    textureCache().addImage("QRVN_031020_BathV_PBMid.png", Image(280, 20));
    care->addDragSprite();
    care->addProbe();
    care->addHitArea();  // 120 x 120
    care->addProgressBar({384, 900});
    tool = Gen.GetSprite(layer.get(), 1.f, "tool.png", {100, 100});
    other = Gen.GetSprite(layer.get(), 1.f, "tool.png", {600, 100});
  }

  // A rub of the hit area at (400, 600), counting up the bar by 1 per move.
  CareStep rubStep() {
    // With barAmount 1 an empty bar needs 100 overlapping moves to fill. Flag 2 is the number that
    // dragging(2) asks about while this gesture is held.
    CareStep s;
    s.armed = {tool};
    s.hitArea = Vec2{400, 600};
    s.hint = CareHint::move(tool, {400, 600});
    s.gesture.kind = CareGesture::Kind::Rub;
    s.gesture.flag = 2;
    s.gesture.dragTexture = "tool_use.png";
    s.gesture.barAmount = 1;
    s.gesture.loopSound = "rub.mp3";
    s.gesture.onComplete = [this] { ++completed; };
    return s;
  }

  // Runs one frame after the move, so node positions and sounds settle as in play. Tests that only
  // count moves call touchMove directly and pass no time.
  void moveAndFrame(Vec2 p) {
    care->touchMove(p);
    h.frame();
  }
  int loopsStarted(const std::string& file) const {
    int n = 0;
    for (const auto& c : audio->calls()) n += c.op == SoundOp::Effect && c.loop && c.file == file;
    return n;
  }
  // Counts stops of any sound since the last clearCalls(), so a test that loops over cases has to
  // clear the calls to expect exactly one stop per case.
  int stops() const {
    int n = 0;
    for (const auto& c : audio->calls()) n += c.op == SoundOp::Stop;
    return n;
  }
  Node* hint() const { return layer->getChildByTag(GeneratorClass2::kHintTag); }

  // CareSteps changes this very variable, so it is declared before care and outlives it. It starts
  // true, which lets a test see the dispatcher clear it.
  bool locked = true;
  int setTouches = 0;
  int completed = 0;
  std::unique_ptr<CareSteps> care;
  Sprite* tool = nullptr;
  Sprite* other = nullptr;
};
}  // namespace

TEST_F(CareStepsTest, TheDispatcherClearsTheLockArmsTheStepPlacesTheHitAreaAndShowsItsHint) {
  care->define(1, rubStep());
  care->setStep(1);
  care->arm();
  EXPECT_FALSE(locked);
  // Opacity doubles as the node's state here: 254 is armed and 253 is picked, both hardly
  // different to the eye from the untouched 255. A step may choose its own codes, as the tap test
  // does with 252 and 251.
  EXPECT_EQ(tool->getOpacity(), 254);
  EXPECT_EQ(other->getOpacity(), 255);
  EXPECT_TRUE(Near(care->hitArea()->getPosition(), {400, 600}));
  ASSERT_NE(hint(), nullptr);
  h.advance(0.8);  // the hand travels from the tool to the point in 0.8 s
  EXPECT_TRUE(Near(hint()->getPosition(), {400, 600}, 8.f));

  // A step without an entry only clears the lock.
  locked = true;
  // Step 7 was never defined. The tool still lies at (100, 100), where step 1 could have picked
  // it, yet the press is refused because the current step has no gesture.
  care->setStep(7);
  care->arm();
  EXPECT_FALSE(locked);
  EXPECT_FALSE(care->touchDown({100, 100}));
}

TEST_F(CareStepsTest, APulsingHintGoesToTheFirstVisibleArmedNodeOrNowhere) {
  Sprite* a = Gen.GetSprite(layer.get(), 1.f, "tool.png", {200, 200});
  Sprite* b = Gen.GetSprite(layer.get(), 1.f, "tool.png", {300, 300});
  CareStep s;
  s.armed = {a, b};
  s.hint = CareHint::pulseFirstVisible();
  care->define(3, s);
  care->setStep(3);
  a->setVisible(false);
  care->arm();
  ASSERT_NE(hint(), nullptr);
  h.frame();
  EXPECT_TRUE(Near(hint()->getPosition(), {300, 300}));
  // The first hint has to go before arming again, otherwise finding none below would not prove
  // that arm() made none.
  care->removeHints();
  b->setVisible(false);
  care->arm();
  EXPECT_EQ(hint(), nullptr);
}

TEST_F(CareStepsTest, ATapOnAnArmedNodeMarksItLocksAndReportsWhichOne) {
  Sprite* a = Gen.GetSprite(layer.get(), 1.f, "tool.png", {200, 200});
  Sprite* b = Gen.GetSprite(layer.get(), 1.f, "tool.png", {300, 300});
  int tapped = -1;
  CareStep s;
  s.armed = {a, b};
  s.armedCode = 252;
  s.hint = CareHint::pulse(a);
  s.gesture.kind = CareGesture::Kind::Tap;
  s.gesture.touchSound = "germ.mp3";
  s.gesture.usedCode = 251;
  // The index is the node's place in the armed list, so b reports 1.
  s.gesture.onTap = [&](int i) { tapped = i; };
  care->define(5, s);
  care->setStep(5);

  EXPECT_FALSE(care->touchDown({300, 300})) << "not armed before the dispatcher runs";
  care->arm();
  EXPECT_FALSE(care->touchDown({450, 450})) << "a miss";
  // Off b's centre but inside its box, which spans 270 to 330 both ways; a ends at 230 and cannot
  // be the one hit.
  EXPECT_TRUE(care->touchDown({305, 295}));
  EXPECT_EQ(tapped, 1);
  EXPECT_EQ(b->getOpacity(), 251);
  EXPECT_EQ(a->getOpacity(), 252);
  EXPECT_TRUE(locked);
  EXPECT_EQ(hint(), nullptr);
  EXPECT_EQ(played("germ.mp3"), 1);
  tapped = -1;
  EXPECT_FALSE(care->touchDown({200, 200})) << "locked until the next dispatch";
  EXPECT_EQ(tapped, -1);
}

TEST_F(CareStepsTest, PickingHidesTheToolAndTheDragSpriteTakesItsPictureAtTheFinger) {
  CareStep s = rubStep();
  s.gesture.dragAnchor = {0.91f, 0.33f};
  care->define(1, s);
  care->setStep(1);
  care->arm();
  // Pressed 10 off the tool's centre on both axes, so the position check below tells the finger's
  // point from the tool's own.
  ASSERT_TRUE(care->touchDown({110, 90}));
  EXPECT_FALSE(tool->isVisible());
  EXPECT_EQ(tool->getOpacity(), 253);
  EXPECT_TRUE(locked);
  EXPECT_TRUE(care->dragging(2));
  EXPECT_FALSE(care->dragging(1));
  EXPECT_EQ(care->dragSprite()->pictureName(), "tool_use.png");
  EXPECT_TRUE(Near(care->dragSprite()->getPosition(), {110, 90}));
  EXPECT_FLOAT_EQ(care->dragSprite()->getAnchorPoint().x, 0.91f);
  EXPECT_EQ(played("Tap Button.mp3"), 1);
  EXPECT_EQ(hint(), nullptr);
  moveAndFrame({150, 170});
  EXPECT_TRUE(Near(care->dragSprite()->getPosition(), {150, 170}));
}

TEST_F(CareStepsTest, CarryEndsWhenTheDragSpriteOrTheProbeMeetsItsTarget) {
  struct Case {
    bool withProbe;
    Vec2 offset;
    Vec2 stillApart;  // a finger point where the tested box does not reach the target
    Vec2 touching;
  };
  // The target `other` spans 570..630; the drag sprite and the probe are 60 and 40 wide.
  const Case cases[] = {
      {false, {}, {500, 100}, {545, 100}},
      {true, {-200, 0}, {700, 100}, {760, 100}},
  };
  for (const Case& c : cases) {
    completed = 0;
    CareStep s;
    s.armed = {tool};
    s.gesture.kind = CareGesture::Kind::Carry;
    // Matches the dragging(1) check below, which must hold until the boxes meet.
    s.gesture.flag = 1;
    s.gesture.target = other;
    s.gesture.dragTexture = "tool_use.png";
    s.gesture.carryWithProbe = c.withProbe;
    s.gesture.probeOffset = c.offset;
    s.gesture.onComplete = [this] { ++completed; };
    care->define(0, s);
    care->setStep(0);
    care->arm();
    ASSERT_TRUE(care->touchDown({100, 100}));
    moveAndFrame(c.stillApart);
    EXPECT_EQ(completed, 0) << c.withProbe;
    EXPECT_TRUE(care->dragging(1));
    moveAndFrame(c.touching);
    EXPECT_EQ(completed, 1) << c.withProbe;
    EXPECT_FALSE(care->anyDragging());
    moveAndFrame(c.touching);
    care->touchUp(c.touching);
    EXPECT_EQ(completed, 1) << "moves and the release after completion do nothing";
    // Picking hid the tool, and a release after completion does nothing, so no flight brings it
    // back. It is shown again so that both cases start alike.
    tool->setVisible(true);
  }
}

TEST_F(CareStepsTest, RubbingCountsOverlappingMoveEventsNotDistance) {
  // Long strokes or tiny ones: each overlapping event is one count; events outside count nil.
  const float strides[] = {0.5f, 50.f};
  for (float stride : strides) {
    // The bar keeps its value across gestures, so each stride has to start it from 0 for the count
    // of 10 to hold.
    care->bar()->setPercentage(0);
    care->define(1, rubStep());
    care->setStep(1);
    care->arm();
    audio->clearCalls();
    ASSERT_TRUE(care->touchDown({100, 100}));
    for (int i = 0; i < 5; ++i) moveAndFrame({100 + i * stride, 100});  // far from the area
    EXPECT_EQ(care->bar()->getPercentage(), 0) << stride;
    EXPECT_EQ(loopsStarted("rub.mp3"), 0) << "no sound outside the area";
    // The finger alternates between x = 380 and 380.1 for the short stride, or 380 and 390 for the
    // long one. All of these lie in the area's 340 to 460, so ten moves give 10 either way.
    for (int i = 0; i < 10; ++i) moveAndFrame({380 + (i % 2) * stride * 0.2f, 600});
    EXPECT_FLOAT_EQ(care->bar()->getPercentage(), 10) << stride;
    EXPECT_EQ(loopsStarted("rub.mp3"), 1) << "one loop for the whole rub";
    care->touchUp({380, 600});
    // Lets the flight back and the re-arming finish, so that neither falls into the next pass.
    h.advance(1);
  }
}

TEST_F(CareStepsTest, ARubCompletesAtItsLevelWithTheLoopStopped) {
  // Foam rubbed up 0.005 a move to 0.9 takes 180 moves; foam rinsed from 1 down to 0.1 as many.
  struct Case {
    // The sign of step gives the direction: a positive one completes on rising to limit, a
    // negative one on falling to it.
    float start, step, limit;
  };
  for (const Case& c : {Case{0.f, 0.005f, 0.9f}, Case{1.f, -0.005f, 0.1f}}) {
    float foam = c.start;
    int counted = 0;
    completed = 0;
    CareStep s = rubStep();
    // The gesture works on foam through this pointer, so foam must stay alive for as long as moves
    // are counted.
    s.gesture.level = &foam;
    s.gesture.levelStep = c.step;
    s.gesture.levelLimit = c.limit;
    // 180 moves of 0.55 bring the bar to 99, just short of full, so it is the level and not the
    // bar that completes the rub.
    s.gesture.barAmount = 0.55f;
    s.gesture.onCount = [&] { ++counted; };
    care->bar()->setPercentage(0);
    care->define(6, s);
    care->setStep(6);
    care->arm();
    ASSERT_TRUE(care->touchDown({100, 100}));
    // After 179 moves the foam stands near 0.895 going up, or 0.105 going down, one step short of
    // its limit.
    for (int i = 0; i < 179; ++i) care->touchMove({400, 600});
    EXPECT_EQ(completed, 0);
    care->touchMove({400, 600});
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(counted, 180);
    EXPECT_NEAR(care->bar()->getPercentage(), 99, 0.01);
    EXPECT_FALSE(care->loopSoundPlaying());
    EXPECT_EQ(stops(), 1);
    care->touchMove({400, 600});
    EXPECT_EQ(counted, 180) << "nothing counts after completion";
    // Forgets this case's stop, so that stops() is 1 again in the next.
    audio->clearCalls();
  }
}

TEST_F(CareStepsTest, WipingHidesEachVisibleTargetOnceAndEndsWithTheLast) {
  Sprite* drops[3];
  // The drops are 10 wide and 60 apart, so a move to one drop's centre does not reach its
  // neighbours.
  const Vec2 at[3] = {{300, 500}, {360, 500}, {420, 500}};
  for (int i = 0; i < 3; ++i) drops[i] = Gen.GetSprite(layer.get(), 1.f, "drop.png", at[i]);
  drops[2]->setVisible(false);  // not wet yet: the towel passes over it
  int wiped = 0;
  CareStep s;
  s.armed = {tool};
  s.gesture.kind = CareGesture::Kind::Wipe;
  s.gesture.flag = 4;
  s.gesture.wipeTargets = {drops[0], drops[1], drops[2]};
  // The count lives with the caller and not in the gesture, which is how it survives a release in
  // mid-wipe.
  s.gesture.wiped = &wiped;
  s.gesture.barAmount = 11.11f;
  s.gesture.loopSound = "towel.mp3";
  s.gesture.onComplete = [this] { ++completed; };
  care->define(8, s);
  care->setStep(8);
  care->arm();
  ASSERT_TRUE(care->touchDown({100, 100}));
  moveAndFrame({300, 500});
  // The second move over the same spot finds the drop already hidden, so the count stays at 1.
  moveAndFrame({300, 500});
  EXPECT_EQ(wiped, 1);
  EXPECT_FALSE(drops[0]->isVisible());
  moveAndFrame({420, 500});
  EXPECT_EQ(wiped, 1) << "a hidden drop does not count";
  care->touchUp({420, 500});
  EXPECT_EQ(wiped, 1) << "kept across the release";
  // Waits out the re-arming delay; until then the lock would refuse the second pick.
  h.advance(0.7);
  drops[2]->setVisible(true);
  ASSERT_TRUE(care->touchDown({100, 100}));
  moveAndFrame({360, 500});
  EXPECT_EQ(completed, 0);
  moveAndFrame({420, 500});
  EXPECT_EQ(wiped, 3);
  EXPECT_EQ(completed, 1);
  // Three drops at 11.11 each leave the bar at a third, so completion comes from the last target
  // and not from a full bar.
  EXPECT_NEAR(care->bar()->getPercentage(), 33.33, 0.01);
  EXPECT_FALSE(care->loopSoundPlaying());
}

TEST_F(CareStepsTest, AReleaseFliesTheToolBackInHalfASecondAndReArmsAfterPointSeven) {
  CareStep s = rubStep();
  bool released = false;
  s.gesture.onRelease = [&] { released = true; };
  care->define(1, s);
  care->setStep(1);
  care->arm();
  setTouches = 0;
  ASSERT_TRUE(care->touchDown({100, 100}));
  for (int i = 0; i < 30; ++i) moveAndFrame({400, 600});
  ASSERT_TRUE(care->loopSoundPlaying());
  care->touchUp({400, 600});
  EXPECT_TRUE(released);
  EXPECT_FALSE(care->anyDragging());
  EXPECT_FALSE(care->loopSoundPlaying());
  EXPECT_EQ(stops(), 1);
  EXPECT_FLOAT_EQ(care->bar()->getPercentage(), 30) << "progress stays";
  h.advance(0.25);
  EXPECT_FALSE(tool->isVisible());
  // Half of the way from (400, 600) to (100, 100) is (250, 350). The flight covers about 583 units
  // in half a second, so even one frame shifts the sprite noticeably, hence the wide tolerance.
  EXPECT_TRUE(Near(care->dragSprite()->getPosition(), {250, 350}, 40.f)) << "half way back";
  // The extra step carries the clock past 0.5 s, where the flight ends. The tool is back in view
  // but stays locked until 0.7 s.
  h.advance(0.25 + Harness::kStep);
  EXPECT_TRUE(tool->isVisible());
  EXPECT_EQ(care->dragSprite()->getPositionX(), kParkedAt.x);
  EXPECT_EQ(setTouches, 0);
  EXPECT_TRUE(locked);
  EXPECT_FALSE(care->touchDown({100, 100}));
  h.advance(0.2);
  EXPECT_EQ(setTouches, 1);
  // A release does not advance the chain: the same step is armed again.
  EXPECT_EQ(care->step(), 1);
  EXPECT_EQ(tool->getOpacity(), 254);
  // Picking again continues from where the bar was.
  ASSERT_TRUE(care->touchDown({100, 100}));
  moveAndFrame({400, 600});
  EXPECT_FLOAT_EQ(care->bar()->getPercentage(), 31);
}

TEST_F(CareStepsTest, AFingerRubStartsOnTheArmedAreaAndItsReleaseParksTheProbe) {
  CareStep s = rubStep();
  // The area itself is the armed node, so the press must land on it, and the opacity codes 254 and
  // 253 go to it instead of a tool.
  s.armed = {care->hitArea()};
  s.gesture.usesTool = false;
  s.gesture.rearmDelay = 0.5f;
  care->define(6, s);
  care->setStep(6);
  care->arm();
  setTouches = 0;
  EXPECT_EQ(care->hitArea()->getOpacity(), 254);
  ASSERT_TRUE(care->touchDown({410, 610}));
  EXPECT_EQ(care->hitArea()->getOpacity(), 253);
  EXPECT_TRUE(Near(care->probe()->getPosition(), {410, 610}));
  EXPECT_EQ(care->dragSprite()->getPositionX(), kParkedAt.x) << "no tool in the hand";
  moveAndFrame({420, 600});
  // One move gives exactly 1, so the press on the area was not counted itself.
  EXPECT_FLOAT_EQ(care->bar()->getPercentage(), 1);
  care->touchUp({420, 600});
  EXPECT_EQ(care->probe()->getPositionX(), kParkedAt.x);
  h.advance(0.5);
  EXPECT_EQ(setTouches, 1);
}

TEST_F(CareStepsTest, EachGestureEndsWithATraceLineOfWhatItCounted) {
  std::vector<nlohmann::json> lines;
  // The observer is a plain function without captures, so the list reaches it through the void
  // pointer.
  trace::setObserver(
      [](const nlohmann::json& e, void* out) {
        if (e["kind"] == "care") static_cast<std::vector<nlohmann::json>*>(out)->push_back(e);
      },
      &lines);
  care->define(1, rubStep());
  care->setStep(1);
  care->arm();
  ASSERT_TRUE(care->touchDown({100, 100}));
  for (int i = 0; i < 3; ++i) care->touchMove({100, 100});  // off the area: not counted
  for (int i = 0; i < 7; ++i) care->touchMove({400, 600});
  EXPECT_EQ(care->countedMoves(), 7);
  care->touchUp({400, 600});
  h.advance(1);
  ASSERT_TRUE(care->touchDown({100, 100}));
  EXPECT_EQ(care->countedMoves(), 0) << "a new pick counts afresh";
  // More moves than needed: the bar fills at the 93rd, and the last seven fall after completion
  // and are ignored.
  for (int i = 0; i < 100; ++i) care->touchMove({400, 600});
  // The observer holds the address of the local list, so it is taken off before the list goes out
  // of scope.
  trace::setObserver(nullptr, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["op"], "release");
  EXPECT_EQ(lines[0]["step"], 1);
  EXPECT_EQ(lines[0]["counted"], 7);
  EXPECT_EQ(lines[1]["op"], "done");
  EXPECT_EQ(lines[1]["counted"], 93) << "the bar was at 7 of 100";
}

TEST_F(CareStepsTest, OneLoopAtATime) {
  care->startLoop("a.mp3");
  const unsigned id = care->loopSoundId();
  care->startLoop("b.mp3");
  EXPECT_EQ(care->loopSoundId(), id);
  EXPECT_EQ(loopsStarted("b.mp3"), 0);
  care->stopLoop();
  // A second stop with nothing playing must not reach the audio backend, so only one stop is
  // recorded.
  care->stopLoop();
  EXPECT_EQ(stops(), 1);
  EXPECT_FALSE(audio->isEffectLive(id));
}

TEST_F(CareStepsTest, StepsChainThroughTheirDelays) {
  std::vector<int> armedSteps;
  for (int n = 0; n < 3; ++n) {
    CareStep s;
    s.armed = {tool};
    s.gesture.kind = CareGesture::Kind::Tap;
    // n is copied because the step is armed after this loop has ended; the list is shared by
    // reference so that every step appends to it.
    s.onArm = [&, n] { armedSteps.push_back(n); };
    // Each tap names the following step and its delay, so the chain runs 0, 1, 2 and then 3, which
    // has no entry.
    s.gesture.onTap = [this, n](int) { care->next(n + 1, 0.7f); };
    care->define(n, s);
  }
  care->setStep(0);
  care->requestSetTouch(1.f);
  h.advance(1.0 + Harness::kStep);
  for (int n = 0; n < 3; ++n) {
    ASSERT_EQ(armedSteps.size(), static_cast<std::size_t>(n + 1));
    ASSERT_TRUE(care->touchDown({100, 100})) << n;
    h.advance(0.6);
    EXPECT_EQ(armedSteps.size(), static_cast<std::size_t>(n + 1)) << "not before its delay";
    // Together with the 0.6 s above this passes the 0.7 s delay, with one step to spare for the
    // frame boundary.
    h.advance(0.1 + Harness::kStep);
  }
  EXPECT_EQ(armedSteps, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(care->step(), 3);
  EXPECT_FALSE(locked);
  EXPECT_FALSE(care->touchDown({100, 100})) << "the chain's end arms nothing";
}

TEST_F(CareStepsTest, AScreensOwnNodeCanBeCarriedInsteadOfTheDragSprite) {
  // The doctor carries its own use pictures, which keep their picture and children.
  Sprite* own = Gen.GetSprite(layer.get(), 1.f, "tool_use.png", kParkedAt);
  own->setAnchorPoint({0.5f, 0.9f});
  CareStep s;
  s.armed = {tool};
  // The gesture names no target of its own, so the carry is tested against the hit area.
  s.hitArea = Vec2{400, 600};
  s.gesture.kind = CareGesture::Kind::Carry;
  s.gesture.flag = 1;
  s.gesture.dragNode = own;
  s.gesture.carryWithProbe = true;
  s.gesture.probeOffset = {0, 50};
  // Just longer than the half-second flight, so the tool is back in its place before it is armed
  // again.
  s.gesture.rearmDelay = 0.51f;
  s.gesture.onComplete = [this] { ++completed; };
  care->define(1, s);
  care->setStep(1);
  care->arm();
  ASSERT_TRUE(care->touchDown({100, 100}));
  EXPECT_TRUE(Near(own->getPosition(), {100, 100}));
  EXPECT_EQ(care->dragSprite()->getPositionX(), kParkedAt.x);
  moveAndFrame({300, 300});
  EXPECT_TRUE(Near(own->getPosition(), {300, 300}));
  EXPECT_FLOAT_EQ(own->getAnchorPoint().y, 0.9f);
  care->touchUp({300, 300});
  h.advance(0.5 + Harness::kStep);
  EXPECT_EQ(own->getPositionX(), kParkedAt.x);
  EXPECT_TRUE(tool->isVisible());
  h.advance(0.05);
  EXPECT_EQ(tool->getOpacity(), 254);
  // Carried again: the area spans 540..660 and the probe (40 high) stands 50 above the
  // finger, so they meet when the finger is 70 below the area.
  ASSERT_TRUE(care->touchDown({100, 100}));
  // With the finger at 460 the probe is centred at 510 and reaches up to 530, short of the area's
  // lower edge at 540. At 475 it reaches 545 and overlaps.
  moveAndFrame({400, 460});
  EXPECT_EQ(completed, 0);
  moveAndFrame({400, 475});
  EXPECT_EQ(completed, 1);
  // Completion leaves the node where the finger last was; only a release before completion flies
  // it home.
  EXPECT_TRUE(Near(own->getPosition(), {400, 475}));
}
