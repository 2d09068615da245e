#include "screens/LevelScreen.h"

#include <cstdio>
#include <string>

#include "ads/Vellora.h"
#include "app/Globals.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Preload.h"
#include "toolkit/Routes.h"

using namespace eng;

namespace {
// Tile n (LEVELNO n) flies in from `start` by `entry` over 0.5 s and opens `route`.
struct Tile {
  Vec2 start;
  Vec2 entry;
  Route route;
};
constexpr Tile kTileRows[LevelScreen::kTiles] = {
    {{210, 1656}, {0, -800}, Route::LivingRoom}, {{561, 1656}, {0, -800}, Route::Yoga},
    {{-360, 478}, {500, 0}, Route::Salon},       {{1421, 478}, {-800, 0}, Route::Shop},
    {{210, -369}, {0, 500}, Route::Chooser},     {{561, -349}, {0, 500}, Route::Wardrobe},
};
}  // namespace

bool LevelScreen::init() {
  // Every visit to the hub starts the house and the mini-games afresh.
  COLORGAME = 1;
  ItemPurchase = false;
  RSCENENO = 0;
  Mini1NO = 1;
  LevelV = 1;

  if (!initFrame()) return false;

  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_LVL_BG.png", {384, 512});
  foreground_ = Gen.GetSprite(this, 1.f, "QRVN_031020_LVL_BGF.png", {384, 512});

  for (int i = 0; i < kTiles; ++i) {
    Sprite* box = Gen.GetSprite(this, 1.f, "QRVN_031020_LVL_Box.png", kTileRows[i].start);
    const float drop = i + 1 == 6 ? 15.f : 30.f;
    labels_[i] = Gen.GetSprite(box, 1.f, FormatName("QRVN_031020_LVL_Lvl%d.png", i + 1),
                               Gen.GetCenter(box) - Vec2{0, drop});
    box->runAction(seq(easeBackOut(moveBy(0.5f, kTileRows[i].entry)), swayForever(0.5f, 3.f)));
    tiles_[i] = box;
  }

  home_ = addTopBarButton(TopBar::Home);
  moreGames_ = addTopBarButton(TopBar::MoreGames);

  requestSetTouch(0.5f);
  return true;
}

void LevelScreen::SetTouch(float dt) {
  ScreenFrame::SetTouch(dt);
  for (Sprite* t : tiles_) t->setOpacity(Opacity::Armed);
}

bool LevelScreen::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // Once a tile is chosen the hub is leaving: nothing else may start a second scene change.
  if (touchLocked) return true;
  // clang-format off
  const BarButton bar[] = {
      // button    armed press        effects    mark sound       locks  does
      {moreGames_, 255,  Press::Long, Fx::Keep,  250, Snd::Other, false, moreGames()},
      {home_,      255,  Press::Long, Fx::Pause, 254, Snd::Other, false, goTo(Route::Title)},
  };
  // clang-format on

  if (!pressTopBar(bar, p)) {
    for (int i = 0; i < kTiles; ++i) {
      if (!hit(tiles_[i], p) || !chooseItem(tiles_, i)) continue;
      const int number = i + 1;
      playEffect(FormatName("QRVN_031020_LVL_Lvl%dSFX.mp3", number).c_str());
      LEVELNO = number;
      chosen_ = number;
      // Its pictures are decoded in the 0.2 s before it is built.
      Preload::chosen(routeClass(kTileRows[i].route));
      background_->runAction(
          seq(delayTime(0.19f), callFunc([] { Vellora::showInterstitialAds(); })));
      requestReplaceScean(0.2f);
      break;
    }
  }
  return true;
}

void LevelScreen::ReplaceScean(float) {
  if (LEVELNO >= 1 && LEVELNO <= kTiles) go(kTileRows[LEVELNO - 1].route, 0.f);
}

void LevelScreen::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  go(Route::Character, 1.f);
}
