/*
 * Builds the title room, brings in its buttons and title, and keeps both characters moving.
 * Opacity carries the state of the play, settings and title sprites: their entry actions end at
 * Armed, onTouchBegan tests for that value, and a press changes it to Pressed. init has to create
 * the sprites before startEntries, which runs actions on them, and each skeleton before its dress
 * method.
 */
#include "screens/MainScreen.h"

#include <cstdio>
#include <string>

#include "app/Globals.h"
#include "core/director.h"
#include "core/random.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Routes.h"

using namespace eng;

namespace {
constexpr int kPlayIdleTag = 7;  // the play button's idle jump, stopped when it is pressed

}  // namespace

bool MainScreen::init() {
  if (!initFrame()) return false;

  // Settings and more-games share this height, so BtnPosI5 shifts both together; the title has its
  // own shift, ToolPosI5.
  const float btnY = 950.f + static_cast<float>(BtnPosI5);
  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MainS_BG.png", {384, 512});
  carpet_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MainS_Carpet.png", {589, -11});
  clock_ = Gen.GetSprite(this, 1.f, "MS_Clock.png", {81, 921});
  pendulum_ = Gen.GetSprite(clock_, 1.f, "MS_ClockLine.png", {83, 20}, -1);
  // The middle of the top edge becomes the pivot, so the line swings from its upper end.
  pendulum_->setAnchorPoint({0.5f, 1.f});
  // The speed is 4 degrees per second throughout: 2 degrees in 0.5 s, 4 degrees in 1 s, 2 degrees
  // in 0.5 s. Ending at 0 lets the next round start without a jump.
  pendulum_->runAction(
      repeatForever(seq(rotateTo(0.5f, -2.f), rotateTo(1.f, 2.f), rotateTo(0.5f, 0.f))));

  boy_ = Gen.GetSpineAnimation(this, 0.8f, "QRVN_031020_boy_d", {214, 139}, "Idle_eb_happy");
  dressBoy();
  girl_ = Gen.GetSpineAnimation(this, 0.8f, "QRVN_031020_girl_d", {565, -27}, "Idle_eb_happy");
  dressGirl();

  play_ = Gen.GetSprite(this, 1.f, "QRVN_031020_MainS_PlayBtn.png", {131, -487});
  settings_ = Gen.GetSprite(this, 0.f, "QRVN_031020_MainS_SettingBtn.png", {60, btnY});
  moreGames_ = Gen.GetSprite(this, 0.f, "QRVN_031020_MainS_MoreBtn.png", {700, btnY});
  title_ = Gen.GetSprite(this, 0.9f, "QRVN_031020_MainS_Title.png",
                         {390, 1630.f + static_cast<float>(ToolPosI5)});

  startEntries();
  schedule([this](float dt) { randomanim(dt); }, "randomanim", 3.f);
  return true;
}

// Hides the numbered clothes first and then shows one outfit. The order matters, since the loop
// also hides the three slots shown at the end.
void MainScreen::dressBoy() {
  for (int i = 1; i <= 5; ++i) {
    for (const char* slot : {"Hair_%d", "Shirt_%i", "Pant_%i", "Shose_%i", "G_%d"})
      Gen.HideSlot(boy_, FormatName(slot, i));
    // The fourth shirt has no sleeves of its own.
    if (i != 4) {
      Gen.HideSlot(boy_, FormatName("Shirt_%i_l_s", i));
      Gen.HideSlot(boy_, FormatName("Shirt_%i_r_s", i));
    }
  }
  Gen.ShowSlot(boy_, FormatName("Shose_%d", 1));
  Gen.ShowSlot(boy_, FormatName("Shirt_%d", 5));
  Gen.ShowSlot(boy_, FormatName("Pant_%d", 5));
}

// Works like dressBoy, with the girl's slot names; the Hair_b slots lie outside the numbered loop
// and are hidden one by one.
void MainScreen::dressGirl() {
  for (int i = 1; i <= 5; ++i) {
    for (const char* slot :
         {"Shirt_%d", "Shirt_%d_l_s", "Shirt_%d_r_s", "Hair_%d", "Shose_%d", "G_%d"})
      Gen.HideSlot(girl_, FormatName(slot, i));
  }
  Gen.ShowSlot(girl_, FormatName("Shose_%d", 1));
  Gen.ShowSlot(girl_, FormatName("Shirt_%d", 5));
  Gen.HideSlot(girl_, "Hair_b_1");
  Gen.HideSlot(girl_, "Hair_b_4");
  Gen.HideSlot(girl_, "Hair_b_5");
}

