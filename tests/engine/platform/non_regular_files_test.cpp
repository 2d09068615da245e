// Every loader of the engine through the one file guard: pipes, devices, sockets and folders
// where files should be are refused on sight, without blocking or reading for ever; symlinks
// are judged by what they point at. Each call runs under a time limit, so a regression fails.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "audio/sound_gate.h"
#include "core/input_limits.h"
#include "particles/config.h"
#include "platform/script.h"
#include "render/image.h"
#include "render/picture_groups.h"
#include "render/text.h"
#include "spine/atlas.h"
#include "spine/skeleton_data.h"
#include "support/temp_dir.h"
#include "support/time_limit.h"

namespace {

namespace fs = std::filesystem;

class SpecialFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_symlink(dir.file("pipe"), dir.file("link-to-pipe"));
    fs::create_directory(dir.file("folder"));
    sock_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = dir.file("socket");
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::copy(path.begin(), path.end(), addr.sun_path);
    ASSERT_EQ(bind(sock_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  void TearDown() override {
    if (sock_ >= 0) close(sock_);
  }
  // The special files a delivery or a command line may hold, by what they are.
  std::vector<std::string> specials() const {
    return {dir.file("pipe"),   dir.file("link-to-pipe"),
            dir.file("folder"), dir.file("socket"),
            "/dev/zero",        "/dev/urandom"};
  }
  // `load` on each special file must come back within the limit and refuse it.
  void eachRefused(const std::string& loader,
                   const std::function<bool(const std::string&)>& refuses) const {
    for (const std::string& path : specials())
      testsupport::withinSeconds(10, loader + " on " + path,
                                 [&] { EXPECT_TRUE(refuses(path)) << loader << ": " << path; });
  }
  testsupport::TempDir dir;
  int sock_ = -1;
};

TEST_F(SpecialFiles, TheGuardRefusesThemAndFollowsSymlinksToPlainFiles) {
  eachRefused("the guard", [](const std::string& path) {
    std::string why;
    return !eng::PlainFile::open(path, 1 << 20, &why) && why == "not a file";
  });
  dir.write("plain.txt", "twelve bytes");
  fs::create_symlink(dir.file("plain.txt"), dir.file("link-to-plain"));
  auto f = eng::PlainFile::open(dir.file("link-to-plain"), 12);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->readAll(12), "twelve bytes");
  std::string why;
  EXPECT_FALSE(eng::PlainFile::open(dir.file("plain.txt"), 11, &why));
  EXPECT_EQ(why, "larger than 0 MB");
  EXPECT_FALSE(eng::PlainFile::open(dir.file("none"), 11, &why));
  EXPECT_EQ(why, "missing");
}

TEST_F(SpecialFiles, EveryLoaderRefusesThem) {
  eachRefused("pictures", [](const std::string& p) {
    const auto r = eng::decodePictureFile(p);
    return !r && r.error == "not a file";
  });
  eachRefused("sounds", [](const std::string& p) {
    return eng::readSoundFile(p, "x.mp3").header.problem == "not a file";
  });
  eachRefused("fonts", [](const std::string& p) { return !eng::fontFileOpens(p); });
  eachRefused("atlases", [](const std::string& p) {
    std::string error;
    return !eng::spine::loadAtlas(p, &error) && error.find("not a file") != std::string::npos;
  });
  eachRefused("skeletons", [](const std::string& p) {
    std::string error;
    return !eng::spine::loadSkeletonData(p, "", 1.f, &error) &&
           error.find("not a file") != std::string::npos;
  });
  eachRefused("particle files", [](const std::string& p) {
    std::string error;
    return !eng::particles::loadEmitterConfig(p, &error) &&
           error.find("not a file") != std::string::npos;
  });
  eachRefused("scripts", [](const std::string& p) {
    eng::platform::ScriptError error;
    return !eng::platform::loadScript(p, &error) && !error.message.empty();
  });
  eachRefused("manifests", [](const std::string& p) { return !eng::PictureGroups().load(p); });
}

// The preloader's manifest names a picture and an atlas whose page is a pipe: it sizes what
// it can and never opens the pipes.
TEST_F(SpecialFiles, ThePictureGroupsPassOverPipesWhereFilesShouldBe) {
  dir.write("manifest.json", R"({"screens": [{"screen": "title",
      "pictures": [{"name": "pipe", "width": 2, "height": 2}],
      "skeletons": [{"name": "sk"}]}]})");
  dir.write("sk.atlas", "\npage.png\nsize: 4,4\nformat: RGBA8888\n");
  ASSERT_EQ(mkfifo(dir.file("page.png").c_str(), 0600), 0);
  testsupport::withinSeconds(10, "the picture groups", [&] {
    eng::PictureGroups groups;
    ASSERT_TRUE(groups.load(dir.file("manifest.json")));
    EXPECT_EQ(groups.pictures({"title"}, SIZE_MAX).size(), 2u);
  });
  fs::remove(dir.file("sk.atlas"));
  ASSERT_EQ(mkfifo(dir.file("sk.atlas").c_str(), 0600), 0);
  testsupport::withinSeconds(10, "the picture groups with a piped atlas", [&] {
    eng::PictureGroups groups;
    ASSERT_TRUE(groups.load(dir.file("manifest.json")));
    EXPECT_EQ(groups.pictures({"title"}, SIZE_MAX), std::vector<std::string>{"pipe"});
  });
}

TEST_F(SpecialFiles, AScriptLargerThanSixteenMegabytesIsRefused) {
  const std::string big = dir.file("big.txt");
  {
    std::ofstream out(big);
    const std::string line = "wait 1\n";
    for (std::size_t n = 0; n <= eng::kMaxScriptBytes; n += line.size()) out << line;
  }
  eng::platform::ScriptError error;
  EXPECT_FALSE(eng::platform::loadScript(big, &error));
  EXPECT_EQ(error.message, "the script is larger than 16 MB");
}

}  // namespace
