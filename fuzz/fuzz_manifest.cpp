// Asset manifests, as the asset check and the pack's generator read them. The check looks
// for the files in an empty folder, so only the manifest itself is fuzzed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "manifest.h"
#include "platform/asset_check.h"

namespace {
// Never destroyed, so the clean-up at exit can still read it.
const std::filesystem::path& workDir() {
  static const auto* dir = [] {
    auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("pellmore-fuzz-manifest-" + std::to_string(getpid())));
    std::filesystem::create_directories(*d / "empty");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(workDir(), ec);
    });
    return d;
  }();
  return *dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int checked = 0;
  (void)eng::platform::checkAssetManifest((workDir() / "empty").string(), text, "manifest.json",
                                          &checked);
  const std::string path = (workDir() / "manifest.json").string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
  std::string error;
  (void)pack::readManifest(path, &error);
  return 0;
}
