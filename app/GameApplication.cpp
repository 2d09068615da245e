/*
 * Starts the game and holds the application instance. Launching sets up the view and the global
 * sizes, writes first-run values to the store, starts the music and the banner, and then runs the
 * loading scene. The device height saved at launch is later used to shrink layers by the height of
 * the banner.
 */
#include "app/GameApplication.h"

#include <cstdio>
#include <string>

#include "ads/Vellora.h"
#include "app/Globals.h"
#include "app/ScreenRoutes.h"
#include "audio/audio_engine.h"
#include "core/director.h"
#include "core/log.h"
#include "store/key_value_store.h"
#include "toolkit/Names.h"
#include "toolkit/Preload.h"
#include "toolkit/Routes.h"

std::unique_ptr<GameApplication> g_gameApplication;

void pellmore_native_init() {
  eng::log::debug("main", "pellmore_native_init");
  // Storing a new instance destroys an earlier one.
  g_gameApplication.reset();
  // Because of the reset above, the old instance is gone before the new constructor runs;
  // assignment alone would build the new one first.
  g_gameApplication = std::make_unique<GameApplication>();
}

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() {
  eng::ContextAttrs a;
  a.red = a.green = a.blue = a.alpha = 8;
  a.depth = 24;
  a.stencil = 8;
  a.multisamplingCount = 0;
  eng::Application::setGLContextAttrs(a);
}

bool GameApplication::applicationDidFinishLaunching() {
  auto& director = eng::Director::get();
  if (!eng::getOpenGLView()) eng::setOpenGLView(eng::GLView::create("Pellmore"));
  eng::GLView* view = eng::getOpenGLView();
  view->setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60);

  // Read before the design resolution exists, so it is the device frame in pixels.
  WinSize = director.getVisibleSize();
  ResolutionSize = WinSize;
  Device_Resosultion_Height = WinSize.height;

  view->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
  if (eng::kTargetIsPhone) iPhone5 = true;

  auto& store = eng::store();
  // The flag makes this block run once per stored data set, so later starts keep what the player
  // has saved.
  if (!store.getBool("IsOnce")) {
    store.setBool("IsOnce", true);
    for (const char* key :
         {"WallNO", "TubNO", "BasingNo", "SWallNo", "SFloorNO", "SBedNO", "SLampNO", "SClockNO"})
      store.setInteger(key, 0);
    for (int i = 1; i <= 6; ++i) {
      store.setInteger(FormatName("ROOM_ITEM%d", i), 1);
      store.setInteger(FormatName("FOOD_PITEM%d", i), 1);
    }
    store.flush();
  }

  eng::audio().playMusic("QRVN_031020_MainBGSFX.mp3", true);
  eng::audio().setMusicVolume(0.7f);
  iPhone5 = true;
  Vellora::showBannerAdsTop();
  // The routes have to be in place before routeScene below asks for the loading scene.
  installRoutes();
  Preload::install();
  Preload::screens({"LoadingScreen"});  // the threads help the first build
  director.runWithScene(routeScene(Route::Loading));
  return true;
}

void GameApplication::applicationDidEnterBackground() { eng::Director::get().stopAnimation(); }

void GameApplication::applicationWillEnterForeground() { eng::Director::get().startAnimation(); }

void GameApplication::GetBannerHeight(eng::Layer* layer) {
  if (!layer) return;
  const float scaleY = layer->getScaleY();
  // Only a layer the frame has just squeezed to 0.8 qualifies (compared as doubles).
  if (static_cast<double>(scaleY) < 0.8 || static_cast<double>(scaleY) > 0.81) return;
  layer->setAnchorPoint({0.5f, 0.f});
  layer->setPositionY(100);
  const int banner = Vellora::getBannerHeight();
  // With a banner of 100 pixels on a 2000 pixel device, 0.8 becomes 0.75. That is below the range
  // tested above, so later calls leave the layer alone. While the height is still 0 the scale
  // stays at 0.8, and the next call tries again.
  const float reduced = scaleY - static_cast<float>(banner) / Device_Resosultion_Height;
  layer->setScaleY(reduced);
}
