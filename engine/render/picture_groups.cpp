#include "render/picture_groups.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "core/input_limits.h"
#include "render/image.h"

namespace eng {

namespace {
// What a PNG decodes to, from its header: the pixels it stores, which for a picture trimmed
// or kept at a lower resolution is less than the size the manifest gives. `otherwise` when
// the file is not there or not a PNG.
std::size_t storedBytes(const std::filesystem::path& file, std::size_t otherwise) {
  unsigned char h[24];
  auto in = PlainFile::open(file.string(), kMaxPictureFileBytes);
  if (!in || in->read(h, sizeof h) != static_cast<long>(sizeof h)) return otherwise;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(h, h + 8, kSignature) || !std::equal(h + 12, h + 16, "IHDR")) return otherwise;
  const auto be32 = [&h](int at) {
    return std::uint32_t{h[at]} << 24 | std::uint32_t{h[at + 1]} << 16 |
           std::uint32_t{h[at + 2]} << 8 | h[at + 3];
  };
  const std::uint32_t w = be32(16), hh = be32(20);
  if (w > 16384 || hh > 16384) return otherwise;
  return std::size_t{w} * hh * 4;
}

// Pages of an atlas (a line naming a picture, its "size: W,H" line after it), named the way a
// skeleton asks for them: beside the atlas, from its absolute path.
std::vector<PictureGroups::Page> atlasPages(const std::filesystem::path& atlasFile) {
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(atlasFile, ec);
  const std::string atlas = (ec ? atlasFile : abs).lexically_normal().string();
  const std::string folder = atlas.substr(0, atlas.find_last_of('/') + 1);
  std::vector<PictureGroups::Page> pages;
  std::istringstream in(readFileAtMost(atlas, kMaxAtlasBytes).value_or(""));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto dot = line.rfind('.');
    if (line.find(':') == std::string::npos && dot != std::string::npos &&
        line.substr(dot) == ".png") {
      pages.push_back({folder + line, 0});
    } else if (!pages.empty() && line.rfind("size:", 0) == 0) {
      unsigned w = 0, h = 0;
      if (std::sscanf(line.c_str() + 5, "%u,%u", &w, &h) == 2 && w <= 16384 && h <= 16384)
        pages.back().bytes = std::size_t{w} * h * 4;
    }
  }
  for (PictureGroups::Page& p : pages) p.bytes = storedBytes(p.name, p.bytes);
  return pages;
}
}  // namespace

bool PictureGroups::load(const std::string& manifestFile) {
  groups_.clear();
  skeletons_.clear();
  const auto text = readFileAtMost(manifestFile, kMaxManifestBytes);
  if (!text || !jsonDepthWithin(*text)) return false;
  const nlohmann::json m = nlohmann::json::parse(*text, nullptr, false);
  if (!m.is_object() || !m.contains("screens") || !m["screens"].is_array()) return false;
  const std::filesystem::path dir = std::filesystem::path(manifestFile).parent_path();
  for (const auto& g : m["screens"]) {
    if (!g.is_object() || !g.contains("screen") || !g["screen"].is_string()) continue;
    auto& list = groups_[g["screen"].get<std::string>()];
    if (!g.contains("pictures") || !g["pictures"].is_array()) continue;
    for (const auto& p : g["pictures"]) {
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) continue;
      const auto side = [&p](const char* key) -> std::size_t {
        const auto it = p.find(key);
        return it != p.end() && it->is_number_unsigned() ? it->get<std::size_t>() : 0;
      };
      const std::string name = p["name"].get<std::string>();
      list.push_back({name, storedBytes(dir / name, side("width") * side("height") * 4)});
    }
  }
  // A skeleton's atlas pages are pictures too, drawn by every group that uses the skeleton.
  for (const auto& g : m["screens"]) {
    if (!g.is_object() || !g.contains("skeletons") || !g["skeletons"].is_array()) continue;
    for (const auto& sk : g["skeletons"]) {
      if (!sk.is_object() || !sk.contains("name") || !sk["name"].is_string()) continue;
      std::vector<std::string> users;
      if (sk.contains("used_by") && sk["used_by"].is_array())
        for (const auto& u : sk["used_by"])
          if (u.is_string()) users.push_back(u.get<std::string>());
      if (users.empty() && g.contains("screen") && g["screen"].is_string())
        users.push_back(g["screen"].get<std::string>());
      const std::string name = sk["name"].get<std::string>();
      for (const std::string& u : users) skeletons_[u].push_back(name);
      for (const Picture& page : atlasPages(dir / (name + ".atlas")))
        for (const std::string& u : users) groups_[u].push_back(page);
    }
  }
  return !groups_.empty();
}

std::vector<std::string> PictureGroups::skeletons(const std::vector<std::string>& groups) const {
  std::vector<std::string> out;
  for (const std::string& g : groups)
    if (const auto it = skeletons_.find(g); it != skeletons_.end())
      for (const std::string& name : it->second)
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  return out;
}

std::vector<std::string> PictureGroups::pictures(const std::vector<std::string>& groups,
                                                 std::size_t maxBytes,
                                                 const std::vector<std::string>& held,
                                                 const Drawn& drawn) const {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  std::size_t total = 0;
  const auto wanted = [&drawn](const std::string& g, const Picture& p) {
    return !drawn || drawn(g, p.name);
  };
  for (const std::string& g : held)
    if (const auto it = groups_.find(g); it != groups_.end())
      for (const Picture& p : it->second)
        if (wanted(g, p) && seen.insert(p.name).second) total += p.bytes;
  for (const std::string& g : groups) {
    const auto it = groups_.find(g);
    if (it == groups_.end()) continue;
    // A group comes whole or not at all: half a screen decoded ahead still stutters, and one
    // large group must not shut out the smaller ones after it.
    std::vector<std::string> fresh;
    std::set<std::string, std::less<>> inGroup;
    std::size_t bytes = 0;
    for (const Picture& p : it->second)
      if (wanted(g, p) && !seen.count(p.name) && inGroup.insert(p.name).second) {
        fresh.push_back(p.name);
        bytes += p.bytes;
      }
    if (total > maxBytes || bytes > maxBytes - total) continue;
    total += bytes;
    seen.insert(inGroup.begin(), inGroup.end());
    out.insert(out.end(), fresh.begin(), fresh.end());
  }
  return out;
}

}  // namespace eng
