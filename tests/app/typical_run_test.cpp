// The typical run from start-up to the hub and through the mini-game chooser, in one process.
#include <gtest/gtest.h>

#include "app/launch_fixture.h"

using namespace eng;

namespace {
class TypicalRun : public LaunchTest {
 protected:
  void tapPicture(const std::string& picture, std::size_t nth = 0) {
    auto found = h.findByPicture(picture);
    ASSERT_GT(found.size(), nth) << picture << " in " << h.screenName();
    h.tap(found[nth]);
  }
  double sceneTime(const std::string& name) const {
    for (const auto& e : events("scene"))
      if (e["scene"] == name) return e["t"];
    return -1;
  }
};
}  // namespace

TEST_F(TypicalRun, StartUpToTheHubAndThroughTheChooser) {
  launch();
  EXPECT_EQ(h.screenName(), "LoadingScreen");
  h.advance(6.0);
  EXPECT_EQ(h.screenName(), "MainScreen");
  EXPECT_NEAR(sceneTime("MainScreen"), 6.0, 1e-9);
  EXPECT_EQ(events("scene")[1]["fade"], 0.5);
  EXPECT_TRUE(javaCalls("interstitialAd").empty());  // none on the way in

  h.advance(1.5);  // the play button is armed 1.2 s into the title
  tapPicture("QRVN_031020_MainS_PlayBtn.png");
  h.advance(1.0);
  ASSERT_EQ(h.screenName(), "CharSelection");
  h.advance(0.5);
  tapPicture("QRVN_031020_CS_Char2.png");
  EXPECT_EQ(CHARNO, 2);
  h.advance(1.0);
  ASSERT_EQ(h.screenName(), "LevelScreen");
  h.advance(0.6);

  const double tapAt = simTime();
  tapPicture("QRVN_031020_LVL_Box.png", 4);
  h.advance(0.5);
  ASSERT_EQ(h.screenName(), "MiniLvlScreen");
  const auto ads = javaCalls("interstitialAd");
  ASSERT_EQ(ads.size(), 1u);
  EXPECT_NEAR(ads[0]["t"].get<double>() - tapAt, 0.19, kFrameTolerance);
  EXPECT_NEAR(sceneTime("MiniLvlScreen") - tapAt, 0.2, kFrameTolerance);
  EXPECT_EQ(events("scene").back()["fade"], 0.0);

  h.advance(0.5);
  tapPicture("UI_Level.png");
  h.advance(1.0);
  EXPECT_EQ(h.screenName(), "LevelScreen");

  // Every framed screen sent its class name once per build.
  std::vector<std::string> names;
  for (const auto& e : javaCalls("firebase_event")) names.push_back(e["args"][0]);
  EXPECT_EQ(names, (std::vector<std::string>{"MainScreen", "CharSelection", "LevelScreen",
                                             "MiniLvlScreen", "LevelScreen"}));
}
