#pragma once
// The random soak: the whole game in this process, reached screen by screen along the paths a
// child takes, then fed seeded streams of taps, drags, back keys, background and foreground
// switches and waits, with the interruption invariants checked on the trace as it runs.
// Every event is a session-script command, so a failing stream replays with the pellmore
// command itself.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "core/harness.h"
#include "platform/script.h"

namespace eng {
class RecordingAudio;
class Scene;
}  // namespace eng

namespace soak {

using Command = eng::platform::ScriptCommand;

enum class Invariant {
  TwoChanges,        // a scene change while an earlier replace is still fading
  PopupOverLeaving,  // a popup pushed during a fade, or over a screen that has none
  PopupUnasked,      // a popup pushed with no tap or key on its screen since it came back
  OrphanLoop,        // a looped effect still live once the screen that started it is gone
  LostScreen,        // a screen built (its analytics event sent) that never runs
  NoWayOut,          // back keys, the popup's yes and the settings' close never end the game
  RouteBroken,       // the known path to a screen did not reach it (the soak's own fault)
};
const char* invariantName(Invariant i);

struct Violation {
  Invariant what;
  std::string screen;   // the screen the broken rule is about
  std::size_t command;  // index of the command during which it was seen
  double t = 0;         // simulated seconds
  std::string detail;
};

// A known path to a screen: script lines ("{char}" is 1 or 2), or "@NAME" for a script of
// tools/scripts, run until `until` is running with no fade under way, and where they are given
// the bathroom in view `rsceneno`, `picture` showing on screen, or a looped effect sounding.
struct Route {
  const char* name;
  const char* until;
  const char* script;
  int rsceneno = -1;
  const char* picture = nullptr;
  bool loop = false;
};
std::span<const Route> routes();
const Route* findRoute(const std::string& name);

// A scene change as the trace reports it, with the frame it took effect in.
struct Change {
  std::string op, scene;
  std::uint64_t frame;
};

// The invariants, checked on the trace as it comes, a frame at a time.
class Checker {
 public:
  void reset();
  // A frame starts; `input` says a tap or key reaches the top screen in it.
  void frameStarts(bool input);
  // One trace event; `top` is the running scene as it is emitted.
  void event(const nlohmann::json& ev, eng::Scene* top);
  // The frame is over; `audio` tells which effects still sound (nullptr: none is checked).
  void frameEnds(const eng::RecordingAudio* audio);

  // The index stamped on violations seen from now on.
  void setCommand(std::size_t i) { command_ = i; }
  void report(Invariant what, const std::string& screen, std::string detail);
  const std::vector<Violation>& violations() const { return violations_; }
  std::uint64_t frame() const { return frame_; }
  const std::vector<Change>& changes() const { return changes_; }
  // The scene the latest change left on top.
  eng::Node* latestScene() const { return latest_.lock().get(); }
  // Looped effects live now, by the screen that started each.
  std::vector<std::string> loopingScreens(const eng::RecordingAudio* audio) const;

 private:
  std::vector<Violation> violations_;
  std::size_t command_ = 0;
  std::vector<Change> changes_;
  std::weak_ptr<eng::Node> latest_;
  std::uint64_t frame_ = 0;
  std::uint64_t fadeEndsAt_ = 0;  // frame by which the last replace's fade is over
  std::uint64_t fadeStartedAt_ = 0;
  std::string fadingFrom_;           // the screen that replace left
  bool inputSinceTop_ = false;       // a tap or key reached the top screen since it came to the top
  bool inputBeforeRebuild_ = false;  // the same, as the last replace took effect
  std::vector<std::string> stack_;
  std::multimap<std::string, int> unmatchedBuilds_;  // analytics events waiting for their scene
  struct Loop {
    std::weak_ptr<eng::Node> owner;
    std::string screen;
    std::string file;
    bool reported = false;
  };
  std::map<unsigned, Loop> loops_;
};

// The game in this process, launched fresh for every run, with the checks attached.
class Game {
 public:
  Game(std::string packDir, std::string scriptsDir);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // A fresh start-up on an empty store with the game's random engine seeded.
  void launch(std::uint32_t gameSeed);
  // Tears the running game down (scenes, application, store).
  void shutdown();

