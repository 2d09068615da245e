#include "house/ShopingView.h"

#include "app/Globals.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Routes.h"
#include "ui/sprite.h"

using namespace eng;

namespace {
constexpr Vec2 kZonePos[ShopingView::kRooms] = {{190, 790}, {585, 790}, {190, 335}, {585, 335}};
constexpr Vec2 kButtonPos[ShopingView::kRooms] = {{250, 875}, {520, 875}, {250, 455}, {520, 455}};
// Button n opens this room.
constexpr Route kRoomOfButton[ShopingView::kRooms] = {Route::Bedroom, Route::Kitchen,
                                                      Route::LivingRoom, Route::Bathroom};
}  // namespace

bool ShopingView::init() {
  if (!initFrame()) return false;
  for (int i = 0; i < kRooms; ++i)
    zones_[i] = Gen.GetSprite(this, 5.f, "CloseNormal.png", kZonePos[i], -200);
  for (Sprite* z : zones_) z->setVisible(false);
  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  Gen.GetSprite(this, 1.f, "QRVN_031020 Shp_bg.png", {384, 512});
  for (int i = 0; i < kRooms; ++i)
    buttons_[i] =
        Gen.GetSprite(this, 1.f, FormatName("QRVN_031020 Shp_btn%d.png", i + 1), kButtonPos[i]);
  return true;
}

bool ShopingView::onTouchBegan(Touch* touch, Event*) {
  if (touchLocked) return true;
  const Vec2 p = touchPoint(touch);

  // The level button keeps its opacity; a more-games tap still reaches the rooms below.
  // clang-format off
  const BarButton bar[] = {
      // button    armed press         effects    mark   sound       locks  does
      {level_,     kAny, Press::Short, Fx::Pause, kKeep, Snd::Other, true,  exitPopup()},
      {moreGames_, 255,  Press::Long,  Fx::Keep,  250,   Snd::Other, false, moreGames()},
  };
  // clang-format on
  const BarButton* pressed = pressTopBar(bar, p);
  if (pressed && pressed->does.kind == BarAction::Kind::ExitPopup) return true;

  if (chosenRoom != 0) return true;
  for (int i = 0; i < kRooms; ++i) {
    if (!hit(zones_[i], p)) continue;
    const Route room = kRoomOfButton[i];
    // A room that is not built yet keeps the shop as it is.
    if (!routeExists(room)) return true;
    playEffect("Tap Button.mp3");
    Gen.PlayCompPar(this, kZonePos[i], false);
    chosenRoom = i + 1;
    touchLocked = true;
    ItemPurchase = true;
    go(room, 1.f);
    return true;
  }
  return true;
}

void ShopingView::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  openExitPopup();
}
