/*
 * Flies a turtle up a tall background by moving the two against each other: a press lowers the
 * background and raises the turtle inside it by the same amount, so the turtle keeps its height on
 * screen. Turtle and pickups are children of the background. After the start delay, checkBGPos
 * clamps the turtle, watches for the course's end and tests the pickups every frame, while
 * setTimer fills the bar. Either can call finish, which ends the game once.
 */
#include "minigames/MiniGame3.h"

#include "app/Globals.h"
#include "toolkit/GeneratorClass2.h"

using namespace eng;

namespace {
// The course zig-zags 100 sideways per 100 up; pickups 7, 12 and 16 are bombs.
constexpr Vec2 kPickupPos[MiniGame3::kPickups] = {
    {384, 850},  {484, 950},  {584, 1050}, {684, 1150}, {684, 1250}, {584, 1350},
    {484, 1450}, {384, 1550}, {284, 1650}, {184, 1750}, {84, 1850},  {84, 1950},
    {184, 2050}, {284, 2150}, {384, 2250}, {484, 2350},
};
constexpr bool isBomb(int index) { return index == 6 || index == 11 || index == 15; }
}  // namespace

bool MiniGame3::init() {
  FrameOptions frame;
  frame.axis = FrameOptions::Axis::AlwaysVertical;
  frame.toolPos = 130;
  if (!initFrame(frame)) return false;
  const float tools = static_cast<float>(ToolPosI5);

  background_ = Gen.GetSprite(this, 1.f, "Mini3BG.png", {384, -tools});
  background_->setAnchorPoint({0.5f, 0.f});
  background_->setTag(0);

  level_ = addTopBarButton(TopBar::Level, false, 100);
  level_->setPosition(60, tools + 950);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next, true, 100);

  for (int i = 0; i < kHearts; ++i)
    hearts_[i] = Gen.GetSprite(this, 1.f, "Mini2Heart.png", {304.f + 80.f * i, tools + 975});
  left_ = Gen.GetSprite(this, 1.f, "Mini3LeftBtn.png");
  right_ = Gen.GetSprite(this, 1.f, "Mini3RightBtn.png");
  // Without their pictures the game can still be flown and left.
  keepTapArea(left_, kSideButtonSize);
  keepTapArea(right_, kSideButtonSize);
  keepTapArea(next_, {100, 100});
  timer_ = Gen.GetHorizontalProgress(this, 1.f, "QRVN_021020_V9ProgressB.png",
                                     "QRVN_021020_V9ProgressF.png", {384, tools + 900});

  turtle_ = Gen.GetSprite(background_, 0.8f, "Mini3Turtle.png", {384, 400});
  // checkBGPos tests the turtle's box, so without a picture this size is what lets it touch
  // pickups.
  keepTapArea(turtle_, kTurtleSize);
  Sprite* eyelids = Gen.GetSprite(turtle_, 1.f, "Mini3TurtleEB.png", Gen.GetCenter(turtle_));
  eyelids->runAction(repeatForever(seq(hide(), delayTime(0.8f), show(), delayTime(0.2f))));
  Gen.GetSprite(turtle_, 1.f, "Mini3TurtleSmile1.png", Gen.GetCenter(turtle_));
  Sprite* propeller = Gen.GetSprite(turtle_, 1.f, "Mini3TurtleFanAn1.png", {116, 295});
  propeller->runAction(
      repeatForever(animateFrames({"Mini3TurtleFanAn2.png", "Mini3TurtleFanAn1.png"}, 0.2f)));

  for (int i = 0; i < kPickups; ++i) {
    pickups_[i] = Gen.GetSprite(background_, 1.f, isBomb(i) ? "Mini3Bomb1.png" : "Mini3Star.png",
                                kPickupPos[i]);
    if (isBomb(i)) pickups_[i]->setTag(kBombTag);
  }

  // tools is captured by value, as init has returned when this runs. The timer starts 0.5 s before
  // the buttons answer, so the bar moves a little first.
  runAction(seq(delayTime(1.f), callFunc([this, tools] {
                  Gen.ObjEntryEffect(left_, {100, 100 - tools}, 4, 0.5f, 0, false);
                  Gen.ObjEntryEffect(right_, {668, 100 - tools}, 4, 0.5f, 0, true);
                  schedule([this](float) { setTimer(); }, "setTimer", kTimerStep);
                  scheduleOnce([this](float) { setAllTouch(); }, "setAllTouch", 0.5f);
                  scheduleUpdate([this](float) { checkBGPos(); }, "checkBGPos");
                })));
  return true;
}

