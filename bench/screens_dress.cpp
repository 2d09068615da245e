// The wardrobe with its panel open on a dressed character, and the yoga room mid-pose.
#include "activities/View5.h"
#include "activities/View9.h"
#include "bench/screens_bench.h"
#include "ui/button.h"

using namespace eng;

namespace {
template <class T>
T* screenOf(Harness& h, const char* name) {
  return static_cast<T*>(h.scene()->getChildByName(name));
}
}  // namespace

// Past the entry; every category dressed, the outfits' list open on the panel.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/View5", [] { return View5::createScene(); },
    [](Harness& h) {
      h.advance(2.2);
      View5* w = screenOf<View5>(h, "View5");
      for (int c : {2, 3, 4, 1}) {
        w->SmallBtnPressed(w->categoryButton(c), ui::TouchEventType::Ended);
        h.advance(0.8);
        w->PnlBtnPressed(w->itemButton(c, 2), ui::TouchEventType::Ended);
      }
      h.advance(2.0);
    });

// An up pose held: it loops for as long as the handle stays high, so every frame measured
// has the character posing.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/View9", [] { return View9::createScene(); },
    [](Harness& h) {
      h.advance(1.6);
      View9* y = screenOf<View9>(h, "View9");
      h.tap(y->poseButton(1));
      h.advance(2.8);
      ui::Slider* panel = y->sliderPanel(1);
      h.touchDown(Harness::worldCenter(panel->handle()));
      h.touchMove(panel->convertToWorldSpace({60, 200}));
      h.touchMove(panel->convertToWorldSpace({60, 360}));
      h.advance(0.5);
    });
