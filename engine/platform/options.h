#pragma once
// The command line: what a session was asked to do, and the help that says how to ask.
#include <optional>
#include <string>

#include "platform/window_renderer.h"

namespace eng::platform {

// Preloading fills the window's budget beside the running screen's own pictures, which the
// threads decode during the fade to it anyway: 16 MiB holds the next screens' pictures that a
// build would otherwise wait for, and keeps the window's peak within 64 MiB (48 took it to 90).
inline constexpr unsigned kWindowTextureBudgetMiB = 16;
inline constexpr unsigned kHeadlessTextureBudgetMiB = 24;

struct ShellOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool windowRequired = false;  // --window: fail instead of falling back to headless
  std::string script;
  std::string trace;
  std::string shots;
  std::string dataDir;
  std::string assets;
  // Pictures nothing shows are released past this many MiB (0: never); unset, the window's
  // or the headless default.
  std::optional<unsigned> textureBudgetMiB;
  std::optional<unsigned> seed;
  int frameWidth = 768, frameHeight = 1024;
  bool frameSizeGiven = false;
  bool java = false;
  bool sceneShots = false;  // --scene-shots: a screenshot of every screen the session reaches
  WindowRenderer renderer = WindowRenderer::Auto;
  std::string checkAssets;
  std::string describeSkeleton;
};

// Parses the command line; false with a message for anything it does not understand.
bool parseOptions(int argc, const char* const* argv, ShellOptions& out, std::string* error);
// The help of the program called `name` (its data folder is named after it too).
std::string usage(const std::string& name);

}  // namespace eng::platform
