/*
 * Sends asset problems to stderr and the trace; the once-only variant first checks a process-wide
 * set of file names under a mutex, so a second, different problem with the same file stays silent.
 */
#include "core/asset_report.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "core/trace.h"

namespace eng {
namespace {
std::mutex g_mutex;
std::set<std::string>& reported() {
  static auto* files = new std::set<std::string>;
  return *files;
}
}  // namespace

void reportAssetProblem(const std::string& file, const std::string& problem) {
  std::fprintf(stderr, "warning: %s: %s\n", file.c_str(), problem.c_str());
  trace::emit("asset-missing", {{"file", file}, {"problem", problem}});
}

bool stripPathPrefix(std::string& error, const std::string& path) {
  if (path.empty() || error.rfind(path + ": ", 0) != 0) return false;
  // The 2 covers the colon and space: "a.png: bad" with path "a.png" loses 7 characters, leaving
  // "bad".
  error.erase(0, path.size() + 2);
  return true;
}

void reportAssetProblemOnce(const std::string& file, const std::string& problem) {
  {
    std::lock_guard lock(g_mutex);
    if (!reported().insert(file).second) return;
  }
  reportAssetProblem(file, problem);
}

}  // namespace eng
