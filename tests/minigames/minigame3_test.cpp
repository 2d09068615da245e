// The flying game on the harness: the scroll and clamp arithmetic, pickups, the timer and the
// one end of the game.
#include "minigames/MiniGame3.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "render/texture.h"
#include "support/game_test.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {

// Shared helpers for the flying tests. The background is the course: it scrolls down while the
// turtle, its child, moves up in the background's own coordinates.
class MiniGame3Test : public GameTest {
 protected:
  void start() {
    auto scene = MiniGame3::createScene();
    // The raw pointer is taken before the scene is moved to the Director, which owns it from then
    // on. It stays usable only while that scene lives.
    game = static_cast<MiniGame3*>(scene->getChildByName("MiniGame3"));
    ASSERT_NE(game, nullptr);
    Director::get().runWithScene(std::move(scene));
  }
  // Started, buttons in, flying sound on and touch free.
  void startFlying() {
    start();
    // The flying phase starts 1.5 s after the build. The extra frame below keeps the lock check
    // clear of that very moment.
    h.advance(1.5);
    h.frame();
    ASSERT_FALSE(game->touchLocked);
  }
  // One press of a side button, then the rest of `interval` seconds.
  void press(Sprite* button, double interval) {
    h.tap(button);
    // A tap itself takes two harness steps. Subtracting them puts the starts of successive presses
    // exactly `interval` apart.
    h.advance(interval - 2 * Harness::kStep);
  }
  // Presses until the game ends and returns how many it took. The limit stops the loop if the end
  // never comes.
  int presses(Sprite* button, double interval, int limit) {
    int n = 0;
    while (!game->finished() && n < limit) {
      press(button, interval);
      ++n;
    }
    return n;
  }
  // Lays the turtle over a point of the course (its own coordinates, in the background).
  void turtleAt(Vec2 p) { game->turtle()->setPosition(p); }
  std::size_t celebrations() const { return effects("Level Complete particle.mp3").size(); }

  // Null until start() has run.
  MiniGame3* game = nullptr;
};

TEST_F(MiniGame3Test, BuildsTheCourseWithItsOwnToolLiftAndSendsItsEvent) {
  start();
  // Building the game sets these two globals, and the positions checked below are raised or
  // lowered by them.
  EXPECT_EQ(ToolPosI5, 130);
  EXPECT_EQ(BtnPosI5, 120);
  EXPECT_FLOAT_EQ(game->getScaleY(), 0.8f);
  EXPECT_FLOAT_EQ(game->getScaleX(), 1.f);
  EXPECT_EQ(game->getTag(), 1000);
  EXPECT_EQ(game->background()->getPosition(), Vec2(384, -130));
  EXPECT_EQ(game->background()->getAnchorPoint(), Vec2(0.5f, 0.f));
  EXPECT_EQ(game->turtle()->getParent(), game->background());
  EXPECT_EQ(game->turtle()->getPosition(), Vec2(384, 400));
  EXPECT_FLOAT_EQ(game->turtle()->getScale(), 0.8f);
  for (int i = 0; i < MiniGame3::kPickups; ++i) {
    // Three bombs among the pickups; the rest are stars.
    const bool bomb = i == 6 || i == 11 || i == 15;
    EXPECT_EQ(game->pickup(i)->pictureName(), bomb ? "Mini3Bomb1.png" : "Mini3Star.png") << i;
    // Compared with the flag rather than tested for bombs alone, so a star carrying the bomb tag
    // fails too.
    EXPECT_EQ(game->pickup(i)->getTag() == MiniGame3::kBombTag, bomb) << i;
    EXPECT_EQ(game->pickup(i)->getParent(), game->background());
  }
  EXPECT_EQ(game->pickup(0)->getPosition(), Vec2(384, 850));
  EXPECT_EQ(game->pickup(15)->getPosition(), Vec2(484, 2350));
  for (int n = 1; n <= MiniGame3::kHearts; ++n)
    EXPECT_EQ(game->heart(n)->getPosition(), Vec2(224.f + 80.f * n, 130 + 975));
  EXPECT_EQ(h.firstByPicture("UI_Level.png")->getPosition(), Vec2(60, 130 + 950));
  // Bar, hearts and level button are all raised by the same 130.
  EXPECT_EQ(game->timerBar()->getPosition(), Vec2(384, 130 + 900));
  EXPECT_FLOAT_EQ(game->timerBar()->getPercentage(), 0.f);
  const auto analytics = javaCalls("firebase_event");
  ASSERT_EQ(analytics.size(), 1u);
  EXPECT_EQ(analytics[0]["args"][0], "MiniGame3");
}

