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
  // returns when all calls have.
  void run(int bands, Job job, void* ctx);

 private:
  void workerLoop();
  void drain();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
  int busy_ = 0;
  std::atomic<int> next_{0};
  int bands_ = 0;
  Job job_ = nullptr;
  void* ctx_ = nullptr;
};

}  // namespace eng::raster
