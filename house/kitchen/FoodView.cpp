/*
 * Builds the kitchen with a plate for each food in stock and runs feeding as a chain of states and
 * timed actions. A touch on a stocked plate starts a drag, which ends at the mouth, where a
 * portion is eaten or drunk, or in a flight back to the plate. feedState admits one feeding at a
 * time, and the opacity of zone1_ is a lock shared by paging and feeding. ownedFoods, plates_,
 * foods_ and labels_ run in parallel: plate k is element k - 1 in all four. While ItemPurchase is
 * set, touches go to placing furniture instead.
 */
#include "house/kitchen/FoodView.h"

#include <algorithm>

#include "app/Globals.h"
#include "core/random.h"
#include "house/kitchen/Foods.h"
#include "store/key_value_store.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Routes.h"
#include "ui/label.h"
#include "ui/progress.h"
#include "ui/skeleton_node.h"

using namespace eng;

namespace {
constexpr Vec2 kZoneStart{320, 568};
// Plates out of view wait one screen width, 768, from kPlateSpot: 384 + 768 = 1152 and 384 - 768 =
// -384.
constexpr float kOffRight = 1152.f;
constexpr float kOffLeft = -384.f;
// Opacity of an arrow that leads nowhere. turnPlate asks for the idle opacity, so the dimmed look
// is also what disables the arrow.
constexpr int kInactive = 150;
constexpr int kFurnitureKeys = 6;
constexpr int kSpecialJuice = 19;
constexpr int kFood5 = 5;
// From 0, solid foods take the meter to 30, 60, 90 and then 100, where the cap cuts off the rest;
// the fifth food finds it full.
constexpr int kFullnessStep = 30;
constexpr int kFullnessCap = 100;

// The chairs are picked through a zone in front of them; the others by their sprites.
const RoomTable kFoodTable{
    2,
    0.2f,
    "QRVN_031020_FvPItem%d_%d.png",
    1,
    FOOD_PITEM,
    {
        {"FOOD_PITEM1", {402, 576}, 1.f},
        {"FOOD_PITEM2", {252, 842}, 1.f},
        {"FOOD_PITEM3", {685, 842}, 1.f},
    },
};
// By category: chairs, kitchen item, fridge.
constexpr const char* kFurnitureFiles[] = {
    "QRVN_031020_Fv_Chair%d.png", "QRVN_031020_Fv_KItem%d.png", "QRVN_031020_Fv_Fridge%d.png"};

// Food 5 and the fruit change picture while they are held.
void restorePlatePicture(Sprite* food, int id) {
  if (id == kFood5) food->setTexture("QRVN_031020_Fshp_BFfood5.png");
  if (Foods::isFruit(id)) {
    food->setScale(Foods::plateScale(id));
    food->setTexture(Foods::picture(id));
  }
}
}  // namespace

FoodView::FoodView() : RoomFrame("FoodView", kFoodTable) {}

