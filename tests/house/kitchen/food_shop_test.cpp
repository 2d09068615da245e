/*
 * Drives the food shop through taps and checks what they do to the page strip, the FOOD_Item stock
 * and the scene log. The four pages of six plates sit side by side, 768 apart, and turning a page
 * slides the strip. A purchase adds to the stock at once and then runs a flight animation, during
 * which further purchases are refused. The tests expect the stock to start at zero, so the counts
 * they compare are absolute.
 */
#include <climits>

#include "app/Globals.h"
#include "house/kitchen/FoodShop.h"
#include "house/kitchen/Foods.h"
#include "kitchen_fixture.h"

using namespace eng;

namespace {

class FoodShopTest : public KitchenTest {
 protected:
  // The base fixture is set up before the shop is built on it. A failed ASSERT here also keeps the
  // test body from running with a null shop.
  void SetUp() override {
    KitchenTest::SetUp();
    shop = start<FoodShop>();
    ASSERT_NE(shop, nullptr);
  }
  // Waits out the 0.5 s turn.
  void turn(Sprite* arrow) {
    h.tap(arrow);
    h.advance(0.6);
  }
  FoodShop* shop = nullptr;
};

TEST_F(FoodShopTest, OpensOnTheFirstPageWithTheJuicePlatesInvisible) {
  EXPECT_EQ(shop->shopPage, 1);
  EXPECT_EQ(shop->previousArrow()->getOpacity(), 150);
  EXPECT_EQ(shop->nextArrow()->getOpacity(), 255);
  EXPECT_TRUE(shop->nextArrow()->isFlippedX());
  EXPECT_EQ(javaCalls("firebase_event").back()["args"][0], "FoodShop");
  for (int page = 1; page <= FoodShop::kPages; ++page)
    for (int s = 1; s <= FoodShop::kSlots; ++s) {
      EXPECT_EQ(shop->plate(page, s)->getOpacity(), page == 4 ? 0 : 255);
      // Ids run on across the pages: page 2, slot 5 is (2 - 1) * 6 + 5 = 11.
      EXPECT_EQ(shop->food(page, s)->pictureName(), Foods::picture((page - 1) * 6 + s));
    }
  EXPECT_EQ(shop->plate(4, 3)->getPosition(), (Vec2{634 + 3 * 768, 624}));
  EXPECT_EQ(shop->plate(2, 5)->getPosition(), (Vec2{384 + 768, 355}));
}

TEST_F(FoodShopTest, ArrowsMarkTheEndsOfTheStrip) {
  for (int i = 0; i < 3; ++i) turn(shop->nextArrow());
  EXPECT_EQ(shop->shopPage, 4);
  EXPECT_EQ(shop->nextArrow()->getOpacity(), 150);
  EXPECT_EQ(shop->previousArrow()->getOpacity(), 255);
  EXPECT_FLOAT_EQ(shop->strip()->getPositionX(), -3 * 768.f);
  turn(shop->nextArrow());  // at the end: ignored
  EXPECT_EQ(shop->shopPage, 4);
  EXPECT_FLOAT_EQ(shop->strip()->getPositionX(), -3 * 768.f);

  turn(shop->previousArrow());
  EXPECT_EQ(shop->shopPage, 3);
  EXPECT_EQ(shop->nextArrow()->getOpacity(), 255);
  turn(shop->previousArrow());
  turn(shop->previousArrow());
  EXPECT_EQ(shop->shopPage, 1);
  EXPECT_EQ(shop->previousArrow()->getOpacity(), 150);
  EXPECT_FLOAT_EQ(shop->strip()->getPositionX(), 0.f);
  // Seven arrow taps were made, but the one at the end of the strip was ignored and makes no
  // sound.
  EXPECT_EQ(played("Tap Button.mp3"), 6u);
}

// The second tap lands while the first turn still runs. It must count from the page being turned
// to, so the strip ends two pages along, at -1536.
TEST_F(FoodShopTest, ArrowTapsDuringATurnAddUp) {
  h.tap(shop->nextArrow());
  h.advance(0.1);
  h.tap(shop->nextArrow());
  h.advance(0.7);
  EXPECT_EQ(shop->shopPage, 3);
  EXPECT_FLOAT_EQ(shop->strip()->getPositionX(), -2 * 768.f);
}

TEST_F(FoodShopTest, OneTapBuysOnePortionAndThrowsItIntoTheBasket) {
  h.tap(shop->plate(1, 2));
  EXPECT_EQ(FOOD_Item[2], 1);
  EXPECT_TRUE(shop->buying);
  EXPECT_EQ(shop->flyingPortion()->pictureName(), "QRVN_031020_Fshp_BFfood2.png");
  // Taps during the flight buy nothing.
  h.tap(shop->plate(1, 2));
  h.tap(shop->plate(1, 4));
  EXPECT_EQ(FOOD_Item[2], 1);
  EXPECT_EQ(FOOD_Item[4], 0);
  h.advance(0.7);
  EXPECT_FALSE(shop->buying);
  EXPECT_EQ(shop->flyingPortion()->getPosition(), (Vec2{100000, 100000}));
  h.tap(shop->plate(1, 2));
  EXPECT_EQ(FOOD_Item[2], 2);
}

TEST_F(FoodShopTest, AJuiceFliesFromItsSlotsFirstPagePlace) {
  // Id 21 is page 4, slot 3. The strip still shows page 1, so the flight must start at slot 3's x
  // of 634 and not at the plate's own 634 + 3 * 768.
  shop->onItemSelect(21);
  EXPECT_EQ(FOOD_Item[21], 1);
  EXPECT_EQ(shop->flyingPortion()->pictureName(), "QRVN_031020_Fshp_JSfood3.png");
  EXPECT_EQ(shop->flyingPortion()->getPosition(), (Vec2{634, 636}));
  // Halfway: over the middle of its way, at the top of a 300 high jump.
  h.advance(0.4);
  EXPECT_NEAR(shop->flyingPortion()->getPositionX(), (634 + 390) / 2.f, 6);
  EXPECT_NEAR(shop->flyingPortion()->getPositionY(), (636 + 40) / 2.f + 300, 6);
  h.advance(0.42);
  EXPECT_FALSE(shop->buying);
}

TEST_F(FoodShopTest, EveryPageSellsItsOwnGroup) {
  for (int page = 1; page <= FoodShop::kPages; ++page) {
    h.tap(shop->plate(page, 6));
    h.advance(0.9);
    if (page < 4) turn(shop->nextArrow());
  }
  // Slot 6 of the pages gives ids 6, 12, 18 and 24. The total of 4 shows that no tap also bought a
  // neighbour, and that the invisible juice plates still take taps.
  for (int id : {6, 12, 18, 24}) EXPECT_EQ(FOOD_Item[id], 1) << id;
  int total = 0;
  for (int id = 1; id <= 24; ++id) total += FOOD_Item[id];
  EXPECT_EQ(total, 4);
}

TEST_F(FoodShopTest, FoodsCannotBeBoughtWhileTheStripMoves) {
  h.tap(shop->nextArrow());
  h.advance(0.2);
  h.tap(Harness::worldCenter(shop->plate(2, 1)));
  h.tap(Harness::worldCenter(shop->plate(1, 1)));
  for (int id = 1; id <= 24; ++id) EXPECT_EQ(FOOD_Item[id], 0) << id;
}

TEST_F(FoodShopTest, StockNeverWraps) {
  // One more portion would overflow the int, so the stock must stay put. Ids 0 and 25 lie just
  // outside the valid 1 to 24 and must change nothing.
  FOOD_Item[7] = INT_MAX;
  shop->onItemSelect(7);
  EXPECT_EQ(FOOD_Item[7], INT_MAX);
  shop->onItemSelect(0);
  shop->onItemSelect(25);
  EXPECT_EQ(Foods::stock(25), 0);
  EXPECT_FALSE(Foods::takePortion(1));
  EXPECT_EQ(FOOD_Item[1], 0);
}

TEST_F(FoodShopTest, BackButtonReturnsToTheKitchenOnceItsPressHasPlayed) {
  h.tap(shop->backButton());
  h.tap(shop->plate(1, 1));
  EXPECT_EQ(FOOD_Item[1], 0);
  EXPECT_GE(indexOf("sound", "op", "pause-all"), 0);
  EXPECT_EQ(played("Tap Button.mp3"), 1u);
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "FoodShop");
  h.advance(0.4);
  const auto scenes = events("scene");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_EQ(scenes[1]["scene"], "FoodView");
  EXPECT_FLOAT_EQ(scenes[1]["fade"].get<float>(), 0.2f);
}

// Built on KitchenTest because the picture must be gone before the shop is created, and
// FoodShopTest creates one in SetUp. The tap is off centre, so it needs the plate's full touch
// area.
TEST_F(KitchenTest, AShopWithoutItsPlatePictureStillSells) {
  usePackWithout("QRVN_031020_Fshp_plate.png");
  FoodShop* shop = start<FoodShop>();
  h.tap(Harness::worldCenter(shop->plate(1, 1)) + Vec2{60, 30});
  EXPECT_EQ(FOOD_Item[1], 1);
  EXPECT_EQ(missingReports("QRVN_031020_Fshp_plate.png"), 1);
}

TEST_F(FoodShopTest, BackKeyAsksBeforeLeaving) {
  h.back();
  EXPECT_EQ(sceneNames(), (std::vector<std::string>{"FoodShop", "Ad_Popup"}));
  EXPECT_GE(indexOf("sound", "op", "pause-all"), 0);
}

}  // namespace
