#pragma once
// Texture atlas text files: pages (one picture each) and the named regions packed on them.
// Both layouts are read: the older one (xy / size / orig / offset) and "bounds:" / "offsets:".
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace eng::spine {

struct AtlasPage {
  std::string name;  // as written in the atlas
  std::string path;  // the name joined to the atlas file's folder, ready to load
  int width = 0, height = 0;
  std::string format, minFilter, magFilter, repeat;
  bool premultipliedAlpha = false;
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0;           // top-left of the packed area on the page, in pixels
  int width = 0, height = 0;  // the picture as packed, before its rotation on the page
  int originalWidth = 0, originalHeight = 0;  // before blank borders were stripped
  float offsetX = 0, offsetY = 0;  // packed picture inside the original, from its bottom-left
  int degrees = 0;                 // counter-clockwise turn on the page: 0, 90, 180 or 270
  int index = -1;
  // Texture coordinates of the picture's bottom-left, bottom-right, top-right and top-left
  // corners, with v = 0 at the page's top row.
  std::array<Vec2, 4> uvs{};
};

struct Atlas {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
  // The first region of that name (indexed sequences share one name).
  const AtlasRegion* findRegion(std::string_view name) const;
};

// `dir` is prefixed to page names to form AtlasPage::path ("" leaves them as they are).
// Returns nullptr and a one-line message on malformed text.
std::shared_ptr<Atlas> parseAtlas(std::string_view text, std::string_view dir, std::string* error);
std::shared_ptr<Atlas> loadAtlas(const std::string& path, std::string* error);

}  // namespace eng::spine
