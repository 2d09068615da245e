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

#include "render/image.h"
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

// A PNG decoded to RGBA and seen at the picture's own size: a trimmed or reduced file (its
// "canvas" chunk) reads as the whole picture, see-through outside the part it keeps. An empty
// picture (0 x 0) when it does not load.
class Picture {
 public:
  explicit Picture(const fs::path& file);
  int width() const { return canvas_.width; }
  int height() const { return canvas_.height; }
  // The nearest kept pixel at a point of the picture.
  Rgba at(int x, int y) const;
  // What the file itself holds.
  const eng::PictureCanvas& canvas() const { return canvas_; }
  int pixelWidth() const { return image_.width; }
  int pixelHeight() const { return image_.height; }

 private:
  eng::Image image_;
  eng::PictureCanvas canvas_;
};

}  // namespace packtest
