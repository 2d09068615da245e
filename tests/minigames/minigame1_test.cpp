// Tap-the-turtles on the harness: layouts and caps, bursts and the lock, stages, the bar.
#include "minigames/MiniGame1.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/Globals.h"
#include "core/random.h"
#include "minigame_support.h"
#include "screens/MiniLvlScreen.h"
#include "support/game_test.h"
#include "support/temp_dir.h"
#include "ui/label.h"
#include "ui/progress.h"
#ifdef PELLMORE_BIN
#include "support/session_run.h"
#endif

using namespace eng;

namespace {

// Drives the turtle game through taps and simulated time. Progress lives in globals that outlast a
// scene: LevelV is the stage, Mini1NO the layout, ProV the bar's percentage and ProComp whether
// the game has ended. Tests that need another starting point set them before start().
class MiniGame1Test : public GameTest {
 protected:
  MiniGame1* start() { return minigametest::runGame<MiniGame1>("MiniGame1"); }
  // Looked up anew each time, because a finished stage is replaced by a new scene and a pointer
  // from before then is stale.
  MiniGame1* game() const {
    return static_cast<MiniGame1*>(h.scene()->getChildByName("MiniGame1"));
  }
  // True for a cap nobody has tapped yet: a turtle without one has its cap at opacity 0, and the
  // first tap drops a worn cap to 253.
  static bool capped(MiniGame1* g, int n) { return g->cap(n)->getOpacity() == 255; }
  // Taps every turtle of the stage as a child would (caps first), waiting out each lock, and
  // lets the next stage arrive. Returns the bursts made.
  int clearStage() {
    MiniGame1* g = game();
    // Read before tapping, since the last burst brings in the next stage with a count of its own.
    const int count = g->turtleCount();
    for (int n = 1; n <= count; ++n) {
      if (capped(g, n)) {
        h.tap(g->turtle(n));
        // Outlasts the 0.1 s lock after a cap tap; without the wait the bursting tap would be
        // ignored.
        h.advance(0.15);
      }
      h.tap(g->turtle(n));
      // 0.45 covers the 0.3 s blast and the 0.1 s lock that follows. After the last turtle the
      // longer wait below takes over.
      h.advance(n == count ? 0.4 : 0.45);
    }
    h.advance(1.1);  // the fade and the new stage's lock
    return count;
  }
  // Scene changes after the run, as (scene, fade).
  std::vector<std::pair<std::string, float>> changes() const {
    std::vector<std::pair<std::string, float>> out;
    // The "run" events come from starting a scene in the test itself; what remains are the changes
    // the game made.
    for (const auto& e : events("scene"))
      if (e["op"] != "run") out.emplace_back(e["scene"], e["fade"].get<float>());
    return out;
  }
};

class MiniGame1Layouts : public MiniGame1Test, public ::testing::WithParamInterface<int> {};

// Builds each layout under 40 seeds and checks positions, caps and groups. Mini1NO picks the
// layout, so it is set before each start.
TEST_P(MiniGame1Layouts, TurtlesStandInTwoColumnsWithOneCapPerGroup) {
  const int n = GetParam();
  const MiniGame1::Layout& want = MiniGame1::layout(n);
  // Many seeds: each group always gets exactly one cap, and every turtle of a group can.
  std::set<int> cappedSeen;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    setRandomSeed(seed);
    Mini1NO = n;
    LevelV = n;
    MiniGame1* g = start();
    ASSERT_EQ(g->turtleCount(), want.turtles);
    for (int t = 1; t <= want.turtles; ++t) {
      EXPECT_EQ(g->turtle(t)->getPosition(), want.pos[t - 1]);
      // Odd numbers stand in the left column at 235, even ones in the right at 509.
      EXPECT_EQ(g->turtle(t)->getPositionX(), t % 2 ? 235.f : 509.f);
      EXPECT_EQ(g->turtle(t)->getOpacity(), 255);
      // The same point for each turtle although the turtles stand apart: a cap is placed relative
      // to its turtle.
      EXPECT_EQ(g->cap(t)->getPosition(), Vec2(172, 161));
      if (capped(g, t))
        cappedSeen.insert(t);
      else
        EXPECT_EQ(g->cap(t)->getOpacity(), 0);
    }
    for (int grp = 0; grp < want.groups; ++grp) {
      int caps = 0;
      // Group bounds are inclusive turtle numbers counted from 1, and capped() adds 1 or 0.
      for (int t = want.group[grp][0]; t <= want.group[grp][1]; ++t) caps += capped(g, t);
      EXPECT_EQ(caps, 1) << "layout " << n << " group " << grp << " seed " << seed;
    }
  }
  // Equal sizes mean that each turtle wore a cap under at least one seed, so none is left out of
  // the draw.
  EXPECT_EQ(static_cast<int>(cappedSeen.size()), want.turtles);
}

