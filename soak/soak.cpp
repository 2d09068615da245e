/*
 * Plays scripted and random input into the game running in this process and checks its scene
 * changes, popups and looping sounds against a set of rules. runEpisode launches a Game, lets
 * reach follow a route to a screen, then feeds it commands from a Generator. Game::execute turns a
 * command into queued touches or keys and frames; the trace events those frames raise come back
 * through Game::observe to the Checker. The director, store, audio and trace observer are
 * process-wide, so one Game runs at a time and launch has to come first. replay repeats a recorded
 * command list, and shrink cuts that list down while the violation remains.
 */
#include "soak/soak.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "audio/recording_audio.h"
#include "core/director.h"
#include "core/random.h"
#include "core/scene.h"
#include "core/trace.h"
#include "core/view.h"
#include "host/desktop/java_side.h"
#include "render/texture.h"
#include "store/key_value_store.h"

using namespace eng;

namespace soak {
namespace {

using K = Command::Kind;
constexpr double kStep = Harness::kStep;

// The screens that send their class name when built, and those an exit popup may cover.
constexpr const char* kFramedScreens[] = {
    "MainScreen",  "CharSelection", "LevelScreen", "MiniLvlScreen", "AllPopup",
    "PlayArea",    "BathRoomView",  "FoodView",    "FoodShop",      "SleepingView",
    "MedicalView", "ShopingView",   "SalonView",   "View5",         "View9",
    "MiniGame1",   "MiniGame2",     "MiniGame3",   "MiniGame4"};
// A screen missing here makes an Ad_Popup pushed over it a PopupOverLeaving violation, so a new
// screen with an exit popup has to be added.
constexpr const char* kExitPopupHosts[] = {
    "PlayArea",    "BathRoomView", "FoodView",  "FoodShop", "SleepingView",
    "MedicalView", "ShopingView",  "SalonView", "View5",    "View9",
    "MiniGame1",   "MiniGame2",    "MiniGame3", "MiniGame4"};

bool among(std::span<const char* const> names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Start-up, the title's play button, a character and the hub.
#define TO_HUB                                 \
  "wait 10\n"                                  \
  "tap-sprite QRVN_031020_MainS_PlayBtn.png\n" \
  "wait 1.5\n"                                 \
  "tap-sprite QRVN_031020_CS_Char{char}.png\n" \
  "wait 1.5\n"
// These stay macros because adjacent string literals join at compile time: TO_KITCHEN is the whole
// hub path, a tap on the first box and a tap at 220 -40 in the layer. A change to TO_HUB therefore
// reaches all the paths built on it.
#define TO_LIVING_ROOM TO_HUB "tap-sprite QRVN_031020_LVL_Box.png 1\nwait 1.5\n"
#define TO_KITCHEN TO_LIVING_ROOM "tap-layer 220 -40\nwait 2\n"
#define TO_BATHROOM TO_LIVING_ROOM "tap-layer 370 -40\nwait 2.1\n"
#define TO_CHOOSER TO_HUB "tap-sprite QRVN_031020_LVL_Box.png 5\nwait 1.5\n"

// Fields in order: name, screen to arrive on, script, RSCENENO, picture that must show, and
// whether a looping effect must be live. A script starting with '@' names a file in the scripts
// folder, anything else is the script text itself. A negative RSCENENO accepts any value; 0 and 1
// tell the bathroom from its mirror, which share one screen name. runEpisode draws an index into
// this table, so adding or moving a row changes what a seed plays.
constexpr Route kRoutes[] = {
    {"title", "MainScreen", "wait 7.5\n"},
    {"settings", "AllPopup", "wait 8\ntap-sprite QRVN_031020_MainS_SettingBtn.png\nwait 1\n"},
    {"characters", "CharSelection",
     "wait 10\ntap-sprite QRVN_031020_MainS_PlayBtn.png\nwait 1.5\n"},
    {"hub", "LevelScreen", TO_HUB},
    {"living room", "PlayArea", TO_LIVING_ROOM},
    {"kitchen", "FoodView", TO_KITCHEN},
    {"food shop", "FoodShop", TO_KITCHEN "tap-layer 680 460\nwait 1.2\n"},
    {"bathroom", "BathRoomView", TO_BATHROOM, 0},
    {"bathroom mirror", "BathRoomView", TO_BATHROOM "tap-layer 152 656\nwait 1.6\n", 1},
    {"bedroom", "SleepingView", TO_LIVING_ROOM "tap-layer 520 -40\nwait 2\n"},
    {"shop", "ShopingView", TO_HUB "tap-sprite QRVN_031020_LVL_Box.png 4\nwait 1.5\n"},
    {"placement", "FoodView",
     TO_HUB "tap-sprite QRVN_031020_LVL_Box.png 4\nwait 1.5\ntap-layer 585 790\nwait 2\n"},
    {"yoga", "View9", TO_HUB "tap-layer 561 856\nwait 3\n"},
    {"salon", "SalonView", TO_HUB "tap-layer 140 478\nwait 2\n"},
    {"wardrobe", "View5", TO_HUB "tap-layer 561 151\nwait 3.5\n"},
    {"chooser", "MiniLvlScreen", TO_CHOOSER},
    {"turtles", "MiniGame1", TO_CHOOSER "tap-sprite QRVN_031020_MiniLvl_Lvl1.png\nwait 1.5\n"},
    {"river", "MiniGame2", TO_CHOOSER "tap-sprite QRVN_031020_MiniLvl_Lvl2.png\nwait 1.5\n"},
    {"flying", "MiniGame3", TO_CHOOSER "tap-sprite QRVN_031020_MiniLvl_Lvl3.png\nwait 1.5\n"},
    {"colours", "MiniGame4", TO_CHOOSER "tap-sprite QRVN_031020_MiniLvl_Lvl4.png\nwait 1.5\n"},
    // Deeper, along the session scripts.
    {"bath", "BathRoomView", "@bathroom.txt", 2},
    {"bath done", "BathRoomView", "@bathroom.txt", 2, "UI_Next.png"},
    {"kitchen drinking", "FoodView", "@kitchen.txt", -1, nullptr, true},
    {"doctor", "MedicalView", "@kitchen.txt"},
    {"doctor done", "MedicalView", "@kitchen.txt", -1, "UI_Next.png"},
    {"bedroom done", "SleepingView", "@living-room.txt", -1, "UI_Next.png"},
    {"salon done", "SalonView", "@salon.txt", -1, "UI_Next.png"},
    {"yoga done", "View9", "@yoga.txt", -1, "UI_Next.png"},
    {"turtles done", "MiniGame1", "@minigame-turtles.txt", -1, "UI_Next.png"},
    {"river done", "MiniGame2", "@minigame-river.txt", -1, "UI_Next.png"},
    {"flying done", "MiniGame3", "@minigame-flying.txt", -1, "UI_Next.png"},
    {"colours done", "MiniGame4", "@minigame-colours.txt", -1, "UI_Next.png"},
};

// The Game that last took the trace observer. shutdown compares against it, so an older Game does
// not cut off the observer of a newer one.
Game* g_observed = nullptr;
// The observer is a plain function with a context pointer, so the Game travels as that pointer; it
// has to outlive the registration.
void observeTrampoline(const nlohmann::json& ev, void* self) {
  static_cast<Game*>(self)->observe(ev);
}

// The first node in draw order with the tag wins. Null means the scene has no such layer, and
// execute then refuses the command.
Node* screenLayer(Scene* scene) {
  for (Node* n : nodesInDrawOrder(scene, false))
    if (n->getTag() == platform::kScreenLayerTag) return n;
  return nullptr;
}

// Two decimals keep a frame coordinate within the six significant digits that "%g" prints in
// toScript: 1023.987 becomes 1023.99 and is written out unchanged. Without this the script text
// could tap a slightly different point than the run did.
float round2(float v) { return std::round(v * 100.f) / 100.f; }

Command cmd(K kind) {
  Command c{};
  c.kind = kind;
  return c;
}
Command make(K kind, float a = 0, float b = 0, float c = 0, float d = 0, int steps = 0) {
  Command cmd = soak::cmd(kind);
  cmd.a = round2(a);
  cmd.b = round2(b);
  cmd.c = round2(c);
  cmd.d = round2(d);
  cmd.steps = steps;
  return cmd;
}
}  // namespace

// The count is stored as seconds, and execute divides by the same kStep and rounds, which gives n
// back.
Command waitFrames(std::uint64_t n) {
  Command c = cmd(K::Wait);
  c.a = static_cast<float>(static_cast<double>(n) * kStep);
  return c;
}

Command backKey() { return cmd(K::Back); }

Command tapSprite(const std::string& picture, int nth) {
  Command c = cmd(K::TapSprite);
  c.text = picture;
  c.nth = nth;
  return c;
}

// The switch has no default, so a compiler can warn when a new enumerator has no name. The "?" is
// for a value outside the enumeration.
const char* invariantName(Invariant i) {
  switch (i) {
    case Invariant::TwoChanges:
      return "two-scene-changes";
    case Invariant::PopupOverLeaving:
      return "popup-over-leaving";
    case Invariant::PopupUnasked:
      return "popup-unasked";
    case Invariant::OrphanLoop:
      return "loop-outlives-screen";
    case Invariant::LostScreen:
      return "screen-never-runs";
    case Invariant::NoWayOut:
      return "no-way-out";
    case Invariant::RouteBroken:
      return "route-broken";
  }
  return "?";
}

std::span<const Route> routes() { return kRoutes; }

// Exact match on the name. Returns null for an unknown one; otherwise the pointer refers to the
// static table and stays valid.
const Route* findRoute(const std::string& name) {
  for (const Route& r : kRoutes)
    if (name == r.name) return &r;
  return nullptr;
}

// ---------------- the game in this process ----------------

Game::Game(std::string packDir, std::string scriptsDir)
    : pack_(std::move(packDir)), scripts_(std::move(scriptsDir)) {
  textureCache().setAssetRoot(pack_);
  // Every picture stays decoded between runs: the soak goes back to the same screens.
  textureCache().setBudget(0);
  textureCache().setPreloading(false);
}

Game::~Game() {
  shutdown();
  textureCache().clear();
}

// Starts the game from a clean state, ending any run still up. The order matters: globals, store,
// Java side, view and audio are in place before the application starts, and the observer is
// registered before it too, so the first scene's events reach the checker.
void Game::launch(std::uint32_t gameSeed) {
  shutdown();
  ResetGlobals();
  store().close();
  desktop::installJavaSide();
  desktop::defaultSim() = desktop::Sim{};
  setOpenGLView(nullptr);
  setFrameSize(768, 1024);
  auto rec = std::make_unique<RecordingAudio>();
  rec->setAssetRoot(pack_);
  // audio_ only borrows the recorder, as setAudio takes ownership on the next line. shutdown
  // clears the pointer when it replaces the audio.
  audio_ = rec.get();
  setAudio(std::move(rec));
  // The harness resets the director and seeds the game's random engine.
  harness_ = std::make_unique<Harness>(gameSeed);
  checker_.reset();
  pendingInput_ = false;
  haltAt_ = 0;
  // The hook does not survive a launch: a caller that wants one sets it afterwards.
  beforeFrame = nullptr;
  background_ = false;
  g_observed = this;
  trace::setObserver(&observeTrampoline, this);
  pellmore_native_init();
  g_gameApplication->applicationDidFinishLaunching();
}

// Does nothing without a harness, so launch, the destructor and the episode code can call it in
// turn. The observer goes first, so that scenes torn down with the director are not checked as if
// the game had changed them.
void Game::shutdown() {
  if (!harness_) return;
  if (g_observed == this) trace::setObserver(nullptr, nullptr);
  harness_.reset();  // resets the director
  g_gameApplication.reset();
  setOpenGLView(nullptr);
  store().close();
  setAudio(nullptr);
  audio_ = nullptr;
}

bool Game::ended() const { return Director::get().hasEnded(); }
Scene* Game::scene() const { return Director::get().getRunningScene(); }
std::string Game::screen() const { return scene() ? scene()->screenName() : ""; }

// Runs one frame with the checker around it. Input given while the director is not animating is
// kept in pendingInput_ and counted on the next animating frame. Input arriving during a
// transition is dropped from the count, since the game does not get it.
void Game::frame(bool input) {
  auto& d = Director::get();
  const bool animating = d.isAnimating() && !d.hasEnded();
  if (halted()) return;
  // The hook is given the number this frame is about to get, because frameStarts adds one to the
  // counter. Returning true marks the frame as having input.
  if (beforeFrame && animating && beforeFrame(checker_.frame() + 1)) input = true;
  pendingInput_ = pendingInput_ || input;
  if (animating) {
    // Input reaches the top screen at the start of the frame unless a fade is under way
    // (in the background it waits for the foreground).
    checker_.frameStarts(pendingInput_ && !d.inTransition() && d.getRunningScene());
    pendingInput_ = false;
  }
  // Trace events are raised inside this call, so frameStarts has to come before it to give them
  // the right frame number, and frameEnds after it to judge what is left over.
  harness_->frame();
  checker_.frameEnds(audio_);
}

void Game::observe(const nlohmann::json& ev) { checker_.event(ev, scene()); }

// Counts since the last launch, since reset empties the list. Both the operation and the scene
// name have to match.
int Game::changesTo(const std::string& op, const std::string& screen) const {
  const auto& c = checker_.changes();
  return static_cast<int>(std::count_if(
      c.begin(), c.end(), [&](const Change& x) { return x.op == op && x.scene == screen; }));
}

// ---------------- the checks ----------------

void Checker::reset() { *this = Checker{}; }

// Stamps the violation with the command index last given through setCommandIndex, so callers set
// that index before they execute a command.
void Checker::report(Invariant what, const std::string& screen, std::string detail) {
  violations_.push_back(Violation{what, screen, command_, simTime(), std::move(detail)});
}

// The flag is only raised here; a scene change in event lowers it again. It thus means input since
// the current top screen showed.
void Checker::frameStarts(bool input) {
  ++frame_;
  if (input) inputSinceTop_ = true;
}

// Keeps a model of the scene stack, by name, from the trace and judges each change against it.
// Java events note screens that were built, sound events note looping effects, and scene events
// are checked first and then applied to the stack.
void Checker::event(const nlohmann::json& ev, Scene* top) {
  const std::string kind = ev.value("kind", "");
  if (kind == "java") {
    if (ev.value("method", "") == "firebase_event" && ev["args"].is_array() &&
        !ev["args"].empty()) {
      const std::string name = ev["args"][0].get<std::string>();
      // Noted until a scene change with the same name arrives. What is still noted at the end of
      // the frame becomes a LostScreen.
      if (among(kFramedScreens, name)) unmatchedBuilds_.emplace(name, 0);
    }
    return;
  }
  if (kind == "sound") {
    if (ev.value("op", "") == "effect" && ev.value("loop", false)) {
      Scene* s = top;
      Loop loop;
      if (s) {
        // Whoever is on top when the loop starts owns it. The owner is locked before use in
        // frameEnds, so the checker does not keep a left scene alive and hide the loop that
        // outlived it.
        loop.owner = s->shared_from_this();
        loop.screen = s->screenName();
      }
      loop.file = ev.value("file", "");
      loops_[ev.value("id", 0u)] = std::move(loop);
    }
    return;
  }
  if (kind != "scene") return;
  const std::string op = ev.value("op", ""), name = ev.value("scene", "");
  const double fade = ev.value("fade", 0.0);
  // Recorded before the early return, so the end of the game is in the list as well.
  changes_.push_back(Change{op, name, frame_});
  if (top) latest_ = top->shared_from_this();
  if (op == "end") return;
  // fadeEndsAt_ is the first frame after the fade: a replace on frame 100 with a fade of 30 steps
  // sets 130, so frames 100 to 129 count as fading.
  const bool fading = frame_ < fadeEndsAt_;
  // A screen rebuilding itself takes along the popup it asked for in the same frame: the
  // popup opens over its new stage, which is the same screen, not the next one.
  const bool rebuiltWithItsPopup =
      op == "push" && frame_ == fadeStartedAt_ && !stack_.empty() && fadingFrom_ == stack_.back();
  // At most one violation per push, in this order: a fade under way, a host that may not have this
  // popup, then no input since the host showed. For a popup that came with its rebuilt screen the
  // input flag saved before the rebuild is used, as the rebuild itself has just cleared the
  // current one.
  if (op == "push") {
    const std::string host = stack_.empty() ? "" : stack_.back();
    if (fading && !rebuiltWithItsPopup)
      report(Invariant::PopupOverLeaving, fadingFrom_,
             name + " pushed during the fade from " + fadingFrom_ + " to " + host);
    else if ((name == "Ad_Popup" && !among(kExitPopupHosts, host)) ||
             (name == "AllPopup" && host != "MainScreen"))
      report(Invariant::PopupOverLeaving, host, name + " pushed over " + host);
    else if (!(rebuiltWithItsPopup ? inputBeforeRebuild_ : inputSinceTop_))
      report(Invariant::PopupUnasked, host,
             name + " pushed over " + host + " with no tap or key since it showed");
    stack_.push_back(name);
  } else {
    // A run is exempt. A pop or another replace during the fade is a second change and is
    // reported.
    if (fading && op != "run")
      report(Invariant::TwoChanges, fadingFrom_,
             op + " to " + name + " during the fade from " + fadingFrom_);
    if (op == "pop") {
      // The bottom screen stays in the model, so a pop cannot leave it empty.
      if (stack_.size() > 1) stack_.pop_back();
    } else if (op == "replace" || op == "run" || op == "replace-all") {
      // A plain replace keeps the screens below the top one; run and replace-all drop the whole
      // stack before the new name goes on.
      if (op != "replace") stack_.clear();
      const std::string from = stack_.empty() ? "" : stack_.back();
      if (!stack_.empty()) stack_.pop_back();
      stack_.push_back(name);
      fadingFrom_ = from;
      fadeStartedAt_ = frame_;
      inputBeforeRebuild_ = inputSinceTop_;
      // The small subtraction absorbs rounding: a quotient of 30.0000001 would otherwise be
      // rounded up to 31 and stretch the fade by a frame. With no fade the value is 0, which no
      // frame number is below.
      fadeEndsAt_ =
          fade > 0 ? frame_ + static_cast<std::uint64_t>(std::ceil(fade / kStep - 1e-3)) : 0;
    }
  }
  // Any change cuts a running fade short.
  if (op != "replace" && op != "replace-all" && op != "run") fadeEndsAt_ = 0;
  // A pop shows a screen that already existed, so it cannot account for a newly built one.
  if (op != "pop")
    if (auto it = unmatchedBuilds_.find(name); it != unmatchedBuilds_.end())
      unmatchedBuilds_.erase(it);
  // The new top screen has had no input yet, so a popup it opens by itself in a later frame shows
  // up as unasked.
  inputSinceTop_ = false;
}

void Checker::frameEnds(const RecordingAudio* audio) {
  // A screen's factory runs in the frame its change takes effect: an event left over is a
  // screen built for nothing.
  for (const auto& [name, unused] : unmatchedBuilds_)
    report(Invariant::LostScreen, name,
           name + " was built (its analytics event sent) but never ran");
  unmatchedBuilds_.clear();
  if (!audio) return;
  for (auto it = loops_.begin(); it != loops_.end();) {
    // An effect that has stopped leaves the table, and the iterator returned by erase already
    // stands on the next entry.
    if (!audio->isEffectLive(it->first)) {
      it = loops_.erase(it);
      continue;
    }
    Loop& l = it->second;
    auto owner = l.owner.lock();
    // A scene that is destroyed and one that still exists but no longer runs both count as left.
    // The reported flag keeps a loop that plays on from being reported again on later frames.
    const bool gone = !owner || !static_cast<Scene*>(owner.get())->isRunning();
    if (gone && !l.reported) {
      l.reported = true;
      report(Invariant::OrphanLoop, l.screen,
             l.file + " still looping after " + l.screen + " was left");
    }
    ++it;
  }
}

std::vector<std::string> Checker::loopingScreens(const RecordingAudio* audio) const {
  std::vector<std::string> out;
  for (const auto& [id, loop] : loops_)
    if (audio && audio->isEffectLive(id)) out.push_back(loop.screen);
  return out;
}

// Carries out one command and the frames it takes. False means it could not be played: the layer
// is missing or the sprite is not on the screen the given number of times. Callers differ in how
// they take that: reach gives up, wayOut falls back on the back key, and replay goes on.
bool Game::execute(const Command& c) {
  auto& d = Director::get();
  Vec2 p1{c.a, c.b}, p2{c.c, c.d};
  if (c.inLayer && c.kind != K::Wait && c.kind != K::Back) {
    Node* layer = screenLayer(scene());
    if (!layer) return false;
    // Script coordinates of a "-layer" command are relative to the screen's layer, while touches
    // are queued in world coordinates, so the points are converted with the layer's transform as
    // it stands now.
    const Affine m = layer->nodeToWorldTransform();
    p1 = m.apply(p1);
    p2 = m.apply(p2);
  }
  using IK = Director::InputKind;
  // Nothing reaches the game once it is halted, so no half of a tap is left queued.
  auto touch = [&](IK kind, Vec2 p) {
    if (!halted()) d.queueTouch(kind, p);
  };
  auto key = [&](IK kind) {
    if (!halted()) d.queueKey(kind, kKeyBack);
  };
  // Press and release go into separate frames, so a tap costs two.
  auto tapAt = [&](Vec2 p) {
    touch(IK::Down, p);
    frame(true);
    touch(IK::Up, p);
    frame(true);
  };
  // A drag takes steps + 2 frames. From x 0 to 100 in 4 steps the moves land on 25, 50, 75 and
  // 100, then the release follows at the end point. With 0 steps the loop is skipped and nothing
  // is divided by zero.
  auto dragFrom = [&](Vec2 from, Vec2 to, int steps) {
    touch(IK::Down, from);
    frame(true);
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      touch(IK::Move, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
      frame(true);
    }
    touch(IK::Up, to);
    frame(true);
  };
  switch (c.kind) {
    case K::Wait: {
      // Rounded, not cut off: a wait stored as float may come out at 2.9999 steps and would lose a
      // frame.
      const long n = std::lround(c.a / kStep);
      for (long i = 0; i < n; ++i) frame(false);
      break;
    }
    case K::Tap:
      tapAt(p1);
      break;
    case K::Down:
    case K::Move:
    case K::Up:
      touch(c.kind == K::Down ? IK::Down : c.kind == K::Move ? IK::Move : IK::Up, p1);
      frame(true);
      break;
    case K::Drag:
      dragFrom(p1, p2, c.steps);
      break;
    case K::Back:
      key(IK::KeyDown);
      key(IK::KeyUp);
      frame(true);
      break;
    case K::TapSprite:
    case K::DownSprite:
    case K::DragSprite: {
      const std::vector<Node*> found = find(c.text);
      // nth counts from 1, in the order find returns the nodes.
      if (c.nth < 1 || static_cast<int>(found.size()) < c.nth) return false;
      const Vec2 p = Harness::worldCenter(found[static_cast<std::size_t>(c.nth - 1)]);
      if (c.kind == K::TapSprite) tapAt(p);
      if (c.kind == K::DragSprite) dragFrom(p, {c.c, c.d}, c.steps);
      if (c.kind == K::DownSprite) {
        touch(IK::Down, p);
        frame(true);
      }
      break;
    }
    case K::Background:
    case K::Foreground: {
      const bool away = c.kind == K::Background;
      // Repeating the command does not notify the application twice, but it still runs a frame.
      if (away != background_) {
        background_ = away;
        if (away) {
          g_gameApplication->applicationDidEnterBackground();
          audio().enterBackground();
        } else {
          g_gameApplication->applicationWillEnterForeground();
          audio().enterForeground();
        }
      }
      frame(false);
      break;
    }
    case K::Shot:
    case K::Quit:
      break;
  }
  return true;
}

std::vector<Node*> Game::find(const std::string& picture) const {
  return harness_ ? harness_->findByPicture(picture) : std::vector<Node*>{};
}

// Queues press and release together and runs no frame, unlike a tap in execute. The checker is not
// told either: the next frame has to be marked as input by its caller or by beforeFrame, or a
// popup the tap opens counts as unasked.
bool Game::queueTap(const std::string& picture, int nth) {
  const auto found = find(picture);
  if (static_cast<int>(found.size()) < nth || halted()) return false;
  const Vec2 p = Harness::worldCenter(found[static_cast<std::size_t>(nth - 1)]);
  Director::get().queueTouch(Director::InputKind::Down, p);
  Director::get().queueTouch(Director::InputKind::Up, p);
  return true;
}

// True when at least one node with the picture has its centre inside the 768 by 1024 frame, edges
// included. A picture that is only partly in view does not count if its centre is outside.
bool Game::showing(const std::string& picture) const {
  for (Node* n : find(picture)) {
    const Vec2 p = Harness::worldCenter(n);
    if (p.x >= 0 && p.y >= 0 && p.x <= 768 && p.y <= 1024) return true;
  }
  return false;
}

// Plays the route's script until its conditions hold and appends to ran what was really played, so
// that replay can repeat it exactly. False means the script could not be read, a command failed,
// or it ran out or quit before arriving.
bool Game::reach(const Route& route, int character, std::vector<Command>& ran) {
  platform::ScriptError err;
  std::optional<std::vector<Command>> script;
  if (route.script[0] == '@') {
    script = platform::loadScript(scripts_ + "/" + (route.script + 1), &err);
  } else {
    std::string text = route.script;
    // Each pass replaces one placeholder and searches again; the digits put in cannot form a new
    // one, so the loop ends. For character 2, "Char{char}.png" becomes "Char2.png".
    for (std::size_t at; (at = text.find("{char}")) != std::string::npos;)
      text.replace(at, 6, std::to_string(character));
    script = platform::parseScript(text, route.name, &err);
  }
  if (!script) return false;
  auto arrived = [&] {
    return screen() == route.until && !Director::get().inTransition() &&
           (route.rsceneno < 0 || RSCENENO == route.rsceneno) &&
           (!route.picture || showing(route.picture)) &&
           (!route.loop || !checker_.loopingScreens(audio_).empty());
  };
  // Arrived, and still there once what is under way has settled (a stage may end just then).
  const Command settle = waitFrames(60);
  // The settling frames are recorded even when the screen does not hold, as the game has lived
  // through them.
  auto settled = [&] {
    execute(settle);
    ran.push_back(settle);
    return arrived();
  };
  for (const Command& c : *script) {
    if (c.kind == K::Shot) continue;
    if (c.kind == K::Wait) {
      // Frame by frame: a loop or a picture may show only for a moment.
      const long n = std::lround(c.a / kStep);
      long i = 0;
      bool there = false;
      while (i < n && !there) {
        frame(false);
        there = arrived();
        ++i;
      }
      // The frames actually waited are recorded, not the script's figure: a 90-frame wait that
      // arrives after 40 goes down as 40. If the screen then does not hold, the script goes on
      // with its next command.
      ran.push_back(waitFrames(static_cast<std::uint64_t>(i)));
      if (there && settled()) return true;
      continue;
    }
    if (c.kind == K::Quit || !execute(c)) return false;
    ran.push_back(c);
    if (arrived() && settled()) return true;
  }
  return false;
}

// Tries to leave the game as a player would, with the back key and the popups' own buttons, and
// tells whether it ended within the limit. Nothing is pressed during a transition, since input
// does not reach a screen then.
bool Game::wayOut(double limitSeconds) {
  if (background_) execute(cmd(K::Foreground));
  // What the last events set going lands first, so it is theirs and not the way out's.
  execute(waitFrames(90));
  const double deadline = simTime() + limitSeconds;
  const Command settle = waitFrames(72);
  while (!ended() && simTime() < deadline) {
    if (Director::get().inTransition()) {
      frame(false);
      continue;
    }
    const std::string s = screen();
    Command c = backKey();
    if (s == "LoadingScreen")
      c = waitFrames(30);
    else if (s == "Ad_Popup" || s == "AllPopup")
      c = tapSprite(s == "Ad_Popup" ? "QRVN_031020_Adpopup_YesBtn.png" : "UI_Close.png");
    // A popup whose button cannot be found gets the back key instead, so the loop still tries
    // something.
    if (!execute(c)) execute(backKey());
    if (!ended()) execute(settle);
  }
  return ended();
}

// ---------------- the generator ----------------

Command Generator::next(const Game& game) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); };
  if (backgroundFor_ >= 0) {
    // With backgroundFor_ at 2 the next calls give a wait, a wait and then Foreground, which
    // leaves it at -1, the value for being in front.
    if (backgroundFor_-- == 0) return cmd(K::Foreground);
    return waitFrames(pick(1, 30));
  }
  // What the running screen shows: visible pictures inside the frame, the top bar apart.
  std::vector<Vec2> nodes, topBar;
  for (Node* n : nodesInDrawOrder(game.scene(), true)) {
    const std::string pic = n->pictureName();
    if (pic.empty()) continue;
    const Vec2 p = Harness::worldCenter(n);
    if (p.x < 0 || p.y < 0 || p.x > 768 || p.y > 1024) continue;
    nodes.push_back(p);
    // Buttons are in both lists, so they also come up in the draw from nodes.
    if (pic.rfind("UI_", 0) == 0 || pic.find("_Btn") != std::string::npos) topBar.push_back(p);
  }
  auto anywhere = [&] {
    return Vec2{static_cast<float>(pick(0, 768)), static_cast<float>(pick(0, 1024))};
  };
  // When a button shows, one draw in five goes to the buttons, the rest to all visible pictures.
  // An empty screen falls back to a random point.
  auto target = [&] {
    if (!topBar.empty() && pick(0, 4) == 0)
      return topBar[static_cast<std::size_t>(pick(0, static_cast<int>(topBar.size()) - 1))];
    if (nodes.empty()) return anywhere();
    return nodes[static_cast<std::size_t>(pick(0, static_cast<int>(nodes.size()) - 1))];
  };
  const int r = pick(0, 99);
  // With a finger down the choice is 50% move, 20% release, 15% wait and 15% back key. No tap,
  // drag or second press is offered, so presses do not overlap.
  if (fingerDown_) {
    if (r < 50) {
      const Vec2 p = pick(0, 1) ? target() : anywhere();
      return make(K::Move, p.x, p.y);
    }
    if (r < 70) {
      fingerDown_ = false;
      const Vec2 p = target();
      return make(K::Up, p.x, p.y);
    }
    if (r < 85) return waitFrames(pick(1, 20));
    return backKey();
  }
  // With no finger down the shares are 46% tap on a picture, 6% tap anywhere, 10% drag, 7% press,
  // 9% back key, 2% background and 20% wait.
  if (r < 46) {
    const Vec2 p = target();
    return make(K::Tap, p.x, p.y);
  }
  if (r < 52) {
    const Vec2 p = anywhere();
    return make(K::Tap, p.x, p.y);
  }
  if (r < 62) {
    const Vec2 a = target(), b = pick(0, 1) ? target() : anywhere();
    return make(K::Drag, a.x, a.y, b.x, b.y, pick(1, 40));
  }
  if (r < 69) {
    fingerDown_ = true;
    const Vec2 p = target();
    return make(K::Down, p.x, p.y);
  }
  if (r < 78) return backKey();
  if (r < 80) {
    backgroundFor_ = pick(0, 3);
    return cmd(K::Background);
  }
  // Seven waits in ten are 1 to 20 frames long, the others 20 to 120, which gives slower
  // animations and fades time to finish.
  return waitFrames(pick(0, 9) < 7 ? pick(1, 20) : pick(20, 120));
}