TEST_F(MiniGame3Test, ButtonsComeInAfterASecondAndFlyingStartsHalfASecondLater) {
  start();
  // Just short of the full second, when the buttons begin to move.
  h.advance(0.9);
  EXPECT_EQ(game->leftButton()->getPosition(), kParkedAt);
  h.advance(0.2);  // 1.1 s: on their way up from below
  EXPECT_LT(game->rightButton()->getPositionY(), -30.f);
  h.tap(game->rightButton());  // still locked
  h.advance(0.5);
  // The tap during the lock moved nothing: the background is still at its starting height.
  EXPECT_EQ(game->background()->getPosition(), Vec2(384, -130));
  EXPECT_EQ(game->leftButton()->getPosition(), Vec2(100, -30));
  EXPECT_EQ(game->rightButton()->getPosition(), Vec2(668, -30));
  const auto flying = effects("Mini3Flying.mp3");
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_EQ(flying[0]["loop"], true);
  EXPECT_NEAR(flying[0]["t"].get<double>(), 1.5, kFrameTolerance);

  press(game->rightButton(), 0.5);
  // One press scrolls the background by 75, from -130 to -205.
  EXPECT_NEAR(game->background()->getPositionY(), -205.f, 1e-3);
  EXPECT_NEAR(game->turtle()->getPositionX(), 434.f, 1e-3);
  // The turtle climbs by the same 75 within the background, so its height on the screen stays the
  // same while the course passes by.
  EXPECT_NEAR(game->turtle()->getPositionY(), 475.f, 1e-3);
  press(game->leftButton(), 0.5);
  // The left button undoes the 50 sideways but keeps climbing: both sides advance the course
  // equally.
  EXPECT_NEAR(game->turtle()->getPositionX(), 384.f, 1e-3);
  EXPECT_NEAR(game->turtle()->getPositionY(), 550.f, 1e-3);
}

// Presses needed to scroll to the end: 2350 - 2 * ToolPosI5 in moves that each cancel the
// one still under way.
struct ScrollCase {
  // Goes into iPhone5 before the game is built, and decides whether the layout is lifted by 130 or
  // not at all.
  bool reducedHeight;
  // Seconds between presses. A move takes 0.5 s, so a shorter interval cuts each one off partway.
  double interval;
  int presses;
};
class MiniGame3Scroll : public MiniGame3Test, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(MiniGame3Scroll, TheCourseEndsAfterItsLengthInMovesOf75) {
  const ScrollCase c = GetParam();
  // Set before startFlying(), because the lift is worked out during the build.
  iPhone5 = c.reducedHeight;
  startFlying();
  // Read after the build for the same reason: -2220 with the lift of 130, -2350 without it.
  const float end = static_cast<float>(ToolPosI5) - 2350.f;
  // Alternating sides keeps the turtle near the middle, so its side limits play no part in the
  // count.
  Sprite* sides[] = {game->rightButton(), game->leftButton()};
  int n = 0;
  while (!game->finished() && n < 200) {
    // Checked before each press, so the game has to end neither early nor late: as long as it
    // runs, the line is not yet reached.
    EXPECT_GT(game->background()->getPositionY(), end) << "after " << n;
    press(sides[n % 2], c.interval);
    ++n;
  }
  EXPECT_EQ(n, c.presses);
  EXPECT_LE(game->background()->getPositionY(), end);
  // Shows that the course ended the game and not the timer, which would need 25 s.
  EXPECT_LT(game->timerBar()->getPercentage(), 100.f);
}

