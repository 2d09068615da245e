#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/trace.h"
#include "render/texture.h"
#include "temp_dir.h"

namespace eng {
namespace {

// Collects trace events for as long as it lives. The observer is given this object's address, so
// the destructor has to take it off again, and the object must not be moved or copied meanwhile.
struct TraceLog {
  std::vector<nlohmann::json> events;
  TraceLog() {
    trace::setObserver([](const nlohmann::json& ev,
                          void* self) { static_cast<TraceLog*>(self)->events.push_back(ev); },
                       this);
  }
  ~TraceLog() { trace::setObserver(nullptr, nullptr); }
  int count(const std::string& kind, const std::string& file) const {
    int n = 0;
    // Each event needs a "kind", as operator[] on a const object has no fallback. "file" may be
    // absent, and value() then gives an empty string.
    for (const auto& ev : events) n += ev["kind"] == kind && ev.value("file", "") == file;
    return n;
  }
};

// Gives each test its own directory and an empty cache: a green 4 x 2 picture in a subfolder, a
// red 3 x 3 one, and a text file with a picture's name.
class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "pets");
    ASSERT_TRUE(savePng(Image(4, 2, {0, 255, 0, 255}), dir.file("pets/cat.png")));
    ASSERT_TRUE(savePng(Image(3, 3, {255, 0, 0, 255}), dir.file("bowl.png")));
    std::ofstream(dir.file("broken.png")) << "not a png";
    cache.setAssetRoot(dir.path().string());
  }
  // Declared before the cache, so the cache is destroyed first, while the directory object still
  // exists.
  testing::TempDir dir;
  TextureCache cache;
};

TEST_F(TextureCacheTest, LoadsEachFileOnceAndAWarmCacheReadsNothing) {
  auto cat = cache.get("pets/cat.png");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->name(), "pets/cat.png");
  EXPECT_EQ(cat->width(), 4);
  EXPECT_EQ(cat->height(), 2);
  EXPECT_EQ(cat->image().at(3, 1), (Rgba{0, 255, 0, 255}));
  cache.get("bowl.png");
  cache.get("missing.png");
  // Failed reads count too: cat, bowl and the absent file make 3. That the count stays at 3 below
  // shows failures are remembered as well as pictures.
  EXPECT_EQ(cache.loadCount(), 3);

  // The same names again, as a second scene build would ask for them.
  EXPECT_EQ(cache.get("pets/cat.png"), cat);
  cache.get("bowl.png");
  cache.get("missing.png");
  EXPECT_EQ(cache.loadCount(), 3);
}

TEST_F(TextureCacheTest, MissingAndUnreadablePicturesAreNullAndRecordedOnce) {
  TraceLog log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cache.get("missing.png"), nullptr);
    EXPECT_EQ(cache.get("broken.png"), nullptr);
  }
  // Names are listed in the order they were first asked for, once each in spite of three rounds.
  EXPECT_EQ(cache.missingNames(), (std::vector<std::string>{"missing.png", "broken.png"}));
  EXPECT_EQ(log.count("asset-missing", "missing.png"), 1);
  EXPECT_EQ(log.count("asset-missing", "broken.png"), 1);
  for (const auto& ev : log.events) {  // a file that is there says why it is not shown
    if (ev.value("file", "") == "broken.png") {
      EXPECT_EQ(ev.value("problem", ""), "not a picture the game reads");
    }
    if (ev.value("file", "") == "missing.png") {
      EXPECT_EQ(ev.value("problem", ""), "missing");
    }
  }
  EXPECT_FALSE(cache.contains("missing.png"));
  EXPECT_EQ(cache.get(""), nullptr);  // no picture asked for is not a missing one
  EXPECT_EQ(cache.missingNames().size(), 2u);

  // After a clear the name counts as new again.
  cache.clear();
  EXPECT_TRUE(cache.missingNames().empty());
  EXPECT_EQ(cache.get("missing.png"), nullptr);
  EXPECT_EQ(log.count("asset-missing", "missing.png"), 2);
}