// ---------------- episodes ----------------

EpisodeResult runEpisode(Game& game, std::uint32_t seed, std::size_t events) {
  EpisodeResult out;
  out.seed = seed;
  Generator gen(seed);
  const auto all = routes();
  const Route& route =
      all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(gen.rng())];
  const int character = std::uniform_int_distribution<int>(1, 2)(gen.rng());
  out.route = route.name;
  // The session scripts were written for the game's seed 1: their paths take it.
  out.gameSeed = route.script[0] == '@' ? 1u : seed;
  game.launch(out.gameSeed);
  if (!game.reach(route, character, out.commands)) {
    // A broken route ends the episode here: no random events are played and no way out is tried.
    game.setCommandIndex(out.commands.size());
    out.violations = game.violations();
    out.violations.push_back(
        Violation{Invariant::RouteBroken, route.until, out.commands.size(), simTime(),
                  std::string("the path to ") + route.name + " ended on " + game.screen()});
    out.routeLength = out.commands.size();
    game.shutdown();
    return out;
  }
  // Marks where the route ends in the command list; shrink keeps what is before it and cuts only
  // what comes after.
  out.routeLength = out.commands.size();
  bool fingerDown = false;
  for (std::size_t i = 0; i < events && !game.ended(); ++i) {
    const Command c = gen.next(game);
    if (c.kind == K::Down) fingerDown = true;
    if (c.kind == K::Up) fingerDown = false;
    ++out.eventsPerScreen[game.inBackground() ? "(background)" : game.screen()];
    ++out.events;
    // Set before the command is appended, so the size is the index this command is about to have.
    game.setCommandIndex(out.commands.size());
    out.commands.push_back(c);
    game.execute(c);
  }
  // The release goes into the command list as well, or a replay would try the way out with the
  // finger still down.
  if (fingerDown) {
    // The finger leaves before the way out is tried.
    const Command up = make(K::Up, 1, 1);
    game.setCommandIndex(out.commands.size());
    out.commands.push_back(up);
    game.execute(up);
  }
  // One past the last command: violations with this index arose on the way out.
  game.setCommandIndex(out.commands.size());
  game.wayOut();
  // Copied before shutdown, and the screen name below is read before it too, because it needs the
  // running scene.
  out.violations = game.violations();
  if (!game.ended())
    out.violations.push_back(
        Violation{Invariant::NoWayOut, game.screen(), out.commands.size(), simTime(),
                  "back keys and the popups' buttons left the game on " + game.screen()});
  game.shutdown();
  return out;
}

