/*
 * Checks a cache that parses skeleton files ahead of time and hands them out on request. Most
 * tests write small files, call preload() and usually waitForPreloads(), then call get() and
 * compare the data, the fresh flag and parseCount(). The count is the main evidence, since it
 * tells a reused skeleton from one that was parsed again with equal content.
 */
#include "spine/skeleton_cache.h"

#include <gtest/gtest.h>

#include "spine_test_util.h"

using nlohmann::json;
using namespace eng::spine;

namespace {

// The arm's x position serves as a marker: it tells which file, and which state of that file, a
// loaded skeleton came from.
std::string exportWithArmAt(int x) {
  return json{{"skeleton", {{"spine", "3.8.99"}}},
              {"bones", {{{"name", "root"}}, {{"name", "arm"}, {"parent", "root"}, {"x", x}}}},
              {"slots", {{{"name", "hand"}, {"bone", "arm"}, {"attachment", "hand"}}}},
              {"skins", {{"default", {{"hand", {{"hand", {{"width", 4}, {"height", 4}}}}}}}}}}
      .dump();
}

constexpr const char* kAtlas = "\npage.png\nsize: 8,8\nformat: RGBA8888\nhand\n  xy: 0, 0\n";

// Writes matching skeleton and atlas files into a scratch folder. Calling at() again with a name
// already used rewrites that pair under the same paths, which is how a test changes a file behind
// the cache's back.
struct Files {
  testsupport::TempDir dir;
  SkeletonFiles at(const std::string& name, int armX = 5) const {
    return {dir.write(name + ".json", exportWithArmAt(armX)), dir.write(name + ".atlas", kAtlas),
            1.f};
  }
};

TEST(SkeletonCache, APreloadedSkeletonIsTheParsedOneHandedOutFreshOnceAndNotParsedAgain) {
  Files f;
  const SkeletonFiles girl = f.at("girl");
  SkeletonCache cache;
  cache.preload({girl});
  cache.waitForPreloads();
  EXPECT_EQ(cache.parseCount(), 1);

  const SkeletonCache::Loaded first = cache.get(girl);
  ASSERT_TRUE(first.data) << first.error;
  // Fresh means handed out for the first time, even though the parsing was done earlier by the
  // preload.
  EXPECT_TRUE(first.fresh);
  std::string error;
  // A direct load gives the reference to compare with. It bypasses the cache, so it does not raise
  // parseCount().
  const auto direct = loadSkeletonData(girl.json, girl.atlas, 1.f, &error);
  ASSERT_TRUE(direct) << error;
  EXPECT_FLOAT_EQ(first.data->bones[1].x, direct->bones[1].x);
  EXPECT_EQ(first.data->warnings, direct->warnings);
  ASSERT_TRUE(first.data->atlas);
  EXPECT_EQ(first.data->atlas->pages[0].path, direct->atlas->pages[0].path);

  const SkeletonCache::Loaded again = cache.get(girl);
  EXPECT_FALSE(again.fresh);
  EXPECT_EQ(again.data, first.data);
  // Preloading a skeleton that the cache already holds must do nothing.
  cache.preload({girl});
  cache.waitForPreloads();
  EXPECT_EQ(cache.parseCount(), 1);

  // The same files at another scale are another skeleton.
  SkeletonFiles twice = girl;
  twice.scale = 2.f;
  const SkeletonCache::Loaded scaled = cache.get(twice);
  ASSERT_TRUE(scaled.data);
  // The arm's 5 is multiplied by the scale of 2, so the scale has to be part of what identifies an
  // entry.
  EXPECT_FLOAT_EQ(scaled.data->bones[1].x, 10.f);
  EXPECT_EQ(cache.parseCount(), 2);
}

TEST(SkeletonCache, AFileChangedAfterItsPreloadIsReadAgain) {
  Files f;
  const SkeletonFiles boy = f.at("boy", 5);
  SkeletonCache cache;
  cache.preload({boy});
  cache.waitForPreloads();
  // Going from "5" to "12345" adds four bytes, so the test does not depend on how finely the file
  // system records times.
  f.at("boy", 12345);  // a longer file: the size alone tells it changed
  const SkeletonCache::Loaded got = cache.get(boy);
  ASSERT_TRUE(got.data);
  EXPECT_TRUE(got.fresh);
  EXPECT_FLOAT_EQ(got.data->bones[1].x, 12345.f);
  EXPECT_EQ(cache.parseCount(), 2);
}

TEST(SkeletonCache, AFailureIsHandedOutWithTheLoadersMessageAndReadAgainEveryTime) {
  testsupport::TempDir dir;
  const SkeletonFiles cut{dir.write("cut.json", "{\"bones\": ["), "", 1.f};
  std::string direct;
  // Keeps the loader's own message, which the cache has to pass on unchanged.
  ASSERT_FALSE(loadSkeletonData(cut.json, cut.atlas, 1.f, &direct));
  SkeletonCache cache;
  cache.preload({cut});
  cache.waitForPreloads();
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const SkeletonCache::Loaded got = cache.get(cut);
    EXPECT_FALSE(got.data);
    EXPECT_EQ(got.error, direct);
    EXPECT_TRUE(got.fresh);
    // The first get() hands out the failure the preload found, so the count is still 1. That
    // failure is then dropped, and the second get() reads the file again and makes it 2.
    EXPECT_EQ(cache.parseCount(), i);
  }
}

TEST(SkeletonCache, AskingRightAfterPreloadingGetsEachSkeletonParsedOnce) {
  // Each one is either still queued (parsed by the caller), being parsed (waited for) or done.
  Files f;
  std::vector<SkeletonFiles> all;
  for (int i = 0; i < 12; ++i) all.push_back(f.at("s" + std::to_string(i), i));
  SkeletonCache cache;
  cache.preload(all);
  // Asks in the opposite order to the one given to preload(). Each arm sits at its own index, so a
  // mix-up between entries would show.
  for (int i = 11; i >= 0; --i) {
    const SkeletonCache::Loaded got = cache.get(all[static_cast<std::size_t>(i)]);
    ASSERT_TRUE(got.data) << got.error;
    EXPECT_TRUE(got.fresh);
    EXPECT_FLOAT_EQ(got.data->bones[1].x, static_cast<float>(i));
  }
  // Waiting first lets background work finish, so a skeleton parsed twice would be seen as a count
  // above 12.
  cache.waitForPreloads();
  EXPECT_EQ(cache.parseCount(), 12);
}

TEST(SkeletonCache, OffOrClearedItParsesWhenAsked) {
  Files f;
  const SkeletonFiles girl = f.at("girl");
  SkeletonCache cache;
  cache.setPreloading(false);
  cache.preload({girl});
  cache.waitForPreloads();
  EXPECT_EQ(cache.parseCount(), 0);
  const auto first = cache.get(girl).data;
  EXPECT_EQ(cache.parseCount(), 1);
  cache.clear();
  const SkeletonCache::Loaded after = cache.get(girl);
  EXPECT_TRUE(after.fresh);
  // A different pointer shows that the skeleton was parsed anew, not that the old entry was handed
  // out again.
  EXPECT_NE(after.data, first);
  EXPECT_EQ(cache.parseCount(), 2);
}

}  // namespace
