// Frame update and hit-test costs of the scene graph.
#include <benchmark/benchmark.h>

#include "core/action.h"
#include "core/harness.h"

using namespace eng;

// Builds n nodes in rows of 24 before the clock starts, then times whole harness frames. Each node
// carries an endless action and a timer, so the load does not fade during a long run.
static void BM_FrameUpdate(benchmark::State& state) {
  Harness h;
  auto scene = Scene::create();
  Director::get().runWithScene(scene);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto s = Node::create();
    s->setContentSize({64, 64});
    s->setPosition(static_cast<float>(i % 24) * 32, static_cast<float>(i / 24) * 48);
    // One round lasts 0.5 + 0.3 + 0.2 + 0.4 = 1.4 s, so successive frames fall in different steps
    // of the sequence.
    s->runAction(repeatForever(
        seq(moveBy(0.5f, {10, 0}), scaleTo(0.3f, 1.2f), fadeTo(0.2f, 128), delayTime(0.4f))));
    s->schedule([](float) {}, "tick", 0.25f);
    scene->addChild(s);
  }
  for (auto _ : state) h.frame();
  state.SetLabel("one 1/60 s frame");
}
BENCHMARK(BM_FrameUpdate)->Arg(500)->Unit(benchmark::kMillisecond);

static void BM_HitTest(benchmark::State& state) {
  Harness h;
  auto scene = Scene::create();
  Director::get().runWithScene(scene);
  const int n = static_cast<int>(state.range(0));
  // Holds a reference to each listener until the benchmark returns.
  std::vector<std::shared_ptr<TouchListener>> keep;
  int hits = 0;
  for (int i = 0; i < n; ++i) {
    auto s = Node::create();
    s->setContentSize({60, 60});
    s->setPosition(static_cast<float>(i % 10) * 70, static_cast<float>(i / 10) * 70);
    Node* raw = s.get();
    auto l = TouchListener::create();
    l->swallowTouches = true;
    // The callback borrows the node and the counter, so both must outlive the touches below.
    l->onTouchBegan = [raw, &hits](Touch* t, Event*) {
      const bool in = raw->getBoundingBox().containsPoint(t->getLocation());
      hits += in;
      return in;
    };
    Director::get().events().addEventListenerWithSceneGraphPriority(l, raw);
    keep.push_back(l);
    // Three z-orders make the drawing order differ from the order of creation.
    scene->addChild(s, i % 3);
  }
  Scene* sc = scene.get();
  for (auto _ : state) {
    // Misses everything, so all listeners are asked.
    Director::get().events().touchDown(sc, {5000, 5000});
    // Ends the touch, so that each iteration starts with a new one.
    Director::get().events().touchUp(sc, {5000, 5000});
  }
  // Keeps the compiler from treating the count as unused.
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_HitTest)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
