/*
 * Shows a loading picture for six seconds and then goes to the scene that LEVELNO selects. The bar
 * and its knob run on timers as long as the wait before ReplaceScean, so they show elapsed time
 * and not real work. LEVELNO is read when building, for the caption, and again when the timers
 * fire.
 */
#include "screens/LoadingScreen.h"

#include <cstdio>
#include <iterator>

#include "ads/Vellora.h"
#include "app/Globals.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Routes.h"

using namespace eng;

namespace {
// Where LEVELNO 0, 1 and 2 lead; any other value stays here.
struct Next {
  Route route;
  float fade;
};
// LEVELNO is the index, so the order of the rows matters: LEVELNO 1 goes to the hub with fade 0.
constexpr Next kNextRows[] = {
    {Route::Title, 0.5f},
    {Route::Hub, 0.f},
    {Route::Chooser, 0.f},
};
}  // namespace

bool LoadingScreen::init() {
  FrameOptions options;
  options.bannerAdjust = false;
  options.tagAndEvent = false;
  if (!initFrame(options)) return false;

  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Load_BG.png", {384, 512});
  const bool firstStart = LEVELNO == 0;
  caption_ = Gen.GetSprite(
      this, 1.f, firstStart ? "QRVN_031020_Load_LoadingText.png" : "QRVN_031020_Load_AdisLoad.png",
      {358, -6});
  // The dots follow the caption, 30 apart: at x 500, 530 and 560 on the first start, otherwise at
  // 600, 630 and 660.
  const float dotX0 = firstStart ? 500.f : 600.f;
  for (int i = 0; i < 3; ++i) {
    dots_[i] = Gen.GetSprite(this, 1.f, "QRVN_031020_Load_Dot.png", {dotX0 + 30.f * i, -20});
    dots_[i]->setVisible(false);
  }
  Sprite* d1 = dots_[0];
  Sprite* d2 = dots_[1];
  Sprite* d3 = dots_[2];
  // One round lasts 1.4 s: the dots appear at 0.5, 0.8 and 1.1 s and vanish together at 1.4 s.
  background_->runAction(repeatForever(
      seq(delayTime(0.5f), callFunc([d1] { d1->setVisible(true); }), delayTime(0.3f),
          callFunc([d2] { d2->setVisible(true); }), delayTime(0.3f),
          callFunc([d3] { d3->setVisible(true); }), delayTime(0.3f), callFunc([d1, d2, d3] {
            d1->setVisible(false);
            d2->setVisible(false);
            d3->setVisible(false);
          }))));

  progressFrame_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Load_ProgB.png", {364, 73});
  progress_ = Gen.GetHorizontalProgress(progressFrame_, 1.f, "QRVN_031020_Load_ProgF.png",
                                        Gen.GetCenter(progressFrame_));
  knob_ = Gen.GetSprite(progressFrame_, 1.f, "QRVN_031020_Load_ProgDot.png", {30, 32});
  progress_->runAction(progressFromTo(6.f, 0.f, 100.f));
  // Same 6 s as the bar, so the knob travels from x 30 to 449 in step with it.
  knob_->runAction(moveTo(6.f, {449, 32}));

  // Always the girl, whatever CHARNO says.
  character_ = Gen.GetSpineAnimation(this, 0.8f, "QRVN_031020_girl_d", {384, 150}, "Laugh_2");
  for (int i = 1; i <= 5; ++i) {
    for (const char* slot :
         {"Shirt_%d", "Shirt_%d_l_s", "Shirt_%d_r_s", "Hair_%d", "Shose_%d", "G_%d"})
      Gen.HideSlot(character_, FormatName(slot, i).c_str());
  }
  // Must come after the loop, which hides these two slots as well.
  Gen.ShowSlot(character_, "Shose_1");
  Gen.ShowSlot(character_, "Shirt_5");
  Gen.HideSlot(character_, "Hair_b_1");
  Gen.HideSlot(character_, "Hair_b_4");
  Gen.HideSlot(character_, "Hair_b_5");

  // Fires 0.1 s before the scene change; a first start, with LEVELNO 0, asks for no interstitial.
  background_->runAction(seq(delayTime(5.9f), callFunc([] {
                               if (LEVELNO != 0) Vellora::showInterstitialAds();
                             })));
  requestReplaceScean(6.f);
  return true;
}

void LoadingScreen::ReplaceScean(float) {
  if (LEVELNO < 0 || LEVELNO >= static_cast<int>(std::size(kNextRows))) return;
  go(kNextRows[LEVELNO].route, kNextRows[LEVELNO].fade);
}