// With the lift the way is 2350 - 260 = 2090, and 2090 / 75 rounds up to 28. Without it, 2350 / 75
// rounds up to 32. At 0.25 s each press gets only half its move, 37.5, and 2090 / 37.5 rounds up
// to 56.
INSTANTIATE_TEST_SUITE_P(Courses, MiniGame3Scroll,
                         ::testing::Values(ScrollCase{true, 0.5, 28}, ScrollCase{false, 0.5, 32},
                                           ScrollCase{true, 0.25, 56}));

TEST_F(MiniGame3Test, TheTurtleStaysInsideItsStripWhicheverSideIsPressed) {
  startFlying();
  // Quick presses, each cancelling the last: 20 to the right and 35 back to the left reach
  // both limits long before the end of the course.
  for (Sprite* side : {game->rightButton(), game->leftButton()}) {
    const bool right = side == game->rightButton();
    const float limit = right ? MiniGame3::kMaxX : MiniGame3::kMinX;
    for (int i = 0; i < (right ? 20 : 35); ++i) {
      h.tap(side);
      // The limits are checked on every frame, because a clamp applied only at the end of a move
      // would let the turtle leave the strip in between.
      for (int f = 0; f < 10; ++f) {
        h.frame();
        const float x = game->turtle()->getPositionX();
        ASSERT_GE(x, MiniGame3::kMinX);
        ASSERT_LE(x, MiniGame3::kMaxX);
      }
    }
    // Lets the last move run out before the resting place is compared with the limit.
    h.advance(0.5);
    EXPECT_FLOAT_EQ(game->turtle()->getPositionX(), limit);
  }
  // Confirms that the limits were met during play and not because the game had already stopped.
  EXPECT_FALSE(game->finished());
}

TEST_F(MiniGame3Test, EachPickupCountsOnceEvenWhenSeveralMeetInOneFrame) {
  startFlying();
  // Between the first two stars: the turtle covers both.
  turtleAt({434, 900});
  // A single frame has to find both stars; stopping at the first hit would leave the second one
  // visible.
  h.frame();
  EXPECT_FALSE(game->pickup(0)->isVisible());
  EXPECT_FALSE(game->pickup(1)->isVisible());
  EXPECT_TRUE(game->pickup(2)->isVisible());
  EXPECT_EQ(effects("Mini3Star.mp3").size(), 2u);
  // The turtle stays where it is for a second. A star already taken must not sound again.
  h.advance(1.0);
  EXPECT_EQ(effects("Mini3Star.mp3").size(), 2u);
  EXPECT_TRUE(effects("Mini3Blast.mp3").empty());
  // The background's tag counts the bombs hit, and stars leave it at zero.
  EXPECT_EQ(game->background()->getTag(), 0);
}

TEST_F(MiniGame3Test, BombsTakeTheHeartsInTurnAndTheGameGoesOnWithoutThem) {
  startFlying();
  const int bombs[] = {6, 11, 15};
  for (int b = 0; b < 3; ++b) {
    // Placed straight on the bomb, so the test depends on neither the route nor the scrolling.
    turtleAt(game->pickup(bombs[b])->getPosition());
    h.frame();
    EXPECT_EQ(game->background()->getTag(), b + 1);
    EXPECT_EQ(effects("Mini3Blast.mp3").size(), static_cast<std::size_t>(b + 1));
    h.advance(0.25);
    EXPECT_FLOAT_EQ(game->heart(b + 1)->getScale(), 0.f);
    // The last heart has no successor to look at.
    if (b + 2 <= MiniGame3::kHearts) {
      EXPECT_FLOAT_EQ(game->heart(b + 2)->getScale(), 1.f);
    }
    // The turtle still lies on the bomb here, so a bomb that could go off twice would show in the
    // next check.
    h.advance(0.5);
    EXPECT_EQ(effects("Mini3Blast.mp3").size(), static_cast<std::size_t>(b + 1));
  }
  // Losing all hearts does not end this game: it stays open to touch and the next press scrolls by
  // a full 75.
  EXPECT_FALSE(game->finished());
  EXPECT_FALSE(game->touchLocked);
  const float y = game->background()->getPositionY();
  press(game->leftButton(), 0.5);
  EXPECT_NEAR(game->background()->getPositionY(), y - 75.f, 1e-3);
}