// Plays the list from a fresh launch and ends with the same way out as an episode, so the same
// violations can appear. A command that cannot be played is passed over.
std::vector<Violation> replay(Game& game, std::uint32_t gameSeed,
                              const std::vector<Command>& commands) {
  game.launch(gameSeed);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    game.setCommandIndex(i);
    game.execute(commands[i]);
    if (game.ended()) break;
  }
  game.setCommandIndex(commands.size());
  const bool out = game.wayOut();
  std::vector<Violation> v = game.violations();
  if (!out)
    v.push_back(Violation{Invariant::NoWayOut, game.screen(), commands.size(), simTime(),
                          "no way out from " + game.screen()});
  game.shutdown();
  return v;
}

// The input is taken as breaking without a test; from there on, items is the last list that broke.
// When it stops before maxTries, no single command can be dropped any more.
std::vector<Command> minimize(std::vector<Command> items,
                              const std::function<bool(const std::vector<Command>&)>& breaks,
                              int maxTries) {
  // Delta debugging: drop ever smaller chunks while the rest still breaks.
  int tries = 0;
  std::size_t n = 2;
  while (!items.empty() && tries < maxTries) {
    // Rounded up: 5 items in 2 parts give a chunk of 3, and the last chunk is clipped to 2 below.
    const std::size_t chunk = (items.size() + n - 1) / n;
    bool reduced = false;
    for (std::size_t start = 0; start < items.size() && tries < maxTries; start += chunk) {
      std::vector<Command> cand(items.begin(), items.begin() + static_cast<long>(start));
      cand.insert(cand.end(),
                  items.begin() + static_cast<long>(std::min(start + chunk, items.size())),
                  items.end());
      ++tries;
      if (breaks(cand)) {
        items = std::move(cand);
        // One chunk is gone, so one part fewer keeps the chunk size about the same: 8 items in 4
        // parts become 6 in 3, still 2 apiece.
        n = std::max<std::size_t>(n - 1, 2);
        reduced = true;
        break;
      }
    }
    if (!reduced) {
      // At this point the chunks were single commands and none could go.
      if (n >= items.size()) break;
      n = std::min(n * 2, items.size());
    }
  }
  return items;
}

