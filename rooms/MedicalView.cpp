/*
 * Runs four tools in a fixed order, with toolState deciding what a touch may do. offerTool puts a
 * tool in kOnTray, a press makes it kDragged, and touching the target makes it kInUse and starts
 * its timed sequence. Letting go too early sends it through kFlyingBack and offers it again. The
 * first two tools hand over through changeTools, the tablet brings up the drink itself, and the
 * drink ends in complete. One tool at a time is on offer or in the hand, which the touch loops
 * rely on.
 */
#include "rooms/MedicalView.h"

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/label.h"
#include "ui/skeleton_node.h"

using namespace eng;

namespace {
// Tool numbers index toolState directly, but the target and picture arrays need the number less
// one.
constexpr int kThermometer = 1, kHeartCheck = 2, kTablet = 3, kDrink = 4;
constexpr Vec2 kTargets[MedicalView::kTools] = {{400, 655}, {437, 530}, {406, 656}, {406, 655}};
// One kTrayRise below the tray's place: -390 + 500 = 110, the y of kTrayPlace. Change these three
// values together.
constexpr Vec2 kBelowTray{384, -390};
constexpr float kTrayRise = 500.f;
// The heart check is held by its bottom: it works 50 above the finger.
constexpr Vec2 kHeartProbeOffset{0, 50};
// The count goes up in twos and so steps over this value: after 98 comes 100, which ends the count
// and is shown as 99.
constexpr int kReadingEnd = 99;
}  // namespace

Vec2 MedicalView::targetPoint(int n) { return kTargets[n - 1]; }

ActionPtr MedicalView::musicEffect(const char* file) {
  // MUSIC is tested when the action runs, not when it is built, so a switch changed in between
  // still counts. The pointer is kept until then, so pass a string literal or other text that
  // lives as long.
  return callFunc([file] {
    if (MUSIC == 1) playEffect(file);
  });
}

bool MedicalView::init() {
  if (!initFrame()) return false;
  // Keeps the touch loops from reacting to a tool before offerTool has released it.
  for (int n = 1; n <= kTools; ++n) toolState[n] = kNotOffered;
  temperature = 0;

  // The target and the probe serve through their bounding boxes: onTouchMoved starts a tool when
  // the two overlap.
  target_ = Gen.GetSprite(this, 2.f, "CloseNormal.png", {320, 568}, -200);
  probe_ = Gen.GetSprite(this, 1.f, "CloseNormal.png", GeneratorClass2::kParked, -200);
  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next);

  room_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MedBg.png", {384, 512});
  Gen.GetSprite(this, 1.f, "QRVN_031020_Medchair.png", {384, 512});
  character_ = Gen.GetSpineAnimation(this, 1.2f, FormatName("QRVN_031020_Bath_Char%d", CHARNO),
                                     {403, 6}, "Idle_eb_sad");
  Gen.GetSprite(this, 1.f, "QRVN_031020_MedTable.png", {384, 512});
  tray_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Medtray.png", kTrayPlace);
  for (int n = 1; n <= kTools; ++n)
    trayPictures_[n - 1] =
        Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_MedPtool%d.png", n), kBelowTray);
  // The first tool starts on the tray; the others stay below it until they are raised.
  trayPictures_[0]->setPosition(kTrayPlace);
  for (int n = 1; n <= kTools; ++n)
    usePictures_[n - 1] = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_MedUtool%d.png", n));
  usePictures_[kHeartCheck - 1]->setAnchorPoint({0.5f, 0.9f});
  // A child of the thermometer picture, so the number travels with it.
  reading_ =
      Gen.createLabel(usePictures_[0], "0", "fonts/arial.ttf", {74, 48}, 25, Color3B{0, 0, 0}, 0);
  heartPanel_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MedUtool21.png", {-180, 820});

  room_->runAction(seq(delayTime(1.f), callFunc([this] { offerTool(kThermometer); })));
  return true;
}

