#pragma once
// The pictures and skeletons each group of the asset manifest lists, so a game can decode and
// parse ahead what its next screens draw.
#include <cstddef>
#include <functional>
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
  // within `maxBytes`: a group that does not fit whole is passed over, and the groups after
  // it still have their turn; an unknown group adds nothing. A skeleton's atlas pages come under
  // their absolute paths, the names the skeleton draws them by. The pictures of the `held`
  // groups (already decoded) are left out and their size counts first.
  // With `drawn`, only the pictures it takes (asked with their group) count or come.
  using Drawn = std::function<bool(const std::string& group, const std::string& picture)>;
  std::vector<std::string> pictures(const std::vector<std::string>& groups, std::size_t maxBytes,
                                    const std::vector<std::string>& held = {},
                                    const Drawn& drawn = {}) const;

  // The skeletons these groups use (the manifest's names, without ".json"), each once.
  std::vector<std::string> skeletons(const std::vector<std::string>& groups) const;

  struct Page {
    std::string name;
    std::size_t bytes = 0;  // decoded (from the file's header when it is there), 0 when unknown
  };

 private:
  using Picture = Page;
  std::map<std::string, std::vector<Picture>, std::less<>> groups_;
  std::map<std::string, std::vector<std::string>, std::less<>> skeletons_;
};

}  // namespace eng