void MainScreen::startEntries() {
  // The title sways for ever, and once drops in; it is tappable only after a 3 s rest.
  title_->runAction(swayForever(0.6f, 10.f));
  Sprite* title = title_;
  // The drop begins at 1 s and lands at 1.75 s, 800 lower; with the rest after it, the title is
  // armed at 4.75 s.
  title_->runAction(seq(delayTime(1.f),
                        callFunc([] { playEffect("QRVN_031020_Main_Title1SFX.mp3"); }),
                        easeBackOut(moveBy(0.75f, {0, -800})), delayTime(3.f),
                        callFunc([title] { title->setOpacity(Opacity::Armed); })));

  Sprite* play = play_;
  // Play starts below the screen at y -487 and comes to rest at y 13. Its idle jump begins at 1.2
  // s and it reaches Armed at 1.4 s.
  play_->runAction(seq(delayTime(0.5f), easeBackOut(moveBy(0.5f, {0, 500})), delayTime(0.2f),
                       callFunc([play] {
                         // Started as an action of its own because an endless action inside the
                         // sequence would keep the fade to Armed from ever starting. The tag lets
                         // a press stop this jump and nothing else.
                         Action* idle = play->runAction(repeatForever(jumpBy(0.5f, {0, 0}, 30, 1)));
                         idle->setTag(kPlayIdleTag);
                       }),
                       fadeTo(0.2f, Opacity::Armed)));

  for (Sprite* button : {settings_, moreGames_}) {
    button->runAction(seq(delayTime(0.5f), easeBackOut(scaleTo(0.5f, 1.f)), delayTime(0.2f),
                          callFunc([button] { button->runAction(pulseForever()); }),
                          fadeTo(0.2f, Opacity::Armed)));
  }
}

// The bounds 0 and 9 cover the ten entries of kAnimations and must change with its length.
void MainScreen::randomanim(float) {
  // Two independent draws; each waits for the current loop of its character to end.
  girl_->addAnimation(1, kAnimations[static_cast<std::size_t>(randomInt(0, 9))], true, 0.f);
  boy_->addAnimation(1, kAnimations[static_cast<std::size_t>(randomInt(0, 9))], true, 0.f);
}

bool MainScreen::onTouchBegan(Touch* touch, Event*) {
  const Vec2 p = touchPoint(touch);

  // The title's buttons wait at 254; its more-games button is the only one of the bar kind,
  // and the other buttons are tested after it whatever it did.
  // clang-format off
  const BarButton bar[] = {
      // button    armed press        effects   mark sound     locks  does
      {moreGames_, 254,  Press::Long, Fx::Keep, 250, Snd::Tap, false, moreGames()},
  };
  // clang-format on
  pressTopBar(bar, p);

  if (hitWith(play_, p, Opacity::Armed)) {
    // Leaving Armed at once makes a second tap fail the test above; play is not armed again here,
    // as the screen is being left.
    play_->setOpacity(Opacity::Pressed);
    playEffect("Tap Button.mp3");
    play_->stopActionByTag(kPlayIdleTag);
    play_->runAction(pressAnimation());
    go(Route::Character, 0.5f);
  }

  if (hitWith(settings_, p, Opacity::Armed)) {
    settings_->setOpacity(Opacity::Pressed);
    playEffect("Tap Button.mp3");
    settings_->runAction(pressAnimation());
    PopupNO = 1;
    // The lambda captures this copy of the pointer. Settings stays at Pressed until the callback
    // sets Armed again.
    Sprite* settings = settings_;
    pushPopupAfter(this, delayTime(0.2f), routeFactory(Route::Settings),
                   [settings] { settings->setOpacity(Opacity::Armed); });
  }

  if (hitWith(title_, p, Opacity::Armed)) {
    title_->setOpacity(Opacity::Pressed);
    // Two tilts of 0.5 s and a fade of 1.5 s: the title can be tapped again after 2.5 s.
    title_->runAction(seq(together(rotateTo3D(0.5f, Vec3{-5, 0, 0}), jumpBy(0.5f, {0, 0}, 10, 1)),
                          together(rotateTo3D(0.5f, Vec3{5, 0, 0}), jumpBy(0.5f, {0, 0}, 10, 1)),
                          fadeTo(1.5f, Opacity::Armed)));
    playEffect("QRVN_031020_Main_Title2SFX.mp3");
  }
  return true;
}

void MainScreen::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) Director::get().end();
}
