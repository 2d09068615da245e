#pragma once
// Where the room bar and the shop lead. A room is built when the change is due, never
// earlier; a room that does not exist yet has no scene and its buttons stay silent.
#include "core/scene.h"

// 1 living room, 2 kitchen, 3 bathroom, 4 bedroom.
bool roomExists(int room);
eng::ScenePtr roomScene(int room);
eng::ScenePtr chooserScene();
eng::ScenePtr shopScene();
// The screen class of each, for decoding its pictures once it is chosen ("" for no room).
const char* roomClass(int room);
constexpr const char* kChooserClass = "MiniLvlScreen";
constexpr const char* kShopClass = "ShopingView";
