// The main thread's cost of keeping a choice: one design written and flushed, as a room does
// when a design is picked in placement mode.
//
// The store lives in a folder of the build tree, on the disk the build is on (a temporary
// folder may be in memory, where syncs cost nothing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "store/key_value_store.h"

namespace fs = std::filesystem;

static void BM_Flush(benchmark::State& state) {
  const fs::path dir = fs::path(PELLMORE_BENCH_DATA_DIR) / "flush";
  std::error_code ec;
  fs::remove_all(dir, ec);
  eng::KeyValueStore store;
  if (!store.open(dir.string())) {
    state.SkipWithError("the store could not be opened");
    return;
  }
  // A store as the game leaves it after the first run's seeding.
  for (int i = 1; i <= 6; ++i) {
    store.setInteger("ROOM_ITEM" + std::to_string(i), 1);
    store.setInteger("FOOD_PITEM" + std::to_string(i), 1);
  }
  store.setBool("IsOnce", true);
  store.flush();
  int design = 0;
  for (auto _ : state) {
    store.setInteger("ROOM_ITEM3", ++design % 7 + 1);
    if (!store.flush()) {
      state.SkipWithError("a flush failed");
      break;
    }
  }
  store.close();
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
