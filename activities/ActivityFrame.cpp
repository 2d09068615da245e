#include "activities/ActivityFrame.h"

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"

using namespace eng;

void ActivityFrame::addActivityButtons() {
  level_ = addTopBarButton(TopBar::Level, false, 100);
  const Size visible = Director::get().getVisibleSize();
  if (visible.width > visible.height)
    level_->setPosition(100.f - static_cast<float>(BtnPosI5), 680);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next, true, 100);
}

bool ActivityFrame::pressActivityButtons(Vec2 p) {
  // The activities' Level button bounces and stays at 254 until the popup is up; the rooms'
  // short press (pressLevelOrMoreGames) is theirs.
  if (hitWith(level_, p, Opacity::Idle)) {
    audio().pauseAllEffects();
    pressLevelThenPopup(level_);
    return true;
  }
  if (hitWith(moreGames_, p, Opacity::Idle)) {
    pressMoreGames(moreGames_);
    return true;
  }
  if (hitWith(next_, p, Opacity::Idle)) {
    playEffect("Other button.mp3");
    next_->runAction(pressAnimation());
    next_->setOpacity(Opacity::Armed);
    leaveThroughLoading(1, 0.5f);
    return true;
  }
  return false;
}

void ActivityFrame::showNextLater() {
  Sprite* next = next_;
  // Run on the layer, so a later call restarts the pulse instead of stacking a second one.
  runAction(seq(delayTime(1.5f), callFunc([next] {
                  next->stopAllActions();
                  showNextButton(next);
                })));
}

void ActivityFrame::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
