#pragma once
// The command-line program: a desktop window, or a headless run driven by a script, with
// trace, screenshots and the artists' asset checks. It starts a session on a host and drives
// its frames in a blocking loop (platform/host.h: another host may drive them itself).
#include <functional>
#include <string>

#include "platform/options.h"

namespace eng::platform {

class FrameOverlay;

// What the game gives the shell.
struct GameHooks {
  // Its native entry point (it creates the application).
  std::function<void()> nativeInit;
  // The program's name: messages, --help and --version, and the saved game's folder.
  std::string name, version;  // --version prints "name version"
  std::string title;          // the window's title
  std::string icon;           // the window's icon, a picture of the pack
  // The demo session played when no window can be opened ("" for none).
  std::string demoScript;
  // Drawn over the game, given clicks and the back key first (may be null).
  FrameOverlay* overlay = nullptr;
  // The jar of the game's Java side, for --java ("" when there is none).
  std::string javaJar;
  // The saved game's folder is known, before the game starts.
  std::function<void(const std::string& dataDir)> dataFolderChosen;
};

// Runs the whole program; returns the process exit code.
int runMain(int argc, const char* const* argv, const GameHooks& hooks);

}  // namespace eng::platform
