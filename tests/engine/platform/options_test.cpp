/*
 * Checks the command line parser and the help text. Arguments go in as a C-style array with the
 * program name first, and come back as a filled options structure, or as false with a message.
 * Messages are matched by a fragment, so their wording can grow around the tested part.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng::platform;

TEST(Options, ParseAndRejectClearly) {
  ShellOptions o;
  std::string err;
  // The count passed to the parser includes the program name, so these ten entries are four
  // options, three of them with a value and one more value for the last.
  const char* ok[] = {"pellmore", "--headless",   "--script",  "a.txt",      "--seed",
                      "42",       "--frame-size", "1536x2048", "--data-dir", "/tmp/x"};
  ASSERT_TRUE(parseOptions(10, ok, o, &err)) << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_EQ(o.frameHeight, 2048);
  const char* bad[] = {"pellmore", "--frame-size", "12"};
  EXPECT_FALSE(parseOptions(3, bad, o, &err));
  EXPECT_NE(err.find("frame size"), std::string::npos);
  const char* unknown[] = {"pellmore", "--fly"};
  EXPECT_FALSE(parseOptions(2, unknown, o, &err));
  EXPECT_NE(usage("pellmore").find("--check-assets"), std::string::npos);
}

TEST(Options, EveryMistakeSaysWhatIsWrong) {
  // The rows mark the edges. 4294967295 is the largest 32-bit seed, and one more is refused rather
  // than wrapped. A following word such as "--headless" counts as a missing value, while "-1" is
  // taken as the value and refused as a bad number. Renderer names are case-sensitive.
  struct Case {
    std::vector<const char*> args;
    const char* says;  // "" when the line is good
  } cases[] = {
      {{"--seed", "0"}, ""},
      {{"--seed", "4294967295"}, ""},
      {{"--seed", "4294967296"}, "bad seed '4294967296'"},
      {{"--seed", "-1"}, "bad seed '-1'"},
      {{"--seed", "12abc"}, "bad seed"},
      {{"--seed", "99999999999999999999"}, "bad seed"},
      {{"--seed"}, "--seed needs a number"},
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--data-dir", "--headless"}, "--data-dir needs a folder"},
      {{"--script", "--trace", "t.jsonl"}, "--script needs a file"},
      {{"--headless", "--window"}, "--headless and --window"},
      {{"--version"}, ""},
      {{"--texture-budget", "0"}, ""},
      {{"--texture-budget", "96"}, ""},
      {{"--texture-budget", "-5"}, "bad texture budget '-5'"},
      {{"--texture-budget", "lots"}, "bad texture budget"},
      {{"--texture-budget"}, "--texture-budget needs a number of MiB"},
      {{"--renderer", "software"}, ""},
      {{"--renderer", "gl"}, ""},
      {{"--renderer", "auto"}, ""},
      {{"--renderer", "GL"}, "bad renderer 'GL'"},
      {{"--renderer", "vulkan"}, "bad renderer 'vulkan'"},
      {{"--renderer"}, "--renderer needs auto, gl or software"},
  };
  for (const auto& c : cases) {
    // The program name goes in front here so that the rows hold only what a user would type.
    // Options and error are new for every row, so nothing carries over from the row before.
    std::vector<const char*> argv{"pellmore"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ShellOptions o;
    std::string err;
    const bool ok = parseOptions(static_cast<int>(argv.size()), argv.data(), o, &err);
    std::string line;
    // The joined arguments serve only to identify the row when a check fails.
    for (const char* a : c.args) line += std::string(a) + " ";
    // An empty expected message means the line must parse, so one field holds both the outcome and
    // the text.
    EXPECT_EQ(ok, std::string(c.says).empty()) << line << err;
    if (!ok) {
      EXPECT_NE(err.find(c.says), std::string::npos) << line << err;
    }
  }
  ShellOptions o;
  const char* zero[] = {"pellmore", "--seed", "0", "--version"};
  // A caller that does not want the message may pass null for it.
  ASSERT_TRUE(parseOptions(4, zero, o, nullptr));
  // The seed is optional, so an explicit 0 has to stay distinct from no seed at all.
  EXPECT_EQ(o.seed, 0u);
  EXPECT_TRUE(o.version);
  // The budget stays unset rather than 0, because "--texture-budget 0" is itself a valid request
  // and the default is chosen elsewhere.
  EXPECT_FALSE(o.textureBudgetMiB.has_value()) << "the window's or the headless default";
  const char* budget[] = {"pellmore", "--texture-budget", "96"};
  ASSERT_TRUE(parseOptions(3, budget, o, nullptr));
  EXPECT_EQ(o.textureBudgetMiB, 96u);
  // The same structure has been through two parses by now, neither of which named a renderer.
  EXPECT_EQ(o.renderer, WindowRenderer::Auto) << "unless asked for";
  const char* software[] = {"pellmore", "--renderer", "software"};
  ASSERT_TRUE(parseOptions(3, software, o, nullptr));
  EXPECT_EQ(o.renderer, WindowRenderer::Software);
}

TEST(Options, TheHelpListsEveryOptionAndScriptCommand) {
  const std::string help = usage("pellmore");
  // This list is kept by hand: a new option or script command is checked only once its word is
  // added here. The script commands are included because the help is expected to document them
  // too.
  for (const char* word : {"--headless",
                           "--window",
                           "--script",
                           "--trace",
                           "--shots",
                           "--seed",
                           "--data-dir",
                           "--assets",
                           "--frame-size",
                           "--java",
                           "--renderer",
                           "--check-assets",
                           "--describe-skeleton",
                           "--version",
                           "--help",
                           "wait SECONDS",
                           "tap X Y",
                           "down X Y",
                           "move X Y",
                           "up X Y",
                           "drag X1 Y1 X2 Y2",
                           "tap-layer",
                           "down-layer",
                           "move-layer",
                           "up-layer",
                           "drag-layer",
                           "tap-sprite",
                           "down-sprite",
                           "drag-sprite",
                           "back",
                           "background",
                           "foreground",
                           "shot NAME",
                           "quit",
                           "F11"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}
