/*
 * Plays the kitchen by touch: foods in stock become plates, a plate's food is dragged to the
 * mouth, and the result is read from the stock, the meter, the nodes and the event log. Stock,
 * placement mode and stored designs are set before the scene is built, because the scene takes
 * them up then. From there feedState goes from built to idle, then to eating or flying back, and
 * to idle again, while the opacity of pagingZone tells whether paging is locked. Solid food fills
 * PROGRESS_ITEM[2], and a portion eaten at a full meter sends the child to the doctor.
 */
#include "app/Globals.h"
#include "house/kitchen/FoodShop.h"
#include "house/kitchen/FoodView.h"
#include "house/kitchen/Foods.h"
#include "kitchen_fixture.h"
#include "store/key_value_store.h"
#include "ui/label.h"
#include "ui/progress.h"
#include "ui/skeleton_node.h"

using namespace eng;

namespace {

class FoodViewTest : public KitchenTest {
 protected:
  // Stock the foods, build the kitchen and wait until feeding is on.
  FoodView* open(std::initializer_list<std::pair<int, int>> stock, double settle = 1.05) {
    // Stock has to be in place before start() builds the scene, since the plates are made from it.
    // The default wait just outlasts the first second, in which picking is refused.
    for (auto [id, n] : stock) FOOD_Item[id] = n;
    kitchen = start<FoodView>();
    h.advance(settle);
    return kitchen;
  }
  // Touches are given in world coordinates, while the kitchen's spots are in the layer's space.
  // Needs open() to have run.
  Vec2 world(Vec2 layerPoint) const { return kitchen->convertToWorldSpace(layerPoint); }
  // Drags the shown plate's food to the mouth.
  void feed() {
    // currentPlate is read at the call, so after a page turn this drags the food of the newly
    // shown plate.
    h.drag(Harness::worldCenter(kitchen->plate(kitchen->currentPlate)), world({403, 679}), 6);
  }
  // Eats or drinks and waits until the next portion can be picked.
  void feedAndWait(double seconds) {
    // A solid portion needs about 1.1 s until the next pick and a juice about 3.1 s. Shorter waits
    // stop on purpose at an earlier step, such as the meter's change.
    feed();
    h.advance(seconds);
  }
  // Names in the order they were requested, queued animations included, so the last one may still
  // be waiting behind the one that plays.
  std::vector<std::string> animations() const {
    std::vector<std::string> out;
    for (const auto& e : events("anim")) out.push_back(e["animation"]);
    return out;
  }
  // Null until open() sets it. After a scene change it still points to the kitchen opened first,
  // so tests that come back fetch the running one.
  FoodView* kitchen = nullptr;
};

TEST_F(FoodViewTest, PlatesAreTheFoodsInStockInIncreasingIdOrder) {
  // The stock is given out of order and food 9 has none, so the plates must come from a sorted
  // scan of the foods with a count above zero: 3, 14, 20. Plates 2 and 3 wait at 1152, one 768
  // wide page right of the centre at 384.
  open({{20, 1}, {3, 2}, {14, 5}, {9, 0}});
  EXPECT_EQ(kitchen->ownedFoods, (std::vector<int>{3, 14, 20}));
  EXPECT_EQ(kitchen->plateCount, 3);
  EXPECT_EQ(kitchen->plate(1)->getPosition(), FoodView::kPlateSpot);
  EXPECT_FLOAT_EQ(kitchen->plate(2)->getPositionX(), 1152);
  EXPECT_FLOAT_EQ(kitchen->plate(3)->getPositionX(), 1152);
  EXPECT_EQ(kitchen->food(2)->getTag(), 14);
  EXPECT_EQ(kitchen->food(2)->pictureName(), "QRVN_031020_Fshp_FTfood2.png");
  EXPECT_FLOAT_EQ(kitchen->food(2)->getScale(), 1.2f);
  EXPECT_FLOAT_EQ(kitchen->food(3)->getScale(), 1.5f);
  EXPECT_EQ(kitchen->countLabel(1)->getString(), "2");
  EXPECT_EQ(kitchen->countLabel(2)->getString(), "5");
  EXPECT_EQ(kitchen->countLabel(3)->getString(), "1");
  EXPECT_EQ(javaCalls("firebase_event").back()["args"][0], "FoodView");
}

class ArrowsAtBuild : public FoodViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(ArrowsAtBuild, FewerThanTwoFoodsLeaveBothArrowsInactive) {
  const int foods = GetParam();
  for (int id = 1; id <= foods; ++id) FOOD_Item[id] = 1;
  // Nothing more to stock here: the loop above has done it, and open() leaves those counts alone.
  open({});
  EXPECT_EQ(kitchen->plateCount, foods);
  EXPECT_EQ(kitchen->previousArrow()->getOpacity(), 150);
  EXPECT_EQ(kitchen->nextArrow()->getOpacity(), foods < 2 ? 150 : 255);
  h.tap(kitchen->nextArrow());
  // With two foods the tap turns to plate 2. With none or one it is ignored, and currentPlate
  // stays 1 even when there is no plate at all.
  EXPECT_EQ(kitchen->currentPlate, foods < 2 ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Foods, ArrowsAtBuild, ::testing::Values(0, 1, 2));

TEST_F(FoodViewTest, AnEmptyKitchenHasNothingToDrag) {
  open({});
  h.drag(world(FoodView::kPlateSpot), world(FoodView::kMouth), 6);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedIdle);
  EXPECT_EQ(played("Tap Button.mp3"), 0u);
}

TEST_F(FoodViewTest, ArrowsPageThroughThreePlates) {
  open({{1, 1}, {2, 1}, {3, 1}});
  h.tap(kitchen->nextArrow());
  EXPECT_EQ(kitchen->currentPlate, 2);
  EXPECT_EQ(kitchen->previousArrow()->getOpacity(), 255);
  // An opacity of 254 is the lock and 255 means free. The difference can't be seen on screen, but
  // it is the state that refuses taps during a turn, unlike the shop, where they add up.
  EXPECT_EQ(kitchen->pagingZone()->getOpacity(), 254);
  // A second tap during the turn is refused.
  h.advance(0.3);
  h.tap(kitchen->nextArrow());
  EXPECT_EQ(kitchen->currentPlate, 2);
  h.advance(0.3);
  EXPECT_EQ(kitchen->pagingZone()->getOpacity(), 255);
  EXPECT_FLOAT_EQ(kitchen->plate(1)->getPositionX(), -384);
  EXPECT_FLOAT_EQ(kitchen->food(1)->getPositionX(), -384);
  EXPECT_FLOAT_EQ(kitchen->plate(2)->getPositionX(), 384);

  h.tap(kitchen->nextArrow());
  h.advance(0.6);
  EXPECT_EQ(kitchen->currentPlate, 3);
  EXPECT_EQ(kitchen->nextArrow()->getOpacity(), 150);
  h.tap(kitchen->previousArrow());
  h.advance(0.6);
  EXPECT_EQ(kitchen->currentPlate, 2);
  EXPECT_EQ(kitchen->nextArrow()->getOpacity(), 255);
  EXPECT_FLOAT_EQ(kitchen->plate(3)->getPositionX(), 1152);
  EXPECT_FLOAT_EQ(kitchen->plate(2)->getPositionX(), 384);
  // Four arrow taps, three sounds: the one refused during the turn is silent.
  EXPECT_EQ(played("Tap Button.mp3"), 3u);
}

TEST_F(FoodViewTest, NothingCanBePickedWhileAPageTurns) {
  open({{1, 2}, {2, 2}});
  h.tap(kitchen->nextArrow());
  // The incoming plate under the finger, its food still sliding in.
  h.advance(0.25);
  feed();
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedIdle);
  // Both stocks began at 2, so a sum of 4 shows that neither food lost a portion.
  EXPECT_EQ(FOOD_Item[1] + FOOD_Item[2], 4);
  h.advance(0.3);
  EXPECT_FLOAT_EQ(kitchen->food(2)->getPositionX(), 384);
  EXPECT_FLOAT_EQ(kitchen->food(1)->getPositionX(), -384);
  // Once the turn is over the shown plate's food is eaten.
  feed();
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedEating);
  EXPECT_EQ(FOOD_Item[2], 1);
}

