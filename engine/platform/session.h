#pragma once
// One session of the game on a host: start-up, a frame at a time, and its end. The frame is
// the same whoever drives it: the host's events, the director's update, the draw and present,
// the frame's figures, and the screen shots due.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/math.h"
#include "platform/frame_stats.h"
#include "platform/host.h"
#include "platform/screenshots.h"

namespace eng {
class Renderer;
class Scene;
}  // namespace eng

namespace eng::platform {

class FrameOverlay;

struct SessionSettings {
  // A person plays: the host's touches and keys reach the game, and an overlay waits for them.
  bool interactive = false;
  // A screenshot of every screen the session reaches, half a second after it has come in.
  bool sceneShots = false;
  ShotSettings shots;
  // Names the session in the messages that stop it (the script's file).
  std::string name;
  // The application's view, in a window.
  std::string viewName;
};

class Session {
 public:
  // `nativeInit` creates the game's application; `overlay` (may be null) lies over the game.
  Session(Host& host, SessionSettings settings, std::function<void()> nativeInit,
          FrameOverlay* overlay);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Creates and launches the application and prepares the first frame; false when the game
  // could not start (said on stderr).
  bool start();
  // One frame of `dt` seconds of game time.
  void step(double dt);
  // The session has ended: asked to quit, the game ended, the trace or a screenshot failed.
  bool done() const { return quit_; }
  void quit() { quit_ = true; }
  // The closing trace line and the screenshots' summary; returns `rc`.
  int finish(int rc);

  Host& host() { return host_; }
  bool interactive() const { return settings_.interactive; }
  const std::string& name() const { return settings_.name; }
  // The window is minimised or hidden.
  void setWindowHidden(bool hidden);
  // Sent away (a script's background command) or back.
  void setSentAway(bool away);
  bool hidden() const { return windowHidden_ || sentAway_; }
  // A click in design units (none: beside the picture) or the back key: true when the overlay
  // took it and the game must not see it.
  bool overlayClick(std::optional<Vec2> p);
  bool overlayBackKey(bool down);
  // The frame as it is shown: the scene, then the overlay.
  void drawFrame(Renderer& r);
  // The frame drawn by the engine's renderer at w x h over opaque black, in `renderer` (made
  // again when the size changes): its premultiplied pixels, which is what a display shows.
  const std::uint32_t* drawInSoftware(std::unique_ptr<SoftwareRenderer>& renderer, int w, int h);
  // Writes NAME.png; `where` begins the error message.
  bool writeShot(const std::string& name, const std::string& where);
  // A screenshot could not be written: the session fails.
  bool shotFailed() const { return shotFailed_; }
  // The last screen's shot, when the session ended before it was due; false when it failed.
  bool takeDueSceneShot();

 private:
  void onSceneChange(const std::string& op, Scene* scene, float fade);
  bool takeSceneShot();
  // Hidden, sent away or covered: the app is in the background, its sound stops; all clear
  // again: the foreground.
  void updateBackground();
  void shutdown();

  Host& host_;
  SessionSettings settings_;
  std::function<void()> nativeInit_;
  FrameOverlay* overlay_;
  ShotWriter shots_;
  bool quit_ = false;
  bool windowHidden_ = false, sentAway_ = false, covered_ = false, background_ = false;
  struct SceneShot {
    std::string name;
    double at = 0;
  };
  std::optional<SceneShot> sceneShot_;
  int sceneShots_ = 0;
  bool shotFailed_ = false;
  SessionFigures figures_;
};

}  // namespace eng::platform
