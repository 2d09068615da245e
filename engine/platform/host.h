#pragma once
// What a platform gives a session: somewhere to show frames, the events that reach the game,
// where the saved game and the pictures live, the sound, and a say when the saved game is
// written. The desktop window and the headless runner are hosts; a browser page is another.
//
// A host drives frames from outside: it builds a Session on itself, calls start() once, then
// step(dt) for every frame it wants (from a blocking loop, a script, or the browser's frame
// callback) until done(), and finish() at the end.
#include <chrono>
#include <memory>
#include <string>

namespace eng {
class AudioEngine;
}

namespace eng::platform {

class Session;

using Clock = std::chrono::steady_clock;

inline double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// How a frame reached the display.
struct Presented {
  bool drawn = false;    // false: nothing to draw on (no window, or one of no size)
  double drawMs = 0;     // drawing, before the present
  double presentMs = 0;  // the present's wait for the display
  Clock::time_point at{};
};

class Host {
 public:
  virtual ~Host() = default;

  // True when frames are shown as they go (a window); headless, only screenshots draw.
  virtual bool showsFrames() const = 0;
  // Hands what came in since the last frame to the session: touches and keys (through
  // session.click() / backKey() / the director), hiding, quitting.
  virtual void pumpEvents(Session& session) = 0;
  // Draws the frame (session.drawFrame()) and presents it.
  virtual Presented present(Session& session) = 0;
  // The frame begun at `start` may have time left after its present: pictures decoded ahead
  // can go onto the display then.
  virtual void useSpareTime(Clock::time_point /*start*/, double /*presentMs*/) {}
  // Before the first frame: the window's first events and the first screen's uploads, so that
  // none of it lands inside a frame.
  virtual void prepareFirstFrame(Session& /*session*/) {}
  // Releases what the host holds on the display; the session calls it after the pictures go.
  virtual void close() {}

  // Where the saved game of the program called `name` lives unless the command line says.
  virtual std::string dataFolder(const std::string& name) const;
  // The pictures and sounds unless the command line says.
  virtual std::string assetRoot() const;
  // The sound the game plays through.
  virtual std::unique_ptr<AudioEngine> makeAudio() = 0;
  // The saved game's file is complete: after every flush that wrote to it, and once it is
  // closed. A host whose files are not the disk's copies it out here.
  virtual void storeWritten() {}
};

// No window: frames are not shown, sound is recorded into the trace.
class HeadlessHost : public Host {
 public:
  bool showsFrames() const override { return false; }
  void pumpEvents(Session&) override {}
  Presented present(Session&) override { return {}; }
  std::unique_ptr<AudioEngine> makeAudio() override;
};

}  // namespace eng::platform
