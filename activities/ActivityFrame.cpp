#include "activities/ActivityFrame.h"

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
  // clang-format off
  const BarButton bar[] = {
      // button    armed press        effects    mark sound       locks  does
      {level_,     255,  Press::Long, Fx::Pause, 254, Snd::Other, false, exitPopup()},
      {moreGames_, 255,  Press::Long, Fx::Keep,  250, Snd::Other, false, moreGames()},
      {next_,      255,  Press::Long, Fx::Keep,  254, Snd::Other, false, throughLoading(1)},
  };
  // clang-format on
  return pressTopBar(bar, p) != nullptr;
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
