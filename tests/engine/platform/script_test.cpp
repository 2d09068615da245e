/*
 * Checks that script text becomes a list of commands and that mistakes are reported with their
 * place. The parser takes the text and a name used only in messages, and yields either the whole
 * list or nothing plus an error. The last test goes through the loader, which reads a path from
 * disk and reports failures of its own.
 */
#include "platform/script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace eng::platform;

TEST(Script, ParsesEveryCommand) {
  ScriptError err;
  auto s = parseScript(
      "# demo\nwait 1.5\ntap 10 20\ndown 1 2\nmove 3 4\nup 5 6\ndrag 0 0 100 100 5\n"
      "back   # the phone's key\nshot title\ntap-sprite Tap Button.png 2\n"
      "tap-sprite UI_Home.png\nquit\n",
      "demo.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  ASSERT_EQ(s->size(), 11u);
  EXPECT_EQ((*s)[0].kind, ScriptCommand::Kind::Wait);
  EXPECT_FLOAT_EQ((*s)[0].a, 1.5f);
  EXPECT_EQ((*s)[5].steps, 5);
  EXPECT_EQ((*s)[8].text, "Tap Button.png");
  EXPECT_EQ((*s)[8].nth, 2);
  // Without a number at the end the first matching sprite is meant, so the count starts at 1.
  EXPECT_EQ((*s)[9].nth, 1);
  EXPECT_EQ((*s)[10].line, 12);
}

TEST(Script, SpriteCommandsTakeTheirNumbersFromTheEnd) {
  ScriptError err;
  auto s = parseScript(
      "down-sprite Tap Button.png 2\ndrag-sprite Tap Button.png 100 200.5 5\n"
      "drag-sprite UI_Home.png 3 1 2 4\ndown-sprite UI_Home.png\n",
      "sprites.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  ASSERT_EQ(s->size(), 4u);
  using K = ScriptCommand::Kind;
  EXPECT_EQ((*s)[0].kind, K::DownSprite);
  EXPECT_EQ((*s)[0].text, "Tap Button.png");
  EXPECT_EQ((*s)[0].nth, 2);
  EXPECT_EQ((*s)[1].kind, K::DragSprite);
  EXPECT_EQ((*s)[1].text, "Tap Button.png");
  EXPECT_EQ((*s)[1].nth, 1);
  // A sprite drag keeps its X and Y in c and d, the fields that hold the end point of a plain
  // drag.
  EXPECT_FLOAT_EQ((*s)[1].c, 100.f);
  EXPECT_FLOAT_EQ((*s)[1].d, 200.5f);
  EXPECT_EQ((*s)[1].steps, 5);
  EXPECT_EQ((*s)[2].text, "UI_Home.png");
  EXPECT_EQ((*s)[2].nth, 3);
  EXPECT_EQ((*s)[2].steps, 4);
  EXPECT_EQ((*s)[3].nth, 1);
}

// The limit is inclusive; the error table below refuses 86400.5.
TEST(Script, AWaitOfExactlyOneDayIsAccepted) {
  ScriptError err;
  auto s = parseScript("wait 86400\n", "s.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  EXPECT_FLOAT_EQ((*s)[0].a, 86400.0f);
}

TEST(Script, LayerFormsAreThePlainCommandsWithTheirPointsInTheScreenLayer) {
  ScriptError err;
  auto s = parseScript(
      "tap-layer 60 1070\ndown-layer 1 2\nmove-layer 3 4\nup-layer 5 6\n"
      "drag-layer 10 20 30 40 7\ntap 1 1\n",
      "layer.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  using K = ScriptCommand::Kind;
  // A layer form has no kind of its own. It shares the plain command's kind and differs only in
  // the flag, which the final plain tap must leave unset.
  const K kinds[] = {K::Tap, K::Down, K::Move, K::Up, K::Drag, K::Tap};
  ASSERT_EQ(s->size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ((*s)[i].kind, kinds[i]) << i;
    EXPECT_EQ((*s)[i].inLayer, i < 5) << i;
  }
  EXPECT_FLOAT_EQ((*s)[0].b, 1070.f);
  EXPECT_FLOAT_EQ((*s)[4].d, 40.f);
  EXPECT_EQ((*s)[4].steps, 7);
}

TEST(Script, ErrorsNameTheFileTheLineAndTheProblem) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"wait 1\njump 3\n", 2, "unknown command 'jump'"},
      {"tap 10\n", 1, "tap takes X Y"},
      {"wait abc\n", 1, "bad number of seconds"},
      {"wait -1\n", 1, "bad number of seconds"},
      {"wait 86400.5\n", 1, "at most one day"},
      {"wait 1e9\n", 1, "at most one day"},
      {"wait 1e30\n", 1, "at most one day"},
      {"\n\ndrag 0 0 1 1 0\n", 3, "bad number of steps"},
      {"tap 1 nan\n", 1, "bad coordinate"},
      {"shot ../../etc/x\n", 1, "plain file name"},
      {"back now\n", 1, "takes no arguments"},
      {"tap-sprite a.png 0\n", 1, "bad sprite number"},
      {"down-sprite\n", 1, "down-sprite takes PICTURE [N]"},
      {"drag-sprite a.png 1 2\n", 1, "drag-sprite takes PICTURE [N] X Y STEPS"},
      {"drag-sprite 1 2 3\n", 1, "drag-sprite takes PICTURE [N] X Y STEPS"},
      {"drag-sprite a.png x 2 3\n", 1, "bad coordinate"},
      {"drag-sprite a.png 1 2 0\n", 1, "bad number of steps"},
      {"drag-sprite a.png 0 1 2 3\n", 1, "bad sprite number"},
      {"tap-sprite a.png 1.5\n", 1, "bad sprite number"},
      {"tap-layer 10\n", 1, "tap-layer takes X Y"},
      {"drag-layer 1 2 3 4\n", 1, "drag-layer takes X1 Y1 X2 Y2 STEPS"},
      {"up-layer 1 x\n", 1, "bad coordinate"},
      {"back-layer\n", 1, "unknown command 'back-layer'"},
      {"shot-layer a\n", 1, "unknown command 'shot-layer'"},
  };
  for (const auto& c : cases) {
    ScriptError err;
    EXPECT_FALSE(parseScript(c.text, "s.txt", &err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_NE(err.describe().find(c.says), std::string::npos) << err.describe();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(err.describe().rfind("s.txt:", 0), 0u);
  }
}

TEST(Script, BackgroundAndForegroundTakeNoArguments) {
  ScriptError err;
  auto s = parseScript("background\nwait 2\nforeground\n", "s.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  EXPECT_EQ((*s)[0].kind, ScriptCommand::Kind::Background);
  EXPECT_EQ((*s)[2].kind, ScriptCommand::Kind::Foreground);
  EXPECT_FALSE(parseScript("background 3\n", "s.txt", &err));
  EXPECT_EQ(err.describe(), "s.txt:1: background takes no arguments");
}

TEST(Script, AFolderOrAMissingFileIsNoScript) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("pellmore-script-dir-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ScriptError err;
  EXPECT_FALSE(loadScript(dir.string(), &err));
  // A file that cannot be read has no line to blame, so the message is the path and the reason,
  // without a line number.
  EXPECT_EQ(err.describe(), dir.string() + ": a folder, not a script");
  EXPECT_FALSE(loadScript((dir / "none.txt").string(), &err));
  EXPECT_EQ(err.describe(), (dir / "none.txt").string() + ": cannot read the script");
  std::filesystem::remove_all(dir);
}
