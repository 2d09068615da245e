#include "host/desktop/hooks.h"

#include "app/GameApplication.h"
#include "host/desktop/ad_overlays.h"
#include "host/desktop/java_side.h"
#include "jni/jni_helper.h"

namespace desktop {

eng::platform::GameHooks gameHooks(const std::string& version) {
  // One set of overlays for the process: the Java side reports to whichever session runs.
  static AdOverlayLayer* overlays = new AdOverlayLayer;
  installJavaSide();
  eng::platform::GameHooks hooks;
  hooks.nativeInit = [] { pellmore_native_init(); };
  hooks.name = "pellmore";
  hooks.title = "Pellmore";
  hooks.version = version;
  hooks.icon = "Pellmore_Icon.png";
  hooks.demoScript = eng::jni::findNearExecutable("scripts/demo.txt");
  hooks.overlay = overlays;
  hooks.javaJar = javaJar();
  // The desktop Java side logs its analytics beside the saved game.
  hooks.dataFolderChosen = [](const std::string& dir) { desktop::setDataDir(dir); };
  return hooks;
}

}  // namespace desktop