TEST_F(FoodViewTest, NothingCanBePickedDuringTheFirstSecond) {
  // Stops halfway through the first second, when the plates are already there but feeding is off.
  // The further 0.6 s passes the point where the state turns idle.
  open({{2, 3}}, 0.5);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedBuilt);
  feed();
  EXPECT_EQ(FOOD_Item[2], 3);
  h.advance(0.6);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedIdle);
  EXPECT_EQ(kitchen->mouthZone()->getPosition(), FoodView::kMouth);
}

TEST_F(FoodViewTest, EatingTakesOnePortionAndFillsTheMeter) {
  open({{2, 3}});
  feed();
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedEating);
  EXPECT_EQ(kitchen->pagingZone()->getOpacity(), 254);
  // The portion leaves the stock and the label at the release, before the eating is over. The
  // meter follows about half a second later.
  EXPECT_EQ(FOOD_Item[2], 2);
  EXPECT_EQ(kitchen->countLabel(1)->getString(), "2");
  EXPECT_EQ(played("QRVN_031020_EatSFX.mp3"), 1u);
  const auto anims = events("anim");
  ASSERT_GE(anims.size(), 3u);
  // The bite is played once and the idle pose is queued behind it with "add", so the character
  // falls back to idle by itself.
  EXPECT_EQ(anims[anims.size() - 2]["animation"], "Eating_2");
  EXPECT_EQ(anims[anims.size() - 2]["loop"], false);
  EXPECT_EQ(anims.back()["op"], "add");
  EXPECT_EQ(anims.back()["animation"], "Me_Idle_eb");
  // Paging is locked while eating.
  h.advance(0.55);
  EXPECT_EQ(PROGRESS_ITEM[2], 30);
  // Two locks end at different times: paging is free again and the food is back on its plate,
  // while the state still says eating and refuses a new pick for up to another half second.
  EXPECT_EQ(kitchen->pagingZone()->getOpacity(), 255);
  EXPECT_EQ(kitchen->food(1)->getPosition(), FoodView::kPlateSpot);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedEating);
  h.advance(0.5);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedIdle);
}

