#pragma once
// Scripted sessions: one command a line, '#' starts a comment.
#include <optional>
#include <string>
#include <vector>

namespace eng::platform {

// The longest `wait` a script may ask for: one day of game time.
inline constexpr float kMaxWaitSeconds = 86400.0f;

struct ScriptCommand {
  enum class Kind {
    Wait,
    Tap,
    Down,
    Move,
    Up,
    Drag,
    Back,
    Shot,
    TapSprite,
    DownSprite,
    DragSprite,
    Background,
    Foreground,
    Quit
  } kind;
  float a = 0, b = 0, c = 0, d = 0;  // seconds or coordinates
  int steps = 0;                     // drag steps
  int nth = 1;                       // the -sprite commands: which sprite showing the picture
  std::string text;                  // shot name or picture
  int line = 0;
  // The -layer forms: the points are in the running screen's layer space (kScreenLayerTag).
  bool inLayer = false;
};

// The tag of a screen's root layer: the node the -layer commands map their points through.
constexpr int kScreenLayerTag = 1000;

struct ScriptError {
  std::string file;
  int line = 0;
  std::string message;
  std::string describe() const {
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message;
  }
};

// Parses the whole script before anything runs; the first error stops it.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text,
                                                      const std::string& fileName,
                                                      ScriptError* error);
std::optional<std::vector<ScriptCommand>> loadScript(const std::string& path, ScriptError* error);

}  // namespace eng::platform
