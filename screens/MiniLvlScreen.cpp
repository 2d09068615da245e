#include "screens/MiniLvlScreen.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "core/director.h"
#include "minigames/MiniGame1.h"
#include "minigames/MiniGame2.h"
#include "minigames/MiniGame3.h"
#include "minigames/MiniGame4.h"
#include "screens/LevelScreen.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Preload.h"

using namespace eng;

namespace {
constexpr Vec2 kBoxPos[MiniLvlScreen::kBoxes] = {{192, 655}, {566, 655}, {192, 243}, {566, 243}};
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
    boxes_[i] =
        Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_MiniLvl_Lvl%d.png", i + 1), kBoxPos[i]);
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

  if (hitWith(moreGames_, p, Opacity::Idle)) {
    pressMoreGames(moreGames_);
  } else if (hitWith(level_, p, Opacity::Idle)) {
    pressLeavingButton(level_, &LevelScreen::createScene, 0.5f);
  } else {
    for (int i = 0; i < kBoxes; ++i) {
      if (!hit(boxes_[i], p) || !chooseItem(boxes_, i)) continue;
      LEVEL = i + 1;
      // Its pictures are decoded in the 0.2 s before it is built.
      Preload::chosen(FormatName("MiniGame%d", LEVEL));
      requestReplaceScean(0.2f);
      break;
    }
  }
  return true;
}

void MiniLvlScreen::ReplaceScean(float) {
  switch (LEVEL) {
    case 1:
      Director::get().replaceScene(MiniGame1::createScene(), 0.5f);
      break;
    case 2:
      Director::get().replaceScene(MiniGame2::createScene(), 0.5f);
      break;
    case 3:
      Director::get().replaceScene(MiniGame3::createScene(), 0.5f);
      break;
    case 4:
      Director::get().replaceScene(MiniGame4::createScene(), 0.5f);
      break;
    default:
      // The other mini-games open from here once they are built.
      break;
  }
}

void MiniLvlScreen::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  Director::get().replaceScene(LevelScreen::createScene(), 0.5f);
}
