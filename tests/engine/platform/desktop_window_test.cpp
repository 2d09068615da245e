/*
 * Checks how the desktop window places a fixed-shape frame and how points in the window turn into
 * design coordinates. The early tests call plain functions with numbers and need no display. The
 * last one draws through a real SDL software renderer and reads the pixels back, so it depends on
 * process-wide state: the SDL video subsystem and the frame size.
 */
#include "platform/desktop_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/view.h"
#include "platform/sdl_renderer.h"
#include "platform/window_fit.h"

using namespace eng::platform;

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
  // The picture is scaled by the tighter side and centred on the other. For 1000x960 the height
  // rules: 960 * 1080 / 1920 = 540 wide, and (1000 - 540) / 2 = 230 is left on either side.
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
  // Output y grows downwards and design y upwards, over a design of 768x1024: x is (500 - 230) /
  // 540 * 768 = 384, y is (960 - 480) / 960 * 1024 = 512.
  const auto middle = outputToDesign(v, 500, 480, false);
  ASSERT_TRUE(middle);
  EXPECT_FLOAT_EQ(middle->x, 384.f);
  EXPECT_FLOAT_EQ(middle->y, 512.f);
  EXPECT_FALSE(outputToDesign(v, 100, 480, false)) << "a click on the band is not a touch";
  // With the last argument true a point outside is moved to the nearest edge instead of being
  // refused, so a drag that began on the picture still gets positions.
  const auto clamped = outputToDesign(v, 100, -20, true);  // a drag leaving the picture
  ASSERT_TRUE(clamped);
  EXPECT_FLOAT_EQ(clamped->x, 0.f);
  EXPECT_FLOAT_EQ(clamped->y, 1024.f);
}

TEST(Window, SizesFitTheDisplayAndTheFrameIsPhoneShapedForPlay) {
  EXPECT_EQ(windowSizeFor(1080, 1920, 0, 0), (WindowSize{540, 960}));  // nothing known
  // These numbers fit a limit of 85% of the display's height: 1080 gives 918, and 918 * 9 / 16 =
  // 516.375 is cut to 516.
  EXPECT_EQ(windowSizeFor(1080, 1920, 1920, 1080), (WindowSize{516, 918}));
  EXPECT_EQ(windowSizeFor(768, 1024, 800, 1100), (WindowSize{701, 935}));
  // A wide frame on a narrow display is limited by the width.
  EXPECT_EQ(windowSizeFor(1600, 900, 1000, 1000), (WindowSize{950, 534}));
  EXPECT_EQ(minimumWindowSize(1080, 1920), (WindowSize{270, 480}));
  EXPECT_EQ(minimumWindowSize(1920, 1080), (WindowSize{480, 270}));
  // The short side stays at 270 here, but the long side stops at 1080 instead of following the
  // extreme ratio.
  EXPECT_EQ(minimumWindowSize(1, 16384), (WindowSize{270, 1080}));

  // Cross-multiplying tests for exactly 9:16 without division. The 768x1024 passed in is replaced
  // only for play with no size given; the next two choices keep their size.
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

TEST(Window, TheWindowsRendererDrawsTheFrameBetweenBlackBands) {
  // SDL's dummy video driver: a real SDL software renderer with no display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // A machine without a usable video driver skips the test rather than failing it.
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
    // The inner block ends this wrapper's life before the SDL renderer it was given is destroyed
    // below.
    eng::platform::SdlRenderer r(sdl);
    r.beginFrame(eng::Rgba{255, 255, 255, 255});
    r.fillRect(0, 0, 384, 1024, eng::Rgba{255, 0, 0, 255});  // the left half of the design
    // 400 * 1080 / 1920 = 225 wide, and the 87.5 left on either side is cut to 87, so the picture
    // spans x 87 to 311.
    EXPECT_EQ(r.picture(), (Viewport{87, 0, 225, 400}));
    std::vector<std::uint8_t> px(400 * 400 * 4);
    // SDL reads the current viewport when given no rectangle, so it is reset to the whole window
    // first; otherwise the bands could be left out of the buffer.
    ASSERT_EQ(SDL_RenderSetViewport(sdl, nullptr), 0);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 400 * 4), 0);
    // Alpha is set to 255 instead of read, so the comparisons cover colour only.
    auto at = [&](int x, int y) {
      const std::uint8_t* p = &px[static_cast<std::size_t>((y * 400 + x) * 4)];
      return eng::Rgba{p[0], p[1], p[2], 255};
    };
    EXPECT_EQ(at(40, 200), (eng::Rgba{0, 0, 0, 255})) << "the band beside the picture";
    EXPECT_EQ(at(360, 200), (eng::Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(150, 200), (eng::Rgba{255, 0, 0, 255})) << "the design's left half";
    EXPECT_EQ(at(250, 200), (eng::Rgba{255, 255, 255, 255})) << "the clear colour";
  }
  // The frame size outlives the renderer, so it is set again for tests that run later in this
  // process.
  eng::setFrameSize(768, 1024);
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