// Only the commands after the route are tried for removal; the route is put back in front for each
// replay and in the result. routeLength must not exceed the number of commands.
std::vector<Command> shrink(Game& game, std::uint32_t gameSeed,
                            const std::vector<Command>& commands, std::size_t routeLength,
                            Invariant what, const std::string& screen, int maxTries) {
  const std::vector<Command> route(commands.begin(),
                                   commands.begin() + static_cast<long>(routeLength));
  auto joined = [&](const std::vector<Command>& r) {
    std::vector<Command> all = route;
    all.insert(all.end(), r.begin(), r.end());
    return all;
  };
  auto breaks = [&](const std::vector<Command>& rest) {
    // Text still buffered would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    // Each trial runs in a child process, so the game's global state in the parent stays as it
    // was.
    const pid_t pid = fork();
    if (pid == 0) {
      const auto v = replay(game, gameSeed, joined(rest));
      // Both the rule and the screen have to match, or the list could shrink towards a different
      // violation.
      const bool hit = std::any_of(v.begin(), v.end(), [&](const Violation& x) {
        return x.what == what && x.screen == screen;
      });
      // _exit leaves at once, without the exit handlers and static destructors that belong to the
      // parent.
      _exit(hit ? 0 : 1);
    }
    int status = 0;
    // A failed fork or wait, and a child that crashed, count as not breaking, so the commands
    // under trial are kept.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  return joined(minimize(
      std::vector<Command>(commands.begin() + static_cast<long>(routeLength), commands.end()),
      breaks, maxTries));
}

