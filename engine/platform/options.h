#pragma once
// The command line: what a session was asked to do, and the help that says how to ask.
#include <optional>
#include <string>

#include "platform/window_renderer.h"

namespace eng::platform {

// A window keeps more pictures, so that going back and forth never decodes twice; a headless
// run has no frame to miss and keeps its memory small. Preloading fills the window's budget
// beside the running screen's own pictures: 48 MiB of the trimmed pack keeps every first visit
// within its time and the window's peak near 100 MiB (64 took it to 120).
inline constexpr unsigned kWindowTextureBudgetMiB = 48;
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
