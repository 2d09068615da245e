// The kitchen with a plate for every food, the food shop with its strip sliding, and the
// doctor's celebration with its particles running.
#include "app/Globals.h"
#include "bench/screens_bench.h"
#include "core/action.h"
#include "core/director.h"
#include "house/kitchen/FoodShop.h"
#include "house/kitchen/FoodView.h"
#include "house/kitchen/Foods.h"
#include "house/kitchen/MedicalView.h"
#include "ui/particle_node.h"

namespace {

template <class T>
T* layerOf(eng::Harness& h) {
  return dynamic_cast<T*>(h.scene()->getChildByTag(1000));
}

// Every tool brought to the character in turn, until the celebration's burst.
void celebrating(eng::Harness& h) {
  MedicalView* m = layerOf<MedicalView>(h);
  for (int n = 1; n <= MedicalView::kTools; ++n) {
    for (int i = 0; i < 600 && m->toolState[n] != MedicalView::kOnTray; ++i) h.frame();
    const eng::Vec2 offset = n == 2 ? eng::Vec2{0, 50} : eng::Vec2{};
    h.drag(eng::Harness::worldCenter(m->trayPicture(n)),
           m->convertToWorldSpace(MedicalView::targetPoint(n) - offset), 8);
  }
  h.advance(4.1);
  // The burst lasts 0.6 s: keep it emitting for the whole run.
  for (const auto& child : m->getChildren())
    if (auto* p = dynamic_cast<eng::ParticleNode*>(child.get())) {
      p->setDuration(-1);
      p->resetSystem();
    }
}

}  // namespace

PELLMORE_SCREEN_BENCH(
    "BM_Screen/FoodView",
    [] {
      for (int id = 1; id <= Foods::kCount; ++id) FOOD_Item[id] = 3;
      return FoodView::createScene();
    },
    [](eng::Harness& h) {
      // A food on its way to the mouth.
      FoodView* k = layerOf<FoodView>(h);
      h.touchDown(eng::Harness::worldCenter(k->plate(1)));
      h.touchMove(k->convertToWorldSpace({390, 520}));
    });
PELLMORE_SCREEN_BENCH(
    "BM_Screen/FoodShop", [] { return FoodShop::createScene(); },
    [](eng::Harness& h) {
      // The strip turning a page and back without end, a portion flying meanwhile.
      FoodShop* s = layerOf<FoodShop>(h);
      s->strip()->runAction(
          eng::repeatForever(eng::seq(eng::moveBy(0.5f, {-768, 0}), eng::moveBy(0.5f, {768, 0}))));
      s->onItemSelect(3);
    });
PELLMORE_SCREEN_BENCH(
    "BM_Screen/MedicalView", [] { return MedicalView::createScene(); }, celebrating);
