/*
 * Builds the bedroom and runs it in one of two modes, chosen by the global ItemPurchase. In normal
 * mode the lamp is armed and a tap on it starts the sleep sequence; in placement mode the markers
 * and grid items are armed instead, and a stored design reaches the sprites through applyDesign().
 * init() sets careStep and requests SetTouch, which lifts the touch lock and arms what that step
 * names. A touch is offered to the handlers in a fixed order, and the first to take it ends the
 * search.
 */
#include "house/SleepingView.h"

#include "app/Globals.h"
#include "core/action.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

using namespace eng;

namespace {

// The rows must keep the order of the Category enum: Lamp is 4, so it reads element 3, "SLampNO".
// With an offset of 0 the stored value is the design number itself, and no global array mirrors
// the keys.
const RoomTable kSleepingTable{
    4,
    0.5f,
    "QRVN_031020_Shop_SItem%d%d.png",
    0,
    nullptr,
    {
        {"SWallNo", {202, 966}, 10.f},
        {"SFloorNO", {686, 97}, 10.f},
        {"SBedNO", {383, 443}, 10.f},
        {"SLampNO", {740, 530}, 10.f},
        {"SClockNO", {503, 966}, 8.f},
    },
};
constexpr Vec2 kLampPos{726, 568};

}  // namespace

SleepingView::SleepingView() : RoomFrame("SleepingView", kSleepingTable) {}

bool SleepingView::init() {
  if (!initFrame()) return false;

  wall_ = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SleepV_BGWall%d.png", design(Wall)),
                        {384, 512});
  floor_ = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SleepV_BGFloor%d.png", design(Floor)),
                         {384, 512});
  clock_ = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SleepV_Watch%d.png", design(Clock)),
                         {506, 954});
  const int bed = design(Bed);
  bed_ = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SleepV_Bed%dBck.png", bed), {215, 355});
  // The shade, character and front are children of the bed, so they are placed in its own space.
  // The character is added before the front picture so that the front can cover its lower layers.
  const Vec2 centre = Gen.GetCenter(bed_);
  bedShade_ =
      Gen.GetSprite(bed_, 1.f, FormatName("QRVN_031020_SleepV_Bed%dShade.png", bed), centre, -1);
  character_ = Gen.GetSpineAnimation(bed_, 0.8f, FormatName("QRVN_031020_Bath_Char%d", CHARNO),
                                     {385, 341}, "Sleep_open");
  bedFront_ = Gen.GetSprite(bed_, 1.f, FormatName("QRVN_031020_SleepV_Bed%dFrnt.png", bed), centre);
  lamp_ =
      Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_SleepV_Lamp%d.png", design(Lamp)), kLampPos);
  // Stays fully transparent until startSleep() fades it in.
  night_ = Gen.GetSprite(this, 1.f, "QRVN_031020_SleepV_NightBG.png", {384, 512});
  night_->setOpacity(0);

  buildRoomBar();
  if (ItemPurchase) buildGridPopup(kMarkersStep, kItemsStep);
  buildGridTopBar();

  if (ItemPurchase) {
    enterPlacementMode();
    character_->setPosition(kParkedAt);
    showCategoryHints();
    // Settled before SetTouch is requested, because SetTouch decides by careStep alone what to
    // arm.
    careStep = kMarkersStep;
  } else {
    careStep = kLampStep;
  }
  requestSetTouch(0.5f);
  return true;
}

void SleepingView::SetTouch(float) {
  touchLocked = false;
  switch (careStep) {
    case kLampStep:
      lamp_->setOpacity(Opacity::Armed);
      Gen.SetScaleInstruction(this, kLampPos, 0.f);
      break;
    case kMarkersStep:
      armMarkers();
      break;
    case kItemsStep:
      armCategoryItems();
      break;
    default:
      break;
  }
}

void SleepingView::applyDesign(int category) {
  const int d = design(category);
  switch (category) {
    case Wall:
      wall_->setTexture(FormatName("QRVN_031020_SleepV_BGWall%d.png", d));
      break;
    case Floor:
      floor_->setTexture(FormatName("QRVN_031020_SleepV_BGFloor%d.png", d));
      break;
    case Bed:
      // The three bed pictures belong to one design and change together; leaving one out would mix
      // two beds.
      bed_->setTexture(FormatName("QRVN_031020_SleepV_Bed%dBck.png", d));
      bedShade_->setTexture(FormatName("QRVN_031020_SleepV_Bed%dShade.png", d));
      bedFront_->setTexture(FormatName("QRVN_031020_SleepV_Bed%dFrnt.png", d));
      break;
    case Lamp:
      lamp_->setTexture(FormatName("QRVN_031020_SleepV_Lamp%d.png", d));
      break;
    case Clock:
      clock_->setTexture(FormatName("QRVN_031020_SleepV_Watch%d.png", d));
      break;
    default:
      break;
  }
}

bool SleepingView::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);

  // clang-format off
  const BarButton bar[] = {
      // button           armed press         effects    mark sound       locks  does
      {levelButton(),     255,  Press::Brief, Fx::Pause, 253, Snd::Other, true,  exitPopup()},
      {moreGamesButton(), 255,  Press::Long,  Fx::Keep,  250, Snd::Other, false, moreGames()},
      {nextButton(),      255,  Press::Long,  Fx::Pause, 254, Snd::Other, false, throughLoading(1)},
  };
  // clang-format on
  if (pressTopBar(bar, p) || gridBackTouch(p)) return true;
  if (gridDoneTouch(p)) {
    doneButton()->setPosition(kParkedAt);
    return true;
  }
  // Home, cart and the tabs still lead away while the lock is set (during the sleep too).
  if (homeOrCartTouch(p)) return true;

  // Placement mode ends here whether or not anything was hit, so neither the lamp nor the tabs can
  // react. An item is tried only when no marker took the tap.
  if (ItemPurchase) {
    if (!touchLocked && !markerTouch(p)) gridItemTouch(p);
    return true;
  }
  // The lamp answers only at the armed opacity, which SetTouch gives it in the lamp step;
  // startSleep() replaces that code, so the sleep cannot be started twice.
  if (!touchLocked && hitWith(lamp_, p, Opacity::Armed)) {
    startSleep();
    return true;
  }
  tabTouch(p);
  return true;
}

void SleepingView::startSleep() {
  playEffect("Tap Button.mp3");
  clearHints();
  lamp_->setOpacity(Opacity::Pressed);
  touchLocked = true;
  character_->setAnimation(1, "Sleep_close", true);
  // The fade takes 0.5 s and the pause 1 s, so the celebration starts at 1.5 s; the separate
  // sequence below brings Next at 2 s, half a second later.
  night_->runAction(seq(fadeIn(0.5f), delayTime(1.f), callFunc([this] { playCelebration(this); })));
  runAction(seq(delayTime(0.5f + 1.5f), callFunc([this] { showNextButton(nextButton()); })));
}

void SleepingView::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  openExitPopup();
}