INSTANTIATE_TEST_SUITE_P(AllFour, MiniGame1Layouts, ::testing::Values(1, 2, 3, 4));

TEST_F(MiniGame1Test, TheFourLayoutsGrowAndTheGroupsCoverEveryTurtleOnce) {
  const int counts[] = {4, 6, 8, 10};
  for (int n = 1; n <= MiniGame1::kLayouts; ++n) {
    const auto& l = MiniGame1::layout(n);
    EXPECT_EQ(l.turtles, counts[n - 1]);
    EXPECT_EQ(l.groups, n);
    int next = 1;
    for (int g = 0; g < l.groups; ++g) {
      // Each group has to start right after the one before it, which rules out gaps and overlaps.
      // Layout 1 has a single group from 1 to 4, leaving next at 5, one past its four turtles.
      EXPECT_EQ(l.group[g][0], next);
      next = l.group[g][1] + 1;
    }
    EXPECT_EQ(next, l.turtles + 1);
  }
}

TEST_F(MiniGame1Test, ACappedTurtleNeedsTwoTapsAndTheSecondMayComeDuringTheCapAnimation) {
  MiniGame1* g = start();
  int n = 1;
  while (!capped(g, n)) ++n;
  // Lets the new stage's own lock run out before the first tap.
  h.advance(0.6);
  h.tap(g->turtle(n));
  // The opacity doubles as a state mark: 253 is a cap that has been tapped, and 254 on a turtle is
  // one that has burst.
  EXPECT_EQ(g->cap(n)->getOpacity(), 253);
  EXPECT_EQ(g->turtle(n)->getOpacity(), 255);
  EXPECT_TRUE(g->touchLocked);
  EXPECT_TRUE(effects("QRVN_031020_Mini1_BlastSFX.mp3").empty());
  // Locked for 0.1 s: a tap now does nothing.
  h.tap(g->turtle(n));
  EXPECT_EQ(g->turtle(n)->getOpacity(), 255);
  h.advance(0.1);
  EXPECT_FALSE(g->touchLocked);
  // The cap is still animating (4 frames of 0.1 s) when the turtle bursts.
  EXPECT_TRUE(g->cap(n)->isVisible());
  EXPECT_EQ(g->cap(n)->pictureName().rfind("QRVN_031020_Mini1_TurtleCapA", 0), 0u);
  h.tap(g->turtle(n));
  EXPECT_EQ(g->turtle(n)->getOpacity(), 254);
  EXPECT_EQ(g->blastCount, 1);
  EXPECT_EQ(effects("QRVN_031020_Mini1_BlastSFX.mp3").size(), 1u);
  // Past the end of the four frames, after which the cap is hidden and keeps its last picture.
  h.advance(0.5);
  EXPECT_FALSE(g->cap(n)->isVisible());
  EXPECT_EQ(g->cap(n)->pictureName(), "QRVN_031020_Mini1_TurtleCapA4.png");
}

