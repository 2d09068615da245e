/*
 * Times screens drawn by a software renderer and registers the benchmarks that do it. Registration
 * runs while static objects are initialised, before the main at the end hands over to the
 * benchmark library. Each body then resets the device, shows the scene its case makes and draws it
 * in the timed loop. The bodies share the director, the globals and the texture cache, so each
 * clears the textures once its loop is over.
 */
#include "bench/screens_bench.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/Globals.h"
#include "app/ScreenRoutes.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "host/desktop/java_side.h"
#include "platform/shell.h"
#include "render/software_renderer.h"
#include "render/texture.h"
#include "spine/skeleton_cache.h"
#include "toolkit/Preload.h"
#include "ui/render_context.h"

using namespace eng;

namespace {

// A portrait device as start-up leaves it, with silent audio.
void startDevice() {
  // The reset has to come before the values set below, or it could undo them.
  ResetGlobals();
  installRoutes();
  iPhone5 = true;
  WinSize = {768, 1024};
  Device_Resosultion_Height = 1024;
  desktop::installJavaSide();
  desktop::defaultSim() = desktop::Sim{};
  setAudio(nullptr);
  textureCache().setAssetRoot(PELLMORE_PACK_DIR);
}

// Settling and the prepare step stay outside the loop, so only the update and the drawing are
// timed. The scene moves on by a frame per iteration, so whatever prepare starts has to last for
// the whole run.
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
    // Makes the compiler treat the pixels as read, so it can't drop the writes.
    benchmark::ClobberMemory();
  }
  state.SetLabel(h.screenName());
  textureCache().clear();
}

// The main thread's cost of showing a screen for the first time: caches cold, the screen
// built and its first frame updated and drawn.
void firstVisit(benchmark::State& state, const ScreenBench& bench, const std::string& cls) {
  SoftwareRenderer r(768, 1024);
  RenderContext ctx(r);
  std::string label;
  for (auto _ : state) {
    // Repeated for each iteration, because the visit before has filled the caches.
    state.PauseTiming();
    startDevice();
    textureCache().clear();
    spine::skeletonCache().clear();
    auto h = std::make_unique<Harness>();
    // What the screen before it decoded ahead, within the game's own budget.
    textureCache().setBudget(std::size_t{platform::kWindowTextureBudgetMiB} << 20);
    // Both waits end the decoding while the clock is stopped; otherwise it could run on into the
    // timed part.
    Preload::install();
    Preload::screens({cls});
    textureCache().waitForPreloads();
    spine::skeletonCache().waitForPreloads();
    state.ResumeTiming();
    Director::get().runWithScene(bench.make());
    h->frame();
    r.beginFrame(Rgba{0, 0, 0, 255});
    Director::get().drawScene(ctx);
    r.endFrame();
    benchmark::ClobberMemory();
    state.PauseTiming();
    label = h->screenName();
    // Destroyed while timing is paused, so tearing down isn't counted; the label has to be read
    // before this.
    h.reset();
    state.ResumeTiming();
  }
  state.SetLabel(label);
  textureCache().setBudget(0);
  textureCache().clear();
}

// One screenshot of a settled screen: drawn, read back and written as a PNG.
void screenshot(benchmark::State& state, const ScreenBench& bench) {
  startDevice();
  Harness h;
  Director::get().runWithScene(bench.make());
  h.advance(1.0);
  SoftwareRenderer r(768, 1024);
  RenderContext ctx(r);
  const std::string file =
      (std::filesystem::temp_directory_path() / "pellmore-bench-shot.png").string();
  // No frame is advanced here, so each iteration draws the settled scene again and overwrites the
  // same file.
  for (auto _ : state) {
    r.beginFrame(Rgba{0, 0, 0, 255});
    Director::get().drawScene(ctx);
    if (!r.savePng(file)) state.SkipWithError("cannot write the screenshot");
  }
  std::error_code ec;
  std::filesystem::remove(file, ec);
  state.SetLabel(h.screenName());
  textureCache().clear();
}

}  // namespace

bool registerScreenBench(std::string name, std::function<ScenePtr()> make,
                         std::function<void(Harness&)> prepare) {
  // The maker is copied, not moved, because the lambdas further down capture it too.
  ScreenBench bench{name, make, std::move(prepare)};
  benchmark::RegisterBenchmark(name.c_str(),
                               [b = std::move(bench)](benchmark::State& s) { runScreen(s, b); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  // Every screen's own case (no moment) also gets its first visit.
  const std::string prefix = "BM_Screen/";
  // "BM_Screen/PlayArea" leaves "PlayArea" and gets a first visit;
  // "BM_Screen/PlayArea/placement-popup" still holds a slash and gets none.
  const std::string cls = name.substr(prefix.size());
  if (name.rfind(prefix, 0) == 0 && cls.find('/') == std::string::npos) {
    benchmark::RegisterBenchmark(("BM_FirstVisit/" + cls).c_str(),
                                 [make, cls](benchmark::State& s) {
                                   firstVisit(s, {"", make, {}}, cls);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    if (cls == "MainScreen")
      benchmark::RegisterBenchmark("BM_Screenshot/MainScreen",
                                   [make](benchmark::State& s) {
                                     screenshot(s, {"", make, {}});
                                   })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  }
  // Gives the macro's static variable its initial value, which is what makes the call run before
  // main.
  return true;
}

BENCHMARK_MAIN();
