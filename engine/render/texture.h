#pragma once
// Named pictures and the process-wide cache that loads each file once.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "render/image.h"

namespace eng {

class Texture {
 public:
  Texture(std::string name, Image image);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& name() const { return name_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  bool empty() const { return image_.empty(); }
  // Straight-alpha RGBA8, as loaded.
  const Image& image() const { return image_; }
  // Premultiplied copy packed as R | G<<8 | B<<16 | A<<24, what the software rasterizer samples.
  const std::vector<std::uint32_t>& premultiplied() const { return *premul_; }
  // The same pixels, shared: a renderer that draws later keeps them alive.
  const std::shared_ptr<const std::vector<std::uint32_t>>& premultipliedShared() const {
    return premul_;
  }

  // Slot for a window backend's own texture; it sets the release hook with it.
  mutable void* gpuHandle = nullptr;
  mutable void (*gpuRelease)(void*) = nullptr;

 private:
  std::string name_;
  Image image_;
  std::shared_ptr<const std::vector<std::uint32_t>> premul_;
};
using TexturePtr = std::shared_ptr<Texture>;

class TextureCache {
 public:
  // Names are looked up relative to this folder (absolute names are taken as they are).
  // Changing it forgets what was read from the old folder, not the added images.
  void setAssetRoot(const std::string& dir);
  const std::string& assetRoot() const { return root_; }

  // Loads on the first call; nullptr for a missing or unreadable picture, which is
  // recorded once (missingNames() and one asset-missing trace line) and never read again.
  // An empty name is no picture: nullptr, nothing read or recorded.
  TexturePtr get(const std::string& name);
  // Generated or embedded pictures, served by get() under this name.
  TexturePtr addImage(const std::string& name, Image image);
  bool contains(const std::string& name) const;

  // File reads attempted so far (a warm cache reads nothing).
  int loadCount() const;
  // Missing names in the order they were first asked for.
  std::vector<std::string> missingNames() const;
  // Forgets every texture and missing name; the counter and the root stay.
  void clear();

 private:
  struct Entry {
    TexturePtr tex;  // null: missing
    bool fromFile = false;
  };
  mutable std::mutex mutex_;
  std::string root_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::vector<std::string> missing_;
  int loads_ = 0;
};

TextureCache& textureCache();

// Folder holding the running binary (resolved through /proc/self/exe).
std::string executableDir();
// The first folder named `packDir` found in the binary's folder or one of its parents, so
// the default does not depend on the current directory; "" when there is none.
std::string defaultAssetRoot(const std::string& packDir = "pack");
// `--assets DIR` or `--assets=DIR` when given, else defaultAssetRoot().
std::string assetRootFromArgs(int argc, const char* const* argv);

}  // namespace eng