bool FoodView::init() {
  if (!initFrame()) return false;
  plateCount = 0;
  currentPlate = 1;
  feedState = kFeedBuilt;

  // mouth_ waits here until ShowIndication moves it to kMouth. probe_ follows the finger during a
  // drag, and the overlap of the two boxes counts as reaching the mouth.
  mouth_ = Gen.GetSprite(this, 2.f, "CloseNormal.png", kZoneStart, -200);
  probe_ = Gen.GetSprite(this, 1.f, "CloseNormal.png", kZoneStart, -200);
  // Has two jobs: its opacity locks paging and picking during feeding, and its box is the tap zone
  // of the chairs during placement.
  zone1_ = Gen.GetSprite(this, 3.f, "CloseNormal.png", {402, 576}, -200);
  buildThreeSlotTopBar();

  background_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Fv_bg1.png", {384, 512});
  readDesigns();
  // The other keys are read as well, though nothing in the kitchen shows them.
  for (int i = Fridge + 1; i <= kFurnitureKeys; ++i)
    FOOD_PITEM[i] = store().getInteger(FormatName("FOOD_PITEM%d", i));
  kitchenItem_ =
      Gen.GetSprite(this, 1.f, FormatName(kFurnitureFiles[1], FOOD_PITEM[KitchenItem]), {252, 842});
  fridge_ =
      Gen.GetSprite(this, 1.f, FormatName(kFurnitureFiles[2], FOOD_PITEM[Fridge]), {685, 842});
  chairs_ =
      Gen.GetSprite(this, 1.f, FormatName(kFurnitureFiles[0], FOOD_PITEM[Chairs]), {384, 440});
  character_ = Gen.GetSpineAnimation(this, 1.f, FormatName("QRVN_031020_Bath_Char%d", CHARNO),
                                     {398, 138}, "Me_Idle_eb");
  Gen.GetSprite(this, 1.f, "QRVN_031020_Fv_Carpet1.png", {384, -45});
  Gen.GetSprite(this, 1.f, "QRVN_031020_Fv_Table1.png", {384, 155});
  buildPlates();

  buildRoomBar();
  shopButton_ = Gen.GetSprite(this, 1.f, "QRVN_031020_FV_Adbtn.png", {680, 460});
  startMoreGamesIdle(shopButton_);
  // The fill and the front are children of the glass, so moving glass_ carries all three.
  glass_ = Gen.GetSprite(this, 1.2f, "QRVN_031020_FV_Jsgls.png");
  fill_ = Gen.GetVerticalProgress(glass_, 1.f, "QRVN_031020_FV_Gjuice2.png", Gen.GetCenter(glass_));
  fill_->setPercentage(100);
  glassFront_ = Gen.GetSprite(glass_, 1.f, "QRVN_031020_FV_Jsglsfrt.png", Gen.GetCenter(glass_));
  next_ = Gen.GetSprite(this, 1.f, "UI_Back.png", {484, 100}, 5);
  next_->setFlippedX(true);
  previous_ = Gen.GetSprite(this, 1.f, "UI_Back.png", {284, 100}, 5, kInactive);
  // Without their pictures the kitchen can still be paged and left for the shop.
  for (Sprite* s : {next_, previous_}) keepTapArea(s, Foods::kButtonSize);
  keepTapArea(shopButton_, {120, 120});
  buildThreeSlotPopup();

  // With no plate or just one there is nowhere to page to, so next_ is dimmed as well.
  if (plateCount < 2) {
    next_->setOpacity(kInactive);
    previous_->setOpacity(kInactive);
  }
  // Until this fires, feedState is kFeedBuilt and pickFood refuses every touch.
  background_->runAction(seq(delayTime(1.f), callFunc([this] { ShowIndication(1); })));

  // The delayed ShowIndication(1) still fires in this mode, but no feeding starts from it, because
  // onTouchBegan returns after placementTouch and does not reach pickFood.
  if (ItemPurchase) {
    for (Sprite* s : plates_) s->setVisible(false);
    for (Sprite* s : foods_) s->setVisible(false);
    enterPlacementMode();
    for (Node* n : {static_cast<Node*>(character_), static_cast<Node*>(next_),
                    static_cast<Node*>(previous_), static_cast<Node*>(shopButton_)}) {
      // Actions are stopped first, so that none goes on animating a node that has been parked.
      n->stopAllActions();
      n->setPosition(kParkedAt);
    }
    ShowIndication(2);
  }
  return true;
}

// Reads the design from FOOD_PITEM, which must already hold the new choice. The sprites have to
// stay in the order of Category and kFurnitureFiles, since category - 1 indexes both.
void FoodView::applyDesign(int category) {
  Sprite* const sprites[] = {chairs_, kitchenItem_, fridge_};
  sprites[category - 1]->setTexture(
      FormatName(kFurnitureFiles[category - 1], FOOD_PITEM[category]));
}

// Plates follow rising food ids: with stock for foods 3 and 19 alone, plate 1 holds food 3 and
// plate 2 food 19. The set is fixed from here on, so a food that runs out keeps its plate, with a
// count of 0.
void FoodView::buildPlates() {
  for (int id = 1; id <= Foods::kCount; ++id)
    if (Foods::stock(id) != 0) ownedFoods.push_back(id);
  plateCount = static_cast<int>(ownedFoods.size());
  for (int k = 0; k < plateCount; ++k) {
    const int id = ownedFoods[static_cast<std::size_t>(k)];
    // The first plate starts in view and the others queue at the right, where turnPlate slides
    // them in from.
    const Vec2 at{k == 0 ? kPlateSpot.x : kOffRight, kPlateSpot.y};
    plates_.push_back(Gen.GetSprite(this, 1.5f, "QRVN_031020_Fshp_plate.png", at));
    keepTapArea(plates_.back(), Foods::kPlateSize);
    Sprite* food = Gen.GetSprite(this, Foods::plateScale(id), Foods::picture(id), at);
    food->setTag(id);
    foods_.push_back(food);
  }
  for (int k = 0; k < plateCount; ++k) {
    Sprite* plate = plates_[static_cast<std::size_t>(k)];
    const Vec2 c = Gen.GetCenter(plate);
    Sprite* badge = Gen.GetSprite(plate, 1.f, "QRVN_031020_Circle.png", {c.x, c.y - 100});
    labels_.push_back(Gen.createLabel(badge, "", "fonts/Marker Felt.ttf", Gen.GetCenter(badge), 32,
                                      Color3B{0, 0, 0}, 0));
    // Needs label k to be in labels_ already, so it follows the push.
    showStock(k + 1);
  }
}

