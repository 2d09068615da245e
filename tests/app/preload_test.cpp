// Every screen, prepared ahead the way the screen before it prepares it, is built and drawn
// without reading a picture or a skeleton on the spot: what it draws at once is in its groups.
#include "toolkit/Preload.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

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
#include "house/room_fixture.h"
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
#include "spine/skeleton_cache.h"
#include "support/render_probe.h"
#include "ui/skeleton_node.h"

using namespace eng;

namespace {

struct PreparedScreen {
  const char* screenClass;
  std::function<ScenePtr()> make;
  const char* name = nullptr;     // for a case of a class shown in another state
  std::function<void()> state{};  // set before the screen before it prepares it
};

// On the store a first run leaves (each room shows its first designs).
class PreparedAhead : public RoomTest, public ::testing::WithParamInterface<PreparedScreen> {};

TEST_P(PreparedAhead, IsBuiltAndDrawnWithoutReadingAFile) {
  const PreparedScreen& screen = GetParam();
  textureCache().clear();
  spine::skeletonCache().clear();
  Preload::install();
  Director::get().onSceneEntered = nullptr;  // only what the screen itself reads counts
  if (screen.state) screen.state();
  Preload::screens({screen.screenClass});
  textureCache().waitForPreloads();
  spine::skeletonCache().waitForPreloads();
  const int pictures = textureCache().loadCount();
  const int skeletons = SkeletonNode::loadCount();

  Director::get().runWithScene(screen.make());
  h.advance(0.1);
  renderScene(Director::get().getRunningScene());
  EXPECT_EQ(textureCache().loadCount(), pictures);
  EXPECT_EQ(SkeletonNode::loadCount(), skeletons);
  EXPECT_TRUE(textureCache().missingNames().empty());
}

const PreparedScreen kScreens[] = {
    {"LoadingScreen", [] { return LoadingScreen::createScene(); }},
    {"MainScreen", [] { return MainScreen::createScene(); }},
    {"CharSelection", [] { return CharSelection::createScene(); }},
    {"LevelScreen", [] { return LevelScreen::createScene(); }},
    {"MiniLvlScreen", [] { return MiniLvlScreen::createScene(); }},
    {"AllPopup", [] { return AllPopup::createScene(); }},
    {"Ad_Popup", [] { return Ad_Popup::createScene(); }},
    {"MiniGame1", [] { return MiniGame1::createScene(); }},
    {"MiniGame2", [] { return MiniGame2::createScene(); }},
    {"MiniGame3", [] { return MiniGame3::createScene(); }},
    {"MiniGame4", [] { return MiniGame4::createScene(); }},
    {"PlayArea", [] { return PlayArea::createScene(); }},
    {"SleepingView", [] { return SleepingView::createScene(); }},
    {"ShopingView", [] { return ShopingView::createScene(); }},
    {"BathRoomView", [] { return BathRoomView::createScene(); }},
    // The bathroom decodes ahead only what the room view draws, in the stored designs.
    {"BathRoomView", [] { return BathRoomView::createScene(); }, "BathRoomView_OtherDesigns",
     [] {
       store().setInteger("WallNO", 2);
       store().setInteger("TubNO", 3);
       store().setInteger("BasingNo", 1);
     }},
    {"BathRoomView", [] { return BathRoomView::createScene(); }, "BathRoomView_Placing",
     [] { ItemPurchase = true; }},
    {"FoodView", [] { return FoodView::createScene(); }},
    {"FoodShop", [] { return FoodShop::createScene(); }},
    {"MedicalView", [] { return MedicalView::createScene(); }},
    {"SalonView", [] { return SalonView::createScene(); }},
    {"View5", [] { return View5::createScene(); }},
    {"View9", [] { return View9::createScene(); }},
};

INSTANTIATE_TEST_SUITE_P(Screens, PreparedAhead, ::testing::ValuesIn(kScreens),
                         [](const auto& info) {
                           return std::string(info.param.name ? info.param.name
                                                              : info.param.screenClass);
                         });

}  // namespace
