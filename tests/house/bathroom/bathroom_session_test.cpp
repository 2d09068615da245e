// The bathroom session played as a child would: room, mirror, bath, Next, and a placement visit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#ifdef PELLMORE_BIN
#include "support/session_run.h"
#include "support/temp_dir.h"
#endif

namespace {

#ifdef PELLMORE_BIN
using testsupport::ofKind;

TEST(BathroomSession, TheWholeBathroomByTapsAndDrags) {
  testsupport::TempDir dir;
  const std::string script =
      testsupport::readText(std::string(PELLMORE_SOURCE_DIR "/tools/scripts/bathroom.txt"));
  ASSERT_FALSE(script.empty());
  const auto r = testsupport::runPellmore(script, dir.path() / "data",
                                          "--shots " + (dir.path() / "shots").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(ofKind(r, "asset-missing").empty());

  // From the living room: the bathroom, its two rebuilds, the loading scene, the hub; the shop
  // opens the bathroom in placement mode and Done rebuilds it.
  std::vector<std::pair<std::string, double>> scenes;
  double loadingAt = -1, hubAt = -1, basinAt = -1;
  for (const auto& e : ofKind(r, "scene")) {
    if (e["op"] != "replace") continue;
    scenes.emplace_back(e["scene"], e["fade"].get<double>());
    if (e["scene"] == "LoadingScreen" && loadingAt < 0) loadingAt = e["t"];
    if (e["scene"] == "LevelScreen" && loadingAt > 0 && hubAt < 0) hubAt = e["t"];
  }
  const std::vector<std::pair<std::string, double>> expected = {
      {"MainScreen", 0.5},   {"CharSelection", 0.5}, {"LevelScreen", 0.5},  {"PlayArea", 0.0},
      {"BathRoomView", 1.0}, {"BathRoomView", 0.5},  {"BathRoomView", 0.5}, {"LoadingScreen", 0.5},
      {"LevelScreen", 0.0},  {"ShopingView", 0.0},   {"BathRoomView", 1.0}, {"BathRoomView", 0.5}};
  EXPECT_EQ(scenes, expected);

  // Next sets LEVELNO 1: the loading scene asks for an interstitial at 5.9 s, the hub at 6 s.
  ASSERT_GT(loadingAt, 0);
  double adAt = -1;
  for (const auto& e : ofKind(r, "java"))
    if (e["method"] == "interstitialAd" && e["t"] > loadingAt && adAt < 0) adAt = e["t"];
  EXPECT_NEAR(adAt - loadingAt, 5.9, 0.02);
  EXPECT_NEAR(hubAt - loadingAt, 6.0, 0.02);

  // Every looped sound starts with its gesture and is stopped again; the brushing loop twice
  // (the release half way), each other once.
  std::map<std::string, int> loops;
  std::set<unsigned> open;
  std::map<unsigned, std::string> fileOf;
  int germs = 0, celebrations = 0;
  for (const auto& e : ofKind(r, "sound")) {
    if (e["op"] == "effect" && e.value("loop", false)) {
      ++loops[e["file"]];
      open.insert(e["id"].get<unsigned>());
      fileOf[e["id"]] = e["file"];
    } else if (e["op"] == "stop") {
      open.erase(e["id"].get<unsigned>());
    } else if (e["op"] == "effect") {
      germs += e["file"] == "Common_GermKillSnd.mp3";
      celebrations += e["file"] == "Level Complete particle.mp3";
    }
  }
  const std::map<std::string, int> expectedLoops = {{"BrushingSnd.mp3", 2},
                                                    {"CreamRubSnd1.mp3", 2},
                                                    {"Common_ShowerSnd.mp3", 2},
                                                    {"TowelRubSnd.mp3", 2}};
  EXPECT_EQ(loops, expectedLoops);
  for (unsigned id : open) ADD_FAILURE() << "never stopped: " << fileOf[id];
  EXPECT_EQ(germs, 4);
  EXPECT_EQ(celebrations, 1);

  // Every gesture of the chain in order, with the moves it counted: the brushing let go at
  // 60 % and finished with 40 more, each foam level 180 moves, each towel one move a drop.
  std::vector<std::tuple<int, std::string, int>> gestures;
  for (const auto& e : ofKind(r, "care"))
    gestures.emplace_back(e["step"].get<int>(), e["op"], e["counted"].get<int>());
  const std::vector<std::tuple<int, std::string, int>> chain = {
      {0, "done", 0},    {1, "release", 60}, {1, "done", 40}, {2, "done", 0}, {4, "done", 0},
      {6, "done", 180},  {7, "done", 180},   {8, "done", 9},  {9, "done", 0}, {11, "done", 180},
      {12, "done", 180}, {13, "done", 7},    {14, "done", 0}};
  EXPECT_EQ(gestures, chain);

  // The placement visit writes the basin design, flushed at once, with its video.
  std::vector<std::pair<std::string, int>> writes;
  bool flushedAfter = false;
  for (const auto& e : ofKind(r, "store")) {
    if (e["t"].get<double>() < 1.0) continue;  // the first run's seeding
    if (e["op"] == "set") {
      writes.emplace_back(e["key"], e["value"].get<int>());
      basinAt = e["t"];
    } else if (e["op"] == "flush" && basinAt >= 0) {
      flushedAfter = e["t"].get<double>() == basinAt;
    }
  }
  EXPECT_EQ(writes, (std::vector<std::pair<std::string, int>>{{"BasingNo", 2}}));
  EXPECT_TRUE(flushedAfter);
  int videos = 0;
  for (const auto& e : ofKind(r, "java")) videos += e["method"] == "ShowRewardedVideo";
  EXPECT_EQ(videos, 1);

  // The foam showed and went again on the character.
  std::map<std::string, double> peak;
  for (const auto& e : ofKind(r, "slot")) {
    const std::string slot = e["slot"];
    peak[slot] = std::max(peak[slot], e["alpha"].get<double>());
  }
  EXPECT_EQ(peak["Bubbels"], 1.0);
  EXPECT_EQ(peak["Body_bubbels"], 1.0);
  EXPECT_EQ(peak["F_s_5"], 1.0);
  EXPECT_EQ(peak["B_5"], 1.0);

  for (const char* shot :
       {"bath-01-room", "bath-02-mirror", "bath-03-paste-on-brush", "bath-05-mouth-closeup",
        "bath-07-foam", "bath-08-celebration", "bath-11-basin-designs"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "shots" / (std::string(shot) + ".png")))
        << shot;
}
#else
TEST(BathroomSession, TheWholeBathroomByTapsAndDrags) {
  GTEST_SKIP() << "no pellmore command in this build";
}
#endif

}  // namespace