TEST_F(MiniGame1Test, ATapDuringABurstIsIgnoredAndTheLockOpensAfterTheBlast) {
  MiniGame1* g = start();
  h.advance(0.6);
  // Finds two turtles without caps, since a capped one would take its first tap without bursting
  // and blur the lock check. The first stage has four turtles and one cap, so three qualify.
  int a = 1, b = 2;
  while (capped(g, a)) ++a;
  b = a + 1;
  while (b <= g->turtleCount() && capped(g, b)) ++b;
  ASSERT_LE(b, g->turtleCount());
  h.tap(g->turtle(a));
  EXPECT_EQ(g->turtle(a)->getOpacity(), 254);
  Node* blast = h.firstByPicture("QRVN_031020_Mini1_BlastP.png");
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->getPosition(), g->turtle(a)->getPosition());
  // 0.3 s of blast, then 0.1 s until SetTouch: every tap in between is ignored.
  for (int i = 0; i < 5; ++i) {
    h.tap(g->turtle(b));
    EXPECT_EQ(g->turtle(b)->getOpacity(), 255) << i;
    h.advance(0.05);
  }
  h.advance(0.1);
  EXPECT_FALSE(g->touchLocked);
  // A burst turtle is shrunk to nothing but is still there to be tapped, which the last check
  // relies on.
  EXPECT_NEAR(g->turtle(a)->getScale(), 0.f, 1e-4);
  h.tap(g->turtle(b));
  EXPECT_EQ(g->turtle(b)->getOpacity(), 254);
  // A burst turtle takes no second burst.
  h.advance(0.5);
  h.tap(g->turtle(a));
  // Two bursts, from a and b; the repeated tap on a was not counted.
  EXPECT_EQ(g->blastCount, 2);
}

TEST_F(MiniGame1Test, StagesRunThroughTheFourLayoutsThenRandomOnes) {
  start();
  const int wantCount[] = {4, 6, 8, 10};
  for (int stage = 1; stage <= 4; ++stage) {
    EXPECT_EQ(LevelV, stage);
    EXPECT_EQ(Mini1NO, stage);
    EXPECT_EQ(game()->turtleCount(), wantCount[stage - 1]);
    clearStage();
  }
  // After layout 1 the next stage comes at once, after the others in a 0.5 s fade.
  const auto c = changes();
  ASSERT_EQ(c.size(), 4u);
  // The first change has no fade; the three after it take 0.5 s. That makes four changes for four
  // cleared stages.
  EXPECT_EQ(c[0], std::make_pair(std::string("MiniGame1"), 0.f));
  for (int i = 1; i < 4; ++i) EXPECT_EQ(c[i], std::make_pair(std::string("MiniGame1"), 0.5f));
  EXPECT_EQ(LevelV, 5);
  std::set<int> layouts;
  for (int stage = 5; stage <= 12; ++stage) {
    layouts.insert(Mini1NO);
    // From stage 5 on the layout is drawn at random, so the expected count comes from whatever
    // Mini1NO holds.
    EXPECT_EQ(game()->turtleCount(), MiniGame1::layout(Mini1NO).turtles);
    clearStage();
    EXPECT_EQ(LevelV, stage + 1);
  }
  EXPECT_GT(layouts.size(), 1u);  // drawn, not stuck at 4
}

