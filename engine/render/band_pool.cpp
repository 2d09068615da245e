/*
 * Shares a frame's bands between waiting threads and the caller. run publishes a job under the
 * mutex and raises the generation; woken threads and the caller then take band numbers from one
 * atomic counter until none are left.
 */
#include "render/band_pool.h"

namespace eng::raster {

BandPool::BandPool(int workers) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { workerLoop(); });
}

BandPool::~BandPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void BandPool::run(int bands, Job job, void* ctx) {
  {
    std::lock_guard lock(mutex_);
    job_ = job;
    ctx_ = ctx;
    bands_ = bands;
    next_.store(0, std::memory_order_relaxed);
    busy_ = static_cast<int>(threads_.size());
    ++generation_;
  }
  wake_.notify_all();
  drain();
  std::unique_lock lock(mutex_);
  // Waits for the workers, not just the bands: one still in drain would read job_ and bands_ while
  // the next run writes them.
  done_.wait(lock, [this] { return busy_ == 0; });
}

void BandPool::drain() {
  for (int b = next_.fetch_add(1); b < bands_; b = next_.fetch_add(1)) job_(ctx_, b);
}

void BandPool::workerLoop() {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    drain();
    std::lock_guard lock(mutex_);
    if (--busy_ == 0) done_.notify_one();
  }
}

}  // namespace eng::raster
