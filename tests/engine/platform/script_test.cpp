#include "platform/script.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/view.h"
#include "jni/desktop_side.h"
#include "platform/overlays.h"
#include "platform/sdl_renderer.h"
#include "platform/shell.h"
#include "platform/window_fit.h"

using namespace eng::platform;

TEST(Script, ParsesEveryCommand) {
  ScriptError err;
  auto s = parseScript(
      "# demo\nwait 1.5\ntap 10 20\ndown 1 2\nmove 3 4\nup 5 6\ndrag 0 0 100 100 5\n"
      "back   # the phone's key\nshot title\ntap-sprite Tap Button.png 2\n"
      "tap-sprite UI_Home.png\nquit\n",
      "demo.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  ASSERT_EQ(s->size(), 11u);
  EXPECT_EQ((*s)[0].kind, ScriptCommand::Kind::Wait);
  EXPECT_FLOAT_EQ((*s)[0].a, 1.5f);
  EXPECT_EQ((*s)[5].steps, 5);
  EXPECT_EQ((*s)[8].text, "Tap Button.png");
  EXPECT_EQ((*s)[8].nth, 2);
  EXPECT_EQ((*s)[9].nth, 1);
  EXPECT_EQ((*s)[10].line, 12);
}

TEST(Script, SpriteCommandsTakeTheirNumbersFromTheEnd) {
  ScriptError err;
  auto s = parseScript(
      "down-sprite Tap Button.png 2\ndrag-sprite Tap Button.png 100 200.5 5\n"
      "drag-sprite UI_Home.png 3 1 2 4\ndown-sprite UI_Home.png\n",
      "sprites.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  ASSERT_EQ(s->size(), 4u);
  using K = ScriptCommand::Kind;
  EXPECT_EQ((*s)[0].kind, K::DownSprite);
  EXPECT_EQ((*s)[0].text, "Tap Button.png");
  EXPECT_EQ((*s)[0].nth, 2);
  EXPECT_EQ((*s)[1].kind, K::DragSprite);
  EXPECT_EQ((*s)[1].text, "Tap Button.png");
  EXPECT_EQ((*s)[1].nth, 1);
  EXPECT_FLOAT_EQ((*s)[1].c, 100.f);
  EXPECT_FLOAT_EQ((*s)[1].d, 200.5f);
  EXPECT_EQ((*s)[1].steps, 5);
  EXPECT_EQ((*s)[2].text, "UI_Home.png");
  EXPECT_EQ((*s)[2].nth, 3);
  EXPECT_EQ((*s)[2].steps, 4);
  EXPECT_EQ((*s)[3].nth, 1);
}

TEST(Script, AWaitOfExactlyOneDayIsAccepted) {
  ScriptError err;
  auto s = parseScript("wait 86400\n", "s.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  EXPECT_FLOAT_EQ((*s)[0].a, 86400.0f);
}

TEST(Script, LayerFormsAreThePlainCommandsWithTheirPointsInTheScreenLayer) {
  ScriptError err;
  auto s = parseScript(
      "tap-layer 60 1070\ndown-layer 1 2\nmove-layer 3 4\nup-layer 5 6\n"
      "drag-layer 10 20 30 40 7\ntap 1 1\n",
      "layer.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  using K = ScriptCommand::Kind;
  const K kinds[] = {K::Tap, K::Down, K::Move, K::Up, K::Drag, K::Tap};
  ASSERT_EQ(s->size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ((*s)[i].kind, kinds[i]) << i;
    EXPECT_EQ((*s)[i].inLayer, i < 5) << i;
  }
  EXPECT_FLOAT_EQ((*s)[0].b, 1070.f);
  EXPECT_FLOAT_EQ((*s)[4].d, 40.f);
  EXPECT_EQ((*s)[4].steps, 7);
}

TEST(Script, ErrorsNameTheFileTheLineAndTheProblem) {
  struct Case {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"wait 1\njump 3\n", 2, "unknown command 'jump'"},
      {"tap 10\n", 1, "tap takes X Y"},
      {"wait abc\n", 1, "bad number of seconds"},
      {"wait -1\n", 1, "bad number of seconds"},
      {"wait 86400.5\n", 1, "at most one day"},
      {"wait 1e9\n", 1, "at most one day"},
      {"wait 1e30\n", 1, "at most one day"},
      {"\n\ndrag 0 0 1 1 0\n", 3, "bad number of steps"},
      {"tap 1 nan\n", 1, "bad coordinate"},
      {"shot ../../etc/x\n", 1, "plain file name"},
      {"back now\n", 1, "takes no arguments"},
      {"tap-sprite a.png 0\n", 1, "bad sprite number"},
      {"down-sprite\n", 1, "down-sprite takes PICTURE [N]"},
      {"drag-sprite a.png 1 2\n", 1, "drag-sprite takes PICTURE [N] X Y STEPS"},
      {"drag-sprite 1 2 3\n", 1, "drag-sprite takes PICTURE [N] X Y STEPS"},
      {"drag-sprite a.png x 2 3\n", 1, "bad coordinate"},
      {"drag-sprite a.png 1 2 0\n", 1, "bad number of steps"},
      {"drag-sprite a.png 0 1 2 3\n", 1, "bad sprite number"},
      {"tap-sprite a.png 1.5\n", 1, "bad sprite number"},
      {"tap-layer 10\n", 1, "tap-layer takes X Y"},
      {"drag-layer 1 2 3 4\n", 1, "drag-layer takes X1 Y1 X2 Y2 STEPS"},
      {"up-layer 1 x\n", 1, "bad coordinate"},
      {"back-layer\n", 1, "unknown command 'back-layer'"},
      {"shot-layer a\n", 1, "unknown command 'shot-layer'"},
  };
  for (const auto& c : cases) {
    ScriptError err;
    EXPECT_FALSE(parseScript(c.text, "s.txt", &err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_NE(err.describe().find(c.says), std::string::npos) << err.describe();
    EXPECT_EQ(err.describe().rfind("s.txt:", 0), 0u);
  }
}

TEST(Script, BackgroundAndForegroundTakeNoArguments) {
  ScriptError err;
  auto s = parseScript("background\nwait 2\nforeground\n", "s.txt", &err);
  ASSERT_TRUE(s) << err.describe();
  EXPECT_EQ((*s)[0].kind, ScriptCommand::Kind::Background);
  EXPECT_EQ((*s)[2].kind, ScriptCommand::Kind::Foreground);
  EXPECT_FALSE(parseScript("background 3\n", "s.txt", &err));
  EXPECT_EQ(err.describe(), "s.txt:1: background takes no arguments");
}

TEST(Script, AFolderOrAMissingFileIsNoScript) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("pellmore-script-dir-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ScriptError err;
  EXPECT_FALSE(loadScript(dir.string(), &err));
  EXPECT_EQ(err.describe(), dir.string() + ": a folder, not a script");
  EXPECT_FALSE(loadScript((dir / "none.txt").string(), &err));
  EXPECT_EQ(err.describe(), (dir / "none.txt").string() + ": cannot read the script");
  std::filesystem::remove_all(dir);
}

TEST(Options, ParseAndRejectClearly) {
  ShellOptions o;
  std::string err;
  const char* ok[] = {"pellmore", "--headless",   "--script",  "a.txt",      "--seed",
                      "42",       "--frame-size", "1536x2048", "--data-dir", "/tmp/x"};
  ASSERT_TRUE(parseOptions(10, ok, o, &err)) << err;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.seed, 42u);
  EXPECT_EQ(o.frameHeight, 2048);
  const char* bad[] = {"pellmore", "--frame-size", "12"};
  EXPECT_FALSE(parseOptions(3, bad, o, &err));
  EXPECT_NE(err.find("frame size"), std::string::npos);
  const char* unknown[] = {"pellmore", "--fly"};
  EXPECT_FALSE(parseOptions(2, unknown, o, &err));
  EXPECT_NE(usage().find("--check-assets"), std::string::npos);
}

TEST(Options, EveryMistakeSaysWhatIsWrong) {
  struct Case {
    std::vector<const char*> args;
    const char* says;  // "" when the line is good
  } cases[] = {
      {{"--seed", "0"}, ""},
      {{"--seed", "4294967295"}, ""},
      {{"--seed", "4294967296"}, "bad seed '4294967296'"},
      {{"--seed", "-1"}, "bad seed '-1'"},
      {{"--seed", "12abc"}, "bad seed"},
      {{"--seed", "99999999999999999999"}, "bad seed"},
      {{"--seed"}, "--seed needs a number"},
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--data-dir", "--headless"}, "--data-dir needs a folder"},
      {{"--script", "--trace", "t.jsonl"}, "--script needs a file"},
      {{"--headless", "--window"}, "--headless and --window"},
      {{"--version"}, ""},
      {{"--texture-budget", "0"}, ""},
      {{"--texture-budget", "96"}, ""},
      {{"--texture-budget", "-5"}, "bad texture budget '-5'"},
      {{"--texture-budget", "lots"}, "bad texture budget"},
      {{"--texture-budget"}, "--texture-budget needs a number of MiB"},
      {{"--renderer", "software"}, ""},
      {{"--renderer", "gl"}, ""},
      {{"--renderer", "auto"}, ""},
      {{"--renderer", "GL"}, "bad renderer 'GL'"},
      {{"--renderer", "vulkan"}, "bad renderer 'vulkan'"},
      {{"--renderer"}, "--renderer needs auto, gl or software"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"pellmore"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ShellOptions o;
    std::string err;
    const bool ok = parseOptions(static_cast<int>(argv.size()), argv.data(), o, &err);
    std::string line;
    for (const char* a : c.args) line += std::string(a) + " ";
    EXPECT_EQ(ok, std::string(c.says).empty()) << line << err;
    if (!ok) {
      EXPECT_NE(err.find(c.says), std::string::npos) << line << err;
    }
  }
  ShellOptions o;
  const char* zero[] = {"pellmore", "--seed", "0", "--version"};
  ASSERT_TRUE(parseOptions(4, zero, o, nullptr));
  EXPECT_EQ(o.seed, 0u);
  EXPECT_TRUE(o.version);
  EXPECT_FALSE(o.textureBudgetMiB.has_value()) << "the window's or the headless default";
  const char* budget[] = {"pellmore", "--texture-budget", "96"};
  ASSERT_TRUE(parseOptions(3, budget, o, nullptr));
  EXPECT_EQ(o.textureBudgetMiB, 96u);
  EXPECT_EQ(o.renderer, WindowRenderer::Auto) << "unless asked for";
  const char* software[] = {"pellmore", "--renderer", "software"};
  ASSERT_TRUE(parseOptions(3, software, o, nullptr));
  EXPECT_EQ(o.renderer, WindowRenderer::Software);
}

TEST(Options, TheHelpListsEveryOptionAndScriptCommand) {
  const std::string help = usage();
  for (const char* word : {"--headless",
                           "--window",
                           "--script",
                           "--trace",
                           "--shots",
                           "--seed",
                           "--data-dir",
                           "--assets",
                           "--frame-size",
                           "--java",
                           "--renderer",
                           "--check-assets",
                           "--describe-skeleton",
                           "--version",
                           "--help",
                           "wait SECONDS",
                           "tap X Y",
                           "down X Y",
                           "move X Y",
                           "up X Y",
                           "drag X1 Y1 X2 Y2",
                           "tap-layer",
                           "down-layer",
                           "move-layer",
                           "up-layer",
                           "drag-layer",
                           "tap-sprite",
                           "down-sprite",
                           "drag-sprite",
                           "back",
                           "background",
                           "foreground",
                           "shot NAME",
                           "quit",
                           "F11"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
}

TEST(Window, TheFrameKeepsItsAspectWithBandsAround) {
  struct Case {
    int outW, outH, frameW, frameH;
    Viewport expect;
  } cases[] = {
      {540, 960, 1080, 1920, {0, 0, 540, 960}},     // the same shape: no band
      {1000, 960, 1080, 1920, {230, 0, 540, 960}},  // wider: pillarbox
      {540, 1200, 1080, 1920, {0, 120, 540, 960}},  // taller: letterbox
      {768, 1024, 768, 1024, {0, 0, 768, 1024}},
      {1920, 1080, 2048, 1536, {240, 0, 1440, 1080}},
      {0, 0, 1080, 1920, {0, 0, 0, 0}},  // a window with no size yet
  };
  for (const auto& c : cases)
    EXPECT_EQ(fitFrame(c.outW, c.outH, c.frameW, c.frameH), c.expect)
        << c.outW << "x" << c.outH << " for " << c.frameW << "x" << c.frameH;
}

TEST(Window, WindowPointsMapThroughThePicturesRectangle) {
  const Viewport v{230, 0, 540, 960};
  const auto corner = outputToDesign(v, 230, 960, false);  // bottom left of the picture
  ASSERT_TRUE(corner);
  EXPECT_FLOAT_EQ(corner->x, 0.f);
  EXPECT_FLOAT_EQ(corner->y, 0.f);
  const auto middle = outputToDesign(v, 500, 480, false);
  ASSERT_TRUE(middle);
  EXPECT_FLOAT_EQ(middle->x, 384.f);
  EXPECT_FLOAT_EQ(middle->y, 512.f);
  EXPECT_FALSE(outputToDesign(v, 100, 480, false)) << "a click on the band is not a touch";
  const auto clamped = outputToDesign(v, 100, -20, true);  // a drag leaving the picture
  ASSERT_TRUE(clamped);
  EXPECT_FLOAT_EQ(clamped->x, 0.f);
  EXPECT_FLOAT_EQ(clamped->y, 1024.f);
}

TEST(Window, SizesFitTheDisplayAndTheFrameIsPhoneShapedForPlay) {
  EXPECT_EQ(windowSizeFor(1080, 1920, 0, 0), (WindowSize{540, 960}));  // nothing known
  EXPECT_EQ(windowSizeFor(1080, 1920, 1920, 1080), (WindowSize{516, 918}));
  EXPECT_EQ(windowSizeFor(768, 1024, 800, 1100), (WindowSize{701, 935}));
  // A wide frame on a narrow display is limited by the width.
  EXPECT_EQ(windowSizeFor(1600, 900, 1000, 1000), (WindowSize{950, 534}));
  EXPECT_EQ(minimumWindowSize(1080, 1920), (WindowSize{270, 480}));
  EXPECT_EQ(minimumWindowSize(1920, 1080), (WindowSize{480, 270}));
  EXPECT_EQ(minimumWindowSize(1, 16384), (WindowSize{270, 1080}));

  const FrameChoice play = chooseFrame(false, 768, 1024, true);
  EXPECT_EQ(play.w * 16, play.h * 9);
  const FrameChoice session = chooseFrame(false, 768, 1024, false);
  EXPECT_EQ(session.w, 768);
  EXPECT_EQ(session.h, 1024);
  const FrameChoice given = chooseFrame(true, 1536, 2048, true);
  EXPECT_EQ(given.w, 1536);
  EXPECT_EQ(given.h, 2048);
}

TEST(Window, F11AndAltEnterToggleFullscreen) {
  EXPECT_TRUE(isFullscreenToggle(SDLK_F11, KMOD_NONE));
  EXPECT_TRUE(isFullscreenToggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(isFullscreenToggle(SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(isFullscreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(isFullscreenToggle(SDLK_ESCAPE, KMOD_LALT));
}

TEST(AdOverlays, TheBackKeyClosesAFullScreenAdAndNothingElse) {
  namespace d = eng::jni::desktop;
  using Cover = AdOverlays::Cover;
  AdOverlays o;
  Cover c = Cover::Same;
  EXPECT_FALSE(o.backKey(true, &c)) << "no ad: the key is the game's";
  EXPECT_FALSE(o.backKey(false, &c));

  EXPECT_EQ(o.show(d::kInterstitial, 1.0, true), Cover::Covered);
  EXPECT_TRUE(o.backKey(true, &c));
  EXPECT_EQ(c, Cover::Uncovered);
  EXPECT_TRUE(o.fullScreen().empty());
  EXPECT_TRUE(o.backKey(false, &c)) << "the release of that press stays with the ad too";
  EXPECT_FALSE(o.backKey(true, &c)) << "the next press is the game's again";
  EXPECT_FALSE(o.backKey(false, &c));

  // The more-games page is closed by the key as well, but never covered the game.
  EXPECT_EQ(o.show(d::kMoreApps, 2.0, true), Cover::Same);
  EXPECT_TRUE(o.backKey(true, &c));
  EXPECT_EQ(c, Cover::Same);
  EXPECT_TRUE(o.backKey(false, &c));

  // Banners are not full-screen ads: the key passes them.
  EXPECT_EQ(o.show(d::kRectangleBanner, 3.0, true), Cover::Same);
  EXPECT_FALSE(o.backKey(true, &c));
  EXPECT_TRUE(o.rectangleBanner());
}

TEST(AdOverlays, ClicksCloseAdsAndScriptedSessionsNeverSeeThem) {
  namespace d = eng::jni::desktop;
  using Cover = AdOverlays::Cover;
  AdOverlays o;
  Cover c = Cover::Same;
  EXPECT_EQ(o.show(d::kRewardedVideo, 0.0, false), Cover::Same);
  EXPECT_TRUE(o.fullScreen().empty()) << "closed at once without a person to close it";

  EXPECT_EQ(o.show(d::kTopBanner, 1.0, true), Cover::Same);
  EXPECT_EQ(o.show(d::kTopBanner, 5.0, true), Cover::Same);
  EXPECT_EQ(o.topBannerSince(), 1.0) << "asking again keeps the first request";
  o.show(d::kRectangleBanner, 1.0, true);
  EXPECT_FALSE(o.click({10, 10}, &c)) << "a click beside the banner is the game's";
  EXPECT_TRUE(o.click(AdOverlays::kRectBanner.center(), &c));
  EXPECT_FALSE(o.rectangleBanner());

  EXPECT_EQ(o.show(d::kInterstitial, 2.0, true), Cover::Covered);
  EXPECT_EQ(o.show(d::kRewardedVideo, 2.0, true), Cover::Same) << "already covered";
  EXPECT_TRUE(o.click({10, 10}, &c));
  EXPECT_EQ(c, Cover::Uncovered);
  o.show(d::kTopBannerHide, 3.0, true);
  EXPECT_FALSE(o.topBannerSince());
}

TEST(Window, TheWindowsRendererDrawsTheFrameBetweenBlackBands) {
  // SDL's dummy video driver: a real SDL software renderer with no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  SDL_Window* w = SDL_CreateWindow("t", 0, 0, 400, 400, SDL_WINDOW_HIDDEN);
  SDL_Renderer* sdl = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!sdl) {
    if (w) SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no software renderer: " << SDL_GetError();
  }
  eng::setFrameSize(1080, 1920);
  {
    eng::platform::SdlRenderer r(sdl);
    r.beginFrame(eng::Rgba{255, 255, 255, 255});
    r.fillRect(0, 0, 384, 1024, eng::Rgba{255, 0, 0, 255});  // the left half of the design
    EXPECT_EQ(r.picture(), (Viewport{87, 0, 225, 400}));
    std::vector<std::uint8_t> px(400 * 400 * 4);
    ASSERT_EQ(SDL_RenderSetViewport(sdl, nullptr), 0);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 400 * 4), 0);
    auto at = [&](int x, int y) {
      const std::uint8_t* p = &px[static_cast<std::size_t>((y * 400 + x) * 4)];
      return eng::Rgba{p[0], p[1], p[2], 255};
    };
    EXPECT_EQ(at(40, 200), (eng::Rgba{0, 0, 0, 255})) << "the band beside the picture";
    EXPECT_EQ(at(360, 200), (eng::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(150, 200), (eng::Rgba{255, 0, 0, 255})) << "the design's left half";
    EXPECT_EQ(at(250, 200), (eng::Rgba{255, 255, 255, 255})) << "the clear colour";
  }
  eng::setFrameSize(768, 1024);
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