TEST_F(MiniGame1Test, FiftyBurstsFillTheBarAndTheNextOneEndsTheGame) {
  start();
  int bursts = 0;
  // Clears whole stages while they fit into 50 bursts. The first four give 4 + 6 + 8 + 10 = 28, so
  // the bar stands at 56; random stages follow. Stopping before a stage that would overshoot
  // leaves the exact fiftieth burst to the single steps below.
  while (bursts + game()->turtleCount() <= 50) {
    bursts += clearStage();
    EXPECT_FLOAT_EQ(ProV, 2.f * bursts);
    EXPECT_FLOAT_EQ(game()->bar()->getPercentage(), ProV);
  }
  // Finish the bar inside this stage, then the burst that finds it full.
  MiniGame1* g = game();
  int n = 1;
  // One turtle at a time, with the same waits as clearStage(); n moves on with each burst, so it
  // always names the next standing turtle.
  auto burstOne = [&] {
    if (capped(g, n)) {
      h.tap(g->turtle(n));
      h.advance(0.15);
    }
    h.tap(g->turtle(n++));
    h.advance(0.45);
  };
  // May run zero times, if the whole stages already added up to 50.
  while (bursts < 50) {
    burstOne();
    ++bursts;
  }
  EXPECT_FLOAT_EQ(ProV, 100.f);
  // A full bar alone does not end the game; the burst that finds it full does.
  EXPECT_FALSE(ProComp);
  ASSERT_LT(n, g->turtleCount());  // two more turtles stand: the stage goes on after the end
  const Vec2 barAt = g->barBack()->getPosition();
  // Leaves just the sounds and scene changes of the ending for the checks below.
  clearEvents();
  burstOne();
  EXPECT_TRUE(ProComp);
  EXPECT_FLOAT_EQ(ProV, 100.f);  // the ending burst adds nothing
  h.advance(0.1);
  // The bar leaves upwards by 900 from wherever it stood.
  EXPECT_NEAR(g->barBack()->getPositionY(), barAt.y + 900, 0.5);
  // The celebration 1 s after the burst, Next at 1.5 s.
  EXPECT_TRUE(effects("Level Complete particle.mp3").empty());
  // burstOne() waited 0.45 s, so with 0.1 and 0.5 this is about 1.05 s after the burst: past the
  // celebration and still before Next, which is why the button is checked as invisible.
  h.advance(0.5);
  ASSERT_EQ(effects("Level Complete particle.mp3").size(), 1u);
  // One of two voice clips plays, so the counts are added.
  EXPECT_EQ(effects("vac_snd_8.mp3").size() + effects("vac_snd_9.mp3").size(), 1u);
  EXPECT_NE(h.firstByPicture("PC_Particle1.plist"), nullptr);
  EXPECT_EQ(g->nextButton()->getOpacity(), 0);
  h.advance(0.5);
  EXPECT_EQ(g->nextButton()->getPosition(), Vec2(700, 1070));
  EXPECT_EQ(g->nextButton()->getOpacity(), 255);

  h.tap(g->nextButton());
  EXPECT_EQ(LEVELNO, 2);
  const auto c = changes();
  ASSERT_FALSE(c.empty());
  EXPECT_EQ(c.back(), std::make_pair(std::string("LoadingScreen"), 0.5f));
}

TEST_F(MiniGame1Test, AfterTheEndEveryStageOffersNextWithoutTheBar) {
  ProComp = true;
  // Above 100 on purpose of the check below: once ProComp is set, a burst still adds 2 and nothing
  // holds ProV at 100, hence 122.
  ProV = 120;
  LevelV = 2;
  Mini1NO = 2;
  MiniGame1* g = start();
  // kParkedAt is where nodes not in use are put; with ProComp set the bar starts there.
  EXPECT_EQ(g->barBack()->getPosition(), kParkedAt);
  // Bursts go on counting, without effect on screen.
  h.advance(0.6);
  int n = 1;
  while (capped(g, n)) ++n;
  h.tap(g->turtle(n));
  EXPECT_FLOAT_EQ(ProV, 122.f);
  EXPECT_EQ(g->barBack()->getPosition(), kParkedAt);
  h.advance(0.8);
  EXPECT_EQ(g->nextButton()->getPosition(), kParkedAt);
  h.tap({700, 956});  // where Next will be: nothing yet
  // Still 0, so the tap before Next arrived had no effect; the same button sets it to 2 a moment
  // later.
  EXPECT_EQ(LEVELNO, 0);
  h.advance(0.2);
  EXPECT_EQ(g->nextButton()->getPosition(), Vec2(700, 1070));
  h.tap(g->nextButton());
  EXPECT_EQ(LEVELNO, 2);
  EXPECT_EQ(indexOf("sound", "op", "pause-all") >= 0, true);
}

