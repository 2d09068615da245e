// pellmore: the desktop stand-in for the phone's glue around the game's native entry point.
#include "app/GameApplication.h"
#include "core/executable.h"
#include "jni/jni_helper.h"
#include "platform/shell.h"

int main(int argc, char** argv) {
  // Where /proc/self/exe is missing (under node), the files beside the program are found from
  // the path it was started by.
  if (argc > 0) eng::setExecutablePath(argv[0]);
  eng::platform::GameHooks hooks;
  hooks.nativeInit = [] { pellmore_native_init(); };
  hooks.name = "pellmore";
  hooks.version = PELLMORE_VERSION;
  hooks.icon = "Pellmore_Icon.png";
  hooks.demoScript = eng::jni::findNearExecutable("scripts/demo.txt");
  const int rc = eng::platform::runMain(argc, argv, hooks);
  g_gameApplication.reset();
  return rc;
}
