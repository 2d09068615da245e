#include "house/bathroom/BathRoomView.h"

#include <random>

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "core/random.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/sprite.h"

using namespace eng;

namespace {
const RoomTable kBathRoomTable{
    3,
    0.5f,
    "QRVN_031020_Shop_Item%d%d.png",
    0,
    nullptr,
    {
        {"WallNO", {510, 770}, 10.f},
        {"TubNO", {452, 185}, 10.f},
        {"BasingNo", {133, 646}, 10.f},
    },
};
constexpr Vec2 kBasinAt{152, 656};
}  // namespace

BathRoomView::BathRoomView() : RoomFrame("BathRoomView", kBathRoomTable) {}

Vec2 BathRoomView::park() { return {kParked, kParked}; }

float BathRoomView::randomBetween(float lo, float hi) { return randomFloat(lo, hi); }

bool BathRoomView::init() {
  if (!initFrame()) return false;
  shopCategory = Wall;
  view_ = RSCENENO;
  switch (view_) {
    case RoomView:
      buildRoomView();
      break;
    case MirrorView:
      buildMirrorView();
      break;
    case BathView:
      buildBathView();
      break;
    default:
      // No view of that number: only the top bar (so the child can still leave), no step.
      buildCommonNodes();
      return true;
  }
  buildCommonNodes();
  switch (view_) {
    case MirrorView:
      defineMirrorSteps();
      care_.setStep(0);
      break;
    case BathView:
      defineBathSteps();
      care_.setStep(4);
      break;
    default:
      if (ItemPurchase) {
        enterPlacementMode();
        showCategoryHints();
        careStep = kMarkersStep;
      } else {
        careStep = kBasinStep;
      }
      break;
  }
  touchLocked = true;
  requestSetTouch(1.f);
  return true;
}

void BathRoomView::buildRoomView() {
  // Empty sprites that applyDesign dresses with the stored designs.
  auto part = [](Node* parent, Vec2 at) {
    Sprite* s = Gen.GetSprite(parent);
    s->setPosition(at);
    return s;
  };
  wall_ = part(this, {384, 512});
  basin_ = part(this, kBasinAt);
  tub_ = part(this, {558, 147});
  for (Sprite*& p : tubParts_) p = part(tub_, {});
  tubParts_[2]->setLocalZOrder(-1);
  for (int c : {Wall, Basin, Tub}) applyDesign(c);
  buildRoomBar();
  if (ItemPurchase) buildGridPopup(kMarkersStep, kItemsStep);
}

void BathRoomView::applyDesign(int category) {
  const int d = design(category);
  switch (category) {
    case Wall:
      wall_->setTexture(FormatName("QRVN_031020_BathV_MBG%d.png", d));
      break;
    case Basin:
      basin_->setTexture(FormatName("QRVN_031020_BathV_Basing%d.png", d));
      break;
    case Tub: {
      tub_->setTexture(FormatName("QRVN_031020_BathV_Bath%dBck.png", d));
      // The parts sit at the tub's centre, which the new picture may have moved.
      const Vec2 c = Gen.GetCenter(tub_);
      const char* parts[3] = {"QRVN_031020_BathV_Bath%dAnim1.png",
                              "QRVN_031020_BathV_Bath%dFrnt.png",
                              "QRVN_031020_BathV_Bath%dShade.png"};
      for (int i = 0; i < 3; ++i) {
        tubParts_[i]->setTexture(FormatName(parts[i], d));
        tubParts_[i]->setPosition(c);
      }
      break;
    }
    default:
      break;
  }
}

void BathRoomView::buildCommonNodes() {
  care_.addDragSprite();
  buildGridTopBar();
  care_.addProbe(1.f);
  care_.addHitArea(3.f);
}

void BathRoomView::SetTouch(float) {
  if (view_ != RoomView) {
    care_.arm();
    return;
  }
  touchLocked = false;
  if (armGridStep() || careStep != kBasinStep) return;
  basin_->setOpacity(Opacity::Armed);
  Gen.SetScaleInstruction(this, kBasinAt, 0.f);
}

void BathRoomView::AllTouchManager() { touchLocked = false; }

bool BathRoomView::levelTouch(Vec2 p) {
  Sprite* level = levelButton();
  if (!hitWith(level, p, Opacity::Idle)) return false;
  audio().pauseAllEffects();
  playEffect("Other button.mp3");
  level->setOpacity(Opacity::Armed);
  level->runAction(pressAnimation());
  pushPopupAfter(level, delayTime(0.2f), &exitPopupPausingEffects,
                 [level] { level->setOpacity(Opacity::Idle); });
  return true;
}

bool BathRoomView::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // The top bar reacts whatever the lock.
  if (levelTouch(p) || levelOrMoreGamesTouch(p) || gridBackTouch(p) || nextTouch(p) ||
      gridDoneTouch(p))
    return true;
  if (touchLocked) return true;
  if (view_ == RoomView)
    roomTouch(p);
  else
    care_.touchDown(p);
  return true;
}

void BathRoomView::roomTouch(Vec2 p) {
  if (ItemPurchase) {
    // Only the markers and the popup's items: the bar is parked and the basin rests.
    if (!markerTouch(p)) gridItemTouch(p);
    return;
  }
  if (tabTouch(p)) return;
  if (hitWith(basin_, p, Opacity::Armed)) {
    clearHints();
    basin_->runAction(pressAnimation());
    playEffect("Tap Button.mp3");
    basin_->setOpacity(Opacity::Pressed);
    touchLocked = true;
    rebuild(MirrorView);
    return;
  }
  homeOrCartTouch(p);
}

void BathRoomView::onTouchMoved(Touch* touch, Event*) { care_.touchMove(touchPoint(touch)); }

void BathRoomView::onTouchEnded(Touch* touch, Event*) { care_.touchUp(touchPoint(touch)); }

void BathRoomView::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}

void BathRoomView::rebuild(int view) {
  RSCENENO = view;
  replaceOwnScene(&createScene, 0.5f);
}
