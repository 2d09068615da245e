// The salon script, played by the pellmore command: both characters through the whole salon.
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

// One visit of the salon: the trace from its scene until the next scene change.
struct Visit {
  double from = 0, to = 0;
};

std::vector<Visit> visits(const Session& r) {
  std::vector<Visit> out;
  const auto scenes = ofKind(r, "scene");
  for (std::size_t i = 0; i + 1 < scenes.size(); ++i)
    if (scenes[i]["scene"] == "SalonView")
      out.push_back({scenes[i]["t"].get<double>(), scenes[i + 1]["t"].get<double>()});
  return out;
}

bool within(const nlohmann::json& e, const Visit& v) {
  const double t = e["t"].get<double>();
  return t >= v.from && t <= v.to;
}

}  // namespace

TEST(SalonSession, BothCharactersWashTheirNewHairAndGoBackToTheHub) {
  testsupport::TempDir dir;
  const Session r = testsupport::runSessionScript("salon.txt", dir.path());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(ofKind(r, "asset-missing").empty());

  // Each visit leaves through the loading scene (LEVELNO 1), whose interstitial comes 5.9 s
  // in, and lands on the hub.
  const auto scenes = ofKind(r, "scene");
  int left = 0;
  for (std::size_t i = 0; i + 2 < scenes.size(); ++i) {
    if (scenes[i]["scene"] != "SalonView") continue;
    ++left;
    EXPECT_EQ(scenes[i + 1]["scene"], "LoadingScreen");
    EXPECT_FLOAT_EQ(scenes[i + 1]["fade"].get<float>(), 0.5f);
    EXPECT_EQ(scenes[i + 2]["scene"], "LevelScreen");
    const double loading = scenes[i + 1]["t"].get<double>();
    int ads = 0;
    for (const auto& j : ofKind(r, "java"))
      if (j["method"] == "interstitialAd" && j["t"].get<double>() > loading &&
          j["t"].get<double>() <= scenes[i + 2]["t"].get<double>()) {
        ++ads;
        EXPECT_NEAR(j["t"].get<double>() - loading, 5.9, 0.02);
      }
    EXPECT_EQ(ads, 1);
  }
  ASSERT_EQ(left, 2);

  const std::map<int, std::string> loops = {
      {2, "CreamRubSnd1.mp3"}, {3, "Common_ShowerSnd.mp3"}, {4, "QRVN_031020_DryerSFX.mp3"}};
  const std::vector<Visit> salon = visits(r);
  ASSERT_EQ(salon.size(), 2u);
  for (std::size_t v = 0; v < salon.size(); ++v) {
    // The moves each step took, summed over its releases, and how often it was let go.
    std::map<int, int> counted, gestures, releases;
    for (const auto& e : ofKind(r, "care")) {
      if (!within(e, salon[v])) continue;
      const int step = e["step"];
      counted[step] += e["counted"].get<int>();
      ++gestures[step];
      releases[step] += e["op"] == "release";
    }
    EXPECT_EQ(counted[1], 0) << "the bottle is carried, not rubbed";
    for (int step = 2; step <= 4; ++step) EXPECT_EQ(counted[step], 123) << "visit " << v;
    // The boy lifts his finger mid-foam, the girl mid-rinse.
    EXPECT_EQ(releases[2], v == 0 ? 1 : 0);
    EXPECT_EQ(releases[3], v == 0 ? 0 : 1);

    // One looped sound at a time: started once per gesture of its step, and stopped.
    int playing = 0;
    std::map<std::string, int> started;
    for (const auto& e : ofKind(r, "sound")) {
      if (!within(e, salon[v])) continue;
      if (e["op"] == "effect" && e.value("loop", false)) {
        ++started[e["file"]];
        EXPECT_EQ(playing, 0) << e.dump();
        playing = 1;
      } else if (e["op"] == "stop") {
        playing = 0;
      }
    }
    EXPECT_EQ(playing, 0);
    for (const auto& [step, file] : loops) EXPECT_EQ(started[file], gestures[step]) << file;
  }

  // Every shot of the script was written.
  int shots = 0;
  for (const auto& f : fs::directory_iterator(dir.path() / "shots"))
    shots += f.path().extension() == ".png";
  EXPECT_EQ(shots, static_cast<int>(ofKind(r, "shot").size()));
  for (const char* name : {"boy-06-foam-half.png", "girl-03-style-3.png", "girl-07-finale.png"})
    EXPECT_TRUE(fs::exists(dir.path() / "shots" / name)) << name;
}

#else
TEST(SalonSession, NeedsThePellmoreCommand) {
  GTEST_SKIP() << "built without the pellmore command";
}
#endif