TEST_F(MiniGame3Test, TheTimerFillsByOneEveryQuarterSecondAndEndsTheGameAt25Seconds) {
  startFlying();
  // Kept now, because clearEvents() below removes the record of the sound's start.
  const int flyingId = effects("Mini3Flying.mp3").at(0)["id"];
  // Started 1 s after the build, a percent every quarter of a second.
  EXPECT_FLOAT_EQ(game->timerBar()->getPercentage(), 2.f);
  h.advance(0.25);
  EXPECT_FLOAT_EQ(game->timerBar()->getPercentage(), 3.f);
  clearEvents();
  // The time limit ends the loop if the game never finishes. Inside it the bar must stay below
  // 100, so filling up and ending have to happen on the same tick.
  while (!game->finished() && h.time() < 30) {
    EXPECT_LT(game->timerBar()->getPercentage(), 100.f);
    h.frame();
  }
  // The timer starts 1 s after the build and needs 100 ticks of 0.25 s, which makes 26 s on the
  // harness clock.
  EXPECT_NEAR(h.time(), 26.0, kFrameTolerance);
  EXPECT_FLOAT_EQ(game->timerBar()->getPercentage(), 100.f);
  EXPECT_TRUE(game->touchLocked);
  // The flying loop is stopped by its id.
  const int stop = indexOf("sound", "op", "stop");
  // indexOf gives a negative number when nothing matches, and the result is used as an index right
  // below.
  ASSERT_GE(stop, 0);
  EXPECT_EQ(eventsAll()[stop]["id"], flyingId);

  // Presses after the end do nothing; the bar and the buttons leave.
  const Vec2 bg = game->background()->getPosition();
  h.tap(game->rightButton());
  h.advance(0.6);
  EXPECT_EQ(game->background()->getPosition(), bg);
  // Bar and buttons leave in opposite directions, each moved further out by the lift of 130.
  EXPECT_FLOAT_EQ(game->timerBar()->getPositionY(), 2000.f + 130.f);
  EXPECT_FLOAT_EQ(game->leftButton()->getPositionY(), -1000.f - 130.f);
  EXPECT_FLOAT_EQ(game->rightButton()->getPositionY(), -1000.f - 130.f);
  EXPECT_EQ(celebrations(), 0u);
  h.advance(0.45);  // 1 s after the end: the celebration
  EXPECT_EQ(celebrations(), 1u);
  // One of two sounds is chosen, so only their sum is certain.
  EXPECT_EQ(effects("vac_snd_8.mp3").size() + effects("vac_snd_9.mp3").size(), 1u);
  EXPECT_EQ(game->nextButton()->getPosition(), kParkedAt);
  h.advance(0.5);  // 1.5 s: Next
  EXPECT_EQ(game->nextButton()->getPosition(), Vec2(700, 950 + 120));
  EXPECT_EQ(game->nextButton()->getOpacity(), 255);
  // More than a whole bar's worth of ticks, enough to show a timer that kept running or a second
  // celebration.
  h.advance(30);
  EXPECT_FLOAT_EQ(game->timerBar()->getPercentage(), 100.f);
  EXPECT_EQ(celebrations(), 1u);
}

