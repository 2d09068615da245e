#pragma once
// The application shell: start-up, background and foreground, and the banner adjustment.
#include <memory>

#include "core/scene.h"
#include "platform/application.h"

class GameApplication : public eng::Application {
 public:
  GameApplication();
  ~GameApplication() override;

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Makes room for the top banner on a layer squeezed to 0.8 by its scene frame; every
  // screen calls it when built and then once a second.
  static void GetBannerHeight(eng::Layer* layer);
};

// The one application instance, held for the process.
extern std::unique_ptr<GameApplication> g_gameApplication;

// Native initialisation entry point (what the phone's glue calls first).
void pellmore_native_init();
