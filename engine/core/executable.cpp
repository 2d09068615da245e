/*
 * Reports the program's path from the /proc link when it can be read, otherwise the path stored
 * earlier by setExecutablePath(), with a mutex guarding that string.
 */
#include "core/executable.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace eng {
namespace {

std::mutex& pathMutex() {
  static std::mutex m;
  return m;
}

std::string& givenPath() {
  static std::string path;
  return path;
}

}  // namespace

std::string executablePath() {
#ifndef __EMSCRIPTEN__
  // Under node the host's /proc is there too, but it names node itself.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) return exe.string();
#endif
  const std::lock_guard<std::mutex> lock(pathMutex());
  return givenPath();
}

void setExecutablePath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Given "./game" in /opt, this stores "/opt/game"; an empty path or a failure stores an empty
  // one.
  fs::path p = path.empty() ? fs::path() : fs::absolute(path, ec);
  if (ec) p.clear();
  const std::lock_guard<std::mutex> lock(pathMutex());
  givenPath() = p.lexically_normal().string();
}

}  // namespace eng