void MedicalView::offerTool(int n) {
  target_->setPosition(targetPoint(n));
  // The hint starts at the tray picture's present position, so the picture must have finished
  // rising before this call.
  Gen.SetMoveInstruction(this, trayPictures_[n - 1]->getPosition(), targetPoint(n), 0.f);
  toolState[n] = kOnTray;
}

bool MedicalView::onTouchBegan(Touch* touch, Event*) {
  if (touchLocked) return true;
  const Vec2 p = touchPoint(touch);

  if (hitWith(level_, p, Opacity::Idle)) {
    pressLevelButton(level_, shortPress());
  } else if (hitWith(moreGames_, p, Opacity::Idle)) {
    pressMoreGames(moreGames_);
  } else if (hit(next_, p)) {
    touchLocked = true;
    audio().stopAllEffects();
    leaveThroughLoading(1, 0.5f);
  } else {
    for (int n = 1; n <= kTools; ++n) {
      if (toolState[n] != kOnTray) continue;
      // No other tool can be on the tray, so a miss ends the search.
      if (!hit(trayPictures_[n - 1], p)) break;
      playEffect("Tap Button.mp3");
      toolState[n] = kDragged;
      Gen.ClearInstruction(this);
      // The use picture takes over under the finger; the tray picture keeps its position as the
      // place to fly back to.
      trayPictures_[n - 1]->setVisible(false);
      usePictures_[n - 1]->setPosition(p);
      break;
    }
  }
  return true;
}

void MedicalView::onTouchMoved(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  for (int n = 1; n <= kTools; ++n) {
    if (toolState[n] != kDragged) continue;
    usePictures_[n - 1]->setPosition(p);
    probe_->setPosition(n == kHeartCheck ? p + kHeartProbeOffset : p);
    if (probe_->getBoundingBox().intersectsRect(target_->getBoundingBox())) {
      // Set before the tool starts, so later moves neither drag it nor start it twice, and lifting
      // the finger does not send it back.
      toolState[n] = kInUse;
      useTool(n);
    }
    return;
  }
}

void MedicalView::onTouchEnded(Touch*, Event*) {
  for (int n = 1; n <= kTools; ++n) {
    if (toolState[n] != kDragged) continue;
    toolState[n] = kFlyingBack;
    returnUsePicture(n, [this, n] { trayPictures_[n - 1]->setVisible(true); });
    // Slightly longer than the 0.5 s flight, so the use picture is parked and the tray picture
    // visible before the tool can be taken again.
    runAction(seq(delayTime(0.51f), callFunc([this, n] { offerTool(n); })));
    return;
  }
}

void MedicalView::returnUsePicture(int n, std::function<void()> then) {
  Sprite* use = usePictures_[n - 1];
  // The destination is read now, so the tray picture must not be moving. The callback runs last,
  // once the use picture is out of sight.
  use->runAction(seq(moveTo(0.5f, trayPictures_[n - 1]->getPosition()),
                     place(GeneratorClass2::kParked), callFunc(std::move(then))));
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
  // One tick of the reading. At 0.05 s a tick, the 50 ticks to the end take about 2.5 s, well
  // inside the 4 s the thermometer stays in place.
  auto count = [this] {
    temperature += 2;
    if (temperature >= kReadingEnd) {
      reading_->setString("99");
      // The name must match the one given to schedule below, or the count would go on.
      unschedule("temperature");
    } else {
      reading_->setString(FormatName("%d", temperature));
    }
  };
  use->runAction(seq(moveTo(0.5f, {275, 660}), callFunc([this, count] {
                       character_->setAnimation(1, "Me_tempareture", true);
                       // A looping sound does not end by itself, so its id is kept for the stop 4
                       // s later.
                       loopSoundId = audio().playEffect("QRVN_031020_Med_ThermometerSfx.mp3", true);
                       schedule([count](float) { count(); }, "temperature", 0.05f);
                     }),
                     delayTime(4.f), callFunc([this] {
                       character_->setAnimation(1, "Idle_eb_sad", true);
                       audio().stopEffect(loopSoundId);
                       returnUsePicture(kThermometer, [this] { changeTools(kThermometer); });
                     })));
}

