// The manifest itself: one entry per file, and the numbered families complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support.h"

namespace packtest {
namespace {

TEST(ManifestTest, EveryFileIsListedOnce) {
  const auto m = manifest();
  std::map<std::string, int> count;
  for (const char* kind : {"pictures", "sounds", "particles", "fonts"})
    for (const auto& e : entries(m, kind)) ++count[e["name"].get<std::string>()];
  for (const auto& s : entries(m, "skeletons"))
    for (const char* ext : {".json", ".atlas", ".png"}) ++count[s["name"].get<std::string>() + ext];
  ASSERT_FALSE(count.empty());
  for (const auto& [name, n] : count) EXPECT_EQ(n, 1) << name;
}

// What --check-assets blames a missing animation or slot on: screens that use the skeleton,
// naming what the skeleton has, and every animation played somewhere.
TEST(ManifestTest, ScreensThatPlayOrShowUseTheSkeletonAndNameWhatItHas) {
  for (const auto& s : entries(manifest(), "skeletons")) {
    if (!s.contains("plays")) continue;
    const std::string name = s["name"];
    const auto users = s.value("used_by", std::vector<std::string>{});
    std::set<std::string> played;
    for (const auto& [key, field] :
         {std::pair{"plays", "animations"}, std::pair{"shows", "slots"}}) {
      ASSERT_TRUE(s.contains(key)) << name;
      const auto has = s[field].get<std::vector<std::string>>();
      for (const auto& [screen, names] : s[key].items()) {
        EXPECT_NE(std::find(users.begin(), users.end(), screen), users.end())
            << name << " " << screen;
        for (const auto& n : names) {
          EXPECT_NE(std::find(has.begin(), has.end(), n), has.end()) << name << " " << n;
          if (std::string(key) == "plays") played.insert(n);
        }
      }
    }
    for (const auto& a : s["animations"]) EXPECT_TRUE(played.count(a)) << name << " " << a;
  }
}

// The game forms these names with a number; a gap would be a missing file at run time.
TEST(ManifestTest, NumberedFamiliesHaveEveryMember) {
  struct Family {
    const char* kind;
    const char* format;
    int first, last;
  };
  const Family families[] = {
      {"sounds", "EventCompleteSFX%d.mp3", 1, 12},
      {"sounds", "vac_snd_%d.mp3", 1, 16},
      {"sounds", "wrong_vac_snd_%d.mp3", 1, 5},
      {"sounds", "QRVN_031020_LVL_Lvl%dSFX.mp3", 1, 6},
      {"particles", "EventParticle%d.plist", 1, 2},
      {"pictures", "QRVN_031020_LVL_Lvl%d.png", 1, 6},
      {"pictures", "QRVN_031020_MiniLvl_Lvl%d.png", 1, 4},
      {"pictures", "QRVN_031020_CS_Char%d.png", 1, 2},
      {"pictures", "QRVN_031020_CS_Char%dName.png", 1, 2},
  };
  const auto m = manifest();
  for (const auto& f : families) {
    std::set<std::string> names;
    for (const auto& e : entries(m, f.kind)) names.insert(e["name"].get<std::string>());
    for (int i = f.first; i <= f.last; ++i) {
      char name[128];
      std::snprintf(name, sizeof name, f.format, i);
      EXPECT_TRUE(names.count(name)) << name;
    }
  }
}

}  // namespace
}  // namespace packtest
