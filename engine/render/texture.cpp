#include "render/texture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/asset_report.h"
#include "core/trace.h"

namespace eng {
namespace fs = std::filesystem;

Texture::Texture(std::string name, Image image) : name_(std::move(name)), image_(std::move(image)) {
  const std::size_t n = static_cast<std::size_t>(image_.width) * image_.height;
  auto premul = std::make_shared<std::vector<std::uint32_t>>(n);
  const std::uint8_t* p = image_.pixels.data();
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    const unsigned a = p[3];
    auto mul = [a](unsigned c) {  // rounded c * a / 255, as the renderer rounds
      const unsigned t = c * a + 128;
      return (t + (t >> 8)) >> 8;
    };
    (*premul)[i] = mul(p[0]) | mul(p[1]) << 8 | mul(p[2]) << 16 | a << 24;
  }
  premul_ = std::move(premul);
}

Texture::~Texture() {
  if (gpuRelease && gpuHandle) gpuRelease(gpuHandle);
}

void TextureCache::setAssetRoot(const std::string& dir) {
  std::lock_guard lock(mutex_);
  if (dir == root_) return;
  root_ = dir;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.fromFile || !it->second.tex)
      it = entries_.erase(it);
    else
      ++it;
  }
}

TexturePtr TextureCache::get(const std::string& name) {
  if (name.empty()) return nullptr;  // no picture asked for: nothing to read or report
  std::lock_guard lock(mutex_);
  if (auto it = entries_.find(name); it != entries_.end()) return it->second.tex;
  const fs::path p =
      fs::path(name).is_absolute() || root_.empty() ? fs::path(name) : fs::path(root_) / name;
  ++loads_;
  PictureResult picture = decodePictureFile(p.string());
  Entry e;
  e.fromFile = true;
  if (picture) {
    e.tex = std::make_shared<Texture>(name, std::move(*picture.image));
  } else {
    if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
      missing_.push_back(name);
      // A file that is there says why it is not shown: not a picture the game reads, too large.
      reportAssetProblem(name, picture.missing ? "missing" : picture.error);
    }
  }
  entries_.emplace(name, e);
  return e.tex;
}

TexturePtr TextureCache::addImage(const std::string& name, Image image) {
  auto tex = std::make_shared<Texture>(name, std::move(image));
  std::lock_guard lock(mutex_);
  entries_[name] = Entry{tex, false};
  return tex;
}

bool TextureCache::contains(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.tex;
}

int TextureCache::loadCount() const {
  std::lock_guard lock(mutex_);
  return loads_;
}

std::vector<std::string> TextureCache::missingNames() const {
  std::lock_guard lock(mutex_);
  return missing_;
}

void TextureCache::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
  missing_.clear();
}

TextureCache& textureCache() {
  static TextureCache cache;
  return cache;
}

std::string executableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec).string();
  return exe.parent_path().string();
}

std::string defaultAssetRoot(const std::string& packDir) {
  std::error_code ec;
  for (fs::path dir = executableDir(); !dir.empty(); dir = dir.parent_path()) {
    const fs::path candidate = dir / packDir;
    if (fs::is_directory(candidate, ec)) return candidate.string();
    if (dir == dir.parent_path()) break;
  }
  return {};
}

std::string assetRootFromArgs(int argc, const char* const* argv) {
  const std::string flag = "--assets";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    if (arg == flag && i + 1 < argc && argv[i + 1]) return argv[i + 1];
    if (arg.rfind(flag + "=", 0) == 0) return arg.substr(flag.size() + 1);
  }
  return defaultAssetRoot();
}

}  // namespace eng
