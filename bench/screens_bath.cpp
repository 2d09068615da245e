// The bathroom's three views, each kept busy for the whole run: the room with its hint, the
// brush moving in the mirror view, and the finger rubbing foam into the hair with the bubbles
// flying in the bath view.
#include <memory>

#include "app/Globals.h"
#include "bench/screens_bench.h"
#include "core/director.h"
#include "house/bathroom/BathMirrorView.h"
#include "house/bathroom/BathRoomView.h"
#include "house/bathroom/BathTubView.h"
#include "ui/particle_node.h"
#include "ui/sprite.h"

using namespace eng;

namespace {

BathRoomView* bathOf(Harness& h) {
  return dynamic_cast<BathRoomView*>(h.scene()->getChildByTag(1000));
}

ScenePtr view(int rscene) {
  RSCENENO = rscene;
  return BathRoomView::createScene();
}

// Keeps the finger moving to and fro about `at` (layer space), a move a frame.
void keepMoving(BathRoomView* b, Vec2 at, float swing) {
  auto frames = std::make_shared<int>(0);
  b->scheduleUpdate(
      [b, at, swing, frames](float) {
        const float dx = (*frames)++ % 2 ? swing : -swing;
        Director::get().queueTouch(Director::InputKind::Move,
                                   b->convertToWorldSpace(at + Vec2{dx, 0}));
      },
      "bench");
}

}  // namespace

PELLMORE_SCREEN_BENCH("BM_Screen/BathRoomView", [] { return view(0); });

// Paste on the brush, then the brush held and moved beside the mouth (nothing counts there, so
// the gesture lasts the whole run); the germs idle in the close-up behind.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/BathRoomView/mirror-brushing", [] { return view(1); },
    [](Harness& h) {
      BathRoomView* b = bathOf(h);
      BathMirrorView* mirror = b->mirrorView();
      auto at = [b](Vec2 p) { return b->convertToWorldSpace(p); };
      h.drag(at(mirror->tube()->getPosition()), at(mirror->brush()->getPosition()), 20);
      h.advance(2.6);
      h.touchDown(at(mirror->brush()->getPosition()));
      for (int i = 0; i < 20; ++i) h.touchMove(at({246.f + (i % 2) * 4.f, 368}));
      keepMoving(b, {150, 368}, 20.f);
      h.advance(0.5);
    });

// Tool 1 to the head, the five foam spots, then the finger rubbing at the head's edge with the
// soap bubbles following it and the water animating in the tub.
PELLMORE_SCREEN_BENCH(
    "BM_Screen/BathRoomView/bath-foam", [] { return view(2); },
    [](Harness& h) {
      BathRoomView* b = bathOf(h);
      BathTubView* tub = b->tubView();
      auto at = [b](Vec2 p) { return b->convertToWorldSpace(p); };
      const Vec2 head{416, 727};
      h.drag(Harness::worldCenter(tub->tool(1)), at(head), 20);
      h.advance(0.8);
      for (int i = 0; i < BathTubView::kFoamSpots; ++i) {
        h.tap(at(b->care().dragSprite()->getPosition()));
        h.advance(0.8);
      }
      // Real soap keeps bubbling while the finger works.
      tub->soapBubbles()->setDuration(-1);
      tub->soapBubbles()->resetSystem();
      h.touchDown(at(head));
      for (int i = 0; i < 90; ++i) h.touchMove(at(head + Vec2{i % 2 ? 25.f : -25.f, 0}));
      keepMoving(b, head + Vec2{0, 95}, 30.f);  // the probe just above the head's area
      h.advance(0.5);
    });
