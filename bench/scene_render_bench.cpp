// One frame of a busy scene drawn by the software renderer: 200 sprites, 2 labels, one
// skeleton and one particle system.
#include <benchmark/benchmark.h>

#include "core/action.h"
#include "core/harness.h"
#include "render/software_renderer.h"
#include "render/texture.h"
#include "ui/label.h"
#include "ui/particle_node.h"
#include "ui/render_context.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

using namespace eng;

// Sets the scene up once outside the timed loop, so only drawing is measured; `gathered` picks the
// span loops and changes nothing else.
static void renderFrame(benchmark::State& state, bool gathered) {
  Harness h;
  textureCache().setAssetRoot(PELLMORE_PACK_DIR);
  // Made in memory under the names the sprites ask for below.
  for (int i = 0; i < 4; ++i)
    textureCache().addImage(
        "bench-" + std::to_string(i) + ".png",
        Image(128, 128, Rgba{static_cast<std::uint8_t>(60 * i), 120, 200, 220}));
  auto scene = Scene::create();
  auto layer = Layer::create();
  layer->setScaleY(0.8f);
  scene->addChild(layer);
  Director::get().runWithScene(scene);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto s = Sprite::create("bench-" + std::to_string(i % 4) + ".png");
    // Multiplying and wrapping scatters the sprites the same way on each run, so timings compare:
    // sprite 21 lands at x = 777 % 768 = 9.
    s->setPosition(static_cast<float>((i * 37) % 768), static_cast<float>((i * 53) % 1024));
    s->setRotation(static_cast<float>(i * 7 % 360));
    s->setScale(0.5f + static_cast<float>(i % 5) * 0.2f, 0.8f);
    // Opacity runs from 150 to 249, so no sprite is drawn at full opacity.
    s->setOpacity(150 + i % 100);
    layer->addChild(s);
  }
  for (int i = 0; i < 2; ++i) {
    auto l = Label::createWithTTF("Pellmore " + std::to_string(i), "fonts/arial.ttf", 40);
    l->setPosition(384, 300.f + 400.f * static_cast<float>(i));
    layer->addChild(l, 10);
  }
  auto sk = SkeletonNode::createWithFiles("QRVN_031020_girl_d.json", "QRVN_031020_girl_d.atlas");
  sk->setPosition(384, 150);
  sk->setAnimation(1, "Idle_eb_happy", true);
  layer->addChild(sk, 5);
  auto p = ParticleNode::create("EventParticle1.plist");
  p->setDuration(-1);
  p->setPosition(384, 512);
  layer->addChild(p, 6);
  h.advance(1.0);  // let the particles fill in

  SoftwareRenderer r(768, 1024);
  r.setGatheredSpans(gathered);
  RenderContext ctx(r);
  // Nothing here calls h.advance, so the loop itself does not move the scene on between frames.
  for (auto _ : state) {
    r.beginFrame(Rgba{0, 0, 0, 255});
    Director::get().drawScene(ctx);
    r.endFrame();
    // Makes the compiler treat memory as read here, so it cannot drop the pixel writes as unused.
    benchmark::ClobberMemory();
  }
  // Marks results taken without the skeleton, which are not comparable with those that include it.
  state.SetLabel(sk->loaded() ? "with skeleton" : "skeleton missing (no pack)");
}
static void BM_RenderFrame(benchmark::State& state) { renderFrame(state, false); }
// The same frame through the earlier span loops that gather texels, to compare in one run.
static void BM_RenderFrameGathered(benchmark::State& state) { renderFrame(state, true); }
// 200 arrives as state.range(0), the sprite count; results are in wall-clock time.
BENCHMARK(BM_RenderFrame)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderFrameGathered)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
