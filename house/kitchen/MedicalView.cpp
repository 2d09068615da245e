/*
 * Runs the doctor's visit as four steps in a fixed order: thermometer, heart check, tablet, drink.
 * init builds the scene and gives care_ one step per tool; touches go on to care_, whose callbacks
 * record toolState and call useTool once a tool has been carried to its target. Each use is a
 * timed chain of actions whose last callbacks bring up the next tool or, after the drink, close
 * the visit. Nothing else moves the visit on, so a chain that is cut short would leave it
 * standing.
 */
#include "house/kitchen/MedicalView.h"

#include "app/Globals.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/label.h"
#include "ui/skeleton_node.h"

using namespace eng;

namespace {
constexpr int kThermometer = 1, kHeartCheck = 2, kTablet = 3, kDrink = 4;
constexpr Vec2 kTargets[MedicalView::kTools] = {{400, 655}, {437, 530}, {406, 656}, {406, 655}};
// Tools wait here out of sight; kTrayRise lifts one from y -390 to 110, and the same distance
// takes it down after use.
constexpr Vec2 kBelowTray{384, -390};
constexpr float kTrayRise = 500.f;
// The heart check is held by its bottom: it works 50 above the finger.
constexpr Vec2 kHeartProbeOffset{0, 50};
constexpr int kReadingEnd = 99;
}  // namespace

// Tools count from 1 and the table from 0. The number is not checked, so n must be 1 to kTools.
Vec2 MedicalView::targetPoint(int n) { return kTargets[n - 1]; }

ActionPtr MedicalView::musicEffect(const char* file) {
  // MUSIC is read when the action runs, not when the chain is built. The file name is kept as a
  // bare pointer and must outlive the action, as a string literal does.
  return callFunc([file] {
    if (MUSIC == 1) playEffect(file);
  });
}

bool MedicalView::init() {
  if (!initFrame()) return false;
  // toolState is indexed by the tool number itself, unlike the picture arrays, which use n - 1.
  for (int n = 1; n <= kTools; ++n) toolState[n] = kNotOffered;
  temperature = 0;

  care_.addHitArea(2.f, -200)->setPosition(320, 568);
  care_.addProbe(1.f, -200);
  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next);
  keepTapArea(next_, {100, 100});

  room_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MedBg.png", {384, 512});
  Gen.GetSprite(this, 1.f, "QRVN_031020_Medchair.png", {384, 512});
  character_ = Gen.GetSpineAnimation(this, 1.2f, FormatName("QRVN_031020_Bath_Char%d", CHARNO),
                                     {403, 6}, "Idle_eb_sad");
  Gen.GetSprite(this, 1.f, "QRVN_031020_MedTable.png", {384, 512});
  tray_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Medtray.png", kTrayPlace);
  for (int n = 1; n <= kTools; ++n)
    trayPictures_[n - 1] =
        Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_MedPtool%d.png", n), kBelowTray);
  // The thermometer alone starts on the tray; changeTools and useTablet raise the others in turn.
  trayPictures_[0]->setPosition(kTrayPlace);
  // Without their pictures the tools can still be taken and the visit finished.
  for (Sprite* s : trayPictures_) keepTapArea(s, {200, 120});
  for (int n = 1; n <= kTools; ++n)
    usePictures_[n - 1] = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_MedUtool%d.png", n));
  usePictures_[kHeartCheck - 1]->setAnchorPoint({0.5f, 0.9f});
  // A child of the thermometer's use picture, so the number travels with it.
  reading_ =
      Gen.createLabel(usePictures_[0], "0", "fonts/arial.ttf", {74, 48}, 25, Color3B{0, 0, 0}, 0);
  heartPanel_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MedUtool21.png", {-180, 820});

  // Every step is defined before the first one is selected and its arming requested.
  for (int n = 1; n <= kTools; ++n) defineTool(n);
  care_.setStep(kThermometer);
  care_.requestSetTouch(1.f);
  return true;
}

