#pragma once
// One frame of a real screen on the generated pack: the update and a software render at
// 768 x 1024. Each screen file registers its cases with PELLMORE_SCREEN_BENCH; a case gets a
// harness with the screen running and may drive it to the moment worth measuring.
#include <functional>
#include <string>

#include "core/harness.h"
#include "core/scene.h"

struct ScreenBench {
  std::string name;  // "BM_Screen/<Class>" or "BM_Screen/<Class>/<moment>"
  std::function<eng::ScenePtr()> make;
  // Runs after the screen is shown and has settled for a second; may tap and advance.
  std::function<void(eng::Harness&)> prepare;
};

bool registerScreenBench(std::string name, std::function<eng::ScenePtr()> make,
                         std::function<void(eng::Harness&)> prepare = {});

#define PELLMORE_SCREEN_BENCH_CAT2(a, b) a##b
#define PELLMORE_SCREEN_BENCH_CAT(a, b) PELLMORE_SCREEN_BENCH_CAT2(a, b)
#define PELLMORE_SCREEN_BENCH(...)                                                          \
  static const bool PELLMORE_SCREEN_BENCH_CAT(screenBench_, __COUNTER__) [[maybe_unused]] = \
      registerScreenBench(__VA_ARGS__)
