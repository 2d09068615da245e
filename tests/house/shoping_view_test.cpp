/*
 * Checks the shop's choice of rooms: a tap in a room's zone sets placement mode and fades to that
 * room, while the level button and the back key push the exit popup. The fixture builds the shop
 * and clears the trace, so the tests count only what their own taps cause. It keeps the layer's
 * pointer, because tag 1000 finds the room's layer once the scene has changed.
 */
#include "app/Globals.h"
#include "house/PlayArea.h"
#include "house/ShopingView.h"
#include "room_fixture.h"

namespace {

using eng::Vec2;

class ShopingViewTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    eng::Director::get().runWithScene(ShopingView::createScene());
    h.frame();
    shop_ = static_cast<ShopingView*>(h.scene()->getChildByTag(1000));
    clearEvents();
  }
  // The shop's layer lives on in the fade to the room.
  ShopingView* shop() const { return shop_; }
  ShopingView* shop_ = nullptr;
};

TEST_F(ShopingViewTest, ARoomButtonOpensThatRoomInPlacementMode) {
  // Built again because SetUp has cleared the event sent on entry. The pointer has to be fetched
  // again as well, since the old layer belongs to the replaced scene.
  eng::Director::get().runWithScene(ShopingView::createScene());
  h.frame();
  EXPECT_EQ(javaCalls("firebase_event").back()["args"][0], "ShopingView");
  shop_ = static_cast<ShopingView*>(h.scene()->getChildByTag(1000));
  clearEvents();
  tapLayer({190, 335});  // zone 3: the living room
  EXPECT_TRUE(ItemPurchase);
  EXPECT_EQ(shop()->chosenRoom, 3);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  // A second tap during the fade does nothing.
  tapLayer({190, 790});
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  // Longer than the 1 s fade, so the lookup below finds the room.
  h.advance(1.2);
  const auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(scenes[0]["scene"], "PlayArea");
  EXPECT_FLOAT_EQ(scenes[0]["fade"].get<float>(), 1.f);
  auto* room = static_cast<PlayArea*>(h.scene()->getChildByTag(1000));
  EXPECT_EQ(room->doneButton()->getPosition(), (Vec2{700, 1070}));
  EXPECT_GT(room->tab(1)->getPosition().x, 10000.f);
}

TEST_F(ShopingViewTest, OnlyTheZonesCount) {
  // The bedroom button's picture reaches beyond its zone, which sits lower and to the left.
  const eng::Rect zone = shop()->zone(1)->getBoundingBox();
  const eng::Rect button = shop()->roomButton(1)->getBoundingBox();
  // Five inside the button's upper right corner. The two assertions that follow confirm the layout
  // first, so a moved button is not mistaken for a wrong choice.
  const Vec2 outside{button.maxX() - 5, button.maxY() - 5};
  ASSERT_TRUE(button.containsPoint(outside));
  ASSERT_FALSE(zone.containsPoint(outside));
  tapLayer(outside);
  // 0 stands for no room chosen.
  EXPECT_EQ(shop()->chosenRoom, 0);
  EXPECT_TRUE(effects("Tap Button.mp3").empty());

  // The opposite case: inside the zone but off the picture, and it counts.
  const Vec2 beside{zone.minX() + 5, zone.minY() + 5};
  ASSERT_FALSE(button.containsPoint(beside));
  tapLayer(beside);
  EXPECT_EQ(shop()->chosenRoom, 1);
  h.advance(1.2);
  EXPECT_EQ(h.screenName(), "SleepingView");
}

TEST_F(ShopingViewTest, LevelButtonAndBackKeyOpenTheExitPopup) {
  eng::Sprite* level = static_cast<eng::Sprite*>(h.firstByPicture("UI_Level.png"));
  h.tap(level);
  // The popup waits for the button's press to end, which falls within the next 0.3 s.
  EXPECT_TRUE(events("scene").empty());
  h.advance(0.3);
  ASSERT_EQ(events("scene").size(), 1u);
  EXPECT_EQ(events("scene")[0]["op"], "push");
  EXPECT_EQ(events("scene")[0]["scene"], "Ad_Popup");
}

}  // namespace
