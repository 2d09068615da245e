// pellmore: the desktop stand-in for the phone's glue around the game's native entry point.
#include "app/GameApplication.h"
#include "core/executable.h"
#include "host/desktop/hooks.h"
#include "platform/shell.h"

int main(int argc, char** argv) {
  // Where /proc/self/exe is missing (under node), the files beside the program are found from
  // the path it was started by.
  if (argc > 0) eng::setExecutablePath(argv[0]);
  const int rc = eng::platform::runMain(argc, argv, desktop::gameHooks(PELLMORE_VERSION));
  g_gameApplication.reset();
  return rc;
}
