#pragma once
// Where a screen leads, by name. Screens never include one another: they go to a route, and
// the app fills the table that builds each route's scene at start-up (app/ScreenRoutes.cpp,
// the one file that knows every screen).
#include <functional>

#include "core/scene.h"

enum class Route {
  Loading,
  Title,
  Character,
  Hub,
  Chooser,
  Settings,
  ExitPopup,
  LivingRoom,
  Kitchen,
  Bathroom,
  Bedroom,
  FoodShop,
  Doctor,
  Shop,
  Salon,
  Wardrobe,
  Yoga,
  Turtles,
  River,
  Flying,
  Colours,
};
constexpr int kRouteCount = static_cast<int>(Route::Colours) + 1;

// Builds the next screen when the change is due, never earlier.
using SceneFactory = std::function<eng::ScenePtr()>;

struct RouteEntry {
  const char* screenClass = "";  // for decoding its pictures once it is chosen
  eng::ScenePtr (*make)() = nullptr;
};

// The table, filled once at start-up; a route without a factory builds nothing.
void setRoute(Route route, RouteEntry entry);
bool routeExists(Route route);
const char* routeClass(Route route);
// A new scene of the route's screen; null when it has none.
eng::ScenePtr routeScene(Route route);
// The same, built only when called.
SceneFactory routeFactory(Route route);

// Each does nothing for a route without a screen.
// The running scene replaced by the route's screen in a fade of `fade` seconds.
void go(Route route, float fade);
// The same, with every scene below dropped too (leaving a popup and what it covers).
void goClearing(Route route, float fade);
// The route's screen pushed over the running one.
void push(Route route);
