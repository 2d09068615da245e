/*
 * Splits a run into numbered bands that the caller and the workers claim from one atomic ticket.
 * run() publishes the job under the mutex, wakes the workers and drains bands itself, so it
 * completes even with no workers. Each finished band lowers left_, and the last one releases the
 * caller. The pool holds a single run, so run() must not be called from two threads at once.
 */
#include "render/band_pool.h"

namespace eng::raster {

BandPool::BandPool(int workers) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { workerLoop(); });
}

BandPool::~BandPool() {
  {
    // Set under the mutex, so a worker between testing its wait condition and sleeping cannot miss
    // the notify.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void BandPool::run(int bands, Job job, void* ctx) {
  if (bands <= 0) return;
  std::uint32_t generation;
  {
    std::lock_guard lock(mutex_);
    job_.store(job, std::memory_order_relaxed);
    ctx_.store(ctx, std::memory_order_relaxed);
    left_.store(bands, std::memory_order_relaxed);
    generation = static_cast<std::uint32_t>(ticket_.load(std::memory_order_relaxed) >> 32) + 1;
    runBands_.store(std::uint64_t{generation} << 32 | static_cast<std::uint32_t>(bands),
                    std::memory_order_relaxed);
    // Stored last, with release: a thread that acquires this ticket also sees the job, context and
    // counts written above.
    ticket_.store(std::uint64_t{generation} << 32, std::memory_order_release);
  }
  wake_.notify_all();
  drain(generation);
  // Only bands a worker has begun are left to wait for; on a busy core one that has not been
  // scheduled yet finds nothing to take.
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return left_.load(std::memory_order_acquire) == 0; });
}

void BandPool::drain(std::uint32_t generation) {
  std::uint64_t t = ticket_.load(std::memory_order_acquire);
  for (;;) {
    if (static_cast<std::uint32_t>(t >> 32) != generation) return;
    // The run cannot end while this worker holds a band of it, so what it reads stays valid.
    const int band = static_cast<int>(t & 0xFFFFFFFFu);
    const std::uint64_t run = runBands_.load(std::memory_order_relaxed);
    if (static_cast<std::uint32_t>(run >> 32) != generation) return;
    if (band >= static_cast<int>(run & 0xFFFFFFFFu)) return;
    // Claims the band. With 3 bands the low half goes 0, 1, 2 and stops at 3; a failed exchange
    // reloads t, so generation and count are checked again.
    if (!ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel,
                                       std::memory_order_acquire))
      continue;
    job_.load(std::memory_order_relaxed)(ctx_.load(std::memory_order_relaxed), band);
    if (left_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Taking the mutex keeps this notify from falling between the caller's test of left_ and its
      // sleep.
      std::lock_guard lock(mutex_);
      done_.notify_one();
    }
    t = ticket_.load(std::memory_order_acquire);
  }
}

void BandPool::workerLoop() {
  std::uint32_t seen = 0;
  for (;;) {
    std::uint32_t generation;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] {
        return stop_ ||
               static_cast<std::uint32_t>(ticket_.load(std::memory_order_relaxed) >> 32) != seen;
      });
      if (stop_) return;
      generation = static_cast<std::uint32_t>(ticket_.load(std::memory_order_relaxed) >> 32);
      seen = generation;
    }
    drain(generation);
  }
}

}  // namespace eng::raster
