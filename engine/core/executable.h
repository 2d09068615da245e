#pragma once
// Where the running program lives, for files that travel with it (the pack, scripts, jars).
#include <string>

namespace eng {

// The program's own path: /proc/self/exe where the system has it (not under emscripten, where
// it would name node), else what
// setExecutablePath() was given (a build with no /proc, such as the one run under node,
// passes its argv[0]). Empty when neither is known.
std::string executablePath();

// The fallback for executablePath(); a relative path is taken against the current folder now.
void setExecutablePath(const std::string& path);

}  // namespace eng
