/*
 * Keeps the turtle in place and scrolls the river left by whole stone steps, so a jump is a river
 * move plus a hop on the spot. jump closes the touch lock and records the landing stone at
 * take-off; checkJumpPath looks at that stone when the hop ends. On a stone, createRiverPath
 * extends the path and opens the lock; on water, handleFall takes a heart, fills the gap and drops
 * the turtle again. The turtle's tag holds the stone index and the river's tag the falls, so
 * neither tag is free for other uses.
 */
#include "minigames/MiniGame2.h"

#include "app/Globals.h"
#include "core/random.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/progress.h"

using namespace eng;

namespace {
// In river coordinates: stone i lies at x 100 + 200 * i, so stone 3 at 700 is at screen x 100 once
// the river has moved by -600.
constexpr Vec2 kFirstStone{100, 390};
constexpr Vec2 kTurtleHigh{120, 485};
constexpr Vec2 kDrop{0, -150};
constexpr float kHeartX[MiniGame2::kHearts] = {304, 384, 464};
constexpr Size kJumpButtonSize{150, 150};
constexpr const char* kTimerKey = "setTimer";

struct Jump {
  float seconds;
  float height;
};
constexpr Jump kJumps[] = {{0.3f, 50.f}, {0.6f, 100.f}};  // one stone, two stones
}  // namespace

bool MiniGame2::init() {
  FrameOptions frame;
  frame.axis = FrameOptions::Axis::AlwaysVertical;
  if (!initFrame(frame)) return false;
  const float toolY = static_cast<float>(ToolPosI5);

  river_ = Gen.GetSprite(this, 1.f, "Mini2BG1.png", {0, 512});
  river_->setAnchorPoint({0, 0.5f});
  river_->setTag(0);
  const float w = river_->getContentSize().width;
  for (int k = 1; k <= kRiverTiles; ++k) {
    Sprite* tile = Gen.GetSprite(river_, 1.f, k % 2 ? "Mini2BG2.png" : "Mini2BG1.png",
                                 {static_cast<float>(k) * w, 655});
    tile->setAnchorPoint({0, 0.5f});
  }

  level_ = addTopBarButton(TopBar::Level, false, 100);
  level_->setPosition(60, toolY + 950);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next, false, 100);
  keepTapArea(next_, {100, 100});

  for (int i = 0; i < kHearts; ++i)
    hearts_[i] = Gen.GetSprite(this, 1.f, "Mini2Heart.png", {kHeartX[i], toolY + 975});
  smallJump_ = Gen.GetSprite(this, 1.f, "Mini2JumpBtn1.png");
  bigJump_ = Gen.GetSprite(this, 1.f, "Mini2JumpBtn2.png");
  keepTapArea(smallJump_, kJumpButtonSize);
  keepTapArea(bigJump_, kJumpButtonSize);
  timer_ = Gen.GetHorizontalProgress(this, 1.f, "QRVN_021020_V9ProgressB.png",
                                     "QRVN_021020_V9ProgressF.png", {384, toolY + 900});

  path_.reserve(kPathCapacity);
  for (int i = 0; i < kFirstStones; ++i) {
    auto stone = Sprite::create("Mini2Object1.png");
    stone->setPosition(kFirstStone + Vec2{kStoneStep * static_cast<float>(i), 0});
    river_->addChild(stone);
    path_.push_back(std::move(stone));
  }

  turtle_ = Gen.GetSprite(this, 1.f, "Mini2TurtleJump.png", kTurtleHigh);
  turtle_->setTag(0);
  turtle_->setVisible(false);
  eyelids_ = Gen.GetSprite(turtle_, 1.f, "Mini2TurtleEB.png", Gen.GetCenter(turtle_));
  eyelids_->runAction(repeatForever(seq(hide(), delayTime(0.8f), show(), delayTime(0.2f))));
  face_ = Gen.GetSprite(turtle_, 1.f, "Mini2TurtleSmile2.png", Gen.GetCenter(turtle_));

  // Start-up order: 1 s wait, 0.5 s drop, then buttons, timer and touch. The lock set in the
  // constructor opens only 0.5 s after the landing.
  runAction(seq(delayTime(1.f), callFunc([this] {
                  dropTurtle([this] {
                    setTurtleLook("Mini2Turtle.png", "Mini2TurtleSmile1.png");
                    const float y = 100.f - static_cast<float>(ToolPosI5);
                    Gen.ObjEntryEffect(smallJump_, {100, y}, 4, 0.5f, 0.f, true);
                    Gen.ObjEntryEffect(bigJump_, {668, y}, 4, 0.5f, 0.f, false);
                    schedule([this](float) { setTimer(); }, kTimerKey, 0.5f);
                    scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 0.5f);
                  });
                })));
  return true;
}

void MiniGame2::setTurtleLook(const char* body, const char* face) {
  turtle_->setTexture(body);
  face_->setTexture(face);
}

void MiniGame2::dropTurtle(std::function<void()> then) {
  // Set again each time, because a fall leaves the turtle hidden and 200 lower. The drop ends at
  // (120, 335).
  turtle_->setPosition(kTurtleHigh);
  turtle_->setVisible(true);
  // Calling an empty std::function throws, so the callback step is added only when there is one.
  if (then)
    turtle_->runAction(seq(easeBackOut(moveBy(0.5f, kDrop)), callFunc(std::move(then))));
  else
    turtle_->runAction(easeBackOut(moveBy(0.5f, kDrop)));
}

void MiniGame2::setAllTouch() { touchLocked = false; }