// Describes one carry to care_: the tray picture is what gets touched, the use picture is what
// gets dragged, and targetPoint(n) is where it must arrive. The callbacks hold n by value because
// they run long after this call has returned.
void MedicalView::defineTool(int n) {
  CareStep s;
  s.armed = {trayPictures_[n - 1]};
  s.hitArea = targetPoint(n);
  s.hint = CareHint::move(trayPictures_[n - 1], targetPoint(n));
  s.onArm = [this, n] { toolState[n] = kOnTray; };
  CareGesture& g = s.gesture;
  g.kind = CareGesture::Kind::Carry;
  g.flag = n;
  g.dragNode = usePictures_[n - 1];
  g.carryWithProbe = true;
  if (n == kHeartCheck) g.probeOffset = kHeartProbeOffset;
  g.rearmDelay = 0.51f;
  g.onPick = [this, n](Vec2) { toolState[n] = kDragged; };
  g.onRelease = [this, n] { toolState[n] = kFlyingBack; };
  g.onComplete = [this, n] {
    toolState[n] = kInUse;
    useTool(n);
  };
  care_.define(n, std::move(s));
}

void MedicalView::SetTouch(float) { care_.arm(); }

bool MedicalView::onTouchBegan(Touch* touch, Event*) {
  if (touchLocked) return true;
  const Vec2 p = touchPoint(touch);

  // clang-format off
  const BarButton bar[] = {
      // button    armed press         effects    mark   sound       locks  does
      {level_,     255,  Press::Short, Fx::Pause, 253,   Snd::Other, true,  exitPopup()},
      {moreGames_, 255,  Press::Long,  Fx::Keep,  250,   Snd::Other, false, moreGames()},
      {next_,      kAny, Press::None,  Fx::Stop,  kKeep, Snd::None,  true,  throughLoading(1)},
  };
  // clang-format on
  if (!pressTopBar(bar, p)) {
    // Skipped when the bar took the touch, so one tap cannot both press a button and pick up a
    // tool.
    care_.touchDown(p);
  }
  return true;
}

void MedicalView::onTouchMoved(Touch* touch, Event*) { care_.touchMove(touchPoint(touch)); }

void MedicalView::onTouchEnded(Touch* touch, Event*) { care_.touchUp(touchPoint(touch)); }

void MedicalView::returnUsePicture(int n, std::function<void()> then) {
  care_.returnTool(trayPictures_[n - 1], std::move(then), usePictures_[n - 1]);
}

void MedicalView::useTool(int n) {
  switch (n) {
    case kThermometer:
      useThermometer();
      break;
    case kHeartCheck:
      useHeartCheck();
      break;
    case kTablet:
      useTablet();
      break;
    default:
      useDrink();
      break;
  }
}

void MedicalView::useThermometer() {
  Sprite* use = usePictures_[kThermometer - 1];
  auto count = [this] {
    temperature += 2;
    // The count runs 2, 4, up to 98; the next tick makes 100, which is shown as 99 and ends the
    // timer. That is 50 ticks of 0.05 s, about 2.5 s, so the reading is complete before the 4 s
    // wait below is over.
    if (temperature >= kReadingEnd) {
      reading_->setString("99");
      unschedule("temperature");
    } else {
      reading_->setString(FormatName("%d", temperature));
    }
  };
  use->runAction(seq(moveTo(0.5f, {275, 660}), callFunc([this, count] {
                       character_->setAnimation(1, "Me_tempareture", true);
                       care_.startLoop("QRVN_031020_Med_ThermometerSfx.mp3");
                       // The counter is copied into the timer, which goes on ticking after
                       // useThermometer has returned.
                       schedule([count](float) { count(); }, "temperature", 0.05f);
                     }),
                     delayTime(4.f), callFunc([this] {
                       character_->setAnimation(1, "Idle_eb_sad", true);
                       care_.stopLoop();
                       returnUsePicture(kThermometer, [this] { changeTools(kThermometer); });
                     })));
}

