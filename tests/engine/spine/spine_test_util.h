#pragma once
// Helpers shared by the skeleton tests: the shared fixture folder and tiny in-memory exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "spine/skeleton_data.h"
#include "support/temp_dir.h"

namespace spine_test {

inline std::string fixture(const std::string& name) {
  return std::string(PELLMORE_SPINE_FIXTURES) + "/" + name;
}
inline bool haveFixtures() { return std::filesystem::exists(fixture("coin-pro.json")); }

#define SKIP_WITHOUT_FIXTURES()                                         \
  if (!spine_test::haveFixtures())                                      \
  GTEST_SKIP() << "no skeleton fixtures at " << spine_test::fixture("") \
               << " (the shared folder sits beside the checkout, as ../shared)"

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// This process's scratch folder, removed when the process ends.
inline const testsupport::TempDir& scratch() {
  static const testsupport::TempDir dir;
  return dir;
}

inline std::string writeTemp(const std::string& name, const std::string& text) {
  return scratch().write(name, text);
}

// One 100 x 100 page with a few regions, in the older layout.
inline std::shared_ptr<eng::spine::Atlas> smallAtlas() {
  static const char* kText =
      "\npage.png\nsize: 100,100\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
      "body\n  rotate: false\n  xy: 0, 0\n  size: 20, 10\n  orig: 20, 10\n  offset: 0, 0\n"
      "  index: -1\n"
      "side\n  rotate: true\n  xy: 50, 50\n  size: 20, 10\n  orig: 20, 10\n  offset: 0, 0\n"
      "  index: -1\n";
  std::string error;
  auto atlas = eng::spine::parseAtlas(kText, "", &error);
  EXPECT_TRUE(atlas) << error;
  return atlas;
}

// Parses `j` as an export, failing the test with the loader's message if it does not load.
inline std::shared_ptr<eng::spine::SkeletonData> load(
    const nlohmann::json& j, std::shared_ptr<const eng::spine::Atlas> atlas = nullptr,
    float scale = 1) {
  std::string error;
  auto data = eng::spine::parseSkeletonData(j.dump(), std::move(atlas), scale, &error);
  EXPECT_TRUE(data) << error;
  return data;
}

}  // namespace spine_test