TEST_F(TextureCacheTest, AddedImagesAreServedWithoutFilesAndSurviveARootChange) {
  Image img(2, 1, {1, 2, 3, 255});
  cache.addImage("generated/dot", img);
  auto tex = cache.get("generated/dot");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 2);
  // An added image involves no file, so it does not count as a load.
  EXPECT_EQ(cache.loadCount(), 0);

  cache.get("bowl.png");
  testing::TempDir other;
  cache.setAssetRoot(other.path().string());
  EXPECT_EQ(cache.get("generated/dot"), tex);
  EXPECT_EQ(cache.get("bowl.png"), nullptr);  // read again from the new, empty root
  // One load from the first root and one failed attempt in the new one. The added image was kept,
  // because it could not be read again from anywhere.
  EXPECT_EQ(cache.loadCount(), 2);
}

TEST_F(TextureCacheTest, PreloadedPicturesAreReadyAndTheirProblemsWaitForTheFirstAsk) {
  TraceLog log;
  cache.preload({"pets/cat.png", "bowl.png", "missing.png", "broken.png", ""});
  // Preloads run in the background, so the counts and lists below are settled only after this
  // wait.
  cache.waitForPreloads();
  // Five names were given, but the empty one is skipped; the two that fail count as loads.
  EXPECT_EQ(cache.loadCount(), 4);
  EXPECT_TRUE(cache.contains("pets/cat.png"));
  EXPECT_TRUE(cache.missingNames().empty()) << "nothing is reported before the game asks";
  EXPECT_EQ(log.count("asset-missing", "missing.png"), 0);
  const auto readyAhead = [this] {
    std::vector<std::string> names;
    for (const TexturePtr& t : cache.readyAhead()) names.push_back(t->name());
    return names;
  };
  // The order is not that of the preload() call, where the cat came before the bowl.
  EXPECT_EQ(readyAhead(), (std::vector<std::string>{"bowl.png", "pets/cat.png"}));

  auto cat = cache.get("pets/cat.png");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(readyAhead(), (std::vector<std::string>{"bowl.png"})) << "asked for: no longer ahead";
  EXPECT_EQ(cat->image().at(0, 0), (Rgba{0, 255, 0, 255}));
  // The failure found by the preload is reported now, at the first ask, with no second attempt to
  // read the file.
  EXPECT_EQ(cache.get("missing.png"), nullptr);
  EXPECT_EQ(cache.get("broken.png"), nullptr);
  EXPECT_EQ(cache.loadCount(), 4) << "the game's asks read nothing again";
  EXPECT_EQ(cache.missingNames(), (std::vector<std::string>{"missing.png", "broken.png"}));
  EXPECT_EQ(log.count("asset-missing", "missing.png"), 1);
  EXPECT_EQ(log.count("asset-missing", "broken.png"), 1);
}

TEST_F(TextureCacheTest, PicturesChosenFirstJoinThosePreloadedAndAreDecodedOnce) {
  cache.preload({"pets/cat.png"});
  cache.preloadFirst({"bowl.png", "pets/cat.png", "missing.png", ""});
  cache.waitForPreloads();
  std::vector<std::string> ahead;
  for (const TexturePtr& t : cache.readyAhead()) ahead.push_back(t->name());
  EXPECT_EQ(ahead, (std::vector<std::string>{"bowl.png", "pets/cat.png"}))
      << "what was preloaded before stays preloaded";
  EXPECT_EQ(cache.loadCount(), 3) << "a name queued twice is decoded once";
  ASSERT_NE(cache.get("bowl.png"), nullptr);
  EXPECT_EQ(cache.get("missing.png"), nullptr);
  EXPECT_EQ(cache.loadCount(), 3);

  cache.setPreloading(false);
  cache.preloadFirst({"broken.png"});
  EXPECT_EQ(cache.loadCount(), 3) << "off: nothing decoded ahead";
}