TEST_F(MiniGame1Test, TheInstructionShowsOnTheFirstPlayOnlyAndGoesWithTheFirstBurst) {
  MiniGame1* g = start();
  // Building the first game sets this flag, and the second start below finds it set and leaves the
  // label parked.
  EXPECT_TRUE(Mini1hint);
  EXPECT_EQ(g->label()->getPosition(), Vec2(384, 800));
  EXPECT_EQ(g->label()->getString(), "Tap all the turtles");
  EXPECT_EQ(g->label()->getLocalZOrder(), 1);
  h.advance(0.6);
  int n = 1;
  while (capped(g, n)) ++n;
  h.tap(g->turtle(n));
  h.advance(0.25);
  // The label shrinks away with the first burst instead of being moved.
  EXPECT_NEAR(g->label()->getScale(), 0.f, 1e-4);

  MiniGame1* again = start();
  EXPECT_EQ(again->label()->getPosition(), kParkedAt);
}

TEST_F(MiniGame1Test, LevelButtonAndBackKeyOpenTheExitPopupWithEffectsPaused) {
  MiniGame1* g = start();
  Node* level = h.firstByPicture("UI_Level.png");
  ASSERT_NE(level, nullptr);
  h.tap(level);
  EXPECT_EQ(level->getOpacity(), 254);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  EXPECT_GE(indexOf("sound", "op", "pause-all"), 0);
  // The popup opens with a delay: after 0.1 s the game is still the running screen, after 0.3 s it
  // is not.
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "MiniGame1");
  h.advance(0.2);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  h.back();  // closes the popup
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "MiniGame1");
  // The same layer as before: the popup was pushed on top and popped, so the stage is kept and not
  // rebuilt.
  EXPECT_EQ(game(), g);

  clearEvents();
  h.back();
  EXPECT_GE(indexOf("sound", "op", "pause-all"), 0);
  const auto scenes = events("scene");
  // The back key pushes the popup at once, without the button's delay, and makes that single scene
  // change.
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["op"], "push");
  EXPECT_EQ(javaCalls("firebase_event").size(), 0u);  // the popup sends none
}

TEST_F(MiniGame1Test, BuildingSendsItsEvent) {
  start();
  const auto calls = javaCalls("firebase_event");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["args"][0], "MiniGame1");
}

TEST_F(MiniGame1Test, WithoutItsPicturesTheGameStillPlaysToItsEnd) {
  // A pack without the turtle, its cap frames and the blast.
  testsupport::TempDir art;
  // Removes the files that share this prefix, so the game has to run on nodes without pictures.
  minigametest::useArtWithout(art, PELLMORE_TEST_PACK, "QRVN_031020_Mini1_");
  // With the bar already full, the first burst ends the game, and the rest of the stage is played
  // after the end.
  ProV = 100;
  MiniGame1* g = start();
  h.advance(0.6);
  const int turtles = g->turtleCount();  // the last burst replaces the stage
  for (int n = 1; n <= turtles; ++n) {
    if (capped(g, n)) {
      h.tap(g->turtle(n));
      h.advance(0.15);
    }
    h.tap(g->turtle(n));
    h.advance(0.45);
  }
  EXPECT_TRUE(ProComp);
  h.advance(1.5);
  // Finishing the stage after the end leads to another stage, not away from the game; leaving
  // takes a tap on Next.
  EXPECT_EQ(h.screenName(), "MiniGame1");
  int missingTurtle = 0;
  for (const auto& e : events("asset-missing"))
    missingTurtle += e["file"] == "QRVN_031020_Mini1_Turtle.png";
  EXPECT_EQ(missingTurtle, 1);          // traced once, however many turtles
  // Six turtles belong to layout 2, which follows the first stage's four.
  EXPECT_EQ(game()->turtleCount(), 6);  // the next stage came
}

