/*
 * Checks how a window renderer is named and how software OpenGL is recognised. Names must survive
 * a trip to text and back, and two checks judge the hardware, one from the GL renderer string and
 * one from the X server's extensions.
 */
#include "platform/window_renderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace eng::platform;

TEST(WindowRenderer, NamesRoundTripAndNothingElseParses) {
  for (auto r : {WindowRenderer::Auto, WindowRenderer::Gl, WindowRenderer::Software})
    EXPECT_EQ(parseWindowRenderer(windowRendererName(r)), r);
  // Matching is exact: case, short forms and a trailing space all count as errors.
  for (const char* bad : {"", "Gl", "soft", "opengl", "auto "})
    EXPECT_FALSE(parseWindowRenderer(bad)) << "'" << bad << "'";
}

TEST(WindowRenderer, AGlThatDrawsOnTheProcessorIsToldApart) {
  struct Case {
    const char* glRenderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Mesa X11 swrast", true},
      {"GDI Generic", true},
      {"Apple Software Renderer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},  // LLVM, not a pipe
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"virgl (Intel(R) UHD Graphics)", false},
      {"", false},  // unknown: the GL stays
  };
  // The string "LLVM" alone must not decide, since a real AMD card mentions it too.
  for (const auto& c : cases) EXPECT_EQ(isSoftwareGl(c.glRenderer), c.software) << c.glRenderer;
}

TEST(WindowRenderer, AnXServerWithoutDirectRenderingHasOnlySoftwareGl) {
  struct Case {
    std::set<std::string> extensions;
    bool hardware;
  } cases[] = {
      // What Xvfb offers.
      {{"BIG-REQUESTS", "Composite", "DAMAGE", "GLX", "MIT-SHM", "Present", "RANDR", "RENDER",
        "XFIXES", "XInputExtension"},
       false},
      {{"GLX", "DRI3", "Present", "MIT-SHM"}, true},  // Xorg or Xwayland on a graphics card
      {{"GLX", "DRI2"}, true},
      {{"GLX", "NV-GLX", "NV-CONTROL"}, true},  // NVIDIA's driver
      {{}, false},
  };
  for (const auto& c : cases) {
    // The function only asks whether an extension exists, so a set can stand in for a live X
    // server. GLX and Present prove nothing, as the first case has both.
    const bool hw = xServerHasHardwareGl([&](const char* e) { return c.extensions.count(e) > 0; });
    EXPECT_EQ(hw, c.hardware) << c.extensions.size() << " extensions";
  }
}
