// The kitchen session played as a child would: the shop, the plates, the stomach ache, the
// doctor and back to the hub.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef PELLMORE_BIN
#include "support/session_run.h"
#include "support/temp_dir.h"
#endif

namespace {

#ifdef PELLMORE_BIN
using testsupport::ofKind;

std::vector<nlohmann::json> effectsOf(const testsupport::Session& r, const std::string& file) {
  std::vector<nlohmann::json> out;
  for (const auto& e : ofKind(r, "sound"))
    if (e["op"] == "effect" && e["file"] == file) out.push_back(e);
  return out;
}

double stopTime(const testsupport::Session& r, const nlohmann::json& started) {
  for (const auto& e : ofKind(r, "sound"))
    if (e["op"] == "stop" && e["id"] == started["id"]) return e["t"];
  return -1;
}

TEST(KitchenSession, FromTheShopThroughTheStomachAcheAndTheDoctorBackToTheHub) {
  testsupport::TempDir dir;
  const std::string shots = "--shots " + (dir.path() / "shots").string();
  const auto r = testsupport::runPellmore(
      testsupport::readText(PELLMORE_SOURCE_DIR "/tools/scripts/kitchen.txt"), dir.path() / "data",
      shots);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(ofKind(r, "asset-missing").empty());

  // The scenes from the hub on, with their fades.
  std::vector<std::pair<std::string, float>> scenes;
  for (const auto& e : ofKind(r, "scene"))
    if (e["op"] == "replace") scenes.emplace_back(e["scene"], e["fade"].get<float>());
  const auto hub = std::find_if(scenes.begin(), scenes.end(),
                                [](const auto& s) { return s.first == "LevelScreen"; });
  ASSERT_NE(hub, scenes.end());
  const std::vector<std::pair<std::string, float>> expected = {
      {"LevelScreen", 0.5f}, {"PlayArea", 0.f},    {"FoodView", 1.f},       {"FoodShop", 0.2f},
      {"FoodView", 0.2f},    {"MedicalView", 1.f}, {"LoadingScreen", 0.5f}, {"LevelScreen", 0.f}};
  const std::vector<std::pair<std::string, float>> fromHub(hub, scenes.end());
  EXPECT_EQ(fromHub, expected);

  // Five solid portions eaten, one juice drunk with its loop started and stopped.
  EXPECT_EQ(effectsOf(r, "QRVN_031020_EatSFX.mp3").size(), 5u);
  const auto drink = effectsOf(r, "QRVN_031020_DrinkSFX.mp3");
  ASSERT_EQ(drink.size(), 2u);  // the kitchen's juice, the doctor's medicine
  for (const auto& d : drink) {
    EXPECT_EQ(d["loop"], true);
    EXPECT_GT(stopTime(r, d), d["t"].get<double>());
  }

  // The stomach ache, and the doctor 2 s later.
  const auto ache = effectsOf(r, "DiaeraSfx.mp3");
  ASSERT_EQ(ache.size(), 1u);
  double doctorAt = -1;
  for (const auto& e : ofKind(r, "scene"))
    if (e["scene"] == "MedicalView") doctorAt = e["t"];
  EXPECT_NEAR(doctorAt - ache[0]["t"].get<double>(), 2.0, 0.02);
  int pains = 0;
  for (const auto& e : ofKind(r, "anim")) {
    const std::string a = e["animation"];
    pains += a == "Pain_1" || a == "Pain_2";
  }
  EXPECT_EQ(pains, 1);

  // The thermometer's reading ends at 99; its loop lasts 4 s.
  std::vector<std::string> readings;
  for (const auto& e : ofKind(r, "label")) {
    const std::string t = e["text"];
    if (e["t"].get<double>() > doctorAt) readings.push_back(t);
  }
  ASSERT_FALSE(readings.empty());
  EXPECT_EQ(readings.back(), "99");
  EXPECT_EQ(std::count(readings.begin(), readings.end(), "100"), 0);
  const auto thermometer = effectsOf(r, "QRVN_031020_Med_ThermometerSfx.mp3");
  ASSERT_EQ(thermometer.size(), 1u);
  EXPECT_NEAR(stopTime(r, thermometer[0]) - thermometer[0]["t"].get<double>(), 4.0, 0.02);

  // The four tools (the tablet picked twice), the completion, and Next leaving with LEVELNO 1:
  // the loading scene goes to the hub.
  int picks = 0;
  for (const auto& e : ofKind(r, "sound"))
    picks +=
        e["op"] == "effect" && e["file"] == "Tap Button.mp3" && e["t"].get<double>() > doctorAt;
  EXPECT_EQ(picks, 5);
  EXPECT_EQ(effectsOf(r, "QRVN_031020_Med_TabletEatSFX.mp3").size(), 1u);
  EXPECT_EQ(effectsOf(r, "Level Complete particle.mp3").size(), 1u);
  EXPECT_EQ(scenes.back().first, "LevelScreen");
}

TEST(KitchenSession, RedecoratedFromTheShopByTapsAloneAndBackInNormalMode) {
  testsupport::TempDir dir;
  const auto r = testsupport::runPellmore(
      testsupport::readText(PELLMORE_SOURCE_DIR "/tools/scripts/kitchen-placement.txt"),
      dir.path() / "data", "--shots " + (dir.path() / "shots").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(ofKind(r, "asset-missing").empty());
  std::vector<std::pair<std::string, float>> scenes;
  for (const auto& e : ofKind(r, "scene"))
    if (e["op"] == "replace" && e["t"].get<double>() > 12)
      scenes.emplace_back(e["scene"], e["fade"]);
  const std::vector<std::pair<std::string, float>> expected = {
      {"ShopingView", 0.f}, {"FoodView", 1.f}, {"FoodView", 0.5f}, {"MiniLvlScreen", 0.5f}};
  EXPECT_EQ(scenes, expected);
  // Each design stored as its slot plus one and flushed at once, each with a video.
  std::vector<std::pair<std::string, int>> written;
  bool flushedEach = true;
  const auto& trace = r.trace;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (trace[i]["kind"] != "store" || trace[i]["op"] != "set" || trace[i]["t"].get<double>() < 1)
      continue;
    written.emplace_back(trace[i]["key"], trace[i]["value"]);
    flushedEach = flushedEach && i + 1 < trace.size() && trace[i + 1]["op"] == "flush";
  }
  EXPECT_EQ(written, (std::vector<std::pair<std::string, int>>{
                         {"FOOD_PITEM1", 2}, {"FOOD_PITEM3", 4}, {"FOOD_PITEM2", 3}}));
  EXPECT_TRUE(flushedEach);
  int videos = 0;
  for (const auto& e : ofKind(r, "java")) videos += e["method"] == "ShowRewardedVideo";
  EXPECT_EQ(videos, 3);
}
#endif

}  // namespace
