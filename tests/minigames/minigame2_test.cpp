// River-jump on the harness: the path made ahead of the turtle, jumps and landings, falls and
// hearts, the timer, and the two ends.
#include "minigames/MiniGame2.h"

#include <algorithm>
#include <filesystem>

#include "app/Globals.h"
#include "core/random.h"
#include "minigame_support.h"
#include "screens/MiniLvlScreen.h"
#include "support/game_test.h"
#include "support/temp_dir.h"
#include "ui/progress.h"
#ifdef PELLMORE_BIN
#include "support/session_run.h"
#endif

using namespace eng;

namespace {

// Shared helpers for the river tests. Water is not a kind of its own here: a path entry whose
// sprite is invisible counts as water, so a test digs or fills a gap with setVisible alone.
class MiniGame2Test : public GameTest {
 protected:
  MiniGame2* start() { return minigametest::runGame<MiniGame2>("MiniGame2"); }
  // Built, the turtle landed, the buttons in and the lock open.
  MiniGame2* ready() {
    MiniGame2* g = start();
    // The turtle starts to drop at 1 s, has landed by 1.55 s, and the buttons arrive half a second
    // later. The timer has started at 1.5 s with a tick every 0.5 s, so the bar already reads 1
    // when this returns.
    h.advance(2.05);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_FALSE(g->touchLocked);
    return g;
  }
  // The index counts from the start of the path, not from the turtle, and must be below
  // path().size(). The path keeps ownership of the returned sprite.
  Sprite* stone(MiniGame2* g, int i) { return g->path()[static_cast<std::size_t>(i)].get(); }
  // Three falls, each into the stone ahead: one heart is left.
  void threeFalls(MiniGame2* g) {
    for (int f = 1; f <= 3; ++f) {
      // A fall still moves stoneIndex() on to the filled gap, so the stone ahead is a new one in
      // each round.
      stone(g, g->stoneIndex() + 1)->setVisible(false);
      h.tap(g->smallJump());
      // Covers the 0.3 s jump, the sinking, and the drop back onto the filled stone. A shorter
      // wait could leave the lock closed, and the next tap would be ignored.
      h.advance(1.2);
      // A failed ASSERT leaves only this helper; the calling test carries on.
      ASSERT_EQ(g->falls(), f);
    }
  }
  // Cast to int so that results compare with plain literals and can be added up without mixing
  // signed and unsigned values.
  int count(const std::string& sound) const { return static_cast<int>(effects(sound).size()); }
};

TEST_F(MiniGame2Test, TheRiverStartsWithElevenStonesUnderAHiddenTurtle) {
  MiniGame2* g = start();
  EXPECT_EQ(g->getTag(), 1000);
  ASSERT_EQ(g->path().size(), 11u);
  for (int i = 0; i < 11; ++i) {
    EXPECT_TRUE(stone(g, i)->isVisible());
    EXPECT_EQ(stone(g, i)->getParent(), g->river());
    // The stones stand 200 apart, which is also the distance of a small jump: 100, 300 and so on
    // up to 2100 for the eleventh.
    EXPECT_EQ(stone(g, i)->getPosition(), Vec2(100.f + 200.f * i, 390));
    EXPECT_EQ(stone(g, i)->pictureName(), "Mini2Object1.png");
  }
  EXPECT_EQ(g->river()->getPosition(), Vec2(0, 512));
  EXPECT_EQ(g->river()->getAnchorPoint(), Vec2(0, 0.5f));
  const float w = g->river()->getContentSize().width;
  int tiles = 0;
  for (const auto& c : g->river()->getChildren()) {
    const std::string pic = c->pictureName();
    // rfind with position 0 is a prefix test. The river also holds the stones, and they must not
    // be counted as background.
    if (pic.rfind("Mini2BG", 0) != 0) continue;
    // Counted before the checks, so tiles starts from 1: the first tile is Mini2BG2 at x = w, the
    // second Mini2BG1 at 2w, the last Mini2BG2 at 17w.
    ++tiles;
    EXPECT_EQ(pic, tiles % 2 ? "Mini2BG2.png" : "Mini2BG1.png");
    EXPECT_EQ(c->getPosition(), Vec2(tiles * w, 655));
  }
  EXPECT_EQ(tiles, 17);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(g->heart(n)->getPosition(), Vec2(224.f + 80 * n, 1095));
  EXPECT_FALSE(g->turtle()->isVisible());
  EXPECT_EQ(g->turtle()->getPosition(), Vec2(120, 485));
  EXPECT_EQ(g->stoneIndex(), 0);
  EXPECT_EQ(g->falls(), 0);
  EXPECT_TRUE(g->touchLocked);
  EXPECT_FLOAT_EQ(g->timerBar()->getPercentage(), 0.f);
  const auto calls = javaCalls("firebase_event");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["args"][0], "MiniGame2");
}