TEST_F(FoodViewTest, TheLastPortionLeavesAnEmptyPlateThatCannotBePicked) {
  open({{4, 1}});
  feedAndWait(1.1);
  EXPECT_EQ(FOOD_Item[4], 0);
  EXPECT_EQ(kitchen->countLabel(1)->getString(), "0");
  // The position (100000, 100000) is where nodes are parked out of view. The plate itself stays,
  // with its label at 0, and a tap on it must not take the stock below zero.
  EXPECT_EQ(kitchen->food(1)->getPosition(), (Vec2{100000, 100000}));
  EXPECT_TRUE(kitchen->plate(1)->isVisible());
  h.tap(kitchen->plate(1));
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedIdle);
  EXPECT_EQ(FOOD_Item[4], 0);
}

TEST_F(FoodViewTest, TheFifthSolidPortionBringsTheStomachAcheAndTheDoctor) {
  open({{1, 9}, {20, 3}});
  std::vector<int> meter;
  for (int i = 0; i < 4; ++i) {
    feedAndWait(1.1);
    meter.push_back(PROGRESS_ITEM[2]);
  }
  // A solid portion adds 30 and the sum is capped: 90 + 30 gives 100. Reaching 100 does not start
  // the ache yet; the next solid portion does.
  EXPECT_EQ(meter, (std::vector<int>{30, 60, 90, 100}));
  // Juice never counts.
  h.tap(kitchen->nextArrow());
  h.advance(0.6);
  // The juice is on plate 2, as id 20 sorts after id 1. It is drunk at a full meter, where a solid
  // portion would have brought the ache.
  feedAndWait(3.1);
  EXPECT_EQ(FOOD_Item[20], 2);
  EXPECT_EQ(PROGRESS_ITEM[2], 100);
  EXPECT_EQ(played("DiaeraSfx.mp3"), 0u);
  h.tap(kitchen->previousArrow());
  h.advance(0.6);

  feed();
  h.advance(0.5);
  // Eating at a full meter resets it to 0, locks touch and starts a looping pain animation. Either
  // of two may be played, so the test accepts both.
  EXPECT_EQ(PROGRESS_ITEM[2], 0);
  EXPECT_TRUE(kitchen->touchLocked);
  EXPECT_EQ(played("DiaeraSfx.mp3"), 1u);
  const std::string pain = events("anim").back()["animation"];
  EXPECT_TRUE(pain == "Pain_1" || pain == "Pain_2") << pain;
  EXPECT_EQ(events("anim").back()["loop"], true);
  // The two seconds to the doctor are measured from the ache sound and not from the release. The
  // scene must still be the kitchen 1.9 s on.
  const double ache = effects("DiaeraSfx.mp3")[0]["t"];
  h.advance(1.9);
  EXPECT_EQ(sceneNames().back(), "FoodView");
  h.advance(0.2);
  const auto scenes = events("scene");
  EXPECT_EQ(scenes.back()["scene"], "MedicalView");
  EXPECT_FLOAT_EQ(scenes.back()["fade"].get<float>(), 1.f);
  EXPECT_NEAR(scenes.back()["t"].get<double>() - ache, 2.0, kFrameTolerance);
}

