/*
 * Turns a room number into its screen: one switch picks the static createScene function, which
 * roomScene() calls and roomExists() merely tests for null.
 */
#include "house/RoomRoutes.h"

#include "house/PlayArea.h"
#include "house/ShopingView.h"
#include "house/SleepingView.h"
#include "house/bathroom/BathRoomView.h"
#include "house/kitchen/FoodView.h"
#include "screens/MiniLvlScreen.h"

namespace {
using Factory = eng::ScenePtr (*)();

Factory roomFactory(int room) {
  switch (room) {
    case 1:
      return &PlayArea::createScene;
    case 2:
      return &FoodView::createScene;
    case 3:
      return &BathRoomView::createScene;
    case 4:
      return &SleepingView::createScene;
    default:
      return nullptr;
  }
}
}  // namespace

bool roomExists(int room) { return roomFactory(room) != nullptr; }

// The scene is built inside this call; an unknown number gives a null scene.
eng::ScenePtr roomScene(int room) {
  Factory f = roomFactory(room);
  return f ? f() : nullptr;
}

// The names must keep the order of the switch above: room 3 reads element 2, "BathRoomView".
const char* roomClass(int room) {
  constexpr const char* kClasses[] = {"PlayArea", "FoodView", "BathRoomView", "SleepingView"};
  return room >= 1 && room <= 4 ? kClasses[room - 1] : "";
}

eng::ScenePtr chooserScene() { return MiniLvlScreen::createScene(); }
eng::ScenePtr shopScene() { return ShopingView::createScene(); }