TEST_F(MiniGame2Test, TheTurtleDropsAfterASecondAndTheGameStartsHalfASecondLater) {
  MiniGame2* g = start();
  // 0.2 s into the drop: the turtle is visible but still shows its jump picture.
  h.advance(1.2);
  EXPECT_TRUE(g->turtle()->isVisible());
  EXPECT_EQ(g->turtle()->pictureName(), "Mini2TurtleJump.png");
  h.tap(g->convertToWorldSpace({668, -20}));  // where the big jump will be: nothing yet
  h.advance(0.35);
  EXPECT_EQ(g->turtle()->getPosition(), Vec2(120, 335));
  EXPECT_EQ(g->turtle()->pictureName(), "Mini2Turtle.png");
  EXPECT_EQ(g->face()->pictureName(), "Mini2TurtleSmile1.png");
  // Landing alone does not open the game; the lock waits for the buttons.
  EXPECT_TRUE(g->touchLocked);
  h.advance(0.5);
  EXPECT_EQ(g->smallJump()->getPosition(), Vec2(100, -20));
  EXPECT_EQ(g->bigJump()->getPosition(), Vec2(668, -20));
  EXPECT_FALSE(g->touchLocked);
  // The timer does not wait for the lock: it has run since the landing, and its first tick has
  // already come.
  EXPECT_FLOAT_EQ(g->timerBar()->getPercentage(), 1.f);
  // The early tap at the big button's future place was neither acted on nor kept for later.
  EXPECT_EQ(g->stoneIndex(), 0);
}

// Drives the path as the game does, over many seeds.
TEST_F(MiniGame2Test, PathsNeverHoldTwoWatersInARowAndChangeTheirStonesAtTheirCounts) {
  int afterStone = 0, waters = 0;
  for (unsigned seed = 1; seed <= 150; ++seed) {
    // The seed has to be set before the game is built, so that whatever is drawn during the build
    // repeats as well.
    setRandomSeed(seed);
    MiniGame2* g = start();
    // The argument is the number of stones to append. Alternating 1 and 2 over 60 calls gives 30 +
    // 60 = 90, on top of the eleven from the build.
    for (int i = 0; i < 60; ++i) g->createRiverPath(1 + i % 2);
    const auto& path = g->path();
    ASSERT_EQ(path.size(), 11u + 90u);
    for (std::size_t i = 0; i < path.size(); ++i) {
      const bool water = !path[i]->isVisible();
      // The picture depends on the index in the whole path: 0 to 25 use the first, 26 to 50 the
      // second, and 51 onwards the third. Gaps count too, and an invisible entry carries the
      // picture of its range.
      const int scenery = i < 26 ? 1 : (i < 51 ? 2 : 3);
      EXPECT_EQ(path[i]->pictureName(), "Mini2Object" + std::to_string(scenery) + ".png") << i;
      if (i == 0) continue;
      EXPECT_EQ(path[i]->getPosition(), path[i - 1]->getPosition() + Vec2(200, 0));
      // The stones from the build are all solid; gaps can only come from createRiverPath.
      if (i < 11) {
        EXPECT_FALSE(water) << "seed " << seed << " stone " << i;
      } else if (path[i - 1]->isVisible()) {
        // Only places that follow a stone enter the ratio, since a place after water is forced to
        // be stone. With one in four drawn as water, about a fifth of all places are gaps, so
        // roughly 0.8 of the 13500 appended ones count here.
        ++afterStone;
        waters += water;
      } else {
        // Two gaps in a row could not be crossed, because the big jump covers only two stones.
        EXPECT_FALSE(water) << "seed " << seed << " stone " << i;
      }
    }
  }
  // One in four after a stone: 150 seeds give about 11000 draws.
  EXPECT_NEAR(static_cast<double>(waters) / afterStone, 0.25, 0.02);
}

