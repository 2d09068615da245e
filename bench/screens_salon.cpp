// The hair salon: the strip scrolling under a finger, and the foam being rubbed in with its
// bubbles flying.
#include "bench/screens_bench.h"
#include "core/director.h"
#include "rooms/SalonView.h"
#include "ui/particle_node.h"
#include "ui/scroll_view.h"

namespace {

SalonView* salonOf(eng::Harness& h) {
  return dynamic_cast<SalonView*>(h.scene()->getChildByTag(1000));
}

eng::Vec2 onScreen(SalonView* s, eng::Vec2 layerPoint) {
  return s->convertToWorldSpace(layerPoint);
}

// Style 1, Done, the shampoo on the head; the finger rubbing the foam in, still down.
void rubbing(eng::Harness& h) {
  SalonView* s = salonOf(h);
  h.advance(0.7);
  h.tap(s->styleButton(1));
  h.advance(0.6);
  h.tap(s->doneButton());
  h.advance(1.3);
  const eng::Vec2 head = s->hitZone()->getPosition();
  h.drag(eng::Harness::worldCenter(s->tool(1)), onScreen(s, head), 20);
  h.advance(2.4);
  // Real foam keeps bubbling while the finger works.
  s->foamBubbles()->setDuration(-1);
  s->foamBubbles()->resetSystem();
  h.touchDown(onScreen(s, head));
  for (int i = 0; i < 40; ++i) h.touchMove(onScreen(s, head + eng::Vec2{i % 2 ? 25.f : -25.f, 0}));
}

}  // namespace

// A second in, the strip is still scrolling back to its left end.
PELLMORE_SCREEN_BENCH("BM_Screen/SalonView", [] { return SalonView::createScene(); });
PELLMORE_SCREEN_BENCH(
    "BM_Screen/SalonView/strip-dragged", [] { return SalonView::createScene(); },
    [](eng::Harness& h) {
      SalonView* s = salonOf(h);
      h.advance(0.7);
      const eng::Vec2 from = eng::Harness::worldCenter(s->styleButton(2));
      h.touchDown(from);
      for (int i = 1; i <= 10; ++i) h.touchMove(from - eng::Vec2{30.f * static_cast<float>(i), 0});
    });
PELLMORE_SCREEN_BENCH(
    "BM_Screen/SalonView/foam", [] { return SalonView::createScene(); }, rubbing);
