// The living-room session played as a child would, then a second process on the same data.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#ifdef PELLMORE_BIN
#include "support/session_run.h"
#include "support/temp_dir.h"
#endif

namespace {

#ifdef PELLMORE_BIN
std::string script(const char* name) {
  return testsupport::readText(std::string(PELLMORE_SOURCE_DIR "/tools/scripts/") + name);
}

TEST(LivingRoomSession, EveryRoomActionByTapsAndEveryChoiceSurvivesARestart) {
  testsupport::TempDir dir;
  const std::string shots = "--shots " + (dir.path() / "shots").string();
  const auto r = testsupport::runPellmore(script("living-room.txt"), dir.path() / "data", shots);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(testsupport::ofKind(r, "asset-missing").empty());

  // Scene changes with their fades, in order, from the hub on.
  std::vector<std::pair<std::string, float>> scenes;
  for (const auto& e : testsupport::ofKind(r, "scene"))
    if (e["op"] == "replace") scenes.emplace_back(e["scene"], e["fade"].get<float>());
  const auto hub = std::find_if(scenes.begin(), scenes.end(),
                                [](const auto& s) { return s.first == "LevelScreen"; });
  ASSERT_NE(hub, scenes.end());
  const std::vector<std::pair<std::string, float>> expected = {
      {"LevelScreen", 0.5f}, {"PlayArea", 0.f},       {"SleepingView", 1.f}, {"PlayArea", 1.f},
      {"SleepingView", 1.f}, {"LoadingScreen", 0.5f}, {"LevelScreen", 0.f},  {"ShopingView", 0.f},
      {"PlayArea", 1.f},     {"PlayArea", 0.5f},      {"SleepingView", 1.f}, {"PlayArea", 1.f},
      {"ShopingView", 0.5f}, {"SleepingView", 1.f},   {"SleepingView", 0.5f}};
  const std::vector<std::pair<std::string, float>> fromHub(hub, scenes.end());
  EXPECT_EQ(fromHub, expected);

  // Eight reactions, each with one hit sound; the sleep with its celebration.
  int hits = 0, vac = 0, celebrations = 0;
  for (const auto& e : testsupport::ofKind(r, "sound")) {
    if (e["op"] != "effect") continue;
    const std::string f = e["file"];
    hits += f.rfind("Cmn_HitSndSfx", 0) == 0;
    vac += f == "vac_snd_8.mp3" || f == "vac_snd_9.mp3";
    celebrations += f == "Level Complete particle.mp3";
  }
  EXPECT_EQ(hits, 8);
  EXPECT_EQ(vac, 1);
  EXPECT_EQ(celebrations, 1);
  int reactions = 0;
  for (const auto& e : testsupport::ofKind(r, "anim"))
    reactions += e["op"] == "set" && std::string(e["animation"]).ends_with("_tap");
  EXPECT_EQ(reactions, 8);

  // Every design written once with its value, each write flushed at once, each with a video.
  const std::map<std::string, int> chosen = {
      {"ROOM_ITEM1", 2}, {"ROOM_ITEM2", 3}, {"ROOM_ITEM3", 4}, {"ROOM_ITEM4", 2},
      {"ROOM_ITEM5", 3}, {"ROOM_ITEM6", 4}, {"SWallNo", 1},    {"SFloorNO", 2},
      {"SBedNO", 3},     {"SLampNO", 1},    {"SClockNO", 2}};
  std::map<std::string, int> written;
  int unflushed = 0;
  for (const auto& e : testsupport::ofKind(r, "store")) {
    if (e["op"] == "flush") {
      unflushed = 0;
    } else if (e["t"].get<double>() > 1.0) {
      written[e["key"]] = e["value"];
      ++unflushed;
    }
    EXPECT_LE(unflushed, 1);
  }
  EXPECT_EQ(written, chosen);
  int videos = 0;
  for (const auto& e : testsupport::ofKind(r, "java")) videos += e["method"] == "ShowRewardedVideo";
  EXPECT_EQ(videos, 11);

  // A new process on the same data: tap-sprite fails the run unless each design shows.
  const auto again =
      testsupport::runPellmore(script("living-room-again.txt"), dir.path() / "data", shots);
  EXPECT_EQ(again.code, 0) << again.output;
  for (const auto& e : testsupport::ofKind(again, "store")) EXPECT_NE(e["op"], "set") << e.dump();
}
#else
TEST(LivingRoomSession, EveryRoomActionByTapsAndEveryChoiceSurvivesARestart) {
  GTEST_SKIP() << "no pellmore command in this build";
}
#endif

}  // namespace
