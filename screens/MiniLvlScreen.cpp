/*
 * Shows four boxes and opens the mini-game of the one tapped. The choice travels through the
 * global LEVEL: onTouchBegan stores it and requests the scene change, and ReplaceScean reads it
 * 0.2 s later to find the route. SetTouch, requested 0.2 s after building, gives the boxes the
 * Armed opacity.
 */
#include "screens/MiniLvlScreen.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Preload.h"
#include "toolkit/Routes.h"

using namespace eng;

namespace {
// Box n (LEVEL n) opens `route`.
struct Box {
  Vec2 pos;
  Route route;
};
// The row index is LEVEL - 1 and also picks the picture, Lvl1 to Lvl4, so reordering rows changes
// which picture opens which game.
constexpr Box kBoxRows[MiniLvlScreen::kBoxes] = {
    {{192, 655}, Route::Turtles},
    {{566, 655}, Route::River},
    {{192, 243}, Route::Flying},
    {{566, 243}, Route::Colours},
};
}  // namespace

bool MiniLvlScreen::init() {
  if (!initFrame()) return false;

  // Every pass through the chooser starts the mini-games from their first level.
  COLORGAME = 1;
  Mini1NO = 1;
  ProV = 0;
  LevelV = 1;

  floor_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Mini_Foor1.png", {384, 512});
  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MiniLvl_BG.png", {384, 512});
  for (int i = 0; i < kBoxes; ++i) {
    boxes_[i] = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_MiniLvl_Lvl%d.png", i + 1),
                              kBoxRows[i].pos);
    boxes_[i]->runAction(swayForever(0.5f, 3.f));
  }
  title_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MiniLvl_Title.png", {377, 960});

  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);

  requestSetTouch(0.2f);
  return true;
}

void MiniLvlScreen::SetTouch(float dt) {
  ScreenFrame::SetTouch(dt);
  for (Sprite* b : boxes_) b->setOpacity(Opacity::Armed);
}

bool MiniLvlScreen::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // clang-format off
  const BarButton bar[] = {
      // button    armed press        effects    mark sound       locks  does
      {moreGames_, 255,  Press::Long, Fx::Keep,  250, Snd::Other, false, moreGames()},
      {level_,     255,  Press::Long, Fx::Pause, 254, Snd::Other, false, goTo(Route::Hub)},
  };
  // clang-format on

  if (!pressTopBar(bar, p)) {
    for (int i = 0; i < kBoxes; ++i) {
      // A box that is missed or that chooseItem refuses is passed over; after one is accepted the
      // break ends the search.
      if (!hit(boxes_[i], p) || !chooseItem(boxes_, i)) continue;
      // For the upper right box i is 1, so LEVEL becomes 2 and ReplaceScean opens row 1, the River
      // route.
      LEVEL = i + 1;
      // Its pictures are decoded in the 0.2 s before it is built.
      Preload::chosen(routeClass(kBoxRows[i].route));
      requestReplaceScean(0.2f);
      break;
    }
  }
  return true;
}

void MiniLvlScreen::ReplaceScean(float) {
  // LEVEL is a global, so its range is checked before it indexes the rows; outside 1 to 4 the
  // chooser stays.
  if (LEVEL >= 1 && LEVEL <= kBoxes) go(kBoxRows[LEVEL - 1].route, 0.5f);
}

void MiniLvlScreen::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  go(Route::Hub, 0.5f);
}
