#pragma once
// Calls that must come back: a loader that blocks on a pipe or reads a device for ever has to
// fail the test, not hang CI. The call runs on the test's own thread while a watchdog waits;
// past the limit the watchdog ends the test's process, failed (ctest runs every case in a
// process of its own).
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

template <class F>
void withinSeconds(double seconds, const std::string& what, F&& call) {
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done; })) return;
    std::fprintf(stderr, "FAILED: %s did not come back within %.0f s\n", what.c_str(), seconds);
    std::fflush(stderr);
    std::_Exit(1);
  });
  call();
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  cv.notify_one();
  watchdog.join();
}

}  // namespace testsupport
