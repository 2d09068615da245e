/*
 * Puts two swaying characters on screen and turns a tap on one of them into CHARNO and a move to
 * the hub. init builds the sprites and asks for SetTouch after 0.5 s, which gives the characters
 * the Armed opacity. A touch is offered to the top bar first and reaches the characters only if
 * pressTopBar returns false.
 */
#include "screens/CharSelection.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Routes.h"

using namespace eng;

namespace {
// Index 0 stands on the right at x 582 and index 1 on the left at x 199. The name plates use the
// same order, because one index addresses both.
constexpr Vec2 kCharacterPos[] = {{582, 485}, {199, 485}};
constexpr Vec2 kNamePlatePos[] = {{586, 132}, {193, 132}};
}  // namespace

bool CharSelection::init() {
  if (!initFrame()) return false;

  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_CS_BG.png", {384, 512});
  stick_ = Gen.GetSprite(this, 1.f, "QRVN_031020_CS_Stick.png", {384, 512});
  caption_ = Gen.GetSprite(this, 1.f, "QRVN_031020_CS_CSText.png", {389, 907});

  for (int i = 0; i < kCharacters; ++i) {
    characters_[i] =
        Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_CS_Char%d.png", i + 1), kCharacterPos[i]);
    characters_[i]->runAction(swayForever(0.5f, 3.f));
  }
  for (int i = 0; i < kCharacters; ++i)
    namePlates_[i] = Gen.GetSprite(this, 1.f, FormatName("QRVN_031020_CS_Char%dName.png", i + 1),
                                   kNamePlatePos[i]);

  home_ = addTopBarButton(TopBar::Home);
  moreGames_ = addTopBarButton(TopBar::MoreGames);

  requestSetTouch(0.5f);
  return true;
}

void CharSelection::SetTouch(float dt) {
  ScreenFrame::SetTouch(dt);
  for (Sprite* c : characters_) c->setOpacity(Opacity::Armed);
}

bool CharSelection::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);
  // clang-format off
  const BarButton bar[] = {
      // button    armed press        effects    mark sound       locks  does
      {moreGames_, 255,  Press::Long, Fx::Keep,  250, Snd::Other, false, moreGames()},
      {home_,      255,  Press::Long, Fx::Pause, 254, Snd::Other, false, goTo(Route::Title)},
  };
  // clang-format on

  if (!pressTopBar(bar, p)) {
    for (int i = 0; i < kCharacters; ++i) {
      // The name plate counts as part of its character.
      const bool onCharacter = hit(characters_[i], p) || hit(namePlates_[i], p);
      // A miss, or a refusal by chooseItem, passes on to the other character; the break below
      // keeps one touch from choosing both.
      if (!onCharacter || !chooseItem(characters_, i)) continue;
      namePlates_[i]->runAction(pressAnimation());
      // CHARNO counts from 1, so the left character, i = 1, stores 2.
      CHARNO = i + 1;
      go(Route::Hub, 0.5f);
      break;
    }
  }
  return true;
}

void CharSelection::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  go(Route::Title, 1.f);
}
