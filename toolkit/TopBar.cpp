/*
 * Turns a tap on the top bar into what the matching row asks for. pressTopBar takes the first row
 * that fits, applies its lock, effects, sound and opacity, and then starts its action, so row
 * order matters where buttons overlap. Popups go through pushPopupAfter, which decides at the end
 * of the wait whether they still open.
 */
#include "toolkit/TopBar.h"

#include "ads/Vellora.h"
#include "audio/audio_engine.h"
#include "toolkit/ScreenFrame.h"

using namespace eng;

namespace {

ActionPtr pressOf(Press press) {
  switch (press) {
    case Press::Long:
    case Press::LongFading:
      return ScreenFrame::pressAnimation();
    case Press::Short:
      return ScreenFrame::shortPress();
    case Press::Brief:
      return seq(scaleTo(0.1f, 0.9f), scaleTo(0.1f, 1.f));
    case Press::None:
      break;
  }
  return nullptr;
}

// A short press is the wait itself: the popup comes when it ends.
bool popupWaitsForPress(Press press) { return press == Press::Short || press == Press::Brief; }

}  // namespace

const BarButton* ScreenFrame::pressTopBar(std::span<const BarButton> bar, Vec2 p) {
  for (const BarButton& row : bar) {
    Sprite* b = row.button;
    // hit is false for a null button, so such a row is passed over before its opacity is read.
    if (!hit(b, p) || (row.armed != kAny && b->getOpacity() != row.armed)) continue;

    if (row.locks) touchLocked = true;
    if (row.effects == Fx::Pause || row.effects == Fx::PauseTwice)
      audio().pauseAllEffects();
    else if (row.effects == Fx::Stop)
      audio().stopAllEffects();
    if (row.sound != Snd::None)
      playEffect(row.sound == Snd::Tap ? "Tap Button.mp3" : "Other button.mp3");
    if (row.mark != kKeep) b->setOpacity(row.mark);

    ActionPtr press = pressOf(row.press);
    switch (row.does.kind) {
      case BarAction::Kind::MoreGames: {
        // The fade must end on the armed code, or the next tap would miss: a row armed at 250
        // returns to 250. kAny is -1, not an opacity, so 255 is used instead.
        const int restore = row.armed == kAny ? Opacity::Idle : row.armed;
        b->runAction(press ? seq(std::move(press), fadeTo(0.5f, restore)) : fadeTo(0.5f, restore));
        Vellora::showMoreApps();
        break;
      }
      case BarAction::Kind::Route:
        if (press) b->runAction(std::move(press));
        go(row.does.route, 0.5f);
        break;
      case BarAction::Kind::Loading:
        if (press) b->runAction(std::move(press));
        leaveThroughLoading(row.does.levelNo, 0.5f);
        break;
      case BarAction::Kind::ExitPopup: {
        // Copied out because the lambda runs after this call has returned, when the caller's rows
        // may be gone.
        const bool unlock = row.locks;
        auto after = [this, b, unlock] {
          b->setOpacity(Opacity::Idle);
          if (unlock) touchLocked = false;
        };
        SceneFactory popup = row.effects == Fx::PauseTwice ? SceneFactory(&exitPopupPausingEffects)
                                                           : routeFactory(Route::ExitPopup);
        // Short waits 0.1 + 0.15 = 0.25 s, its whole press; Long opens the popup at 0.2 s, while
        // its 0.7 s press is still running.
        if (popupWaitsForPress(row.press)) {
          pushPopupAfter(b, std::move(press), std::move(popup), std::move(after));
        } else {
          if (press) b->runAction(std::move(press));
          pushPopupAfter(b, delayTime(0.2f), std::move(popup), std::move(after));
          if (row.press == Press::LongFading) b->runAction(fadeTo(0.7f, Opacity::Idle));
        }
        break;
      }
    }
    return &row;
  }
  return nullptr;
}
