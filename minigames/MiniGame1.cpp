/*
 * Builds one stage of turtles, turns taps into cap removals and bursts, and rebuilds the scene
 * after the last burst. A tap on a live turtle goes to removeCap or burst; both close the touch
 * lock, so one tap acts on one turtle. When the blast picture has played, its action calls
 * stageCheck, which reopens the lock or moves on. Each stage is a new scene, so layout number,
 * stage count and bar value live in globals, while blastCount starts from 0.
 */
#include "minigames/MiniGame1.h"

#include <string>
#include <vector>

#include "app/Globals.h"
#include "core/random.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/label.h"
#include "ui/progress.h"

using namespace eng;

namespace {
// In order: turtle count, positions, group count, then the groups by turtle numbers counted from
// 1. A group must not reach past the turtle count, since caps exist only for placed turtles.
// Layout 3 has groups 1-3, 4-5 and 6-8: three caps among eight turtles.
constexpr MiniGame1::Layout kLayoutTable[MiniGame1::kLayouts] = {
    {4, {{235, 512}, {509, 512}, {235, 283}, {509, 283}}, 1, {{1, 4}}},
    {6,
     {{235, 512}, {509, 512}, {235, 741}, {509, 741}, {235, 283}, {509, 283}},
     2,
     {{1, 3}, {4, 6}}},
    {8,
     {{235, 512}, {509, 512}, {235, 741}, {509, 741}, {235, 283}, {509, 283}, {235, 54}, {509, 54}},
     3,
     {{1, 3}, {4, 5}, {6, 8}}},
    {10,
     {{235, 492},
      {509, 492},
      {235, 711},
      {509, 711},
      {235, 253},
      {509, 253},
      {235, 24},
      {509, 24},
      {235, 940},
      {509, 940}},
     4,
     {{1, 3}, {4, 5}, {6, 7}, {8, 10}}},
};
// From stage 5 on the layout is drawn at random.
constexpr int kFixedStages = 4;
// The pictures decide the tap areas; without them the turtles keep this one.
constexpr Size kTurtleSize{200, 170};
constexpr Vec2 kCapPos{172, 161};
constexpr Vec2 kLabelPos{384, 800};
constexpr Vec2 kBarPos{385, 1073};
}  // namespace

const MiniGame1::Layout& MiniGame1::layout(int n) { return kLayoutTable[n - 1]; }

bool MiniGame1::init() {
  if (!initFrame()) return false;

  if (LevelV >= kFixedStages + 1) Mini1NO = randomInt(1, kLayouts);
  if (Mini1NO < 1 || Mini1NO > kLayouts) Mini1NO = 1;  // the globals are anyone's to write
  layout_ = &layout(Mini1NO);

  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Mini1_BG.png", {384, 512});
  label_ = addInstruction("Tap all the turtles");
  if (!Mini1hint) {
    Mini1hint = true;
    label_->setPosition(kLabelPos);
  }

  for (int i = 0; i < layout_->turtles; ++i) {
    Sprite* t = Gen.GetSprite(this, 1.f, "QRVN_031020_Mini1_Turtle.png", layout_->pos[i]);
    keepTapArea(t, kTurtleSize);
    const Vec2 centre = Gen.GetCenter(t);
    Gen.GetSprite(t, 1.f, "QRVN_031020_Mini1_TurtleLips.png", centre);
    Sprite* blink = Gen.GetSprite(t, 1.f, "QRVN_031020_Mini1_TurtleEB.png", centre);
    blink->setVisible(false);
    blink->runAction(repeatForever(seq(delayTime(3.f), show(), delayTime(1.f), hide())));
    // Each placed turtle gets a cap sprite, so the touch code needs no null test; opacity 255 is
    // what marks a cap as worn.
    caps_[i] = Gen.GetSprite(t, 1.f, "QRVN_031020_Mini1_TurtleCapA1.png", kCapPos, 0, 0);
    turtles_[i] = t;
  }
  for (int g = 0; g < layout_->groups; ++g)
    caps_[randomInt(layout_->group[g][0], layout_->group[g][1]) - 1]->setOpacity(255);

  requestSetTouch(0.5f);

  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next);
  next_->setOpacity(0);
  keepTapArea(next_, {100, 100});

  barBack_ = Gen.GetSprite(this, 1.f, "QRVN_021020_V9ProgressB.png", kBarPos);
  bar_ = Gen.GetHorizontalProgress(barBack_, 1.f, "QRVN_021020_V9ProgressF.png",
                                   Gen.GetCenter(barBack_));
  if (ProComp) {
    // Finished once already: every later stage offers Next and no bar.
    barBack_->setPosition(kParkedAt);
    runAction(seq(delayTime(1.5f), callFunc([this] { showNext(); })));
  } else {
    bar_->setPercentage(ProV);
  }
  return true;
}

