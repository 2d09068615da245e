/*
 * Answers what decides whether a window is drawn through GL or in software. Setting names map to
 * the enum and back, GL_RENDERER strings are matched against known rasterizers, and the display
 * check reads the environment before it asks the X server for extensions. No state is kept between
 * calls.
 */
#include "platform/window_renderer.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(ENG_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace eng::platform {

std::optional<WindowRenderer> parseWindowRenderer(std::string_view name) {
  if (name == "auto") return WindowRenderer::Auto;
  if (name == "gl") return WindowRenderer::Gl;
  if (name == "software") return WindowRenderer::Software;
  return std::nullopt;
}

const char* windowRendererName(WindowRenderer r) {
  switch (r) {
    case WindowRenderer::Gl:
      return "gl";
    case WindowRenderer::Software:
      return "software";
    case WindowRenderer::Auto:
      break;
  }
  return "auto";
}

bool isSoftwareGl(std::string_view glRenderer) {
  std::string s(glRenderer);
  // The search words are lower case, so the name is folded first; taking unsigned char keeps
  // tolower defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Mesa's rasterizers (llvmpipe, softpipe, the old swrast), Windows' and the Apple one.
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "gdi generic",
                           "apple software renderer"})
    if (s.find(word) != std::string::npos) return true;
  return false;
}

bool xServerHasHardwareGl(const std::function<bool(const char*)>& has) {
  return has("DRI3") || has("DRI2") || has("NV-GLX");
}

bool displayHasHardwareGl(SDL_Window* window) {
  const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty or "0" does not force software; another value, such as "1", answers false before
  // the X server is asked.
  if (soft && *soft && std::strcmp(soft, "0") != 0) return false;
#if defined(ENG_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo needs the caller's SDL version filled in beforehand, or it fails.
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    Display* d = info.info.x11.display;
    return xServerHasHardwareGl([d](const char* name) {
      int opcode = 0, event = 0, error = 0;
      return XQueryExtension(d, name, &opcode, &event, &error) != 0;
    });
  }
#else
  (void)window;
#endif
  return true;
}

}  // namespace eng::platform
