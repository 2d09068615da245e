// The soak's own machinery: its checks on traces made up for them, its shrinking, its paths
// and way out on the game as it is, and the replay its reports rely on.
#include "soak/soak.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/recording_audio.h"
#include "core/scene.h"
#include "platform/script.h"

using namespace eng;
using nlohmann::json;

namespace soakcheck {

// A made-up trace: "in" starts a frame in which a tap reaches the top screen, "-" one
// without, "." ends it, "*N" runs N empty frames; anything else is a trace event.
struct Trace {
  const char* name;
  // The steps run in order, and each frame has to be opened and closed explicitly, so an event
  // belongs to the frame whose "in" or "-" came last.
  std::vector<const char*> steps;
  // Compared as an ordered list, so a rule broken twice has to appear twice; an empty list means
  // the trace must pass without a violation.
  std::vector<soak::Invariant> expected;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Trace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Trace& t, std::ostream* os) { *os << t.name; }

// These macros join adjacent string literals, so their arguments must be literals, not variables.
#define RUN(s) R"({"kind":"scene","op":"run","scene":")" s R"(","fade":0})"
// The fade lands outside the JSON quotes and so becomes a number: REPLACE("PlayArea", "0.5") ends
// in "fade":0.5.
#define REPLACE(s, f) R"({"kind":"scene","op":"replace","scene":")" s R"(","fade":)" f "}"
#define PUSH(s) R"({"kind":"scene","op":"push","scene":")" s R"(","fade":0})"
#define POP(s) R"({"kind":"scene","op":"pop","scene":")" s R"(","fade":0})"
#define BUILT(s) R"({"kind":"java","method":"firebase_event","args":[")" s R"("]})"

using I = soak::Invariant;
// Frame counts decide several cases. In the first trace 29 empty frames put the second replace 30
// frames after the first, and its 0.5 fade counts as over; in the second, a change 11 frames into
// a 1.0 fade breaks TwoChanges. A tap 12 frames back still counts as asking for the exit popup,
// but the tap in whose frame the popup was popped does not.
const Trace kTraces[] = {
    {"a fade run out, then the next change",
     {"-", RUN("MainScreen"), ".", "in", BUILT("CharSelection"), REPLACE("CharSelection", "0.5"),
      ".", "*29", "in", BUILT("LevelScreen"), REPLACE("LevelScreen", "0.5"), "."},
     {}},
    {"a replace inside the fade of the one before",
     {"-", RUN("LevelScreen"), ".", "in", REPLACE("CharSelection", "1.0"), ".", "*10", "-",
      REPLACE("PlayArea", "0"), "."},
     {I::TwoChanges}},
    {"only the first change inside a fade counts: a change cuts the fade short",
     {"-", RUN("SleepingView"), ".", "in", REPLACE("BathRoomView", "1.0"), ".", "*5", "-",
      PUSH("Ad_Popup"), ".", "-", POP("BathRoomView"), "."},
     {I::PopupOverLeaving}},
    {"a stage rebuilt in the frame its exit popup lands: the popup opens over the new stage",
     {"-", RUN("MiniGame1"), ".", "in", ".", "*11", "-", BUILT("MiniGame1"),
      REPLACE("MiniGame1", "0.5"), PUSH("Ad_Popup"), "."},
     {}},
    {"the exit popup landing over the next screen in its fade",
     {"-", RUN("FoodView"), ".", "in", ".", "-", REPLACE("MedicalView", "1.0"), PUSH("Ad_Popup"),
      "."},
     {I::PopupOverLeaving}},
    {"the exit popup asked for by a tap",
     {"-", RUN("PlayArea"), ".", "in", ".", "*11", "-", PUSH("Ad_Popup"), "."},
     {}},
    {"the exit popup over a screen without one",
     {"-", RUN("CharSelection"), ".", "in", PUSH("Ad_Popup"), "."},
     {I::PopupOverLeaving}},
    {"the settings over a room",
     {"-", RUN("PlayArea"), ".", "in", PUSH("AllPopup"), "."},
     {I::PopupOverLeaving}},
    {"the exit popup back by itself after no",
     {"-", RUN("FoodView"), ".", "in", PUSH("Ad_Popup"), ".", "in", POP("FoodView"), ".", "*5", "-",
      PUSH("Ad_Popup"), "."},
     {I::PopupUnasked}},
    {"a screen built in a frame where it does not come in",
     {"-", RUN("LevelScreen"), ".", "in", BUILT("PlayArea"), ".", "-", BUILT("CharSelection"),
      REPLACE("CharSelection", "1.0"), "."},
     {I::LostScreen}},
    {"the same screen built twice, run once",
     {"-", RUN("MiniGame1"), ".", "-", BUILT("MiniGame1"), BUILT("MiniGame1"),
      REPLACE("MiniGame1", "0"), "."},
     {I::LostScreen}},
    {"popups send no analytics event of their own",
     {"-", RUN("MainScreen"), ".", "in", BUILT("AllPopup"), PUSH("AllPopup"), ".", "in",
      POP("MainScreen"), "."},
     {}},
};

class Checks : public ::testing::TestWithParam<Trace> {};

// Plays the steps into a fresh checker, as the game loop would frame by frame, then compares the
// whole list of violations, so an extra, missing or reordered one fails too.
TEST_P(Checks, BreakExactlyTheRulesTheTraceBreaks) {
  soak::Checker c;
  for (const char* step : GetParam().steps) {
    const std::string s = step;
    if (s == "in" || s == "-") {
      c.frameStarts(s == "in");
    } else if (s == ".") {
      // The made-up traces hold no sound events, so there is no audio to hand over; looping sounds
      // have their own test below.
      c.frameEnds(nullptr);
    } else if (s[0] == '*') {
      // "*29" gives 29 frames, each started without a tap and ended at once.
      for (int i = std::stoi(s.substr(1)); i > 0; --i) {
        c.frameStarts(false);
        c.frameEnds(nullptr);
      }
    } else {
      // A step that is not valid JSON throws here and fails the case instead of being skipped.
      c.event(json::parse(s), nullptr);
    }
  }
  std::vector<soak::Invariant> seen;
  for (const auto& v : c.violations()) seen.push_back(v.what);
  // Used just for the failure message, where the details say more than the enum values.
  std::vector<std::string> details;
  for (const auto& v : c.violations()) details.push_back(v.detail);
  EXPECT_EQ(seen, GetParam().expected) << ::testing::PrintToString(details);
}

INSTANTIATE_TEST_SUITE_P(Soak, Checks, ::testing::ValuesIn(kTraces),
                         [](const ::testing::TestParamInfo<Trace>& i) {
                           // gtest allows no spaces or punctuation in test names, so the index
                           // names the case and PrintTo supplies the readable text.
                           return "case" + std::to_string(i.index);
                         });

TEST(SoakChecks, ALoopOutlivingItsScreenIsReportedOnceAndAStoppedOneNever) {
  RecordingAudio audio;
  audio.setAssetRoot(PELLMORE_TEST_PACK);
  auto kitchen = Scene::create();
  kitchen->setScreenName("FoodView");
  kitchen->setRunning(true);
  soak::Checker c;
  // Both loops play the same file, so the checker can tell them apart by id alone.
  const unsigned drinking = audio.playEffect("QRVN_031020_DrinkSFX.mp3", true);
  const unsigned stopped = audio.playEffect("QRVN_031020_DrinkSFX.mp3", true);
  // A missing file also gets an id but is not live, so without this check a pack lacking the sound
  // would fail further down for an unclear reason.
  ASSERT_TRUE(audio.isEffectLive(drinking)) << "the pack lacks the drinking sound";
  for (unsigned id : {drinking, stopped})
    c.event({{"kind", "sound"},
             {"op", "effect"},
             {"loop", true},
             {"id", id},
             {"file", "QRVN_031020_DrinkSFX.mp3"}},
            kitchen.get());
  c.frameEnds(&audio);
  EXPECT_TRUE(c.violations().empty());
  // The list has one entry for each live loop, not one for each screen, hence the same name twice.
  EXPECT_EQ(c.loopingScreens(&audio), (std::vector<std::string>{"FoodView", "FoodView"}));
  audio.stopEffect(stopped);
  kitchen->setRunning(false);  // left: the director cleaned it up
  // The second frame end finds the same loop still sounding and must not report it again, which is
  // why exactly one violation is expected.
  c.frameEnds(&audio);
  c.frameEnds(&audio);
  ASSERT_EQ(c.violations().size(), 1u);
  EXPECT_EQ(c.violations()[0].what, soak::Invariant::OrphanLoop);
  EXPECT_EQ(c.violations()[0].screen, "FoodView");
}

// Parses a single line. It uses EXPECT because gtest's ASSERT macros need a function returning
// void; on a parse error the test is marked failed and a default command comes back.
soak::Command command(const std::string& line) {
  platform::ScriptError err;
  auto parsed = platform::parseScript(line + "\n", "test", &err);
  EXPECT_TRUE(parsed && parsed->size() == 1) << err.describe();
  return parsed ? parsed->front() : soak::Command{};
}

TEST(SoakShrink, KeepsOnlyTheCommandsTheFaultNeedsInTheirOrder) {
  std::vector<soak::Command> all;
  // Forty taps that do not matter. "tap 1 500" shares its x with the tap that does, so a shrink
  // that confused the two would show.
  for (int i = 0; i < 40; ++i) all.push_back(command("tap " + std::to_string(i) + " 500"));
  all.insert(all.begin() + 7, command("back"));
  // Position 31 lies after the back key at 7, so the full list of 42 commands breaks and there is
  // something to shrink.
  all.insert(all.begin() + 31, command("tap 1 1"));
  // Breaks when a back key comes before a tap at (1, 1).
  auto breaks = [](const std::vector<soak::Command>& c) {
    // Remembers that a back key has passed; a tap at (1, 1) before it does not count, so the
    // shrunk list must keep the order as well.
    bool back = false;
    for (const auto& x : c) {
      if (x.kind == soak::Command::Kind::Back) back = true;
      if (back && x.kind == soak::Command::Kind::Tap && x.a == 1 && x.b == 1) return true;
    }
    return false;
  };
  const auto small = soak::minimize(all, breaks);
  EXPECT_EQ(soak::toScript(small), "back\ntap 1 1\n");
  // When even no commands at all still break, nothing is needed and the result must be empty.
  EXPECT_TRUE(soak::minimize(all, [](const auto&) { return true; }).empty());
}

TEST(SoakScript, EveryKindOfCommandReadsBackTheSame) {
  // Must be written exactly as toScript writes it, such as 0.2500 with four decimals, because the
  // comparison is text against text. "Tap Button.png 1" checks that a space in a sprite name does
  // not split it.
  const std::string text =
      "wait 0.2500\ntap 12.5 861.96\ndown 1 2\nmove 3.25 4\nup 5 6\ndrag 1 2 300 400 17\nback\n"
      "background\nforeground\ntap-sprite UI_Level.png 2\ndown-sprite Tap Button.png 1\n"
      "drag-sprite UI_Next.png 3 10 20.5 4\ntap-layer 370 -40\n";
  platform::ScriptError err;
  auto parsed = platform::parseScript(text, "test", &err);
  ASSERT_TRUE(parsed) << err.describe();
  EXPECT_EQ(soak::toScript(*parsed), text);
}

class SoakGame : public ::testing::Test {
 protected:
  soak::Game game{PELLMORE_TEST_PACK, PELLMORE_SOURCE_DIR "/tools/scripts"};
};

TEST_F(SoakGame, EveryPathReachesItsScreenAndTheWayOutEndsTheGame) {
  for (const soak::Route& r : soak::routes()) {
    game.launch(1);
    std::vector<soak::Command> ran;
    // These checks are EXPECT, not ASSERT, so that a failing route still reaches the shutdown
    // below and the next one launches from a clean start.
    EXPECT_TRUE(game.reach(r, 2, ran)) << r.name << " ended on " << game.screen();
    EXPECT_EQ(game.screen(), r.until) << r.name;
    EXPECT_TRUE(game.wayOut()) << "no way out of " << r.name << ": stuck on " << game.screen();
    game.shutdown();
  }
}

TEST_F(SoakGame, AnEpisodeIsItsSeedsAndReplaysToTheSameResult) {
  for (std::uint32_t seed : {3u, 11u, 25u}) {
    // The same seed is run twice on one game object, so state left over from the first run would
    // show up as a difference.
    const auto a = soak::runEpisode(game, seed, 150);
    const auto b = soak::runEpisode(game, seed, 150);
    EXPECT_EQ(soak::toScript(a.commands), soak::toScript(b.commands)) << "seed " << seed;
    // Two empty episodes would compare equal, so this makes sure that something happened.
    EXPECT_GT(a.events, 0u);
    // The replay gets the game's seed and the recorded commands, not the episode seed, and must
    // still reach the same violations.
    const auto again = soak::replay(game, a.gameSeed, a.commands);
    // The loop below indexes both lists, so the test has to stop here if their lengths differ.
    ASSERT_EQ(again.size(), a.violations.size()) << "seed " << seed;
    for (std::size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(again[i].what, a.violations[i].what);
      EXPECT_EQ(again[i].screen, a.violations[i].screen);
      EXPECT_EQ(again[i].command, a.violations[i].command);
    }
  }
}

}  // namespace soakcheck