TEST_F(MiniGame1Test, TheChoosersFirstBoxOpensItAtTheFirstStage) {
  // Leftovers of an earlier game, which the chooser has to reset: the checks below want four
  // turtles and stage 1.
  LevelV = 7;
  Mini1NO = 3;
  Director::get().runWithScene(MiniLvlScreen::createScene());
  h.advance(0.3);
  h.tap(h.firstByPicture("QRVN_031020_MiniLvl_Lvl1.png"));
  h.advance(1.0);
  EXPECT_EQ(h.screenName(), "MiniGame1");
  EXPECT_EQ(changes().back(), std::make_pair(std::string("MiniGame1"), 0.5f));
  EXPECT_EQ(game()->turtleCount(), 4);
  EXPECT_EQ(LevelV, 1);
  EXPECT_TRUE(javaCalls("interstitialAd").empty());
}

#ifdef PELLMORE_BIN
// Runs the built program on a script file and judges it by the trace it leaves, not by looking
// into live objects.
TEST(MiniGame1Session, TheTurtlesScriptPlaysTheGameToItsEndAndBackToTheChooser) {
  testsupport::TempDir dir;
  const std::string script =
      testsupport::readText(PELLMORE_SOURCE_DIR "/tools/scripts/minigame-turtles.txt");
  ASSERT_FALSE(script.empty());
  const auto r = testsupport::runPellmore(script, dir.path() / "data",
                                          "--shots " + (dir.path() / "shots").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(testsupport::ofKind(r, "asset-missing").empty());

  std::vector<std::string> scenes;
  for (const auto& e : testsupport::ofKind(r, "scene")) scenes.push_back(e["scene"]);
  const auto first = std::find(scenes.begin(), scenes.end(), "MiniGame1");
  ASSERT_NE(first, scenes.end());
  // The screen just before the first stage is the chooser; the ASSERT above makes sure there is a
  // first stage to step back from.
  EXPECT_EQ(*(first - 1), "MiniLvlScreen");
  // Stage after stage, then Next leads through the loading screen back to the chooser.
  const auto stages = std::count(scenes.begin(), scenes.end(), "MiniGame1");
  EXPECT_GE(stages, 8);
  EXPECT_EQ(std::vector<std::string>(scenes.end() - 3, scenes.end()),
            (std::vector<std::string>{"MiniGame1", "LoadingScreen", "MiniLvlScreen"}));

  // The 51st burst ends the game: the celebration follows it by a second, once.
  std::vector<double> bursts;
  // Stays negative until the celebration is seen; the count check below stops the test before it
  // could be used unset.
  double celebration = -1;
  int celebrations = 0;
  for (const auto& e : testsupport::ofKind(r, "sound")) {
    if (e["op"] != "effect") continue;
    if (e["file"] == "QRVN_031020_Mini1_BlastSFX.mp3") bursts.push_back(e["t"]);
    if (e["file"] == "Level Complete particle.mp3") {
      ++celebrations;
      celebration = e["t"];
    }
  }
  ASSERT_EQ(celebrations, 1);
  ASSERT_GE(bursts.size(), 51u);
  // Index 50 is the 51st burst, as the list counts from 0.
  EXPECT_NEAR(celebration - bursts[50], 1.0, 0.02);
  // The fiftieth burst lies more than a second before the celebration, so it cannot be the one
  // that set it off.
  EXPECT_LT(bursts[49], celebration - 1.0);
  int events = 0;
  for (const auto& e : testsupport::ofKind(r, "java"))
    events += e["method"] == "firebase_event" && e["args"][0] == "MiniGame1";
  // Each stage is a newly built scene and sends its own event, so both counts agree.
  EXPECT_EQ(events, stages);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "shots" / "05-turtles-next.png"));
}
#endif

}  // namespace