  // Runs one command as the session shell would; false if it could not (a tap-sprite that
  // finds nothing, a -layer command without a screen layer).
  bool execute(const Command& c);
  // The route's commands until its screen is reached, then a settling second. The commands
  // run are appended to `ran`. False if the script ends first.
  bool reach(const Route& route, int character, std::vector<Command>& ran);
  // Back keys, the exit popup's "yes" and the settings' close until the game ends.
  bool wayOut(double limitSeconds = 90.0);

  bool ended() const;
  std::string screen() const;
  bool inBackground() const { return background_; }
  eng::Scene* scene() const;

  const Checker& checker() const { return checker_; }
  Checker& checker() { return checker_; }
  const std::vector<Violation>& violations() const { return checker_.violations(); }
  const std::vector<Change>& changes() const { return checker_.changes(); }
  // Frames run since the launch (background frames not counted).
  std::uint64_t frameNo() const { return checker_.frame(); }
  int changesTo(const std::string& op, const std::string& screen) const;
  void setCommandIndex(std::size_t i) { checker_.setCommand(i); }

  // Trace events, for the checks (public for the observer trampoline).
  void observe(const nlohmann::json& ev);

  // Called before each frame runs with the number that frame will have; true when it queued
  // input (tests press on exact frames with it).
  std::function<bool(std::uint64_t frame)> beforeFrame;
  // Commands and frames do nothing from this frame on (0: no limit).
  void haltAt(std::uint64_t frame) { haltAt_ = frame; }
  bool halted() const { return haltAt_ && frameNo() + 1 >= haltAt_; }
  // The visible nodes showing `picture`, in draw order.
  std::vector<eng::Node*> find(const std::string& picture) const;
  // Whether a picture shows on screen (visible, its centre inside the frame).
  bool showing(const std::string& picture) const;
  // Queues a finger down and up, for the next frame, on the centre of the nth visible node
  // showing `picture`; false if there is none (or the game is halted).
  bool queueTap(const std::string& picture, int nth = 1);

 private:
  void frame(bool input);

  std::string pack_, scripts_;
  std::unique_ptr<eng::Harness> harness_;
  eng::RecordingAudio* audio_ = nullptr;
  Checker checker_;
  std::uint64_t haltAt_ = 0;
  bool background_ = false;
  bool pendingInput_ = false;  // queued, not yet dispatched
};

// Commands made in code: a wait of `n` frames, the back key, a tap on the nth visible sprite
// showing `picture`.
Command waitFrames(std::uint64_t n);
Command backKey();
Command tapSprite(const std::string& picture, int nth = 1);

// One episode: a route chosen by the seed, then `events` random commands and the way out.
struct EpisodeResult {
  std::uint32_t seed = 0;
  std::uint32_t gameSeed = 0;  // the game's random engine: the session scripts' 1 on their paths
  std::string route;
  std::vector<Command> commands;  // the route's commands, then the random ones
  std::size_t routeLength = 0;
  std::vector<Violation> violations;
  std::map<std::string, std::size_t> eventsPerScreen;  // random commands by running screen
  std::size_t events = 0;
};

class Generator {
 public:
  explicit Generator(std::uint32_t seed) : rng_(seed) {}
  // The next command for the game as it stands: taps biased to the running screen's nodes.
  Command next(const Game& game);
  std::mt19937& rng() { return rng_; }

 private:
  std::mt19937 rng_;
  bool fingerDown_ = false;
  int backgroundFor_ = -1;  // commands left until the foreground, -1 when in front
};

EpisodeResult runEpisode(Game& game, std::uint32_t seed, std::size_t events);

// Replays a recorded stream (route included) on a fresh launch and returns what broke.
std::vector<Violation> replay(Game& game, std::uint32_t gameSeed,
                              const std::vector<Command>& commands);

// The smallest stream found (route kept whole) that still breaks `what` about `screen`;
// each try runs in a child process, so a stream that crashes only fails the try.
std::vector<Command> shrink(Game& game, std::uint32_t gameSeed,
                            const std::vector<Command>& commands, std::size_t routeLength,
                            Invariant what, const std::string& screen, int maxTries = 400);

// The smallest sublist found (order kept) for which `breaks` still holds, in at most
// `maxTries` calls of it.
std::vector<Command> minimize(std::vector<Command> items,
                              const std::function<bool(const std::vector<Command>&)>& breaks,
                              int maxTries = 400);

// The commands as a session script.
std::string toScript(std::span<const Command> commands);

}  // namespace soak
