// The wardrobe and yoga scripts, played by the pellmore command.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifdef PELLMORE_BIN
#include "support/session_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testsupport::ofKind;
using testsupport::Session;

namespace {
Session playScript(const char* name, const testsupport::TempDir& dir) {
  const std::string script =
      testsupport::readText(fs::path(PELLMORE_SOURCE_DIR) / "tools/scripts" / name);
  return testsupport::runPellmore(script, dir.path() / "data",
                                  "--shots " + (dir.path() / "shots").string());
}
std::vector<std::string> scenes(const Session& r) {
  std::vector<std::string> out;
  for (const auto& e : ofKind(r, "scene")) out.push_back(e["scene"]);
  return out;
}
// Each visit of the activity ends with Next: through the loading scene (LEVELNO 1) to the hub.
void expectTwoVisitsEndingAtTheHub(const Session& r, const std::string& activity) {
  const auto s = scenes(r);
  int visits = 0;
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (s[i] == activity) {
      ++visits;
      EXPECT_EQ(s[i + 1], "LoadingScreen");
      EXPECT_EQ(s[i + 2], "LevelScreen");
    }
  EXPECT_EQ(visits, 2);
  EXPECT_TRUE(ofKind(r, "asset-missing").empty());
  EXPECT_TRUE(ofKind(r, "slot-missing").empty());
  EXPECT_TRUE(ofKind(r, "anim-missing").empty());
}
}  // namespace

TEST(DressSessions, TheWardrobeDressesBothCharactersAndUnlocksThroughTheVideo) {
  testsupport::TempDir dir;
  const Session r = playScript("wardrobe.txt", dir);
  ASSERT_EQ(r.code, 0) << r.output;
  expectTwoVisitsEndingAtTheHub(r, "View5");

  // One video per visit: No once asks for none, Yes once asks for one.
  std::vector<double> videos;
  for (const auto& e : ofKind(r, "java"))
    if (e["method"] == "ShowRewardedVideo") videos.push_back(e["t"]);
  EXPECT_EQ(videos.size(), 2u);

  // The items shown, per skeleton, and the unlocked ones among them.
  std::map<std::string, std::vector<std::string>> shown;
  for (const auto& e : ofKind(r, "slot"))
    if (e["alpha"] == 1.0 && e["t"].get<double>() > 13) shown[e["skeleton"]].push_back(e["slot"]);
  auto has = [&](const std::string& who, const std::string& slot) {
    const auto& v = shown[who];
    return std::find(v.begin(), v.end(), slot) != v.end();
  };
  for (const char* slot : {"Shirt_2", "Pant_3", "Shirt_3_l_s", "Hair_2", "Shose_1", "G_2"})
    EXPECT_TRUE(has("QRVN_031020_boy_d", slot)) << slot;
  for (const char* slot : {"Hair_b_1", "Hair_4", "Hair_b_4", "Shirt_2", "Shose_2", "G_1"})
    EXPECT_TRUE(has("QRVN_031020_girl_d", slot)) << slot;
  // The third outfit was dressed only after its video.
  double outfit3 = -1;
  for (const auto& e : ofKind(r, "slot"))
    if (e["slot"] == "Shirt_3" && e["alpha"] == 1.0 && e["skeleton"] == "QRVN_031020_boy_d" &&
        e["t"].get<double>() > 13 && outfit3 < 0)
      outfit3 = e["t"];
  ASSERT_FALSE(videos.empty());
  EXPECT_GT(outfit3, videos[0]);

  int taps = 0;
  for (const auto& e : ofKind(r, "anim"))
    if (e["op"] == "set" && e["animation"].get<std::string>().ends_with("_tap")) ++taps;
  EXPECT_EQ(taps, 5);
  for (const char* shot : {"boy-03-offer", "boy-05-dressed", "girl-02-hair-4", "girl-05-hub"})
    EXPECT_TRUE(fs::exists(dir.path() / "shots" / (std::string(shot) + ".png"))) << shot;
}

TEST(DressSessions, TheYogaRoomPlaysEveryPoseForBothCharacters) {
  testsupport::TempDir dir;
  const Session r = playScript("yoga.txt", dir);
  ASSERT_EQ(r.code, 0) << r.output;
  expectTwoVisitsEndingAtTheHub(r, "View9");

  for (const char* who : {"QRVN_031020_boy_yoga", "QRVN_031020_girl_yoga"}) {
    std::vector<std::string> poses;
    std::vector<double> at;
    std::vector<nlohmann::json> all;
    for (const auto& e : ofKind(r, "anim"))
      if (e["skeleton"] == who) all.push_back(e);
    for (const auto& e : all)
      if (e["op"] == "set" && e["animation"].get<std::string>().starts_with("Yoga_pose_")) {
        poses.push_back(e["animation"]);
        at.push_back(e["t"]);
      }
    // Up poses held, side poses to the left and then the right.
    EXPECT_EQ(poses, (std::vector<std::string>{"Yoga_pose_1", "Yoga_pose_2", "Yoga_pose_6",
                                               "Yoga_pose_3", "Yoga_pose_4", "Yoga_pose_4",
                                               "Yoga_pose_7", "Yoga_pose_5"}))
        << who;
    ASSERT_EQ(at.size(), 8u);
    // A side pose plays its 2 s, resets in 0.5 s, unlocks 0.5 s later: the next one waits.
    for (std::size_t i : {1u, 4u, 6u}) EXPECT_GE(at[i + 1] - at[i], 2.5) << who << " " << i;
    // The up poses loop while held and end on the release, which queues the happy idle.
    for (const auto& e : all) {
      if (e["op"] != "set" || (e["animation"] != "Yoga_pose_1" && e["animation"] != "Yoga_pose_3"))
        continue;
      EXPECT_TRUE(e["loop"].get<bool>());
      bool released = false;
      for (const auto& f : all)
        if (f["op"] == "add" && f["animation"] == "Idle_eb_happy" && f["t"] > e["t"] &&
            f["t"].get<double>() - e["t"].get<double>() >= 1.4 &&
            f["t"].get<double>() - e["t"].get<double>() < 2.0)
          released = true;
      EXPECT_TRUE(released) << who << " " << e["animation"];
    }
  }
  for (const char* shot : {"boy-pose1-held", "boy-pose4-right", "girl-pose5-left"})
    EXPECT_TRUE(fs::exists(dir.path() / "shots" / (std::string(shot) + ".png"))) << shot;
}

#else
TEST(DressSessions, NeedThePellmoreCommand) {
  GTEST_SKIP() << "built without the pellmore command";
}
#endif
