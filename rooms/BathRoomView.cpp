/*
 * Builds one of two bathroom views, chosen by RSCENENO, and hands the play inside it to care_.
 * init builds the view's own nodes, then the shared ones, then its steps, and starts with touches
 * locked. A press goes to the top bar first and reaches care_ when no button took it and the lock
 * is off. rebuild changes view by replacing the whole scene.
 */
#include "rooms/BathRoomView.h"

#include <random>

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "core/random.h"
#include "screens/LoadingScreen.h"
#include "toolkit/GeneratorClass2.h"
#include "ui/sprite.h"

using namespace eng;

Vec2 BathRoomView::park() { return {kParked, kParked}; }

float BathRoomView::randomBetween(float lo, float hi) {
  // The standard distribution requires that lo is not greater than hi.
  return std::uniform_real_distribution<float>(lo, hi)(randomEngine());
}

bool BathRoomView::init() {
  if (!initFrame()) return false;
  view_ = RSCENENO;
  switch (view_) {
    case MirrorView:
      buildMirrorView();
      break;
    case BathView:
      buildBathView();
      break;
    default:
      // No view of that number: nothing to build or arm.
      return true;
  }
  buildCommonNodes();
  if (view_ == MirrorView) defineMirrorSteps();
  if (view_ == BathView) defineBathSteps();
  // The starting step depends on the view: 0 for the mirror, 4 for the bath.
  care_.setStep(view_ == BathView ? 4 : 0);
  touchLocked = true;
  care_.requestSetTouch(1.f);
  return true;
}

void BathRoomView::buildCommonNodes() {
  care_.addDragSprite();
  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next);
  // Invisible, and outside the Opacity::Idle test in onTouchBegan, until its opacity is raised.
  next_->setOpacity(0);
  done_ = addTopBarButton(TopBar::Done);
  done_->setOpacity(Opacity::Armed);
  done_->runAction(repeatForever(seq(scaleTo(0.5f, 0.9f), scaleTo(0.5f, 1.f))));
  back_ = addTopBarButton(TopBar::Back);
  back_->setOpacity(Opacity::Armed);
  back_->setScale(0.f);
  care_.addProbe(1.f);
  care_.addHitArea(3.f);
}

void BathRoomView::SetTouch(float) { care_.arm(); }

void BathRoomView::AllTouchManager() { touchLocked = false; }

bool BathRoomView::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // The bar buttons come before the touchLocked test, so they answer even while the care steps are
  // locked.
  if (hitWith(moreGames_, p, Opacity::Idle)) {
    pressMoreGames(moreGames_);
  } else if (hitWith(level_, p, Opacity::Idle)) {
    audio().pauseAllEffects();
    playEffect("Other button.mp3");
    level_->setOpacity(Opacity::Armed);
    level_->runAction(pressAnimation());
    // Runs beside the press animation. The opacity set above blocks a second tap for these 0.2 s,
    // and Idle makes the button usable again.
    level_->runAction(seq(delayTime(0.2f), callFunc([this] {
                            openExitPopup();
                            level_->setOpacity(Opacity::Idle);
                          })));
  } else if (hitWith(next_, p, Opacity::Idle)) {
    LEVELNO = 1;
    pressLeavingButton(next_, LoadingScreen::createScene, 0.5f);
  } else if (!touchLocked) {
    care_.touchDown(p);
  }
  return true;
}

void BathRoomView::onTouchMoved(Touch* touch, Event*) { care_.touchMove(touchPoint(touch)); }

void BathRoomView::onTouchEnded(Touch* touch, Event*) { care_.touchUp(touchPoint(touch)); }

void BathRoomView::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}

void BathRoomView::rebuild(int view) {
  // Must be set before the new scene is created, because init reads it to pick the view.
  RSCENENO = view;
  Director::get().replaceScene(createScene(), 0.5f);
}