void MiniGame1::AllTouchManager() { touchLocked = false; }

bool MiniGame1::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);

  // The turtles below are tested whatever the bar did.
  // clang-format off
  const BarButton bar[] = {
      // button    armed press              effects    mark sound       locks  does
      {moreGames_, 255,  Press::Long,       Fx::Keep,  250, Snd::Other, false, moreGames()},
      {level_,     255,  Press::LongFading, Fx::Pause, 254, Snd::Other, false, exitPopup()},
      {next_,      255,  Press::Long,       Fx::Pause, 254, Snd::Other, false, throughLoading(2)},
  };
  // clang-format on
  pressTopBar(bar, p);

  for (int i = 0; i < layout_->turtles; ++i) {
    Sprite* t = turtles_[i];
    // The lock is read again for each turtle: where two overlap, the first one hit closes it and
    // the second is left alone. A burst turtle stays at 254 and no longer answers.
    if (touchLocked || !hit(t, p) || t->getOpacity() != 255) continue;
    if (caps_[i]->getOpacity() != 255)
      burst(i);
    else
      removeCap(i);
  }
  return true;
}

void MiniGame1::burst(int index) {
  Sprite* t = turtles_[index];
  if (Mini1NO == 1 && label_->getOpacity() == 255)
    label_->runAction(easeBackIn(scaleTo(0.2f, 0.f)));
  playEffect("QRVN_031020_Mini1_BlastSFX.mp3");
  t->setOpacity(254);
  ++blastCount;

  // From 0, burst 50 brings ProV to 100 and burst 51 takes the else branch. The equality test
  // relies on ProV starting even; steps of 2 are exact in float.
  if (ProV != kFullBar || ProComp) {
    ProV += kProgressPerBurst;
    bar_->setPercentage(ProV);
  } else {
    ProComp = true;
    barBack_->runAction(easeBackIn(moveBy(0.5f, {0, 900})));
    runAction(seq(delayTime(1.f), callFunc([this] { playCelebration(this); })));
    runAction(seq(delayTime(1.5f), callFunc([this] { showNext(); })));
  }

  t->runAction(easeBackIn(scaleTo(0.5f, 0.f)));
  touchLocked = true;

  // A child of the scene, not of the turtle, so the turtle's shrinking does not shrink it. Its
  // three steps of 0.1 s bring stageCheck after 0.3 s, before the turtle's own 0.5 s is over.
  Sprite* blast = Gen.GetSprite(this, 0.f, "QRVN_031020_Mini1_BlastP.png", t->getPosition());
  blast->runAction(seq(easeBackOut(scaleTo(0.1f, 1.f)), delayTime(0.1f),
                       easeBackIn(scaleTo(0.1f, 0.f)), callFunc([this] { stageCheck(); })));
}

void MiniGame1::removeCap(int index) {
  touchLocked = true;
  Sprite* c = caps_[index];
  // Below 255 the cap counts as gone, so the next accepted tap on this turtle bursts it.
  c->setOpacity(253);
  std::vector<std::string> frames;
  for (int f = 1; f <= 4; ++f)
    frames.push_back(FormatName("QRVN_031020_Mini1_TurtleCapA%d.png", f));
  c->runAction(seq(animateFrames(std::move(frames), 0.1f), hide()));
  requestSetTouch(0.1f);
}

void MiniGame1::stageCheck() {
  if (blastCount < layout_->turtles) {
    requestSetTouch(0.1f);
    return;
  }
  // Saved before the step below, as the last line asks which layout was just played. From LevelV 1
  // and layout 1, stages 2 to 4 get layouts 2 to 4; LevelV 5 then lets init draw.
  const int finished = Mini1NO;
  if (LevelV < kFixedStages) ++Mini1NO;
  ++LevelV;
  replaceOwnScene(&createScene, finished == 1 ? 0.f : 0.5f);
}

void MiniGame1::showNext() { showNextButton(next_); }

void MiniGame1::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