void MiniGame2::createRiverPath(int count) {
  for (int i = 0; i < count; ++i) {
    const int n = static_cast<int>(path_.size());
    // n is the new stone's index: 0 to 25 use picture 1, 26 to 50 picture 2, later ones picture 3.
    const int scenery = n < kSecondSceneryFrom ? 1 : (n < kThirdSceneryFrom ? 2 : 3);
    auto stone = Sprite::create(FormatName("Mini2Object%i.png", scenery));
    const Sprite* last = path_.back().get();
    stone->setPosition(last->getPosition() + Vec2{kStoneStep, 0});
    river_->addChild(stone);
    // Water never follows water, so a big jump always clears a gap.
    if (last->isVisible() && randomInt(1, 4) == 3) stone->setVisible(false);
    path_.push_back(std::move(stone));
  }
  scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 0.f);
}

bool MiniGame2::checkJumpPath() {
  setTurtleLook("Mini2Turtle.png", "Mini2TurtleSmile1.png");
  // jump has already moved the index to the landing stone. The path starts with 10 stones ahead; a
  // good landing adds as many as it used, a fall adds none. Three falls on big jumps cost 6, so at
  // least 4 are left before the fourth.
  const auto index = static_cast<std::size_t>(stoneIndex());
  // Two stones are always made ahead of the turtle; past the end counts as a stone.
  if (index >= path_.size() || path_[index]->isVisible()) return true;
  // The big jump tests its landing twice at the same moment: only the first one falls.
  if (turtle_->getOpacity() == 255) {
    // 254 marks a fall under way; handleFall sets 255 again when the turtle returns.
    turtle_->setOpacity(254);
    playEffect("Mini2WaterSplashSnd.mp3");
    turtle_->runAction(seq(moveBy(0.25f, {0, -200}), hide(), callFunc([this] { handleFall(); })));
  }
  return false;
}

void MiniGame2::handleFall() {
  // Tested before the count goes up: at 3 there is no heart left to index. Returning here also
  // leaves the touch lock closed, which is what stops further jumps after a loss, when the bar is
  // not full.
  if (falls() == kHearts) {
    // The fourth fall; a game already won by the timer is not lost again.
    if (!over_) endGame();
    return;
  }
  river_->setTag(falls() + 1);
  hearts_[falls() - 1]->runAction(easeBackIn(scaleTo(0.5f, 0.f)));
  scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 0.5f);
  turtle_->setOpacity(255);
  path_[static_cast<std::size_t>(stoneIndex())]->setVisible(true);  // the gap is filled
  dropTurtle();
}

// One percent per 0.5 s tick makes 100 ticks, or 50 s. endGame unschedules this, so the win runs
// once and cannot follow a loss.
void MiniGame2::setTimer() {
  if (timer_->getPercentage() != 100.f) timer_->setPercentage(timer_->getPercentage() + 1.f);
  // Won on the tick that fills the bar: a fall still under way cannot lose it any more.
  if (timer_->getPercentage() != 100.f) return;
  endGame();
  river_->runAction(seq(delayTime(1.f), callFunc([this] { playCelebration(this); })));
}

void MiniGame2::endGame() {
  over_ = true;
  runAction(seq(delayTime(1.5f), callFunc([this] { showNextButton(next_); })));
  unschedule(kTimerKey);
  Gen.ObjExitEffect(timer_, 3, 0.5f, 0.f, false);
  Gen.ObjExitEffect(smallJump_, 4, 0.5f, 0.f, false);
  Gen.ObjExitEffect(bigJump_, 4, 0.5f, 0.f, true);
}

void MiniGame2::jump(Sprite* button, int stones) {
  const Jump& j = kJumps[stones - 1];
  touchLocked = true;
  button->runAction(pressAnimation());
  setTurtleLook("Mini2TurtleJump.png", "Mini2TurtleSmile2.png");
  playEffect("Mini2JumpSnd.mp3");
  // River move and hop take the same time, so the landing stone arrives as the turtle comes down:
  // two stones are -400 in 0.6 s.
  river_->runAction(moveBy(j.seconds, {-kStoneStep * static_cast<float>(stones), 0}));
  turtle_->setTag(stoneIndex() + stones);
  turtle_->runAction(seq(jumpBy(j.seconds, {0, 0}, j.height, 1), callFunc([this, stones] {
                           // Only this result extends the path. The scheduled second look drops
                           // its own, so a big jump adds two stones, not four.
                           if (checkJumpPath()) createRiverPath(stones);
                         })));
  // The big jump's own second look at the landing; the one above has already acted.
  if (stones == 2) scheduleOnce([this](float) { checkJumpPath(); }, "checkJumpPath", j.seconds);
}

bool MiniGame2::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // After a win the lock may still open, from a landing or a fall under way, so the full bar is
  // tested too.
  const bool canJump = !touchLocked && timer_->getPercentage() < 100.f;

  // clang-format off
  const BarButton bar[] = {
      // button    armed press        effects   mark sound       locks  does
      {level_,     255,  Press::Long, Fx::Keep, 254, Snd::Other, false, exitPopup()},
      {moreGames_, 255,  Press::Long, Fx::Keep, 250, Snd::Other, false, moreGames()},
      {next_,      255,  Press::Long, Fx::Keep, 254, Snd::Other, false, throughLoading(2)},
  };
  // clang-format on
  if (pressTopBar(bar, p)) {
  } else if (canJump && hit(smallJump_, p)) {
    jump(smallJump_, 1);
  } else if (canJump && hit(bigJump_, p)) {
    jump(bigJump_, 2);
  }
  return true;
}

void MiniGame2::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
