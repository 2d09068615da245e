// The command line speaks with the name the game gives it.
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng::platform;

namespace {
struct Said {
  int rc;
  std::string out, err;
};

// Runs the command line in process with the hooks of a made-up game and returns its exit code with
// all it wrote to both streams.
Said run(std::vector<const char*> args) {
  GameHooks hooks;
  hooks.name = "kite";
  hooks.version = "2.0";
  // The program name takes index 0, so the caller's own arguments start at index 1 as on a real
  // command line.
  args.insert(args.begin(), "kite");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int rc = runMain(static_cast<int>(args.size()), args.data(), hooks);
  std::string out = testing::internal::GetCapturedStdout();
  return {rc, std::move(out), testing::internal::GetCapturedStderr()};
}
}  // namespace

TEST(Shell, MessagesHelpAndVersionUseTheGamesName) {
  const Said version = run({"--version"});
  EXPECT_EQ(version.rc, 0);
  EXPECT_EQ(version.out, "kite 2.0\n");

  const Said help = run({"--help"});
  EXPECT_EQ(help.rc, 0);
  // A reverse search limited to position 0 can only match at the start, so this tests a prefix.
  EXPECT_EQ(help.out.rfind("Usage: kite [options]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("$XDG_DATA_HOME/kite or ~/.local/share/kite"), std::string::npos);

  const Said wrong = run({"--fly"});
  EXPECT_EQ(wrong.rc, 2);
  EXPECT_EQ(wrong.err.rfind("kite: unknown option '--fly'\n\nUsage: kite", 0), 0u) << wrong.err;

  const Said missing = run({"--headless", "--script", "/no/such/script.txt"});
  EXPECT_EQ(missing.rc, 2);
  // Compared whole: unlike the unknown option, an unreadable script brings no usage text.
  EXPECT_EQ(missing.err, "kite: /no/such/script.txt: cannot read the script\n");
}