TEST_F(MiniGame2Test, TheSameSeedMakesTheSamePath) {
  // Builds a fresh game for the seed and writes its path as text, S for a stone and W for water,
  // so that two paths compare as strings and a mismatch is readable.
  auto pathOf = [&](unsigned seed) {
    setRandomSeed(seed);
    MiniGame2* g = start();
    for (int i = 0; i < 40; ++i) g->createRiverPath(1);
    std::string s;
    for (const auto& st : g->path()) s += st->isVisible() ? 'S' : 'W';
    return s;
  };
  EXPECT_EQ(pathOf(7), pathOf(7));
  // Without this, a path that ignored the seed altogether would pass the check above.
  EXPECT_NE(pathOf(7), pathOf(8));
}

TEST_F(MiniGame2Test, ASmallJumpScrollsOneStoneAndExtendsThePathOnceItHasLanded) {
  MiniGame2* g = ready();
  stone(g, 1)->setVisible(true);
  h.tap(g->smallJump());
  EXPECT_TRUE(g->touchLocked);
  // The index moves at take-off, not on landing, so while the turtle is in the air it already
  // names the target.
  EXPECT_EQ(g->stoneIndex(), 1);
  EXPECT_EQ(g->turtle()->pictureName(), "Mini2TurtleJump.png");
  EXPECT_EQ(g->face()->pictureName(), "Mini2TurtleSmile2.png");
  EXPECT_EQ(count("Mini2JumpSnd.mp3"), 1);
  // Taps during the jump do nothing.
  h.advance(0.1);
  h.tap(g->smallJump());
  h.tap(g->bigJump());
  EXPECT_EQ(g->stoneIndex(), 1);
  EXPECT_EQ(count("Mini2JumpSnd.mp3"), 1);
  // Still eleven: the path grows only after a landing on stone.
  EXPECT_EQ(g->path().size(), 11u);
  h.advance(0.15);
  // The turtle keeps its x; the river slides left beneath it by one stone spacing.
  EXPECT_NEAR(g->river()->getPositionX(), -200.f, 0.01);
  EXPECT_NEAR(g->turtle()->getPositionY(), 335.f, 0.01);
  EXPECT_EQ(g->path().size(), 12u);
  EXPECT_EQ(g->turtle()->pictureName(), "Mini2Turtle.png");
  // The lock opens after the landing itself, so the test allows one more frame before looking.
  h.frame();
  EXPECT_FALSE(g->touchLocked);
  EXPECT_EQ(count("Mini2WaterSplashSnd.mp3"), 0);
}

TEST_F(MiniGame2Test, ABigJumpClearsAGapAndLandsSafely) {
  MiniGame2* g = ready();
  // The gap lies under the middle of the jump. Only the stone where the turtle comes down decides
  // about a fall.
  stone(g, 1)->setVisible(false);
  h.tap(g->bigJump());
  EXPECT_EQ(g->stoneIndex(), 2);
  // A big jump takes 0.6 s, twice the small one, so at 0.4 s the turtle must still be above its
  // standing height of 335.
  h.advance(0.4);
  EXPECT_GT(g->turtle()->getPositionY(), 335.f);  // in the air
  h.advance(0.25);
  EXPECT_NEAR(g->river()->getPositionX(), -400.f, 0.01);
  // A jump of two appends two stones, which keeps the same length of path ahead of the turtle.
  EXPECT_EQ(g->path().size(), 13u);
  EXPECT_EQ(g->falls(), 0);
  EXPECT_EQ(count("Mini2WaterSplashSnd.mp3"), 0);
  EXPECT_FALSE(g->touchLocked);
}

// The parameter is the length of the jump in stones, and with it the index of the stone that is
// taken away.
class MiniGame2Falls : public MiniGame2Test, public ::testing::WithParamInterface<int> {};