TEST_F(MiniGame3Test, AFullBarThenAMoveAcrossTheEndLineEndsTheGameOnce) {
  startFlying();
  // 27 full moves leave the background 65 short of the line.
  for (int i = 0; i < 27; ++i) press(i % 2 ? game->leftButton() : game->rightButton(), 0.5);
  // 27 * 75 = 2025 of the 2090 are done, so one more move will cross the line.
  ASSERT_FALSE(game->finished());
  // The last percent comes due while the 28th move is still under way.
  game->timerBar()->setPercentage(99.f);
  h.tap(game->rightButton());
  h.advance(0.25);
  ASSERT_TRUE(game->finished());
  // The full bar ended the game with the line not yet reached; -2220 is the line here.
  EXPECT_GT(game->background()->getPositionY(), 130.f - 2350.f);
  // The move under way is not cut off by the end, so the background still crosses the line
  // afterwards.
  h.advance(0.5);
  EXPECT_LE(game->background()->getPositionY(), 130.f - 2350.f);
  // With this check off the schedule, the late crossing cannot end the game a second time.
  EXPECT_FALSE(game->isScheduled("checkBGPos"));
  h.advance(3);
  EXPECT_EQ(celebrations(), 1u);
  EXPECT_EQ(effects("vac_snd_8.mp3").size() + effects("vac_snd_9.mp3").size(), 1u);
  // The flying loop is stopped once as well. value() with a default copes with events that have no
  // "op" field.
  EXPECT_EQ(std::count_if(eventsAll().begin(), eventsAll().end(),
                          [](const auto& e) { return e.value("op", "") == "stop"; }),
            1);
}

TEST_F(MiniGame3Test, TheCourseEndStopsTheTimerSoAFullBarNeverComes) {
  startFlying();
  // 28 presses are enough at this interval, so the limit of 40 is only a guard.
  presses(game->rightButton(), 0.5, 40);
  ASSERT_TRUE(game->finished());
  const float bar = game->timerBar()->getPercentage();
  EXPECT_FALSE(game->isScheduled("setTimer"));
  EXPECT_FALSE(game->isScheduled("checkBGPos"));
  // Longer than the 25 s a whole bar takes, so a timer left running would fill it.
  h.advance(30);
  EXPECT_FLOAT_EQ(game->timerBar()->getPercentage(), bar);
  EXPECT_EQ(celebrations(), 1u);
}

TEST_F(MiniGame3Test, NextLeavesForTheChooserThroughTheLoadingScene) {
  startFlying();
  // Only the left button is used: at its limit the turtle stops moving sideways but the course
  // scrolls on, so the end is still reached.
  presses(game->leftButton(), 0.5, 40);
  // Next stands in its place 1.5 s after the end.
  h.advance(2);
  clearEvents();
  h.tap(game->nextButton());
  EXPECT_EQ(LEVELNO, 2);
  EXPECT_GE(indexOf("sound", "op", "pause-all"), 0);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  const auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["scene"], "LoadingScreen");
  EXPECT_FLOAT_EQ(scenes[0]["fade"].get<float>(), 0.5f);
}

// The parameter is true for the back key and false for the level button.
class MiniGame3Exit : public MiniGame3Test, public ::testing::WithParamInterface<bool> {};

TEST_P(MiniGame3Exit, LevelButtonOrBackKeyPauseTheSoundsAndAskBeforeLeaving) {
  const bool backKey = GetParam();
  startFlying();
  clearEvents();
  if (backKey) {
    h.back();
  } else {
    h.tap(h.firstByPicture("UI_Level.png"));
    // The button finishes its press before the popup opens, while the back key opens it at once.
    EXPECT_EQ(h.screenName(), "MiniGame3");
    h.advance(0.2);
  }
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  EXPECT_GE(indexOf("sound", "op", "pause-all"), 0);
  // Only the button makes a click; the key is silent.
  EXPECT_EQ(effects("Other button.mp3").size(), backKey ? 0u : 1u);
  // Back from the popup: the game is where it was.
  h.back();
  h.frame();
  EXPECT_EQ(h.screenName(), "MiniGame3");
  EXPECT_EQ(h.firstByPicture("UI_Level.png")->getOpacity(), 255);
  // The game still answers after the popup, and as this is its first press the background lands on
  // -205.
  press(game->rightButton(), 0.5);
  EXPECT_NEAR(game->background()->getPositionY(), -205.f, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Ways, MiniGame3Exit, ::testing::Values(true, false));

TEST_F(MiniGame3Test, WithoutItsPicturesTheGameStillRunsToItsEnd) {
  testsupport::TempDir empty;
  // Textures already loaded would otherwise still be found, and the empty directory would change
  // nothing.
  textureCache().clear();
  textureCache().setAssetRoot(empty.str());
  start();
  h.advance(1.6);
  press(game->rightButton(), 0.5);
  EXPECT_NEAR(game->background()->getPositionY(), -205.f, 1e-3);
  turtleAt(game->pickup(6)->getPosition());
  h.frame();
  // The hit is registered although neither the turtle nor the bomb has a picture.
  EXPECT_EQ(game->background()->getTag(), 1);
  h.advance(26);
  EXPECT_TRUE(game->finished());
  std::size_t stars = 0;
  for (const auto& e : events("asset-missing")) stars += e["file"] == "Mini3Star.png";
  // All the stars share one picture, and its absence is reported once rather than once per star.
  EXPECT_EQ(stars, 1u);
  h.advance(2);
  EXPECT_EQ(celebrations(), 1u);
  EXPECT_EQ(game->nextButton()->getPosition(), Vec2(700, 950 + 120));
}

}  // namespace

