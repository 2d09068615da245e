// The living room, the bedroom and the shop, in both modes and at their busiest moments.
#include "app/Globals.h"
#include "bench/screens_bench.h"
#include "core/director.h"
#include "house/PlayArea.h"
#include "house/ShopingView.h"
#include "house/SleepingView.h"

namespace {

eng::ScenePtr placement(eng::ScenePtr (*make)()) {
  ItemPurchase = true;
  return make();
}

// A point of the running screen's layer, on screen.
eng::Vec2 onScreen(eng::Harness& h, eng::Vec2 p) {
  return h.scene()->getChildByTag(1000)->convertToWorldSpace(p);
}

}  // namespace

PELLMORE_SCREEN_BENCH("BM_Screen/PlayArea", [] { return PlayArea::createScene(); });
PELLMORE_SCREEN_BENCH(
    "BM_Screen/PlayArea/placement-popup", [] { return placement(&PlayArea::createScene); },
    [](eng::Harness& h) {
      h.tap(onScreen(h, {574, 626}));  // the sofa opens its popup
      h.advance(0.6);
    });
PELLMORE_SCREEN_BENCH("BM_Screen/SleepingView", [] { return SleepingView::createScene(); });
PELLMORE_SCREEN_BENCH(
    "BM_Screen/SleepingView/celebration", [] { return SleepingView::createScene(); },
    [](eng::Harness& h) {
      h.tap(onScreen(h, {726, 568}));  // the lamp
      h.advance(1.7);                  // the particles are flying
    });
PELLMORE_SCREEN_BENCH(
    "BM_Screen/SleepingView/placement-popup", [] { return placement(&SleepingView::createScene); },
    [](eng::Harness& h) {
      h.tap(onScreen(h, {383, 443}));  // the bed's marker
      h.advance(0.8);
    });
PELLMORE_SCREEN_BENCH("BM_Screen/ShopingView", [] { return ShopingView::createScene(); });