// A jump of 1 or 2 stones into water: one fall, however often the landing is looked at.
TEST_P(MiniGame2Falls, AJumpIntoWaterCostsAHeartFillsTheGapAndPutsTheTurtleBack) {
  const int stones = GetParam();
  MiniGame2* g = ready();
  stone(g, stones)->setVisible(false);
  h.tap(stones == 1 ? g->smallJump() : g->bigJump());
  // 0.3 s of flight for each stone and a little over: 0.35 s for the small jump, 0.65 s for the
  // big one, both just after the splash.
  h.advance(0.3 * stones + 0.05);
  EXPECT_EQ(count("Mini2WaterSplashSnd.mp3"), 1);
  // The opacity reads 254 while the turtle sinks and returns to 255 once it is put back.
  EXPECT_EQ(g->turtle()->getOpacity(), 254);
  h.advance(0.25);
  EXPECT_EQ(g->falls(), 1);
  EXPECT_EQ(count("Mini2WaterSplashSnd.mp3"), 1);
  EXPECT_TRUE(stone(g, stones)->isVisible());  // the gap is filled
  EXPECT_EQ(g->path().size(), 11u);            // nothing appended for a failed jump
  EXPECT_TRUE(g->turtle()->isVisible());
  EXPECT_EQ(g->turtle()->getOpacity(), 255);
  // The turtle is visible again but still has to drop onto the stone, so taps stay blocked.
  EXPECT_TRUE(g->touchLocked);
  h.advance(0.55);
  EXPECT_NEAR(g->heart(1)->getScale(), 0.f, 1e-4);
  // One fall shrinks one heart, and they go in order from the first.
  EXPECT_NEAR(g->heart(2)->getScale(), 1.f, 1e-4);
  EXPECT_EQ(g->turtle()->getPosition(), Vec2(120, 335));
  EXPECT_FALSE(g->touchLocked);
  // The jump still counts as progress: the turtle now stands on the stone that filled the gap.
  EXPECT_EQ(g->stoneIndex(), stones);
  // The timer went on meanwhile: 2 s of play and the fall.
  EXPECT_GE(g->timerBar()->getPercentage(), 3.f);
}

INSTANTIATE_TEST_SUITE_P(SmallAndBig, MiniGame2Falls, ::testing::Values(1, 2));

TEST_F(MiniGame2Test, TheFourthFallEndsTheGameEvenWithTheBarNearlyFull) {
  MiniGame2* g = ready();
  threeFalls(g);
  // The fall takes 0.55 s from the jump and ticks are 0.5 s apart, so a win is close but the loss
  // has to come first.
  g->timerBar()->setPercentage(98);
  stone(g, g->stoneIndex() + 1)->setVisible(false);
  // Drops the sounds of the three earlier falls, so the counts below belong to the ending alone.
  clearEvents();
  h.tap(g->smallJump());
  h.advance(0.6);
  EXPECT_TRUE(g->over());
  EXPECT_FALSE(g->turtle()->isVisible());
  EXPECT_TRUE(g->touchLocked);
  const float stopped = g->timerBar()->getPercentage();
  EXPECT_LT(stopped, 100.f);
  EXPECT_EQ(count("exit_sfx.mp3"), 3);  // the bar and both buttons leave
  // About 1.05 s after the end. The Next button comes in at 1.5 s, so it has to be parked still.
  h.advance(1.0);
  EXPECT_EQ(g->nextButton()->getPosition(), kParkedAt);
  h.advance(0.5);
  EXPECT_EQ(g->nextButton()->getPosition(), Vec2(700, 1070));
  // With the pauses above, 4.5 s pass after the bar was read. A timer still running would add
  // about nine ticks and fill the bar.
  h.advance(3.0);
  EXPECT_FLOAT_EQ(g->timerBar()->getPercentage(), stopped);
  EXPECT_EQ(count("Level Complete particle.mp3"), 0);
  h.tap(g->nextButton());
  EXPECT_EQ(LEVELNO, 2);
  EXPECT_EQ(events("scene").back()["scene"], "LoadingScreen");
}

TEST_F(MiniGame2Test, AFullBarWinsAndAfterwardsOnlyNextAndTheTopBarReact) {
  MiniGame2* g = ready();
  g->timerBar()->setPercentage(99);
  clearEvents();
  // Longer than the wait for any next tick, so the one missing percent is sure to come.
  h.advance(0.5);
  EXPECT_FLOAT_EQ(g->timerBar()->getPercentage(), 100.f);
  EXPECT_TRUE(g->over()) << "won on the tick that fills the bar";
  EXPECT_EQ(count("exit_sfx.mp3"), 3);
  // A full bar takes no jump, even with the lock open.
  h.tap(g->smallJump());
  EXPECT_EQ(g->stoneIndex(), 0);
  h.advance(1.05);
  EXPECT_EQ(count("Level Complete particle.mp3"), 1);
  // Either of the two sounds may be picked, so the sum is checked: exactly one plays.
  EXPECT_EQ(count("vac_snd_8.mp3") + count("vac_snd_9.mp3"), 1);
  EXPECT_NE(h.firstByPicture("PC_Particle1.plist"), nullptr);
  h.advance(0.5);
  EXPECT_EQ(g->nextButton()->getPosition(), Vec2(700, 1070));
  EXPECT_EQ(g->nextButton()->getOpacity(), 255);
  h.advance(5);
  EXPECT_EQ(count("Level Complete particle.mp3"), 1);  // the timer stopped
  h.tap(g->nextButton());
  EXPECT_EQ(LEVELNO, 2);
  // The new scene is only asked for its name once the change has had time to finish.
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LoadingScreen");
}