// The panel and the tool run side by side on the same timing, 0.5 s in and 3 s of listening, so
// the panel starts to slide out as the tool goes back. The panel moves from x -180 to 120 and
// returns by the same 300.
void MedicalView::useHeartCheck() {
  heartPanel_->runAction(seq(musicEffect("entry_sfx.mp3"), easeBackOut(moveBy(0.5f, {300, 0})),
                             delayTime(3.f), musicEffect("exit_sfx.mp3"),
                             easeBackIn(moveBy(0.5f, {-300, 0}))));
  usePictures_[kHeartCheck - 1]->runAction(
      seq(moveTo(0.5f, {431, 435}), callFunc([this] {
            character_->setAnimation(1, "Me_heart_beat", true);
            playEffect("QRVN_031020_Med_HeartMonitor.mp3");
          }),
          delayTime(3.f), callFunc([this] {
            character_->setAnimation(1, "Idle_eb_sad", true);
            returnUsePicture(kHeartCheck, [this] { changeTools(kHeartCheck); });
          })));
}

void MedicalView::useTablet() {
  Sprite* use = usePictures_[kTablet - 1];
  use->setPosition(410, 611);
  // From the tablet on the character looks well again.
  character_->setAnimation(1, "Eating_2", false);
  character_->addAnimation(1, "Me_Idle_eb", true, 0.f);
  playEffect("QRVN_031020_Med_TabletEatSFX.mp3");
  // The tablet shrinks to nothing, so there is no tool to return; this chain skips
  // returnUsePicture and changeTools and raises the drink itself.
  use->runAction(
      seq(together(jumpTo(0.5f, {410, 640}, 100.f, 1), scaleTo(0.5f, 0.f)), callFunc([this] {
            // The tablet's own tray picture stays hidden: the drink comes up alone.
            trayPictures_[kDrink - 1]->runAction(seq(delayTime(0.5f), musicEffect("entry_sfx.mp3"),
                                                     easeBackOut(moveBy(0.5f, {0, kTrayRise}))));
            care_.next(kDrink, 1.1f);
          })));
}

// The sound loop starts once the drink has arrived and is stopped after the last frame, before the
// tool goes back.
void MedicalView::useDrink() {
  Sprite* use = usePictures_[kDrink - 1];
  use->runAction(
      seq(moveTo(0.5f, {406, 555}), callFunc([this] {
            character_->setAnimation(1, "Me_water", true);
            care_.startLoop("QRVN_031020_DrinkSFX.mp3");
          }),
          animateFrames({"QRVN_031020_MedUtool42.png", "QRVN_031020_MedUtool43.png"}, 0.5f),
          callFunc([this] {
            character_->setAnimation(1, "Me_Idle_eb", true);
            care_.stopLoop();
            // The last tool goes to complete, since changeTools would look for a fifth tray
            // picture.
            returnUsePicture(kDrink, [this] { complete(); });
          })));
}

// Lowers the finished tool and raises its successor half a second later. Since from counts from 1
// and the array from 0, trayPictures_[from] is already the next tool; from must therefore be below
// kTools.
void MedicalView::changeTools(int from) {
  Sprite* done = trayPictures_[from - 1];
  done->setVisible(true);
  done->runAction(seq(musicEffect("exit_sfx.mp3"), easeBackIn(moveBy(0.5f, {0, -kTrayRise}))));
  trayPictures_[from]->runAction(seq(delayTime(0.5f), musicEffect("entry_sfx.mp3"),
                                     easeBackOut(moveBy(0.5f, {0, kTrayRise}))));
  // The exchange takes 1.0 s, a 0.5 s wait and a 0.5 s rise; the 1.1 given here is just above
  // that.
  care_.next(from + 1, 1.1f);
}

void MedicalView::complete() {
  Sprite* last = trayPictures_[kDrink - 1];
  last->setVisible(true);
  last->runAction(seq(musicEffect("exit_sfx.mp3"), easeBackIn(moveBy(0.5f, {0, -kTrayRise}))));
  // The tray sinks together with the last tool. The celebration follows 1.5 s after the start and
  // the next button at 3 s, both timed by this one chain.
  tray_->runAction(seq(musicEffect("exit_sfx.mp3"), easeBackIn(moveBy(0.5f, {0, -kTrayRise})),
                       delayTime(1.f), callFunc([this] { playCelebration(this); }), delayTime(1.5f),
                       callFunc([this] { showNextButton(next_); })));
}

void MedicalView::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
