// The hair salon, kept busy for as long as the benchmark runs: the strip scrolling from end to
// end, and the foam being rubbed in with its bubbles flying.
#include <memory>

#include "activities/SalonView.h"
#include "bench/screens_bench.h"
#include "core/director.h"
#include "ui/particle_node.h"
#include "ui/scroll_view.h"

using namespace eng;

namespace {

SalonView* salonOf(Harness& h) { return dynamic_cast<SalonView*>(h.scene()->getChildByTag(1000)); }

}  // namespace

// The strip scrolling from one end to the other and back, a second each way, without end.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/SalonView", [] { return SalonView::createScene(); },
    [](Harness& h) {
      SalonView* s = salonOf(h);
      auto right = std::make_shared<bool>(true);
      s->schedule(
          [s, right](float) {
            if (*right)
              s->strip()->scrollToRight(1.f, true);
            else
              s->strip()->scrollToLeft(1.f, true);
            *right = !*right;
          },
          "bench", 1.05f, Node::kRepeatForever, 0.f);
      h.advance(0.5);
    });

// Style 1, Done, the shampoo on the head, half the foam rubbed in; then the finger keeps moving
// to and fro at the head's edge with the bubbles following it, for the whole run.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/SalonView/foam", [] { return SalonView::createScene(); },
    [](Harness& h) {
      SalonView* s = salonOf(h);
      h.advance(0.7);
      h.tap(s->styleButton(1));
      h.advance(0.6);
      h.tap(s->doneButton());
      h.advance(1.3);
      const Vec2 head = s->hitZone()->getPosition();
      auto at = [s](Vec2 p) { return s->convertToWorldSpace(p); };
      h.drag(Harness::worldCenter(s->tool(1)), at(head), 20);
      h.advance(2.4);
      // Real foam keeps bubbling while the finger works.
      s->foamBubbles()->setDuration(-1);
      s->foamBubbles()->resetSystem();
      h.touchDown(at(head));
      for (int i = 0; i < 60; ++i) h.touchMove(at(head + Vec2{i % 2 ? 25.f : -25.f, 0}));
      auto frames = std::make_shared<int>(0);
      s->scheduleUpdate(
          [at, head, frames](float) {
            const float x = (*frames)++ % 2 ? 90.f : 110.f;  // the probe just off the zone
            Director::get().queueTouch(Director::InputKind::Move, at(head + Vec2{x, 0}));
          },
          "bench");
      h.advance(0.5);
    });