void FoodView::showStock(int k) {
  const int id = ownedFoods[static_cast<std::size_t>(k - 1)];
  labels_[static_cast<std::size_t>(k - 1)]->setString(FormatName("%d", Foods::stock(id)));
}

void FoodView::ShowIndication(int n) {
  if (n == 1) {
    mouth_->setPosition(kMouth);
    feedState = kFeedIdle;
  } else if (n == 2) {
    showCategoryHints();
  }
}

bool FoodView::onTouchBegan(Touch* touch, Event*) {
  if (touchLocked) return true;
  const Vec2 p = touchPoint(touch);

  // The top bar: the first button that matches; the room's checks below still run, each
  // behind the lock a button may have set.
  // clang-format off
  const BarButton bar[] = {
      // button           armed press         effects    mark sound       locks  does
      {levelButton(),     255,  Press::Short, Fx::Pause, 253, Snd::Other, true,  exitPopup()},
      {moreGamesButton(), 255,  Press::Long,  Fx::Keep,  250, Snd::Other, false, moreGames()},
  };
  // clang-format on
  if (!pressTopBar(bar, p) && !threeSlotBackTouch(p)) threeSlotDoneTouch(p);

  if (touchLocked) return true;
  if (ItemPurchase) {
    placementTouch(p);
    return true;
  }
  // Each of these is tested on its own.
  pickFood(p);
  if (!tabTouch(p) && !homeOrCartTouch(p)) foodShopTouch(p);
  // One of the buttons above may have set the lock in this same touch, as foodShopTouch does; the
  // plates then stay put.
  if (!touchLocked) turnPlate(p);
  return true;
}

void FoodView::placementTouch(Vec2 p) {
  // An open popup takes the touch even when none of its buttons is hit, so the furniture behind it
  // cannot be picked.
  if (popupOpen) {
    purchaseTouch(p);
    return;
  }
  // Listed in the order of Category. Where boxes overlap, the lower category wins, because the
  // loop stops at the first hit.
  const Sprite* objects[] = {zone1_, kitchenItem_, fridge_};
  for (int category = Chairs; category <= Fridge; ++category) {
    if (!hit(objects[category - 1], p)) continue;
    pickObject(category);
    return;
  }
}

bool FoodView::foodShopTouch(Vec2 p) {
  if (!hit(shopButton_, p)) return false;
  playEffect("Tap Button.mp3");
  // Locked before the press animation, because the change of screen waits for its end and a second
  // tap in between would start another.
  touchLocked = true;
  startLeaving();
  shopButton_->runAction(seq(pressAnimation(), callFunc([] { go(Route::FoodShop, 0.2f); })));
  return true;
}

bool FoodView::pickFood(Vec2 p) {
  // The paging lock holds feeding too: a plate still sliding would carry its food away from
  // the finger, and the food would fly back onto the plate now shown.
  if (feedState != kFeedIdle || zone1_->getOpacity() != Opacity::Idle) return false;
  for (int k = 1; k <= plateCount; ++k) {
    const int id = ownedFoods[static_cast<std::size_t>(k - 1)];
    // A plate whose food has run out stays on show but gives nothing to drag.
    if (!hit(plates_[static_cast<std::size_t>(k - 1)], p) || Foods::stock(id) <= 0) continue;
    feedState = kFeedDragging;
    pickedPlate = k;
    playEffect("Tap Button.mp3");
    Sprite* food = foods_[static_cast<std::size_t>(k - 1)];
    if (Foods::isJuice(id)) {
      const bool special = id == kSpecialJuice;
      glass_->setTexture(special ? "QRVN_031020_FV_Jsgls1.png" : "QRVN_031020_FV_Jsgls.png");
      glassFront_->setTexture(special ? "QRVN_031020_FV_Jsglsfrt1.png"
                                      : "QRVN_031020_FV_Jsglsfrt.png");
      // The glass stands in for the juice's own picture, which both ways out of the drag must show
      // again: the flight back in onTouchEnded and afterDrinking.
      food->setVisible(false);
      glass_->setPosition(p);
      // Fills are numbered within the juice group: id 20 is slot 2 and gets Gjuice2.
      fill_->getSprite()->setTexture(FormatName("QRVN_031020_FV_Gjuice%d.png", Foods::slot(id)));
      return true;
    }
    if (id == kFood5) food->setTexture("QRVN_031020_Fshp_BFfood5ext.png");
    if (Foods::isFruit(id)) {
      food->setScale(1.f);
      food->setTexture(FormatName("QRVN_031020_FV_Ufruit%d.png", Foods::slot(id)));
    }
    food->setPosition(p);
    return true;
  }
  return false;
}

