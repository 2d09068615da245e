#pragma once
// What the game hands the desktop's shell: its name and window, its entry point, the demo
// session, the ad overlays, and where the desktop Java side keeps its log.
#include <string>

#include "platform/shell.h"

namespace desktop {

eng::platform::GameHooks gameHooks(const std::string& version);

}  // namespace desktop
