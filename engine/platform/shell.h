#pragma once
// The command-line program: a desktop window, or a headless run driven by a script, with
// trace, screenshots and the artists' asset checks. Launch does its start-up (options, trace,
// assets, seeds, the store, the JVM, sound) and starts a session on a host; runMain then
// drives its frames in a blocking loop, where a host with a frame callback of its own calls
// session().step() itself.
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/input_limits.h"
#include "platform/options.h"
#include "platform/script.h"

namespace eng::platform {

class FrameOverlay;
class Host;
class HeadlessHost;
class Session;
class WindowHost;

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

class Launch {
 public:
  // Everything before the first frame, up to a started session. Null, with the process exit
  // code in `exitCode`, when the program ends at once (help, version, an asset check, a
  // mistake on the command line, no window where one was required, or no demo to play).
  // `liveHost`: a host of the caller's that shows the frames (a browser page), taken instead
  // of the window.
  static std::unique_ptr<Launch> start(int argc, const char* const* argv, const GameHooks& hooks,
                                       int* exitCode, Host* liveHost = nullptr);
  ~Launch();
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  // False when the game did not start (said on stderr); the session then plays nothing.
  bool started() const { return started_; }
  Session& session() { return *session_; }
  // A script (the one given, or the demo without a window) rather than a person plays.
  bool scripted() const { return scripted_; }
  // Plays the script to its end; the commands' exit code.
  int playScript();
  // Plays in the window in real time until it is closed or the game ends.
  int playLive();
  // The closing trace line (for a started session) and the check that the trace survived:
  // the process exit code.
  int finish(int rc);

 private:
  Launch();

  GameHooks hooks_;
  ShellOptions o_;
  std::ofstream traceFile_;
  std::optional<FileStamp> traceStamp_;
  std::unique_ptr<WindowHost> window_;
  std::unique_ptr<HeadlessHost> headless_;
  std::vector<ScriptCommand> script_;
  bool scripted_ = false;
  std::string scriptFile_;
  std::unique_ptr<Session> session_;
  bool started_ = false;
};

// Runs the whole program on Launch, blocking; returns the process exit code.
int runMain(int argc, const char* const* argv, const GameHooks& hooks);

}  // namespace eng::platform
