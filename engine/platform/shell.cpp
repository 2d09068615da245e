#include "platform/shell.h"

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "audio/audio_engine.h"
#include "core/input_limits.h"
#include "core/random.h"
#include "core/trace.h"
#include "core/view.h"
#include "jni/jni_helper.h"
#include "platform/asset_check.h"
#include "platform/desktop_window.h"
#include "platform/host.h"
#include "platform/script.h"
#include "platform/script_player.h"
#include "platform/session.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_host.h"
#endif
#include "render/image.h"
#include "render/texture.h"
#include "spine/skeleton_cache.h"
#include "store/key_value_store.h"

namespace fs = std::filesystem;

namespace eng::platform {

Launch::Launch() = default;

Launch::~Launch() {
  // The session's end still traces; the trace file goes after it.
  session_.reset();
  trace::setSink(nullptr);
}

std::unique_ptr<Launch> Launch::start(int argc, const char* const* argv, const GameHooks& hooks,
                                      int* exitCode, Host* liveHost) {
  auto stop = [exitCode](int code) {
    *exitCode = code;
    return nullptr;
  };
  // Pictures are large and short-lived: have them mapped apart so a released one goes back
  // to the system instead of staying in the heap (glibc otherwise raises this threshold).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const std::string& name = hooks.name;
  // One line on stderr, named after the program.
  auto say = [&name](const std::string& m) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), m.c_str());
  };
  std::unique_ptr<Launch> l(new Launch);
  l->hooks_ = hooks;
  ShellOptions& o = l->o_;
  std::string err;
  if (!parseOptions(argc, argv, o, &err)) {
    std::fprintf(stderr, "%s: %s\n\n%s", name.c_str(), err.c_str(), usage(name).c_str());
    return stop(2);
  }
  if (o.help) {
    std::printf("%s", usage(name).c_str());
    return stop(0);
  }
  if (o.version) {
    std::printf("%s %s\n", name.c_str(),
                hooks.version.empty() ? "(unknown version)" : hooks.version.c_str());
    return stop(0);
  }
  if (!o.describeSkeleton.empty()) return stop(describeSkeletonCommand(o.describeSkeleton, name));
  if (!o.checkAssets.empty()) return stop(checkAssetsCommand(o.checkAssets, name));

  std::vector<ScriptCommand>& script = l->script_;
  bool& scripted = l->scripted_;
  std::string& scriptFile = l->scriptFile_;
  scripted = !o.script.empty();
  scriptFile = o.script;
  if (scripted) {
    ScriptError se;
    auto s = loadScript(o.script, &se);
    if (!s) {
      say(se.describe());
      return stop(2);
    }
    script = std::move(*s);
    // Shots have no folder of their own to go to: guessing one scatters pictures where the
    // session happened to be started.
    if (o.shots.empty())
      for (const ScriptCommand& c : script)
        if (c.kind == ScriptCommand::Kind::Shot) {
          say(ScriptError{o.script, c.line, "'shot' needs --shots DIR"}.describe());
          return stop(2);
        }
  }

  if (!o.trace.empty()) {
    std::error_code ec;
    if (fs::path(o.trace).has_parent_path())
      fs::create_directories(fs::path(o.trace).parent_path(), ec);
    l->traceFile_.open(o.trace, std::ios::trunc);
    if (!l->traceFile_) {
      say("cannot write the trace " + o.trace);
      return stop(2);
    }
    trace::setSink(&l->traceFile_);
    l->traceStamp_ = fileStamp(o.trace);
  }

  l->window_ = std::make_unique<WindowHost>(hooks.title, hooks.icon);
  l->headless_ = std::make_unique<HeadlessHost>();
  WindowHost& window = *l->window_;
  bool windowed = false;
  const Host& paths = o.headless ? static_cast<const Host&>(*l->headless_)
                      : liveHost ? *liveHost
                                 : window;
  const std::string dataDir = o.dataDir.empty() ? paths.dataFolder(name) : o.dataDir;
  if (!o.assets.empty())
    if (const std::string why = assetFolderProblem(o.assets); !why.empty()) {
      say(why);
      return stop(2);
    }
  const std::string assets = o.assets.empty() ? paths.assetRoot() : o.assets;
  textureCache().setAssetRoot(assets);

  bool headlessRun = o.headless;
  if (!headlessRun) {
    windowed = liveHost ||
               window.open(chooseFrame(o.frameSizeGiven, o.frameWidth, o.frameHeight, !scripted),
                           o.renderer);
    if (!windowed) {
      if (o.windowRequired) {
        say("no window could be opened (" + WindowHost::lastError() + ")");
        return stop(3);
      }
      std::printf(scripted ? "No display available: playing the script headless instead.\n"
                           : "No display available: playing the demo session headless instead.\n");
      std::fflush(stdout);
      headlessRun = true;
    }
  }
  Host& host = !windowed ? *l->headless_ : liveHost ? *liveHost : static_cast<Host&>(window);
  if (headlessRun && !scripted) {
    // Without a script a headless run plays the demo session.
    ScriptError se;
    auto s = loadScript(hooks.demoScript, &se);
    if (!s) {
      say("no demo session to play (" + se.describe() + ")");
      return stop(1);
    }
    script = std::move(*s);
    scriptFile = hooks.demoScript;
    scripted = true;
    // Beside the build's pack (build/demo-shots), not among the saved games.
    if (o.shots.empty()) {
      const std::string pack = host.assetRoot();
      o.shots = ((pack.empty() ? fs::path(dataDir) : fs::path(pack).parent_path()) / "demo-shots")
                    .string();
    }
  }
  // Headless, frames have no display to miss and simulated seconds pass in microseconds:
  // decoding or parsing ahead would only add what nobody asks for.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // Nor is there a thread to do it on: pictures and skeletons come as the screens ask.
  const bool ahead = false;
