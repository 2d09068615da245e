#pragma once
// Plays a parsed script on a session: every command in simulated frames of Harness::kStep,
// whoever hosts the session.
#include <optional>
#include <string>
#include <vector>

#include "core/math.h"
#include "platform/script.h"

namespace eng {
class Node;
}

namespace eng::platform {

class Session;

// The running screen's layer (tag kScreenLayerTag), where -layer points lie; nullptr if none.
Node* runningScreenLayer();
// The world centre of the nth (from 1) visible sprite showing `picture` in the running scene.
std::optional<Vec2> visibleSpriteCentre(const std::string& picture, int nth);

class ScriptPlayer {
 public:
  // `file` names the script in the messages that stop it.
  ScriptPlayer(Session& session, std::string file) : session_(session), file_(std::move(file)) {}
  // Plays the commands until the end, `quit` or the session's end; 0, or 1 when a command or a
  // screenshot failed (said on stderr).
  int play(const std::vector<ScriptCommand>& script);
  // One command; false when it failed.
  bool execute(const ScriptCommand& c);

 private:
  // The world centre of the visible sprite a -sprite command names; none (said) when absent.
  std::optional<Vec2> spriteCentre(const ScriptCommand& c) const;
  void tapAt(Vec2 p);
  void dragFrom(Vec2 p1, Vec2 p2, int steps);
  // "file:line: " of a script command, for the messages that stop a session.
  std::string where(const ScriptCommand& c) const;
  // The points of a -layer command in screen space; false when no screen layer holds them.
  bool toScreen(const ScriptCommand& c, Vec2& p1, Vec2& p2) const;

  Session& session_;
  std::string file_;
};

}  // namespace eng::platform