void MiniGame3::setAllTouch() {
  flyingSound_ = startLoop(this, "Mini3Flying.mp3");
  touchLocked = false;
}

bool MiniGame3::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // Level pauses the effects, so the flying loop is silent under the popup.
  // clang-format off
  const BarButton bar[] = {
      // button    armed press        effects    mark sound       locks  does
      {level_,     255,  Press::Long, Fx::Pause, 254, Snd::Other, false, exitPopup()},
      {moreGames_, 255,  Press::Long, Fx::Keep,  250, Snd::Other, false, moreGames()},
      {next_,      255,  Press::Long, Fx::Pause, 254, Snd::Other, false, throughLoading(2)},
  };
  // clang-format on
  if (pressTopBar(bar, p)) {
  } else if (hit(left_, p)) {
    fly(left_, -kDrift);
  } else if (hit(right_, p)) {
    fly(right_, kDrift);
  }
  return true;
}

void MiniGame3::fly(Sprite* button, float drift) {
  // finish closes the lock, so no later press can reach the stopAllActions below and cancel the
  // celebration waiting on the background.
  if (touchLocked || timer_->getPercentage() >= 100) return;
  button->runAction(seq(scaleTo(0.1f, 0.9f), scaleTo(0.1f, 1.f)));
  // Each press cancels the moves still under way, so quick presses cover less.
  background_->stopAllActions();
  // Both moves restart together and cover the same climb, which keeps the turtle level on screen.
  // A second press after 0.25 s leaves the first at 37.5 of its 75.
  background_->runAction(moveBy(kMoveTime, {0, -kClimb}));
  // Blinking and the propeller run on child sprites, so they carry on.
  turtle_->stopAllActions();
  turtle_->runAction(moveBy(kMoveTime, {drift, kClimb}));
}

void MiniGame3::checkBGPos() {
  const float x = turtle_->getPositionX();
  // A drift of 50 can end outside the strip: from 384, six full presses to the right reach 684,
  // and a seventh is held there frame by frame.
  if (x < kMinX) turtle_->setPositionX(kMinX);
  if (x > kMaxX) turtle_->setPositionX(kMaxX);

  // With ToolPosI5 at 0 the background goes from 0 to -2350. At 75 a press that takes 32 full
  // presses, about 16 s, so the line can be crossed before the 25 s bar is full.
  if (background_->getPositionY() <= static_cast<float>(ToolPosI5) - kCourse) {
    unschedule("checkBGPos");
    finish(false);
  }

  // Taken after the clamp. Both boxes are in background coordinates, so the scroll does not
  // matter.
  const Rect body = turtle_->getBoundingBox();
  for (Sprite* pickup : pickups_)
    if (pickup->isVisible() && body.intersectsRect(pickup->getBoundingBox())) collect(pickup);
}

void MiniGame3::collect(Sprite* pickup) {
  // Hidden at once, so a pickup counts once however many frames the turtle stays on it.
  pickup->setVisible(false);
  if (pickup->getTag() != kBombTag) {
    playEffect("Mini3Star.mp3");
    return;
  }
  playEffect("Mini3Blast.mp3");
  // The course has three bombs and each counts once, so hit ends at 3. With more bombs it would
  // pass the last heart, which the range test below guards against.
  const int hit = background_->getTag() + 1;
  background_->setTag(hit);
  // Losing every heart does not end the game.
  if (hit >= 1 && hit <= kHearts) hearts_[hit - 1]->runAction(easeBackIn(scaleTo(0.25f, 0.f)));
}

void MiniGame3::setTimer() {
  if (timer_->getPercentage() != 100) timer_->setPercentage(timer_->getPercentage() + 1);
  // The tick from 99 to 100 ends the game at once, without waiting for another.
  if (timer_->getPercentage() >= 100) finish(true);
}

void MiniGame3::finish(bool byTimer) {
  // Both ends may come due (a move still under way crosses the line after a full bar):
  // the game ends once.
  unschedule("setTimer");
  if (finished_) return;
  finished_ = true;
  stopLoop(flyingSound_);
  touchLocked = true;
  next_->runAction(seq(delayTime(1.5f), callFunc([this] { showNextButton(next_); })));
  background_->runAction(seq(delayTime(1.f), callFunc([this] { playCelebration(this); })));
  // The winning condition changes nothing but this last argument; the rest of the ending is the
  // same for both.
  Gen.ObjExitEffect(timer_, 3, 0.5f, 0, byTimer);
  Gen.ObjExitEffect(left_, 4, 0.5f, 0, false);
  Gen.ObjExitEffect(right_, 4, 0.5f, 0, true);
}

void MiniGame3::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
