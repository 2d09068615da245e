/*
 * Gives a screen a top bar with Level, More Games and Next, and answers taps on it;
 * addActivityButtons has to run first, because the tap test and the delayed showing of Next use
 * the pointers it stores.
 */
#include "rooms/ActivityFrame.h"

#include "app/Globals.h"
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
  if (pressLevelOrMoreGames(level_, moreGames_, p)) return true;
  if (hitWith(next_, p, Opacity::Idle)) {
    playEffect("Other button.mp3");
    next_->runAction(pressAnimation());
    // The tap test above asks for Opacity::Idle, so this change keeps a second tap from starting
    // the exit again.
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
