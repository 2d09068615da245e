// Opening an arbitrary file as the store: it must load, be set aside or be left alone.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/key_value_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // tmpfs when there is one: the store syncs what it writes. Never destroyed, so the
  // clean-up at exit can still read it.
  static const fs::path* const dirPtr = [] {
    const fs::path shm = "/dev/shm";
    std::error_code ec;
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    return new fs::path(base / ("pellmore-fuzz-store-" + std::to_string(getpid())));
  }();
  static const bool cleanUp = std::atexit([] {
                                std::error_code ec;
                                fs::remove_all(*dirPtr, ec);
                              }) == 0;
  (void)cleanUp;
  const fs::path& dir = *dirPtr;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  std::ofstream(dir / "store.sqlite", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  eng::KeyValueStore store;
  store.open(dir.string());
  (void)store.getInteger("WallNO");
  store.setInteger("WallNO", 3);
  store.flush();
  store.close();
  return 0;
}