TEST_F(FoodViewTest, TheMeterLivesForTheProcess) {
  // Set before the kitchen is built, so the test fails if building the scene clears the meter. The
  // first portion takes it from 90 to the cap of 100 and the second brings the ache.
  PROGRESS_ITEM[2] = 90;
  open({{7, 2}});
  feedAndWait(1.1);
  EXPECT_EQ(PROGRESS_ITEM[2], 100);
  EXPECT_EQ(played("DiaeraSfx.mp3"), 0u);
  feedAndWait(0.6);
  EXPECT_EQ(played("DiaeraSfx.mp3"), 1u);
}

struct JuiceCase {
  int id;
  const char* glass;
  const char* front;
  // Where the glass halts at the mouth while the juice is drunk.
  Vec2 stop;
};

class JuiceTest : public FoodViewTest, public ::testing::WithParamInterface<JuiceCase> {};

// Picking a juice hides the food on the plate and brings up a glass with its own front and fill
// pictures. The fill picture is numbered by id - 18, so id 22 uses number 4. The release takes the
// portion, the glass moves to its stop, a looped sound runs for about two seconds, and half a
// second later the next pick is possible.
TEST_P(JuiceTest, JuiceIsPouredIntoItsGlassAndDrunk) {
  const JuiceCase c = GetParam();
  open({{c.id, 1}});
  h.touchDown(Harness::worldCenter(kitchen->plate(1)));
  EXPECT_EQ(kitchen->glass()->pictureName(), c.glass);
  EXPECT_EQ(kitchen->glassFront()->pictureName(), c.front);
  EXPECT_FALSE(kitchen->food(1)->isVisible());
  EXPECT_EQ(kitchen->juiceFill()->pictureName(),
            "QRVN_031020_FV_Gjuice" + std::to_string(c.id - 18) + ".png");
  h.touchMove(world({403, 679}));
  h.touchUp(world({403, 679}));
  EXPECT_EQ(FOOD_Item[c.id], 0);
  h.advance(0.55);
  EXPECT_EQ(kitchen->glass()->getPosition(), c.stop);
  ASSERT_EQ(played("QRVN_031020_DrinkSFX.mp3"), 1u);
  EXPECT_EQ(effects("QRVN_031020_DrinkSFX.mp3")[0]["loop"], true);
  EXPECT_EQ(animations().back(), "Me_water");
  h.advance(1.0);
  EXPECT_GT(kitchen->juiceFill()->getPercentage(), 0.f);
  EXPECT_LT(kitchen->juiceFill()->getPercentage(), 100.f);
  h.advance(1.0);
  // Drunk: the loop stops, the glass leaves, the plate is empty.
  ASSERT_EQ(events("sound").back()["op"], "stop");
  // The stop must carry the id the looped sound was started with, or the drinking noise would go
  // on.
  EXPECT_EQ(events("sound").back()["id"], effects("QRVN_031020_DrinkSFX.mp3")[0]["id"]);
  EXPECT_EQ(animations().back(), "Me_Idle_eb");
  EXPECT_EQ(kitchen->glass()->getPosition(), (Vec2{100000, 100000}));
  // Partway through the drink the fill was between 0 and 100. Once the glass is put away it reads
  // 100.
  EXPECT_FLOAT_EQ(kitchen->juiceFill()->getPercentage(), 100.f);
  EXPECT_EQ(kitchen->food(1)->getPosition(), (Vec2{100000, 100000}));
  EXPECT_EQ(PROGRESS_ITEM[2], 0);
  h.advance(0.5);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Glasses, JuiceTest,
    ::testing::Values(
        JuiceCase{19, "QRVN_031020_FV_Jsgls1.png", "QRVN_031020_FV_Jsglsfrt1.png", {395, 590}},
        JuiceCase{22, "QRVN_031020_FV_Jsgls.png", "QRVN_031020_FV_Jsglsfrt.png", {395, 565}}));