void MedicalView::useHeartCheck() {
  // Slides in from x -180 to 120 and back. Its 0.5 s entry and 3 s wait match the tool's own
  // sequence below, so both leave at 3.5 s.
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

// The tablet is eaten, so it shrinks to nothing instead of returning, and its tray picture stays
// hidden. That is why changeTools is not used here.
void MedicalView::useTablet() {
  Sprite* use = usePictures_[kTablet - 1];
  use->setPosition(410, 611);
  // From the tablet on the character looks well again.
  character_->setAnimation(1, "Eating_2", false);
  // Queued behind the eating animation, which plays once.
  character_->addAnimation(1, "Me_Idle_eb", true, 0.f);
  playEffect("QRVN_031020_Med_TabletEatSFX.mp3");
  use->runAction(
      seq(together(jumpTo(0.5f, {410, 640}, 100.f, 1), scaleTo(0.5f, 0.f)), callFunc([this] {
            // The drink waits 0.5 s and rises for 0.5 s, so it has stood still for 0.1 s when
            // offerTool runs at 1.1 s.
            trayPictures_[kDrink - 1]->runAction(seq(delayTime(0.5f), musicEffect("entry_sfx.mp3"),
                                                     easeBackOut(moveBy(0.5f, {0, kTrayRise}))));
          }),
          delayTime(1.1f), callFunc([this] { offerTool(kDrink); })));
}

void MedicalView::useDrink() {
  Sprite* use = usePictures_[kDrink - 1];
  use->runAction(
      seq(moveTo(0.5f, {406, 555}), callFunc([this] {
            character_->setAnimation(1, "Me_water", true);
            loopSoundId = audio().playEffect("QRVN_031020_DrinkSFX.mp3", true);
          }),
          animateFrames({"QRVN_031020_MedUtool42.png", "QRVN_031020_MedUtool43.png"}, 0.5f),
          callFunc([this] {
            character_->setAnimation(1, "Me_Idle_eb", true);
            audio().stopEffect(loopSoundId);
            returnUsePicture(kDrink, [this] { complete(); });
          })));
}

// Tool numbers start at 1 and the array at 0, so trayPictures_[from] is already the next tool:
// with from = 1, index 0 goes down and index 1, the heart check, comes up. The last tool must not
// be passed, as it has no successor.
void MedicalView::changeTools(int from) {
  Sprite* done = trayPictures_[from - 1];
  done->setVisible(true);
  done->runAction(seq(musicEffect("exit_sfx.mp3"), easeBackIn(moveBy(0.5f, {0, -kTrayRise}))));
  trayPictures_[from]->runAction(seq(delayTime(0.5f), musicEffect("entry_sfx.mp3"),
                                     easeBackOut(moveBy(0.5f, {0, kTrayRise}))));
  // The next tool needs 1.0 s to arrive, 0.5 s waiting and 0.5 s rising; the rest is a small
  // margin.
  runAction(seq(delayTime(1.1f), callFunc([this, from] { offerTool(from + 1); })));
}

void MedicalView::complete() {
  Sprite* last = trayPictures_[kDrink - 1];
  last->setVisible(true);
  last->runAction(seq(musicEffect("exit_sfx.mp3"), easeBackIn(moveBy(0.5f, {0, -kTrayRise}))));
  // Tray and drink sink together. Counted from here, the celebration starts at 1.5 s and Next
  // appears at 3 s.
  tray_->runAction(seq(musicEffect("exit_sfx.mp3"), easeBackIn(moveBy(0.5f, {0, -kTrayRise})),
                       delayTime(1.f), callFunc([this] { playCelebration(this); }), delayTime(1.5f),
                       callFunc([this] { showNextButton(next_); })));
}

void MedicalView::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