TEST_F(MiniGame2Test, AFullBarDuringAFallStillWinsAndTheFallDoesNotEndItAgain) {
  MiniGame2* g = ready();
  threeFalls(g);
  // The fourth jump into water; the bar fills while the turtle is in the air, so the next
  // tick (at most 0.5 s later) wins before the sinking (0.55 s after the jump) is over.
  stone(g, g->stoneIndex() + 1)->setVisible(false);
  clearEvents();
  h.tap(g->smallJump());
  // The jump has to be under way before the bar is set to 100, since a full bar accepts no jump.
  // Otherwise there would be no fall to compete with the win.
  ASSERT_EQ(count("Mini2JumpSnd.mp3"), 1);
  g->timerBar()->setPercentage(100);
  // Enough for the tick, at most 0.5 s away, and the 1.5 s until Next stands in its place.
  h.advance(2.5);
  EXPECT_TRUE(g->over());
  EXPECT_EQ(count("exit_sfx.mp3"), 3);  // one ending only
  EXPECT_EQ(count("Level Complete particle.mp3"), 1);
  EXPECT_EQ(g->nextButton()->getPosition(), Vec2(700, 1070));
}

TEST_F(MiniGame2Test, TheTickThatFillsTheBarDuringTheFourthFallWinsTheGame) {
  MiniGame2* g = ready();
  threeFalls(g);
  // Just after a tick: the next one fills the bar while the turtle is sinking (0.55 s after
  // the jump), the one after comes only once the fall is over.
  g->timerBar()->setPercentage(98);
  // Steps frame by frame until the bar changes, which shows that a tick has just passed. The limit
  // ends the loop if no tick comes; comparing with 99 exactly works because floats hold small
  // whole numbers exactly.
  for (int i = 0; i < 60 && g->timerBar()->getPercentage() != 99.f; ++i) h.frame();
  ASSERT_FLOAT_EQ(g->timerBar()->getPercentage(), 99.f);
  // With the jump about 0.1 s after a tick, the next tick falls about 0.4 s into it: after the
  // landing at 0.3 s and before the end of the sinking at 0.55 s.
  h.advance(0.1);
  stone(g, g->stoneIndex() + 1)->setVisible(false);
  clearEvents();
  h.tap(g->smallJump());
  h.advance(0.45);
  EXPECT_FLOAT_EQ(g->timerBar()->getPercentage(), 100.f);
  EXPECT_TRUE(g->over()) << "won while the turtle is still sinking";
  h.advance(2.0);
  EXPECT_EQ(count("Mini2WaterSplashSnd.mp3"), 1);
  EXPECT_EQ(count("exit_sfx.mp3"), 3);  // one ending only
  EXPECT_EQ(count("Level Complete particle.mp3"), 1) << "the full bar won, the fall did not lose";
  EXPECT_EQ(g->nextButton()->getPosition(), Vec2(700, 1070));
}

TEST_F(MiniGame2Test, LevelButtonPushesThePopupAfterItsPressAndTheBackKeyAtOnce) {
  MiniGame2* g = ready();
  Node* level = h.firstByPicture("UI_Level.png");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->getLocalZOrder(), 100);
  h.tap(level);
  // Opacity 254 marks the button as pressed. The popup opens only after that, and the button is
  // back at 255 behind it.
  EXPECT_EQ(level->getOpacity(), 254);
  EXPECT_EQ(count("Other button.mp3"), 1);
  h.advance(0.25);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  EXPECT_EQ(level->getOpacity(), 255);
  // This press reaches the popup and closes it; the one below reaches the game and opens it again.
  h.back();
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "MiniGame2");
  clearEvents();
  h.back();
  EXPECT_GE(indexOf("sound", "op", "pause-all"), 0);
  // A push keeps the game underneath, so closing the popup can return to it.
  EXPECT_EQ(events("scene").back()["op"], "push");
  (void)g;
}

