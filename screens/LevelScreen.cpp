#include "screens/LevelScreen.h"

#include <cstdio>
#include <string>

#include "activities/SalonView.h"
#include "activities/View5.h"
#include "activities/View9.h"
#include "ads/Vellora.h"
#include "app/Globals.h"
#include "core/director.h"
#include "house/PlayArea.h"
#include "house/ShopingView.h"
#include "screens/CharSelection.h"
#include "screens/MainScreen.h"
#include "screens/MiniLvlScreen.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Preload.h"

using namespace eng;

namespace {
struct TileLayout {
  Vec2 start;
  Vec2 entry;  // moved by this over 0.5 s to its place
};
constexpr TileLayout kTileLayout[LevelScreen::kTiles] = {
    {{210, 1656}, {0, -800}}, {{561, 1656}, {0, -800}}, {{-360, 478}, {500, 0}},
    {{1421, 478}, {-800, 0}}, {{210, -369}, {0, 500}},  {{561, -349}, {0, 500}},
};
constexpr int kYogaTile = 2;
constexpr int kMiniGameTile = 5;
constexpr int kWardrobeTile = 6;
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
    Sprite* box = Gen.GetSprite(this, 1.f, "QRVN_031020_LVL_Box.png", kTileLayout[i].start);
    const float drop = i + 1 == 6 ? 15.f : 30.f;
    labels_[i] = Gen.GetSprite(box, 1.f, FormatName("QRVN_031020_LVL_Lvl%d.png", i + 1),
                               Gen.GetCenter(box) - Vec2{0, drop});
    box->runAction(seq(easeBackOut(moveBy(0.5f, kTileLayout[i].entry)), swayForever(0.5f, 3.f)));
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
  if (busy) return true;

  if (hitWith(moreGames_, p, Opacity::Idle)) {
    pressMoreGames(moreGames_);
  } else if (hitWith(home_, p, Opacity::Idle)) {
    pressLeavingButton(home_, &MainScreen::createScene, 0.5f);
  } else {
    for (int i = 0; i < kTiles; ++i) {
      if (!hit(tiles_[i], p) || !chooseItem(tiles_, i)) continue;
      const int number = i + 1;
      playEffect(FormatName("QRVN_031020_LVL_Lvl%dSFX.mp3", number).c_str());
      LEVELNO = number;
      chosen_ = number;
      // Its pictures are decoded in the 0.2 s before it is built.
      constexpr const char* kTileClasses[kTiles] = {"PlayArea",    "View9",         "SalonView",
                                                    "ShopingView", "MiniLvlScreen", "View5"};
      Preload::chosen(kTileClasses[i]);
      background_->runAction(
          seq(delayTime(0.19f), callFunc([] { Vellora::showInterstitialAds(); })));
      requestReplaceScean(0.2f);
      break;
    }
  }
  return true;
}

void LevelScreen::ReplaceScean(float) {
  switch (LEVELNO) {
    case 1:
      Director::get().replaceScene(PlayArea::createScene(), 0.f);
      break;
    case kYogaTile:
      Director::get().replaceScene(View9::createScene(), 0.f);
      break;
    case 3:
      Director::get().replaceScene(SalonView::createScene(), 0.f);
      break;
    case 4:
      Director::get().replaceScene(ShopingView::createScene(), 0.f);
      break;
    case kMiniGameTile:
      Director::get().replaceScene(MiniLvlScreen::createScene(), 0.f);
      break;
    case kWardrobeTile:
      Director::get().replaceScene(View5::createScene(), 0.f);
      break;
    default:
      // The other activities open from here once they are built.
      break;
  }
}

void LevelScreen::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  Director::get().replaceScene(CharSelection::createScene(), 1.f);
}
