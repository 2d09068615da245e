#pragma once
// Running the pack generator into throw-away folders and reading back what it wrote.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace packtest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary one, removed with everything in it.
using TempDir = testsupport::TempDir;

struct GeneratorRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};
// The generator with the build's fonts; `extra` is appended to the command line as it is.
GeneratorRun generate(const fs::path& manifest, const fs::path& out, const std::string& extra = "");
// Writes `text` to dir/name and returns the path.
fs::path writeFile(const fs::path& dir, const std::string& name, const std::string& text);
std::string readFile(const fs::path& file);

nlohmann::json manifest();  // the project's manifest
// Every entry of one kind ("pictures", "sounds", ...) over all screens of the manifest.
std::vector<nlohmann::json> entries(const nlohmann::json& manifest, const std::string& kind);

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// A PNG decoded to RGBA; an empty picture (0 x 0) when it does not load.
class Picture {
 public:
  explicit Picture(const fs::path& file);
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  Rgba at(int x, int y) const;

 private:
  std::shared_ptr<SDL_Surface> surface_;
};

}  // namespace packtest
