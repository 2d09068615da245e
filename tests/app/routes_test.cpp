/*
 * Checks which screen each route leads to and what the ways of moving between routes do to the
 * scene stack. The first test builds the scene of every table row and looks inside it for the
 * expected screen. The other two start on the hub, ask for moves and then step the fixture's h,
 * because a requested change shows only once a frame has run. The last test empties one route and
 * fills it again with installRoutes before it ends.
 */
#include "toolkit/Routes.h"

#include <functional>
#include <string>

#include "activities/SalonView.h"
#include "activities/View5.h"
#include "activities/View9.h"
#include "ads/Ad_Popup.h"
#include "app/ScreenRoutes.h"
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
#include "support/game_test.h"

using namespace eng;

namespace {

using RoutesTest = GameTest;

// Both the name and the type are checked, since a layer of another class could carry the right
// name. The std::function hides T, so rows for different screens fit in one array.
struct Expected {
  Route route;
  const char* screenClass;
  std::function<bool(Node*)> isScreen;
};
template <class T>
Expected expect(Route route, const char* screenClass) {
  // A pointer dynamic_cast gives null for another type, which turns into false here.
  return {route, screenClass, [](Node* n) { return dynamic_cast<T*>(n) != nullptr; }};
}

TEST_F(RoutesTest, EveryRouteBuildsItsOwnScreen) {
  const Expected kTable[] = {
      expect<LoadingScreen>(Route::Loading, "LoadingScreen"),
      expect<MainScreen>(Route::Title, "MainScreen"),
      expect<CharSelection>(Route::Character, "CharSelection"),
      expect<LevelScreen>(Route::Hub, "LevelScreen"),
      expect<MiniLvlScreen>(Route::Chooser, "MiniLvlScreen"),
      expect<AllPopup>(Route::Settings, "AllPopup"),
      expect<Ad_Popup>(Route::ExitPopup, "Ad_Popup"),
      expect<PlayArea>(Route::LivingRoom, "PlayArea"),
      expect<FoodView>(Route::Kitchen, "FoodView"),
      expect<BathRoomView>(Route::Bathroom, "BathRoomView"),
      expect<SleepingView>(Route::Bedroom, "SleepingView"),
      expect<FoodShop>(Route::FoodShop, "FoodShop"),
      expect<MedicalView>(Route::Doctor, "MedicalView"),
      expect<ShopingView>(Route::Shop, "ShopingView"),
      expect<SalonView>(Route::Salon, "SalonView"),
      expect<View5>(Route::Wardrobe, "View5"),
      expect<View9>(Route::Yoga, "View9"),
      expect<MiniGame1>(Route::Turtles, "MiniGame1"),
      expect<MiniGame2>(Route::River, "MiniGame2"),
      expect<MiniGame3>(Route::Flying, "MiniGame3"),
      expect<MiniGame4>(Route::Colours, "MiniGame4"),
  };
  // The assertion stops the test before a scene is built when the table and kRouteCount disagree.
  ASSERT_EQ(std::size(kTable), static_cast<std::size_t>(kRouteCount));
  for (const Expected& e : kTable) {
    SCOPED_TRACE(e.screenClass);
    ASSERT_TRUE(routeExists(e.route));
    EXPECT_EQ(std::string(routeClass(e.route)), e.screenClass);
    ScenePtr scene = routeScene(e.route);
    ASSERT_NE(scene, nullptr);
    // The lookup works only if the scene's builder named the layer exactly as its class.
    Node* layer = scene->getChildByName(e.screenClass);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(e.isScreen(layer));
  }
}

TEST_F(RoutesTest, GoReplacesPushStacksAndClearingDropsWhatIsBelow) {
  Director::get().runWithScene(routeScene(Route::Hub));
  h.frame();
  go(Route::Chooser, 0.f);
  EXPECT_EQ(h.screenName(), "LevelScreen") << "built only when due, changed at the frame's end";
  h.frame();
  EXPECT_EQ(h.screenName(), "MiniLvlScreen");
  EXPECT_EQ(Director::get().sceneStackSize(), 1u);

  push(Route::ExitPopup);
  h.frame();
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  EXPECT_EQ(Director::get().sceneStackSize(), 2u);

  // The stack goes from two scenes to one: the popup and the chooser below it both make way for
  // the hub.
  goClearing(Route::Hub, 0.f);
  h.frame();
  EXPECT_EQ(h.screenName(), "LevelScreen");
  EXPECT_EQ(Director::get().sceneStackSize(), 1u);
}

TEST_F(RoutesTest, ARouteWithoutAScreenLeadsNowhere) {
  Director::get().runWithScene(routeScene(Route::Hub));
  h.frame();
  setRoute(Route::Yoga, {});
  EXPECT_FALSE(routeExists(Route::Yoga));
  EXPECT_EQ(routeScene(Route::Yoga), nullptr);
  EXPECT_EQ(routeFactory(Route::Yoga)(), nullptr);
  go(Route::Yoga, 0.f);
  push(Route::Yoga);
  goClearing(Route::Yoga, 0.f);
  EXPECT_FALSE(Director::get().hasPendingChange());
  // Half a second gives a wrongly scheduled change time to happen, which the pending check alone
  // would not show.
  h.advance(0.5);
  EXPECT_EQ(h.screenName(), "LevelScreen");

  installRoutes();
  EXPECT_TRUE(routeExists(Route::Yoga));
}

}  // namespace
