#include "render/band_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using eng::raster::BandPool;

struct PoolRun {
  std::vector<std::atomic<int>> calls;
  std::atomic<bool> returned{false};
  std::atomic<int> lateCalls{0};
  explicit PoolRun(int bands) : calls(static_cast<std::size_t>(bands)) {}
};

void countBand(void* ctx, int band) {
  auto* run = static_cast<PoolRun*>(ctx);
  if (run->returned.load()) run->lateCalls.fetch_add(1);
  run->calls[static_cast<std::size_t>(band)].fetch_add(1);
}

// Back-to-back runs of different sizes: a worker that wakes for one run after it ended must
// neither run its bands again nor take bands of the next.
TEST(BandPool, EveryBandOfEveryRunOnceAndNoneAfterItsRunReturned) {
  for (const int workers : {1, 3}) {
    SCOPED_TRACE(::testing::Message() << workers << " workers");
    BandPool pool(workers);
    std::vector<std::unique_ptr<PoolRun>> runs;
    for (int i = 0; i < 400; ++i) {
      const int bands = (i * 7) % 23;  // 0 bands included
      runs.push_back(std::make_unique<PoolRun>(bands));
      pool.run(bands, countBand, runs.back().get());
      runs.back()->returned = true;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
      for (std::size_t b = 0; b < runs[i]->calls.size(); ++b)
        ASSERT_EQ(runs[i]->calls[b].load(), 1) << "run " << i << " band " << b;
      ASSERT_EQ(runs[i]->lateCalls.load(), 0) << "run " << i;
    }
  }
}

}  // namespace