#ifdef PELLMORE_BIN
#include "support/session_run.h"

namespace {

// Times of the sound effects played from `file`, in order.
std::vector<double> effectTimes(const testsupport::Session& r, const std::string& file) {
  std::vector<double> out;
  for (const auto& e : testsupport::ofKind(r, "sound"))
    if (e["op"] == "effect" && e["file"] == file) out.push_back(e["t"]);
  return out;
}

TEST(MiniGame3Session, TapsFlyTheCourseToItsEndAndThenWaitForTheTimer) {
  testsupport::TempDir dir;
  // Plays a recorded script through the real program; the checks below read its event log instead
  // of looking into the game.
  const auto r = testsupport::runSessionScript("minigame-flying.txt", dir.path());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_TRUE(testsupport::ofKind(r, "asset-missing").empty());

  std::vector<std::string> scenes;
  std::vector<double> games;
  for (const auto& e : testsupport::ofKind(r, "scene")) {
    scenes.push_back(e["scene"]);
    // The event times of the two builds, from which the lengths of the games are measured.
    if (e["scene"] == "MiniGame3") games.push_back(e["t"]);
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"LoadingScreen", "MainScreen", "CharSelection",
                                              "LevelScreen", "MiniLvlScreen", "MiniGame3",
                                              "LoadingScreen", "MiniLvlScreen", "MiniGame3",
                                              "LoadingScreen", "MiniLvlScreen"}));
  ASSERT_EQ(games.size(), 2u);

  // Each game ends once, with its celebration a second after the flying sound stops.
  const auto ends = effectTimes(r, "Level Complete particle.mp3");
  // Asserted, since the loop below reads both entries by index.
  ASSERT_EQ(ends.size(), 2u);
  std::vector<double> stops;
  for (const auto& e : testsupport::ofKind(r, "sound"))
    if (e["op"] == "stop") stops.push_back(e["t"]);
  ASSERT_EQ(stops.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(ends[i] - stops[i], 1.0, 0.02) << i;
  // The first run reaches the end of the course by presses long before the timer; the second
  // ends with the full bar, 26 s after the game is built.
  EXPECT_LT(stops[0] - games[0], 20.0);
  // 1 s until the timer starts and 100 ticks of 0.25 s: the same 26 s as on the harness.
  EXPECT_NEAR(stops[1] - games[1], 26.0, 0.05);

  // The first run's route meets every pickup, each once.
  const auto blasts = effectTimes(r, "Mini3Blast.mp3");
  const auto stars = effectTimes(r, "Mini3Star.mp3");
  // Everything before the first stop belongs to the first run: 3 bombs here and 13 stars below.
  EXPECT_EQ(std::count_if(blasts.begin(), blasts.end(), [&](double t) { return t < stops[0]; }), 3);
  const auto firstRunStars =
      std::count_if(stars.begin(), stars.end(), [&](double t) { return t < stops[0]; });
  EXPECT_EQ(firstRunStars, 13);

  for (const char* shot : {"flying-01-start", "flying-04-course-end", "flying-05-next",
                           "flying-08-timer-full", "flying-09-next"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "shots" / (std::string(shot) + ".png")))
        << shot;
}

}  // namespace
#endif
