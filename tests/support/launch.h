#pragma once
// How a test starts one of the build's programs: as it is, or in a cross build through the
// emulator that runs the tests themselves (the build's CMAKE_CROSSCOMPILING_EMULATOR).
#include <string>

#ifndef PELLMORE_EMULATOR
#error "tests get PELLMORE_EMULATOR from tests/CMakeLists.txt"
#endif

namespace testsupport {

// The start of a shell command that runs `program`.
inline std::string launchCommand(const std::string& program) {
  return std::string(PELLMORE_EMULATOR) + "'" + program + "'";
}

// For a script that starts the programs itself (tools/make-gallery): its environment.
inline std::string emulatorEnvironment() {
  return std::string("PELLMORE_EMULATOR='") + PELLMORE_EMULATOR + "' ";
}

}  // namespace testsupport