#else
  const bool ahead = !headlessRun;
#endif
  textureCache().setPreloading(ahead);
  // A window builds a screen from the pictures' headers: the pixels come on the threads while
  // the frames go on (a fade leaves them its first half), not in the frame that builds it.
  textureCache().setPixelsAfterBuild(ahead);
  spine::skeletonCache().setPreloading(ahead);
  textureCache().setBudget(std::size_t{o.textureBudgetMiB.value_or(
                               headlessRun ? kHeadlessTextureBudgetMiB : kWindowTextureBudgetMiB)}
                           << 20);
  if (scripted || headlessRun)
    setRandomSeed(o.seed.value_or(1));
  else if (o.seed)
    setRandomSeed(*o.seed);
  else
    setRandomSeed(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  const FrameChoice frame =
      chooseFrame(o.frameSizeGiven, o.frameWidth, o.frameHeight, windowed && !scripted);
  setFrameSize(static_cast<float>(frame.w), static_cast<float>(frame.h));

  store().open(dataDir);
  if (hooks.dataFolderChosen) hooks.dataFolderChosen(dataDir);
  if (o.java && !jni::useJvm(hooks.javaJar))
    say("the JVM could not be started; using the built-in Java side");

  std::unique_ptr<AudioEngine> audioBackend = host.makeAudio();
  audioBackend->setAssetRoot(assets);
  setAudio(std::move(audioBackend));

  SessionSettings settings;
  settings.interactive = !scripted;
  settings.sceneShots = o.sceneShots;
  settings.shots.folder = o.shots;
  // The design picture, or the device's picture when a frame size was asked for.
  if (o.frameSizeGiven) {
    settings.shots.width = o.frameWidth;
    settings.shots.height = o.frameHeight;
  }
  settings.name = scriptFile;
  settings.viewName = hooks.title;
  l->session_ =
      std::make_unique<Session>(host, std::move(settings), hooks.nativeInit, hooks.overlay);
  l->started_ = l->session_->start();
  return l;
}

int Launch::playScript() { return ScriptPlayer(*session_, scriptFile_).play(script_); }

int Launch::playLive() {
  window_->playLive(*session_);
  return 0;
}

int Launch::finish(int rc) {
  if (started_) rc = session_->finish(rc);
  const std::string& trace = o_.trace;
  if (trace.empty()) return rc;
  // A lost trace is a failed session, whatever the script did: one line, exit 1.
  std::string lost;
  if (trace::sinkFailed()) {
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", simTime());
    lost = "cannot write the trace " + trace + " (" + trace::sinkError() +
           "); the session stopped at " + at + " s";
  } else if (const auto now = fileStamp(trace);
             !now || !traceStamp_ || !now->sameFile(*traceStamp_)) {
    lost = "the trace " + trace + " was removed or replaced during the session";
  }
  if (lost.empty()) return rc;
  std::fprintf(stderr, "%s: %s\n", hooks_.name.c_str(), lost.c_str());
  return 1;
}

int runMain(int argc, const char* const* argv, const GameHooks& hooks) {
#ifdef __EMSCRIPTEN__
  // In a browser page the browser's frames drive the session (platform/web_host.h).
  if (WebHost::inPage()) return playInPage(argc, argv, hooks);
#endif
  int code = 0;
  const std::unique_ptr<Launch> launch = Launch::start(argc, argv, hooks, &code);
  if (!launch) return code;
  int rc = 1;
  if (launch->started()) rc = launch->scripted() ? launch->playScript() : launch->playLive();
  return launch->finish(rc);
}

}  // namespace eng::platform