TEST_F(FoodViewTest, AFruitReleasedAwayFromTheMouthFliesBackAsItWas) {
  open({{15, 2}});
  h.drag(Harness::worldCenter(kitchen->plate(1)), world({150, 600}), 4);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedFlyingBack);
  // The way back takes about half a second: still flying at 0.45 s, idle at 0.52 s. Nothing can be
  // picked until it ends, and the stock is untouched because a portion is taken at the mouth.
  h.advance(0.45);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedFlyingBack);
  h.advance(0.07);
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedIdle);
  EXPECT_EQ(kitchen->food(1)->getPosition(), FoodView::kPlateSpot);
  EXPECT_EQ(kitchen->food(1)->pictureName(), "QRVN_031020_Fshp_FTfood3.png");
  EXPECT_FLOAT_EQ(kitchen->food(1)->getScale(), 1.2f);
  EXPECT_EQ(FOOD_Item[15], 2);

  // Eaten with stock left it comes back smaller, still in the picture it had in the hand.
  feedAndWait(0.55);
  EXPECT_EQ(kitchen->food(1)->pictureName(), "QRVN_031020_FV_Ufruit3.png");
  EXPECT_FLOAT_EQ(kitchen->food(1)->getScale(), 1.2f);
  EXPECT_EQ(kitchen->food(1)->getPosition(), FoodView::kPlateSpot);
}

TEST_F(FoodViewTest, FoodFiveIsHeldInItsOwnPictureAndGivenBackOnRelease) {
  // Food 5 changes to another picture while held. Letting go away from the mouth has to restore
  // the plate picture along with the position.
  open({{5, 1}});
  h.touchDown(Harness::worldCenter(kitchen->plate(1)));
  EXPECT_EQ(kitchen->food(1)->pictureName(), "QRVN_031020_Fshp_BFfood5ext.png");
  h.touchMove(world({600, 700}));
  h.touchUp(world({600, 700}));
  h.advance(0.6);
  EXPECT_EQ(kitchen->food(1)->pictureName(), "QRVN_031020_Fshp_BFfood5.png");
  EXPECT_EQ(kitchen->food(1)->getPosition(), FoodView::kPlateSpot);
}

TEST_F(FoodViewTest, AJuiceReleasedAwayFromTheMouthPutsTheGlassAway) {
  open({{23, 1}});
  h.drag(Harness::worldCenter(kitchen->plate(1)), world({150, 600}), 3);
  h.advance(0.55);
  // A missed juice has two nodes to restore: the glass is parked and the hidden food is shown
  // again on its plate. No portion is taken and the drinking loop never starts.
  EXPECT_EQ(kitchen->glass()->getPosition(), (Vec2{100000, 100000}));
  EXPECT_TRUE(kitchen->food(1)->isVisible());
  EXPECT_EQ(FOOD_Item[23], 1);
  EXPECT_EQ(played("QRVN_031020_DrinkSFX.mp3"), 0u);
}

TEST_F(FoodViewTest, FoodShopButtonLeavesAfterItsPress) {
  open({});
  h.tap(kitchen->foodShopButton());
  // Touch is locked from the tap on, so nothing else can be started while the button's press plays
  // out before the scene changes.
  EXPECT_TRUE(kitchen->touchLocked);
  EXPECT_EQ(played("Tap Button.mp3"), 1u);
  h.advance(0.8);
  const auto scenes = events("scene");
  EXPECT_EQ(scenes.back()["scene"], "FoodShop");
  EXPECT_FLOAT_EQ(scenes.back()["fade"].get<float>(), 0.2f);
}

TEST_F(FoodViewTest, BackKeyAndLevelButtonAskBeforeLeaving) {
  open({});
  h.back();
  EXPECT_EQ(sceneNames().back(), "Ad_Popup");
  // The popup lies over the kitchen, which lives on beneath it. Popping it and clearing the log
  // lets the button be checked on the same kitchen, with the next popup as the sole scene event.
  Director::get().popScene();
  h.advance(0.1);
  clearEvents();
  h.tap(h.firstByPicture("UI_Level.png"));
  EXPECT_EQ(played("Other button.mp3"), 1u);
  EXPECT_TRUE(sceneNames().empty());
  h.advance(0.3);
  EXPECT_EQ(sceneNames(), (std::vector<std::string>{"Ad_Popup"}));
  // The kitchen must not stay locked under the popup, or it would be dead once the popup is
  // closed.
  EXPECT_FALSE(kitchen->touchLocked);
}