// Slides the current plate out and its neighbour in, then updates the arrows. No range check is
// needed on currentPlate, because the arrow at either end is dimmed and does not respond.
bool FoodView::turnPlate(Vec2 p) {
  if (zone1_->getOpacity() != Opacity::Idle) return false;
  const bool back = hitWith(previous_, p, Opacity::Idle);
  if (!back && !hitWith(next_, p, Opacity::Idle)) return false;
  Sprite* arrow = back ? previous_ : next_;
  playEffect("Tap Button.mp3");
  // The lock fades back to idle in 0.51 s, just longer than the 0.5 s slide, so no plate is paged
  // or picked from while it moves.
  zone1_->setOpacity(Opacity::Armed);
  zone1_->runAction(fadeTo(0.51f, Opacity::Idle));
  arrow->runAction(shortPress());
  // Plate and food are separate nodes and must get the same slide to stay together.
  auto slide = [this](int k, float x) {
    for (Node* n : {static_cast<Node*>(plates_[static_cast<std::size_t>(k - 1)]),
                    static_cast<Node*>(foods_[static_cast<std::size_t>(k - 1)])})
      n->runAction(moveTo(0.5f, {x, n->getPositionY()}));
  };
  slide(currentPlate, back ? kOffRight : kOffLeft);
  currentPlate += back ? -1 : 1;
  slide(currentPlate, kPlateSpot.x);
  // An arrow wakes only on leaving its end of the row. With three plates, going back from 3 to 2
  // makes currentPlate + 1 equal 3 and wakes next_. With two, going back to 1 dims previous_ and
  // wakes next_ in one step.
  if (back) {
    if (currentPlate == 1) previous_->setOpacity(kInactive);
    if (currentPlate + 1 == plateCount) next_->setOpacity(Opacity::Idle);
  } else {
    if (currentPlate == 2) previous_->setOpacity(Opacity::Idle);
    if (currentPlate == plateCount) next_->setOpacity(kInactive);
  }
  return true;
}

// Needs a plate picked by pickFood: pickedPlate starts at 0, which would index before the first
// element.
Node* FoodView::draggedNode() const {
  if (Foods::isJuice(pickedId())) return glass_;
  return foods_[static_cast<std::size_t>(pickedPlate - 1)];
}

void FoodView::onTouchMoved(Touch* touch, Event*) {
  if (feedState != kFeedDragging) return;
  const Vec2 p = touchPoint(touch);
  draggedNode()->setPosition(p);
  probe_->setPosition(p);
  if (!probe_->getBoundingBox().intersectsRect(mouth_->getBoundingBox())) return;
  // Leaving kFeedDragging makes further moves and the lifting of the finger do nothing, so one
  // drag takes one portion.
  feedState = kFeedEating;
  // Held until afterEating or afterDrinking, so the plate in use cannot be paged away meanwhile.
  zone1_->setOpacity(Opacity::Armed);
  if (Foods::isJuice(pickedId()))
    startDrinking();
  else
    startEating();
}

void FoodView::startEating() {
  const int id = pickedId();
  character_->setAnimation(1, "Eating_2", false);
  character_->addAnimation(1, "Me_Idle_eb", true, 0.f);
  playEffect("QRVN_031020_EatSFX.mp3");
  // Taken before the animation, so afterEating sees the reduced stock when it decides whether food
  // returns to the plate.
  Foods::takePortion(id);
  showStock(pickedPlate);
  Sprite* food = foods_[static_cast<std::size_t>(pickedPlate - 1)];
  food->runAction(seq(together(jumpTo(0.5f, {403, 650}, 100.f, 1), scaleTo(0.5f, 0.f)),
                      callFunc([this] { afterEating(); })));
}

