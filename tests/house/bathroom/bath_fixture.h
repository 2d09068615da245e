#pragma once
// The bathroom driven like a child would, by points in its layer's space.
#include <string>
#include <vector>

#include "house/bathroom/BathDecorView.h"
#include "house/bathroom/BathMirrorView.h"
#include "house/bathroom/BathRoomView.h"
#include "house/bathroom/BathTubView.h"
#include "store/key_value_store.h"
#include "support/game_test.h"
#include "support/temp_dir.h"
#include "ui/progress.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

class BathTest : public GameTest {
 protected:
  // Builds the bathroom in the view `rscene` and runs it.
  BathRoomView* open(int rscene) {
    RSCENENO = rscene;
    auto scene = BathRoomView::createScene();
    eng::Director::get().runWithScene(scene);
    h.frame();
    return bath();
  }
  // The running bathroom's layer (after a rebuild too).
  BathRoomView* bath() const {
    return static_cast<BathRoomView*>(h.scene()->getChildByName("BathRoomView"));
  }
  // The running bathroom's views (null while it shows another one).
  BathMirrorView* mirror() const { return bath()->mirrorView(); }
  BathTubView* tub() const { return bath()->tubView(); }
  eng::Vec2 world(eng::Vec2 layerPoint) const { return bath()->convertToWorldSpace(layerPoint); }
  // A node's centre in the layer's space.
  eng::Vec2 at(const eng::Node* n) const {
    return bath()->convertToNodeSpace(eng::Harness::worldCenter(n));
  }
  void down(eng::Vec2 p) { h.touchDown(world(p)); }
  void move(eng::Vec2 p) { h.touchMove(world(p)); }
  void up(eng::Vec2 p) { h.touchUp(world(p)); }
  void tap(eng::Vec2 p) { h.tap(world(p)); }
  // A straight drag, one move a frame.
  void drag(eng::Vec2 from, eng::Vec2 to, int steps) { h.drag(world(from), world(to), steps); }
  // Down on `from`, then `moves` moves jiggling around `around`, then (optionally) up.
  void rub(eng::Vec2 from, eng::Vec2 around, int moves, bool lift = true) {
    down(from);
    for (int i = 0; i < moves; ++i) move(around + eng::Vec2{(i % 2) ? 6.f : -6.f, 0});
    if (lift) up(around);
  }
  float bar() const { return bath()->care().bar()->getPercentage(); }
  float slot(const std::string& name) const {
    eng::SkeletonNode* c = tub()->character();
    return c->slotAlpha(c->findSlot(name));
  }
  int loopsOf(const std::string& file) const {
    int n = 0;
    for (const auto& e : effects(file)) n += e.value("loop", false);
    return n;
  }
  std::vector<std::string> sceneNames() const {
    std::vector<std::string> out;
    for (const auto& e : events("scene")) out.push_back(e["scene"]);
    return out;
  }
  eng::Node* hint() const { return bath()->getChildByTag(101); }

  // --- whole steps, as a child plays them, each ending when the next step is armed ---
  void playPaste() {
    BathMirrorView* m = mirror();
    drag(m->tube()->getPosition(), m->brush()->getPosition(), 20);
    h.advance(2.6);
  }
  // The brush's head sits 130 right and 38 up of the finger.
  static constexpr eng::Vec2 kBrushFinger{246, 368};
  void playBrushing() {
    rub(mirror()->brush()->getPosition(), kBrushFinger, 100);
    h.advance(1.6);
  }
  void playMouth() {
    drag(mirror()->mouthTool()->getPosition(), {566, 373}, 20);
    h.advance(1.3);
  }
  void playGerms(std::vector<int> order) {
    for (int n : order) {
      tap(at(mirror()->germ(n)));
      h.advance(0.8);
    }
  }
};

// The bathroom with a store of its own, for the views that read and write designs.
class StoredBathTest : public BathTest {
 protected:
  static constexpr eng::Vec2 kWallMarker{510, 770};
  static constexpr eng::Vec2 kTubMarker{452, 185};
  void SetUp() override {
    BathTest::SetUp();
    eng::store().open(dir.str());
  }
  void TearDown() override {
    eng::store().close();
    BathTest::TearDown();
  }
  testsupport::TempDir dir;
};