TEST_F(FoodViewTest, PlacementModeShowsOnlyTheRoom) {
  // Set before open(), because the scene picks its mode while it is built. Foods are in stock on
  // purpose, to show that their plates are hidden and not just absent.
  ItemPurchase = true;
  open({{1, 2}, {2, 2}});
  EXPECT_FALSE(kitchen->plate(1)->isVisible());
  EXPECT_FALSE(kitchen->food(2)->isVisible());
  for (Node* n :
       {static_cast<Node*>(kitchen->character()), static_cast<Node*>(kitchen->nextArrow()),
        static_cast<Node*>(kitchen->previousArrow()),
        static_cast<Node*>(kitchen->foodShopButton())})
    EXPECT_EQ(n->getPosition(), (Vec2{100000, 100000}));
  EXPECT_EQ(h.firstByPicture("UI_Done.png")->getPosition(), (Vec2{700, 1070}));
  // One mark for each of the three objects that can be changed: chairs, kitchen item and fridge.
  EXPECT_EQ(h.findByPicture("Indication.png").size(), 3u);
  h.tap(Vec2{384, 350});
  EXPECT_EQ(kitchen->feedState, FoodView::kFeedIdle);
}

TEST_F(FoodViewTest, FurnitureFollowsTheStoredDesigns) {
  // Three different values, so a key mixed up with another object would show the wrong picture.
  // The stored number is the picture's number: 2 gives Chair2.
  for (auto [key, value] : {std::pair{"FOOD_PITEM1", 2}, {"FOOD_PITEM2", 3}, {"FOOD_PITEM3", 4}})
    store().setInteger(key, value);
  open({});
  EXPECT_EQ(FOOD_PITEM[1], 2);
  EXPECT_EQ(kitchen->chairs()->pictureName(), "QRVN_031020_Fv_Chair2.png");
  EXPECT_EQ(kitchen->kitchenItem()->pictureName(), "QRVN_031020_Fv_KItem3.png");
  EXPECT_EQ(kitchen->fridge()->pictureName(), "QRVN_031020_Fv_Fridge4.png");
}

class KitchenWithout : public FoodViewTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KitchenWithout, AMissingFileLeavesAnEmptyNodeAndTheCountsRight) {
  const std::string file = GetParam();
  usePackWithout(file);
  open({{8, 2}});
  // Off the plate's centre: a missing plate picture still leaves its tap area.
  for (int i = 0; i < 2; ++i) {
    h.drag(world(FoodView::kPlateSpot + Vec2{80, 40}), world(FoodView::kMouth), 6);
    h.advance(1.1);
  }
  EXPECT_EQ(FOOD_Item[8], 0);
  EXPECT_EQ(kitchen->countLabel(1)->getString(), "0");
  // Two solid portions at 30 each. The counts must come out the same whether a food picture, the
  // plate picture or the character's JSON file is absent.
  EXPECT_EQ(PROGRESS_ITEM[2], 60);
  EXPECT_EQ(missingReports(file), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, KitchenWithout,
                         ::testing::Values("QRVN_031020_Fshp_DTfood2.png",
                                           "QRVN_031020_Fshp_plate.png",
                                           "QRVN_031020_Bath_Char1.json"));

}  // namespace

