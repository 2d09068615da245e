/*
 * Holds one table indexed by Route: setRoute fills its slots, and the lookups read an entry and
 * call its make pointer to build a scene. The three scene changes test for a factory first, so an
 * unset route never reaches the director.
 */
#include "toolkit/Routes.h"

#include <array>

#include "core/director.h"

namespace {
std::array<RouteEntry, kRouteCount>& table() {
  // Created on first use, so it is ready however early the first setRoute call comes.
  static std::array<RouteEntry, kRouteCount> t;
  return t;
}
const RouteEntry& entry(Route route) { return table()[static_cast<std::size_t>(route)]; }
}  // namespace

void setRoute(Route route, RouteEntry e) { table()[static_cast<std::size_t>(route)] = e; }

bool routeExists(Route route) { return entry(route).make != nullptr; }

const char* routeClass(Route route) { return entry(route).screenClass; }

eng::ScenePtr routeScene(Route route) {
  const RouteEntry& e = entry(route);
  return e.make ? e.make() : nullptr;
}

SceneFactory routeFactory(Route route) {
  return [route] { return routeScene(route); };
}

// A route with no screen leads nowhere: the running scene stays.
void go(Route route, float fade) {
  if (routeExists(route)) eng::Director::get().replaceScene(routeScene(route), fade);
}

void goClearing(Route route, float fade) {
  if (routeExists(route)) eng::Director::get().replaceAllScenes(routeScene(route), fade);
}

void push(Route route) {
  if (routeExists(route)) eng::Director::get().pushScene(routeScene(route));
}
