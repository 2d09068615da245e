#pragma once
// Calls that must come back: a loader that blocks on a pipe or reads a device for ever has to
// fail the test, not hang CI. The call runs on a thread of its own; past the limit the test's
// process ends, failed (ctest runs every case in a process of its own).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

namespace testsupport {

template <class F>
void withinSeconds(double seconds, const std::string& what, F&& call) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::thread([&call, done = std::move(done)]() mutable {
    call();
    done.set_value();
  }).detach();
  if (finished.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready)
    return;
  std::fprintf(stderr, "FAILED: %s did not come back within %.0f s\n", what.c_str(), seconds);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace testsupport
