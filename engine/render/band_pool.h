#pragma once
// Worker threads that share out the bands of one frame. Internal to the render area.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::raster {

class BandPool {
 public:
  using Job = void (*)(void* ctx, int band);

  explicit BandPool(int workers);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  // Calls job(ctx, b) once for every b in [0, bands), on the workers and the caller, and
  // returns when all calls have. A worker that has not started by the time the caller has
  // taken the last band is not waited for.
  void run(int bands, Job job, void* ctx);

 private:
  void workerLoop();
  // Takes and runs bands of run `generation` until none are left or another run began.
  void drain(std::uint32_t generation);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool stop_ = false;
  // The run's generation in the high half, the next band to take in the low half: a worker
  // that wakes late for a finished run cannot take a band of the next one.
  std::atomic<std::uint64_t> ticket_{0};
  std::atomic<int> left_{0};  // bands of the current run not finished yet
  // The run's generation in the high half, its number of bands in the low half. A worker
  // holding the end ticket of a finished run must not read the next run's count as its own:
  // it could then take that ticket while the next run is being set up, and run a band of it
  // twice.
  std::atomic<std::uint64_t> runBands_{0};
  std::atomic<Job> job_{nullptr};
  std::atomic<void*> ctx_{nullptr};
};

}  // namespace eng::raster