TEST_F(MiniGame2Test, TheChoosersSecondBoxOpensIt) {
  Director::get().runWithScene(MiniLvlScreen::createScene());
  h.advance(0.3);
  h.tap(h.firstByPicture("QRVN_031020_MiniLvl_Lvl2.png"));
  h.advance(1.0);
  EXPECT_EQ(h.screenName(), "MiniGame2");
  EXPECT_FLOAT_EQ(events("scene").back()["fade"].get<float>(), 0.5f);
}

TEST_F(MiniGame2Test, WithoutItsPicturesTheGameStillPlaysAndEnds) {
  // Declared before the game is built, so the directory exists for as long as the test uses it.
  testsupport::TempDir art;
  minigametest::useArtWithout(art, PELLMORE_TEST_PACK, "Mini2");
  MiniGame2* g = ready();
  stone(g, 1)->setVisible(true);
  h.tap(g->smallJump());
  h.advance(0.35);
  EXPECT_EQ(g->stoneIndex(), 1);
  EXPECT_EQ(g->path().size(), 12u);
  // The bar is full at 1.5 + 100 * 0.5 = 51.5 s and Next arrives at 53 s. About 2.4 s have passed
  // already, so 51 more are enough for the tap below.
  h.advance(51);
  EXPECT_TRUE(g->over());
  h.tap(g->nextButton());
  EXPECT_EQ(LEVELNO, 2);
  int missingStone = 0;
  for (const auto& e : events("asset-missing")) missingStone += e["file"] == "Mini2Object1.png";
  // Every stone of the first scenery asks for this picture, yet its absence is reported once.
  EXPECT_EQ(missingStone, 1);
}

#ifdef PELLMORE_BIN
// The two river sessions: the winning one never falls, the losing one falls four times.
class MiniGame2Session : public ::testing::TestWithParam<const char*> {};

TEST_P(MiniGame2Session, EndsAsItsScriptSays) {
  const std::string name = GetParam();
  // The parameter is both the name of the script file and the choice of expected ending.
  const bool won = name == "minigame-river";
  testsupport::TempDir dir;
  const std::string script =
      testsupport::readText(PELLMORE_SOURCE_DIR "/tools/scripts/" + name + ".txt");
  ASSERT_FALSE(script.empty());
  // The seed is fixed because the script's jumps only fit the river that this seed produces.
  const auto r = testsupport::runPellmore(script, dir.path() / "data",
                                          "--seed 1 --shots " + (dir.path() / "shots").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(testsupport::ofKind(r, "asset-missing").empty());

  std::vector<std::string> scenes;
  double builtAt = -1;
  for (const auto& e : testsupport::ofKind(r, "scene")) {
    scenes.push_back(e["scene"]);
    if (e["scene"] == "MiniGame2") builtAt = e["t"];
  }
  // Only the last four scenes are compared: the chooser, the game, and the way back to the
  // chooser.
  EXPECT_EQ(
      std::vector<std::string>(scenes.end() - 4, scenes.end()),
      (std::vector<std::string>{"MiniLvlScreen", "MiniGame2", "LoadingScreen", "MiniLvlScreen"}));
  int jumps = 0, splashes = 0, celebrations = 0;
  double celebration = -1;
  for (const auto& e : testsupport::ofKind(r, "sound")) {
    if (e["op"] != "effect") continue;
    jumps += e["file"] == "Mini2JumpSnd.mp3";
    splashes += e["file"] == "Mini2WaterSplashSnd.mp3";
    if (e["file"] == "Level Complete particle.mp3") {
      ++celebrations;
      celebration = e["t"];
    }
  }
  if (won) {
    EXPECT_EQ(splashes, 0);
    EXPECT_GT(jumps, 80);
    ASSERT_EQ(celebrations, 1);
    // The timer starts 1.5 s after the build; the 100th tick of 0.5 s fills the bar and wins,
    // then a second.
    EXPECT_NEAR(celebration - builtAt, 1.5 + 50.0 + 1.0, 0.05);
  } else {
    // Three falls cost the hearts and the fourth ends the game, so the program plays four
    // splashes.
    EXPECT_EQ(splashes, 4);
    EXPECT_EQ(celebrations, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(WonAndLost, MiniGame2Session,
                         ::testing::Values("minigame-river", "minigame-river-lost"));
#endif

}  // namespace