// A window's build asks for pictures nothing decoded ahead: it gets their size at once, and
// their pixels come on the threads or wherever they are first needed.
TEST_F(TextureCacheTest, AfterTheBuildAPictureIsItsHeaderFirstAndItsPixelsSoonAfter) {
  const PictureCanvas where{30, 20, 10, 4, 6, 4};
  ASSERT_TRUE(savePng(Image(3, 2, {0, 0, 255, 255}), where, dir.file("part.png")));
  {
    std::ifstream in(dir.file("bowl.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes.resize(bytes.find("IDAT") + 6);
    std::ofstream(dir.file("cut.png"), std::ios::binary) << bytes;
  }
  TraceLog log;
  cache.setPixelsAfterBuild(true);
  for (int i = 0; i < 20; ++i) {
    cache.clear();
    const TexturePtr part = cache.get("part.png");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->width(), 30);
    EXPECT_EQ(part->pixelWidth(), 3);
    EXPECT_EQ(part->canvas(), where);
    if (i % 2) cache.waitForPreloads();  // drawn after the threads, or before them
    EXPECT_EQ(part->image().at(2, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(cache.get("part.png"), part);
  }
  cache.waitForPreloads();
  EXPECT_EQ(cache.bytes(), 3u * 2 * 4);

  const int reads = cache.loadCount();
  EXPECT_EQ(cache.get("missing.png"), nullptr);
  EXPECT_EQ(cache.get("broken.png"), nullptr);
  EXPECT_EQ(cache.missingNames(), (std::vector<std::string>{"missing.png", "broken.png"}));
  EXPECT_EQ(cache.loadCount(), reads + 2);

  // Only its pixels fail: it draws see-through, and says so once drawn.
  const TexturePtr cut = cache.get("cut.png");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->width(), 3);
  cache.waitForPreloads();
  EXPECT_EQ(cut->image().at(0, 0), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(log.count("asset-reread-failed", "cut.png"), 1);
}

TEST_F(TextureCacheTest, AskingWhilePreloadsRunGivesTheSamePictureOnce) {
  // Repeated because the timing varies: get() may come before, during or after the background read
  // of the same file. clear() may also meet a cat.png that is still loading from the round before.
  for (int i = 0; i < 20; ++i) {
    cache.clear();
    cache.preload({"pets/cat.png", "bowl.png"});
    auto bowl = cache.get("bowl.png");
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(cache.get("bowl.png"), bowl);
    EXPECT_EQ(bowl->width(), 3);
  }
  // Lets the last round's background reads end before the fixture is taken down.
  cache.waitForPreloads();
}

TEST_F(TextureCacheTest, OverTheBudgetOnlyPicturesNothingHoldsAreReleasedOldestFirst) {
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(savePng(Image(16, 16, {9, 9, 9, 255}), dir.file("p" + std::to_string(i) + ".png")));
  // Four bytes a pixel: 1024 for one picture, so the budget below has room for two.
  const std::size_t one = 16 * 16 * 4;
  cache.setBudget(2 * one);
  // The returned pointer is what protects p0. The results for p1 and p2 are dropped at once, so
  // with 3072 bytes against 2048 the older of those two, p1, is released.
  auto held = cache.get("p0.png");  // a sprite shows it
  cache.get("p1.png");
  cache.get("p2.png");
  EXPECT_LE(cache.bytes(), 2 * one);
  EXPECT_TRUE(cache.contains("p0.png")) << "never released while something draws it";
  EXPECT_FALSE(cache.contains("p1.png")) << "the least recently asked for goes first";
  EXPECT_TRUE(cache.contains("p2.png"));

  // Preloaded pictures stay until asked for, whatever the budget.
  cache.preload({"p3.png", "p1.png"});
  cache.waitForPreloads();
  EXPECT_TRUE(cache.contains("p3.png"));
  EXPECT_TRUE(cache.contains("p1.png"));
  // A released picture asked for again is read again, never a blank.
  const int before = cache.loadCount();
  cache.setBudget(one);
  cache.get("p3.png");
  auto again = cache.get("p2.png");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->image().at(5, 5), (Rgba{9, 9, 9, 255}));
  // The one extra read is for p2, which had been asked for and was free to go under the smaller
  // budget. p3 was already there from the preload.
  EXPECT_EQ(cache.loadCount(), before + 1);
  EXPECT_TRUE(cache.contains("p0.png"));
}

// A screen shown for a while asks for nothing: the pictures decoded ahead for the next ones
// still push out what nothing draws as they come, not at the next ask.
TEST_F(TextureCacheTest, PicturesDecodedAheadReleaseIdleOnesAsTheyArrive) {
  for (int i = 0; i < 4; ++i)
    ASSERT_TRUE(savePng(Image(16, 16, {9, 9, 9, 255}), dir.file("a" + std::to_string(i) + ".png")));
  const std::size_t one = 16 * 16 * 4;
  cache.setBudget(2 * one);
  auto shown = cache.get("a0.png");
  cache.get("a1.png");  // the screen before's, idle now
  cache.preload({"a2.png"});
  cache.waitForPreloads();
  EXPECT_LE(cache.bytes(), 2 * one);
  EXPECT_FALSE(cache.contains("a1.png"));
  EXPECT_TRUE(cache.contains("a0.png")) << "drawn: stays";
  EXPECT_TRUE(cache.contains("a2.png")) << "preloaded: stays until asked for";
  // Nothing idle left to let go: what is drawn and preloaded goes over the budget.
  cache.preload({"a2.png", "a3.png"});
  cache.waitForPreloads();
  EXPECT_TRUE(cache.contains("a0.png") && cache.contains("a2.png") && cache.contains("a3.png"));
  EXPECT_EQ(cache.bytes(), 3 * one);
}

TEST_F(TextureCacheTest, TheRunningScreensPicturesStayWhateverTheBudget) {
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(savePng(Image(16, 16, {9, 9, 9, 255}), dir.file("k" + std::to_string(i) + ".png")));
  const std::size_t one = 16 * 16 * 4;
  // Room for a single picture, while two are named in keep(). The kept pair stays at 2048 bytes
  // against a budget of 1024.
  cache.setBudget(one);
  cache.keep({"k0.png", "k1.png"});
  cache.get("k2.png");  // another screen's picture, shown once
  cache.get("k0.png");  // shown, then swapped away: nothing holds it any more
  cache.get("k1.png");
  EXPECT_TRUE(cache.contains("k0.png"));
  EXPECT_TRUE(cache.contains("k1.png"));
  EXPECT_FALSE(cache.contains("k2.png")) << "not the running screen's: released";
  const int reads = cache.loadCount();
  cache.get("k0.png");
  EXPECT_EQ(cache.loadCount(), reads) << "swapping back decodes nothing";

  // The next screen keeps its own; the old one's go to the budget.
  cache.keep({"k2.png"});
  // keep() applies the budget by itself, with no get() in between. Room for one picture means k0
  // and k1 cannot both still be there.
  EXPECT_LE(cache.bytes(), one);
  EXPECT_FALSE(cache.contains("k0.png") && cache.contains("k1.png"));
}

TEST_F(TextureCacheTest, APictureWhosePixelsAWindowHoldsIsReadAgainOnlyWhenDrawnInSoftware) {
  TraceLog log;
  const TexturePtr cat = cache.get("pets/cat.png");
  ASSERT_NE(cat, nullptr);
  // Copied out, because the texture's own buffer is given up by releasePixels() below.
  const std::vector<std::uint32_t> before(cat->premultiplied().begin(), cat->premultiplied().end());
  const std::size_t bytes = cache.bytes();
  ASSERT_TRUE(cat->releasePixels());
  EXPECT_TRUE(cat->pixelsReleased());
  // Its size and the memory it stands for stay: the window holds the same pixels.
  EXPECT_EQ(cat->width(), 4);
  EXPECT_EQ(cache.bytes(), bytes);
  // Asking for the pixels is what reads the file again; afterwards the texture no longer counts as
  // released.
  const std::vector<std::uint32_t> again(cat->premultiplied().begin(), cat->premultiplied().end());
  EXPECT_EQ(again, before);
  EXPECT_FALSE(cat->pixelsReleased());

  // A picture made in memory has nothing to read again from: it keeps its copy.
  const TexturePtr made = cache.addImage("made", Image(2, 2, {1, 2, 3, 255}));
  EXPECT_FALSE(made->releasePixels());
  EXPECT_EQ(made->premultiplied().size(), 4u);

  // A file gone meanwhile reads as see-through, said once in the trace.
  const TexturePtr bowl = cache.get("bowl.png");
  ASSERT_TRUE(bowl->releasePixels());
  std::filesystem::remove(dir.file("bowl.png"));
  // Nine zeros, one for each pixel of the 3 x 3 bowl, so a caller still gets a buffer of the right
  // size.
  EXPECT_EQ(bowl->premultiplied(), PixelBuffer(9, 0u));
  EXPECT_EQ(log.count("asset-reread-failed", "bowl.png"), 1);
}

TEST(TextureTest, PremultipliedCopyScalesColourByAlpha) {
  Image img(2, 1, {200, 100, 50, 128});
  img.set(1, 0, {255, 255, 255, 0});
  Texture tex("t", img);
  const auto& pm = tex.premultiplied();
  ASSERT_EQ(pm.size(), 2u);
  // Red is in the low byte: 200 * 128 / 255 is about 100. In the same way green 100 becomes 50 and
  // blue 50 becomes 25.
  EXPECT_EQ(pm[0] & 0xFF, 100u);
  EXPECT_EQ((pm[0] >> 8) & 0xFF, 50u);
  EXPECT_EQ((pm[0] >> 16) & 0xFF, 25u);
  EXPECT_EQ(pm[0] >> 24, 128u);
  // White with alpha 0 becomes plain zero, so its colour cannot be recovered from this copy.
  EXPECT_EQ(pm[1], 0u);
}

TEST(AssetRoot, CommandLineFlagWinsInBothSpellings) {
  const char* spaced[] = {"game", "--seed", "3", "--assets", "/data/pack"};
  EXPECT_EQ(assetRootFromArgs(5, spaced), "/data/pack");
  const char* joined[] = {"game", "--assets=/other"};
  EXPECT_EQ(assetRootFromArgs(2, joined), "/other");
  const char* none[] = {"game", "--assets"};  // no value: the default
  EXPECT_EQ(assetRootFromArgs(2, none), defaultAssetRoot());
}

TEST(AssetRoot, DefaultIsFoundFromTheBinaryWhateverTheCurrentDirectory) {
  // The folder is made beside the test program, the one place that does not depend on where the
  // test was started.
  const std::filesystem::path pack = std::filesystem::path(executableDir()) / "render-test-pack";
  std::filesystem::create_directories(pack);
  const auto cwd = std::filesystem::current_path();
  testing::TempDir elsewhere;
  // Moves away so that a search from the current directory would not find the folder. The old
  // directory is restored before the checks, so later tests and the removal of the temporary
  // folder are not affected.
  std::filesystem::current_path(elsewhere.path());
  const std::string found = defaultAssetRoot("render-test-pack");
  std::filesystem::current_path(cwd);
  std::filesystem::remove(pack);
  // Compared as paths, so differences in how the separators are written do not matter.
  EXPECT_EQ(std::filesystem::path(found), pack);
  EXPECT_EQ(defaultAssetRoot("no-such-pack-anywhere"), "");
}

}  // namespace
}  // namespace eng
