#pragma once
// What the game hands the desktop's shell: its name and window, its entry point, the demo
// session, the ad overlays, the desktop Java side (installed here) and where it keeps its log.
#include <string>

#include "platform/shell.h"

namespace desktop {

eng::platform::GameHooks gameHooks(const std::string& version);

}  // namespace desktop
