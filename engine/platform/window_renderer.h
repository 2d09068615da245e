#pragma once
// Which renderer draws the window: SDL's GL renderer, or the engine's own software renderer
// into the window's framebuffer. A GL that itself rasterizes in software (Mesa's llvmpipe, as
// under Xvfb) costs more time per frame than the engine's renderer and brings its compiler
// (about 60 MiB resident), so there the engine draws.
#include <functional>
#include <optional>
#include <string_view>

struct SDL_Window;

namespace eng::platform {

enum class WindowRenderer { Auto, Gl, Software };

// "auto", "gl" or "software"; nullopt for anything else.
std::optional<WindowRenderer> parseWindowRenderer(std::string_view name);
const char* windowRendererName(WindowRenderer r);

// Whether a GL_RENDERER string names a GL that draws on the processor.
bool isSoftwareGl(std::string_view glRenderer);

// Whether an X server can give GL on a graphics card, from the extensions it has: direct
// rendering (DRI2, DRI3) or NVIDIA's own GLX. Without them (Xvfb, a remote display) Mesa draws
// GL on the processor. Asked before any GL is loaded: a GL once loaded stays mapped.
bool xServerHasHardwareGl(const std::function<bool(const char* extension)>& has);
// The same for the display a window is on, and LIBGL_ALWAYS_SOFTWARE; true when it cannot be
// told (not X11).
bool displayHasHardwareGl(SDL_Window* window);

}  // namespace eng::platform
