#include "render/picture_groups.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace eng {

bool PictureGroups::load(const std::string& manifestFile) {
  groups_.clear();
  std::ifstream in(manifestFile);
  if (!in) return false;
  const nlohmann::json m = nlohmann::json::parse(in, nullptr, false);
  if (!m.is_object() || !m.contains("screens") || !m["screens"].is_array()) return false;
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
      list.push_back({p["name"].get<std::string>(), side("width") * side("height") * 4});
    }
  }
  return !groups_.empty();
}

std::vector<std::string> PictureGroups::pictures(const std::vector<std::string>& groups,
                                                 std::size_t maxBytes) const {
  std::vector<std::string> out;
  std::set<std::string, std::less<>> seen;
  std::size_t total = 0;
  for (const std::string& g : groups) {
    const auto it = groups_.find(g);
    if (it == groups_.end()) continue;
    for (const Picture& p : it->second) {
      if (seen.count(p.name)) continue;
      if (total + p.bytes > maxBytes) return out;
      total += p.bytes;
      seen.insert(p.name);
      out.push_back(p.name);
    }
  }
  return out;
}

}  // namespace eng
