#pragma once
// The pictures each group of the asset manifest lists, so a game can decode ahead what its
// next screens draw.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace eng {

class PictureGroups {
 public:
  // Reads the manifest (its "screens" list of groups with "pictures"); false when the file
  // is missing or is not such a manifest, which leaves no groups.
  bool load(const std::string& manifestFile);
  bool empty() const { return groups_.empty(); }
  // The pictures of these groups in order, each once, as long as their decoded size stays
  // within `maxBytes`; an unknown group adds nothing.
  std::vector<std::string> pictures(const std::vector<std::string>& groups,
                                    std::size_t maxBytes) const;

  struct Page {
    std::string name;
    std::size_t bytes = 0;  // decoded, 0 when unknown
  };

 private:
  using Picture = Page;
  std::map<std::string, std::vector<Picture>, std::less<>> groups_;
};

}  // namespace eng
