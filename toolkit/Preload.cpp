#include "toolkit/Preload.h"

#include <algorithm>
#include <map>

#include "app/Globals.h"
#include "core/director.h"
#include "core/scene.h"
#include "render/picture_groups.h"
#include "render/texture.h"
#include "ui/skeleton_node.h"

namespace Preload {
namespace {

eng::PictureGroups& groups() {
  static eng::PictureGroups g;
  return g;
}

const std::map<std::string, std::vector<std::string>>& kGroups() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"LoadingScreen", {"loading"}},
      {"MainScreen", {"title"}},
      {"CharSelection", {"character selection"}},
      {"LevelScreen", {"hub"}},
      {"MiniLvlScreen", {"mini-game chooser"}},
      {"AllPopup", {"settings popup"}},
      {"Ad_Popup", {"exit popup"}},
      {"MiniGame1", {"tap-the-turtles"}},
      {"MiniGame2", {"river-jump"}},
      {"MiniGame3", {"flying game"}},
      {"MiniGame4", {"colour-fill game"}},
      {"PlayArea", {"room bar and placement popups", "living room"}},
      {"SleepingView", {"room bar and placement popups", "bedroom"}},
      {"ShopingView", {"shop"}},
      {"BathRoomView", {"room bar and placement popups", "bathroom"}},
      // The kitchen's plates hold the foods bought in the shop, drawn with the shop's pictures.
      {"FoodView", {"room bar and placement popups", "kitchen", "food shop"}},
      {"FoodShop", {"food shop"}},
      {"MedicalView", {"doctor"}},
      {"SalonView", {"salon"}},
      {"View5", {"wardrobe"}},
      {"View9", {"yoga"}},
  };
  return table;
}

std::map<std::string, PictureFilter>& filters() {
  static std::map<std::string, PictureFilter> f;
  return f;
}

// A screen's filter decides over the groups of its own (not the shared ones every screen has).
bool drawnNow(const std::string& group, const std::string& picture) {
  for (const auto& [screen, drawn] : filters()) {
    const auto own = kGroups().find(screen);
    if (own == kGroups().end()) continue;
    const std::vector<std::string>& gs = own->second;
    if (std::find(gs.begin(), gs.end(), group) != gs.end() && !drawn(picture)) return false;
  }
  return true;
}

std::vector<std::string> picturesFor(const std::vector<std::string>& groupNames,
                                     std::size_t maxBytes,
                                     const std::vector<std::string>& held = {}) {
  if (filters().empty()) return groups().pictures(groupNames, maxBytes, held);
  return groups().pictures(groupNames, maxBytes, held, drawnNow);
}

}  // namespace

void setPictureFilter(const std::string& screenClass, PictureFilter drawn) {
  if (drawn)
    filters()[screenClass] = std::move(drawn);
  else
    filters().erase(screenClass);
}

std::vector<std::string> picturesOf(const std::string& screenClass, std::size_t maxBytes) {
  return picturesFor(groupsOf(screenClass), maxBytes);
}

std::vector<std::string> groupsOf(const std::string& screenClass) {
  const auto it = kGroups().find(screenClass);
  if (it == kGroups().end()) return {};
  // Every screen draws the shared buttons and the frame's pictures.
  std::vector<std::string> out = {"shared", "toolkit"};
  out.insert(out.end(), it->second.begin(), it->second.end());
  return out;
}

std::vector<std::string> nextAfter(const std::string& screenClass) {
  if (screenClass == "LoadingScreen") {
    if (LEVELNO == 1) return {"LevelScreen"};
    if (LEVELNO == 2) return {"MiniLvlScreen"};
    return {"MainScreen"};
  }
  if (screenClass == "MainScreen") return {"CharSelection", "AllPopup"};
  if (screenClass == "CharSelection") return {"LevelScreen"};
  // The hub's tiles in their order; what the budget cannot hold is decoded when tapped.
  if (screenClass == "LevelScreen")
    return {"Ad_Popup", "PlayArea", "View9", "SalonView", "ShopingView", "MiniLvlScreen", "View5"};
  if (screenClass == "MiniLvlScreen")
    return {"Ad_Popup", "MiniGame1", "MiniGame4", "MiniGame3", "MiniGame2"};
  // A room's bar leads to the other rooms, its buttons to the shop and the chooser.
  static const std::vector<std::string> kRooms = {"PlayArea", "FoodView", "BathRoomView",
                                                  "SleepingView"};
  if (std::find(kRooms.begin(), kRooms.end(), screenClass) != kRooms.end() ||
      screenClass == "ShopingView") {
    std::vector<std::string> out = {"Ad_Popup", "LoadingScreen"};
    if (screenClass == "FoodView") out.insert(out.end(), {"FoodShop", "MedicalView"});
    for (const std::string& r : kRooms)
      if (r != screenClass) out.push_back(r);
    if (screenClass != "ShopingView") out.push_back("ShopingView");
    out.push_back("MiniLvlScreen");
    return out;
  }
  if (screenClass == "FoodShop") return {"Ad_Popup", "LoadingScreen", "FoodView"};
  if (kGroups().count(screenClass)) return {"Ad_Popup", "LoadingScreen"};
  return {};
}

void screens(const std::vector<std::string>& screenClasses, const std::string& running) {
  if (groups().empty()) return;
  std::vector<std::string> wanted;
  for (const std::string& c : screenClasses)
    for (std::string& g : groupsOf(c)) wanted.push_back(std::move(g));
  // Skeletons first: one of them takes longer to parse than most pictures take to decode.
  eng::SkeletonNode::preload(groups().skeletons(wanted));
  eng::TextureCache& cache = eng::textureCache();
  const std::size_t budget = cache.budget();
  // Within the budget with the running screen's own pictures, so nothing preloaded is
  // decoded only to be released.
  cache.preload(picturesFor(wanted, budget ? budget : SIZE_MAX, groupsOf(running)));
}

void chosen(const std::string& screenClass) {
  if (groups().empty()) return;
  eng::textureCache().preloadFirst(picturesOf(screenClass, SIZE_MAX));
}

void keepRunning(const std::string& screenClass) {
  if (groups().empty()) return;
  eng::textureCache().keep(picturesOf(screenClass, SIZE_MAX));
}

void install() {
  groups().load(eng::textureCache().assetRoot() + "/manifest.json");
  eng::Director::get().onSceneEntered = [](eng::Scene* s) {
    keepRunning(s->screenName());
    screens(nextAfter(s->screenName()), s->screenName());
    // What it shows later (the bathroom's mirror and bath views) goes before the screens after
    // it: it was left out as if its build had decoded it all.
    chosen(s->screenName());
  };
}

}  // namespace Preload
