// Whole sessions on deliveries with hostile files in them, and on command lines that point at
// special files: refused with a reason, never a hang (each run is killed past its time limit,
// and fails then), and the game plays on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/session_run.h"
#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// Named, not anonymous: a unity build puts this file beside the other session tests.
namespace hostile_sessions {
using testsupport::ofKind;
using testsupport::Session;

const fs::path kPack = fs::path(PELLMORE_BIN).parent_path().parent_path() / "pack";
// Killed past this: a session of a few simulated seconds takes well under one.
const std::string kLimit = "timeout -s KILL 60 ";

// A delivery made of links to the generated pack's files, for a test to replace some of.
fs::path linkedPack(const fs::path& where) {
  fs::create_directories(where);
  for (const auto& e : fs::recursive_directory_iterator(kPack)) {
    const fs::path to = where / e.path().lexically_relative(kPack);
    if (e.is_directory())
      fs::create_directories(to);
    else
      fs::create_symlink(e.path(), to);
  }
  return where;
}

void replaceWithPipe(const fs::path& file) {
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file;
}

std::string problemOf(const Session& s, const std::string& file) {
  for (const auto& e : ofKind(s, "asset-missing"))
    if (e["file"] == file) return e["problem"];
  return "";
}

Session run(const std::string& script, const fs::path& base, const std::string& extra) {
  fs::create_directories(base);
  return testsupport::runPellmoreAs(kLimit, "--headless", script, base / "data",
                                    "--shots " + (base / "shots").string() + " " + extra);
}

// Up to the character selection: the loading screen (shot, so its skeleton is drawn), the
// title, and the next screen.
const char* kToCharacters =
    "wait 3\nshot loading\nwait 7\ntap-sprite QRVN_031020_MainS_PlayBtn.png\nwait 2\nquit\n";
}  // namespace hostile_sessions
namespace hs = hostile_sessions;

TEST(HostileFiles, PipesInTheDeliveryAreRefusedAndTheSessionPlaysOn) {
  if (!fs::exists(hs::kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  testsupport::TempDir base;
  const fs::path pack = hs::linkedPack(base.path() / "pack");
  hs::replaceWithPipe(pack / "QRVN_031020_MainS_BG.png");   // a picture the title shows
  hs::replaceWithPipe(pack / "QRVN_031020_girl_d.png");     // an atlas page
  hs::replaceWithPipe(pack / "QRVN_031020_MainBGSFX.mp3");  // the music
  hs::replaceWithPipe(pack / "fonts/arial.ttf");            // a font
  hs::replaceWithPipe(base.path() / "pipe");
  fs::remove(pack / "MS_Clock.png");
  fs::create_symlink(base.path() / "pipe", pack / "MS_Clock.png");  // a link to a pipe
  const testsupport::Session s =
      hs::run(hs::kToCharacters, base.path(), "--assets " + pack.string());
  ASSERT_EQ(s.code, 0) << s.output;
  for (const char* file : {"QRVN_031020_MainS_BG.png", "MS_Clock.png", "QRVN_031020_MainBGSFX.mp3"})
    EXPECT_EQ(hs::problemOf(s, file), "not a file") << file << "\n" << s.output;
  EXPECT_NE(
      hs::problemOf(s, fs::absolute(pack / "QRVN_031020_girl_d.png").string()).find("not a file"),
      std::string::npos)
      << s.output;
  EXPECT_EQ(testsupport::ofKind(s, "scene").back()["scene"], "CharSelection");

  // The manifest the preloader reads: nothing is read ahead, and the session is the same.
  hs::replaceWithPipe(pack / "manifest.json");
  const testsupport::Session noManifest =
      hs::run(hs::kToCharacters, base.path() / "again", "--assets " + pack.string());
  ASSERT_EQ(noManifest.code, 0) << noManifest.output;
  EXPECT_EQ(testsupport::ofKind(noManifest, "scene"), testsupport::ofKind(s, "scene"));
}

// The case: every sound of the delivery is a hostile one. Each is refused with its
// reason, or bounded, and the session plays as it does on the pack.
TEST(HostileFiles, WithEverySoundHostileTheSessionPlaysAsOnThePack) {
  if (!fs::exists(hs::kPack / "manifest.json")) GTEST_SKIP() << "no generated pack";
  testsupport::TempDir base;
  const fs::path pack = hs::linkedPack(base.path() / "pack");
  const auto hostile = soundfiles::hostileSounds();
  std::map<std::string, std::string> says;
  std::size_t i = 0;
  for (const auto& e : fs::recursive_directory_iterator(hs::kPack)) {
    if (e.path().extension() != ".mp3") continue;
    const auto& h = hostile[i++ % hostile.size()];
    const fs::path file = pack / e.path().lexically_relative(hs::kPack);
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << h.bytes;
    says[e.path().filename().string()] = h.says;
  }
  const testsupport::Session normal = hs::run(hs::kToCharacters, base.path() / "normal", "");
  const testsupport::Session s =
      hs::run(hs::kToCharacters, base.path(), "--assets " + pack.string());
  ASSERT_EQ(s.code, 0) << s.output;
  ASSERT_EQ(normal.code, 0) << normal.output;
  EXPECT_EQ(testsupport::ofKind(s, "scene"), testsupport::ofKind(normal, "scene"));
  int refused = 0;
  for (const auto& e : testsupport::ofKind(s, "sound")) {
    if (!e.contains("file")) continue;
    const std::string file = e["file"];
    const auto it = says.find(file);
    ASSERT_NE(it, says.end()) << file;
    if (it->second.empty()) continue;
    EXPECT_NE(hs::problemOf(s, file).find(it->second), std::string::npos) << file;
    ++refused;
  }
  EXPECT_GT(refused, 0);
}

TEST(HostileFiles, AScriptThatIsAPipeADeviceOrTooLargeIsRefusedWithExit2) {
  testsupport::TempDir base;
  hs::replaceWithPipe(base.path() / "pipe.txt");
  const fs::path big = base.path() / "big.txt";
  {
    std::ofstream out(big);
    for (int i = 0; i < (17 << 20) / 8; ++i) out << "wait 1\n\n";
  }
  const struct {
    std::string script, says;
  } cases[] = {
      {(base.path() / "pipe.txt").string(), "not a plain file, not a script"},
      {"/dev/zero", "/dev/zero: not a plain file, not a script"},
      {"/dev/urandom", "not a plain file, not a script"},
      {big.string(), "the script is larger than 16 MB"},
  };
  for (const auto& c : cases) {
    const fs::path out = base.path() / "out.txt";
    const int status = std::system((hs::kLimit + testsupport::launchCommand(PELLMORE_BIN) +
                                    " --headless --script " + c.script + " --data-dir " +
                                    (base.path() / "data").string() + " >" + out.string() + " 2>&1")
                                       .c_str());
    const std::string said = testsupport::readText(out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << c.script << ": " << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
  }
}

TEST(HostileFiles, ATraceThatCannotBeWrittenEndsTheSessionWithExit1) {
  testsupport::TempDir base;
  const fs::path out = base.path() / "out.txt";
  const std::string script = base.write("quick.txt", "wait 5\nquit\n");
  const int status =
      std::system((hs::kLimit + testsupport::launchCommand(PELLMORE_BIN) + " --headless --script " +
                   script + " --trace /dev/full --data-dir " + (base.path() / "data").string() +
                   " >" + out.string() + " 2>&1")
                      .c_str());
  const std::string said = testsupport::readText(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << said;
  EXPECT_NE(said.find("pellmore: cannot write the trace /dev/full (No space left on device); the "
                      "session stopped at "),
            std::string::npos)
      << said;
}