void FoodView::afterEating() {
  zone1_->setOpacity(Opacity::Idle);
  int& meter = PROGRESS_ITEM[kFullness];
  // Tested before adding: the food that brings the meter to 100 is still eaten as usual, and the
  // next one causes the ache and empties the meter.
  if (meter > 99) {
    touchLocked = true;
    meter = 0;
    character_->setAnimation(1, FormatName("Pain_%d", randomInt(1, 2)), true);
    playEffect("DiaeraSfx.mp3");
    startLeaving();  // the doctor comes next whatever is pressed now
    runAction(seq(delayTime(0.5f), delayTime(1.5f), callFunc([] { go(Route::Doctor, 1.f); })));
  } else {
    meter = std::min(meter + kFullnessStep, kFullnessCap);
  }
  const int id = pickedId();
  Sprite* food = foods_[static_cast<std::size_t>(pickedPlate - 1)];
  // startEating shrank the food to 0, so its size has to be restored before it can be seen again.
  food->setScale(1.5f);
  if (Foods::stock(id) > 0) {
    food->setPosition(kPlateSpot);
    if (Foods::isFruit(id)) food->setScale(Foods::plateScale(id));
    if (id == kFood5) food->setTexture("QRVN_031020_Fshp_BFfood5.png");
  } else {
    food->setPosition(kParkedAt);
  }
  // Also runs after an ache, but touchLocked then turns new touches away.
  reopenFeeding(0.5f);
}

// Two chains on different nodes must agree in time. The glass needs 0.5 s to reach the mouth, and
// the fill waits the same 0.5 s before draining for 2 s. afterDrinking therefore comes at 2.5 s,
// well after the sound loop it stops was started.
void FoodView::startDrinking() {
  const int id = pickedId();
  Foods::takePortion(id);
  showStock(pickedPlate);
  const Vec2 stop = id == kSpecialJuice ? Vec2{395, 590} : Vec2{395, 565};
  glass_->runAction(seq(moveTo(0.5f, stop), callFunc([this] {
                          drinkSoundId = startLoop(this, "QRVN_031020_DrinkSFX.mp3");
                          character_->setAnimation(1, "Me_water", true);
                        })));
  fill_->runAction(
      seq(delayTime(0.5f), progressFromTo(2.f, 100, 0), callFunc([this] { afterDrinking(); })));
}

// Puts back what pickFood and startDrinking changed. PROGRESS_ITEM is left alone, so juice does
// not fill the meter.
void FoodView::afterDrinking() {
  stopLoop(drinkSoundId);
  character_->setAnimation(1, "Me_Idle_eb", true);
  zone1_->setOpacity(Opacity::Idle);
  glass_->setPosition(kParkedAt);
  fill_->setPercentage(100);
  const int id = pickedId();
  Sprite* food = foods_[static_cast<std::size_t>(pickedPlate - 1)];
  food->setVisible(true);
  food->setPosition(Foods::stock(id) > 0 ? kPlateSpot : kParkedAt);
  food->setScale(1.5f);
  reopenFeeding(0.5f);
}

// Until the delay is over feedState is not idle, which keeps pickFood from changing pickedPlate in
// the middle of a return.
void FoodView::reopenFeeding(float delay) {
  mouth_->runAction(seq(delayTime(delay), callFunc([this] { ShowIndication(1); })));
}

void FoodView::onTouchEnded(Touch*, Event*) {
  if (feedState != kFeedDragging) return;
  feedState = kFeedFlyingBack;
  const int id = pickedId();
  Sprite* food = foods_[static_cast<std::size_t>(pickedPlate - 1)];
  // The flight takes 0.5 s and feeding reopens at 0.51 s, so the glass and the plate picture are
  // back in place before the next pick.
  draggedNode()->runAction(seq(moveTo(0.5f, kPlateSpot), callFunc([this, id, food] {
                                 if (Foods::isJuice(id)) {
                                   glass_->setPosition(kParkedAt);
                                   food->setVisible(true);
                                 }
                                 restorePlatePicture(food, id);
                               })));
  reopenFeeding(0.51f);
}

void FoodView::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