namespace {

TEST_F(FoodViewTest, TheRoomBarLeadsToTheOtherRoomsButNotToItself) {
  open({});
  EXPECT_EQ(kitchen->tab(2)->getOpacity(), 150);
  // Tab 2 is the kitchen's own and is dimmed to 150; tapping it must not load the room again. Tab
  // 1 changes the scene at once, without waiting for a press to play.
  h.tap(kitchen->tab(2));
  EXPECT_EQ(sceneNames().back(), "FoodView");
  h.tap(kitchen->tab(1));
  EXPECT_TRUE(kitchen->touchLocked);
  const auto scenes = events("scene");
  EXPECT_EQ(scenes.back()["scene"], "PlayArea");
  EXPECT_FLOAT_EQ(scenes.back()["fade"].get<float>(), 1.f);
}

TEST_F(FoodViewTest, TheCartLeadsToTheShopInAFifthOfASecond) {
  open({});
  h.tap(kitchen->cartButton());
  h.advance(0.8);
  const auto scenes = events("scene");
  EXPECT_EQ(scenes.back()["scene"], "ShopingView");
  EXPECT_FLOAT_EQ(scenes.back()["fade"].get<float>(), 0.2f);
}

struct Redecoration {
  Vec2 pick;  // in the layer's space
  int design;
  const char* key;
  // The stored number, one above the slot tapped: slot 3 stores 4.
  int value;
  const char* picture;
};

class KitchenPlacement : public FoodViewTest, public ::testing::WithParamInterface<Redecoration> {};

TEST_P(KitchenPlacement, AChosenDesignIsShownAndStoredAsItsSlotPlusOne) {
  const Redecoration r = GetParam();
  // All three start at 1, so the values 2 to 4 written by the cases are real changes, and a tap
  // that is refused leaves a 1 to compare with.
  for (const char* key : {"FOOD_PITEM1", "FOOD_PITEM2", "FOOD_PITEM3"}) store().setInteger(key, 1);
  ItemPurchase = true;
  open({});
  h.tap(world(r.pick));
  ASSERT_TRUE(kitchen->popupOpen);
  const int category = kitchen->shopCategory;
  EXPECT_EQ(kitchen->slot(1)->pictureName(),
            "QRVN_031020_FvPItem" + std::to_string(category) + "_1.png");
  // Not during the opening.
  h.tap(kitchen->purchaseButton(r.design));
  EXPECT_EQ(store().getInteger(r.key), 1);
  h.advance(0.5);
  h.tap(kitchen->purchaseButton(r.design));
  EXPECT_EQ(store().getInteger(r.key), r.value);
  EXPECT_EQ(FOOD_PITEM[category], r.value);
  // Two taps were made on the button, but the one during the opening must neither store a design
  // nor show a video.
  EXPECT_EQ(javaCalls("ShowRewardedVideo").size(), 1u);
  // Ordered by category, which counts from 1, hence the index category - 1.
  Sprite* const objects[] = {kitchen->chairs(), kitchen->kitchenItem(), kitchen->fridge()};
  EXPECT_EQ(objects[category - 1]->pictureName(), r.picture);
  h.advance(0.3);
  EXPECT_FALSE(kitchen->popupOpen);

  // Done: the kitchen again in normal mode, showing the design.
  h.tap(kitchen->doneButton());
  h.advance(0.8);
  EXPECT_FALSE(ItemPurchase);
  EXPECT_EQ(sceneNames().back(), "FoodView");
  // Done replaces the scene, so the rebuilt kitchen is looked up here and not reached through the
  // old pointer. Its picture now comes from the stored design.
  auto* again = running<FoodView>("FoodView");
  ASSERT_NE(again, nullptr);
  Sprite* const rebuilt[] = {again->chairs(), again->kitchenItem(), again->fridge()};
  EXPECT_EQ(rebuilt[category - 1]->pictureName(), r.picture);
  EXPECT_EQ(again->tab(1)->getPosition(), (Vec2{70, -40}));
}

INSTANTIATE_TEST_SUITE_P(
    Objects, KitchenPlacement,
    ::testing::Values(Redecoration{{402, 576}, 1, "FOOD_PITEM1", 2, "QRVN_031020_Fv_Chair2.png"},
                      Redecoration{{252, 842}, 2, "FOOD_PITEM2", 3, "QRVN_031020_Fv_KItem3.png"},
                      Redecoration{{685, 842}, 3, "FOOD_PITEM3", 4, "QRVN_031020_Fv_Fridge4.png"}));

}  // namespace

namespace {

TEST_F(FoodViewTest, AFoodBoughtWhileAwayGetsItsPlateOnReturn) {
  open({{9, 1}});
  h.tap(kitchen->foodShopButton());
  h.advance(1.0);
  auto* shop = running<FoodShop>("FoodShop");
  ASSERT_NE(shop, nullptr);
  h.tap(shop->plate(1, 2));
  // Lets the portion's flight end before the back button is tapped.
  h.advance(0.9);
  h.tap(shop->backButton());
  h.advance(1.0);
  auto* back = running<FoodView>("FoodView");
  ASSERT_NE(back, nullptr);
  // The new kitchen builds its plates from the shared stock. Food 2 sorts before 9 and becomes
  // plate 1, and with two plates the next arrow is active.
  EXPECT_EQ(back->ownedFoods, (std::vector<int>{2, 9}));
  EXPECT_EQ(back->countLabel(1)->getString(), "1");
  EXPECT_EQ(back->nextArrow()->getOpacity(), 255);
}

}  // namespace
