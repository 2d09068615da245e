/*
 * Ties each route to the class name and scene factory of its screen. The table is built and
 * checked at compile time, and installRoutes copies it into the route table at start-up. No scene
 * is created here; only the factory's address is passed on.
 */
#include "app/ScreenRoutes.h"

#include <iterator>

#include "activities/SalonView.h"
#include "activities/View5.h"
#include "activities/View9.h"
#include "ads/Ad_Popup.h"
#include "house/PlayArea.h"
#include "house/ShopingView.h"
#include "house/SleepingView.h"
#include "house/bathroom/BathRoomView.h"
#include "house/kitchen/FoodShop.h"
#include "house/kitchen/FoodView.h"
#include "house/kitchen/MedicalView.h"
#include "minigames/MiniGame1.h"
#include "minigames/MiniGame2.h"
#include "minigames/MiniGame3.h"
#include "minigames/MiniGame4.h"
#include "screens/AllPopup.h"
#include "screens/CharSelection.h"
#include "screens/LevelScreen.h"
#include "screens/LoadingScreen.h"
#include "screens/MainScreen.h"
#include "screens/MiniLvlScreen.h"
#include "toolkit/Preload.h"
#include "toolkit/Routes.h"

namespace {
// make is a plain function pointer, which lets the whole table be a compile-time constant.
struct Row {
  Route route;
  const char* screenClass;
  eng::ScenePtr (*make)();
};
// Takes the factory from the type, so a screen needs a static createScene that has no parameters
// and returns eng::ScenePtr. The name is passed separately and is not checked against the type.
template <class T>
constexpr Row row(Route route, const char* screenClass) {
  return {route, screenClass, &T::createScene};
}
// One row per route; the class name is the one the screen sends and the manifest groups by.
constexpr Row kScreens[] = {
    row<LoadingScreen>(Route::Loading, "LoadingScreen"),
    row<MainScreen>(Route::Title, "MainScreen"),
    row<CharSelection>(Route::Character, "CharSelection"),
    row<LevelScreen>(Route::Hub, "LevelScreen"),
    row<MiniLvlScreen>(Route::Chooser, "MiniLvlScreen"),
    row<AllPopup>(Route::Settings, "AllPopup"),
    row<Ad_Popup>(Route::ExitPopup, "Ad_Popup"),
    row<PlayArea>(Route::LivingRoom, "PlayArea"),
    row<FoodView>(Route::Kitchen, "FoodView"),
    row<BathRoomView>(Route::Bathroom, "BathRoomView"),
    row<SleepingView>(Route::Bedroom, "SleepingView"),
    row<FoodShop>(Route::FoodShop, "FoodShop"),
    row<MedicalView>(Route::Doctor, "MedicalView"),
    row<ShopingView>(Route::Shop, "ShopingView"),
    row<SalonView>(Route::Salon, "SalonView"),
    row<View5>(Route::Wardrobe, "View5"),
    row<View9>(Route::Yoga, "View9"),
    row<MiniGame1>(Route::Turtles, "MiniGame1"),
    row<MiniGame2>(Route::River, "MiniGame2"),
    row<MiniGame3>(Route::Flying, "MiniGame3"),
    row<MiniGame4>(Route::Colours, "MiniGame4"),
};
// Each row's position must equal the numeric value of its route. Swapping two rows, leaving one
// out or repeating one makes this false and stops the build, so a new Route needs its row at the
// matching place.
constexpr bool oneRowPerRoute() {
  if (std::size(kScreens) != kRouteCount) return false;
  for (std::size_t i = 0; i < std::size(kScreens); ++i)
    if (static_cast<std::size_t>(kScreens[i].route) != i) return false;
  return true;
}
static_assert(oneRowPerRoute(), "one row per route, in the order of Route");
}  // namespace

void installRoutes() {
  for (const Row& r : kScreens) setRoute(r.route, {r.screenClass, r.make});
  // The bathroom's groups hold all three views in every design; it draws a fraction of them.
  Preload::setPictureFilter("BathRoomView", &BathRoomView::drawsSoon);
}
