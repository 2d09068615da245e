#include "bench/screens_bench.h"

#include <benchmark/benchmark.h>

#include <memory>

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "jni/desktop_side.h"
#include "render/software_renderer.h"
#include "render/texture.h"
#include "ui/render_context.h"

using namespace eng;

namespace {

// A portrait device as start-up leaves it, with silent audio.
void startDevice() {
  ResetGlobals();
  iPhone5 = true;
  WinSize = {768, 1024};
  Device_Resosultion_Height = 1024;
  jni::desktop::defaultSim() = jni::desktop::Sim{};
  setAudio(nullptr);
  textureCache().setAssetRoot(PELLMORE_PACK_DIR);
}

void runScreen(benchmark::State& state, const ScreenBench& bench) {
  startDevice();
  Harness h;
  Director::get().runWithScene(bench.make());
  h.advance(1.0);
  if (bench.prepare) bench.prepare(h);
  SoftwareRenderer r(768, 1024);
  RenderContext ctx(r);
  for (auto _ : state) {
    h.frame();
    r.beginFrame(Rgba{0, 0, 0, 255});
    Director::get().drawScene(ctx);
    r.endFrame();
    benchmark::ClobberMemory();
  }
  state.SetLabel(h.screenName());
  textureCache().clear();
}

}  // namespace

bool registerScreenBench(std::string name, std::function<ScenePtr()> make,
                         std::function<void(Harness&)> prepare) {
  ScreenBench bench{name, std::move(make), std::move(prepare)};
  benchmark::RegisterBenchmark(name.c_str(),
                               [b = std::move(bench)](benchmark::State& s) { runScreen(s, b); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  return true;
}

BENCHMARK_MAIN();