// Writes one line per command in the script language that reach reads, so a shrunk run can be kept
// as a script.
std::string toScript(std::span<const Command> commands) {
  std::string out;
  char buf[256];
  auto num = [](float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return std::string(b);
  };
  for (const Command& c : commands) {
    const std::string layer = c.inLayer ? "-layer" : "";
    switch (c.kind) {
      case K::Wait:
        // Four decimals are off by at most 0.00005 seconds, which execute rounds away as long as a
        // step is longer than 0.0001.
        std::snprintf(buf, sizeof buf, "wait %.4f", static_cast<double>(c.a));
        break;
      case K::Tap:
        std::snprintf(buf, sizeof buf, "tap%s %s %s", layer.c_str(), num(c.a).c_str(),
                      num(c.b).c_str());
        break;
      case K::Down:
        std::snprintf(buf, sizeof buf, "down%s %s %s", layer.c_str(), num(c.a).c_str(),
                      num(c.b).c_str());
        break;
      case K::Move:
        std::snprintf(buf, sizeof buf, "move%s %s %s", layer.c_str(), num(c.a).c_str(),
                      num(c.b).c_str());
        break;
      case K::Up:
        std::snprintf(buf, sizeof buf, "up%s %s %s", layer.c_str(), num(c.a).c_str(),
                      num(c.b).c_str());
        break;
      case K::Drag:
        std::snprintf(buf, sizeof buf, "drag%s %s %s %s %s %d", layer.c_str(), num(c.a).c_str(),
                      num(c.b).c_str(), num(c.c).c_str(), num(c.d).c_str(), c.steps);
        break;
      case K::Back:
        std::snprintf(buf, sizeof buf, "back");
        break;
      case K::Background:
        std::snprintf(buf, sizeof buf, "background");
        break;
      case K::Foreground:
        std::snprintf(buf, sizeof buf, "foreground");
        break;
      case K::TapSprite:
      case K::DownSprite:
        std::snprintf(buf, sizeof buf, "%s %s %d",
                      c.kind == K::TapSprite ? "tap-sprite" : "down-sprite", c.text.c_str(), c.nth);
        break;
      case K::DragSprite:
        std::snprintf(buf, sizeof buf, "drag-sprite %s %d %s %s %d", c.text.c_str(), c.nth,
                      num(c.c).c_str(), num(c.d).c_str(), c.steps);
        break;
      case K::Shot:
        std::snprintf(buf, sizeof buf, "shot %s", c.text.c_str());
        break;
      case K::Quit:
        std::snprintf(buf, sizeof buf, "quit");
        break;
    }
    out += buf;
    out += '\n';
  }
  return out;
}

}  // namespace soak
