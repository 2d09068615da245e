/*
 * Shows four shelves of food side by side on one sliding strip and lets the player tap plates to
 * buy. The arrows slide the strip and change shopPage at once; a plate tap is turned into a food
 * id from the page and slot, stored as a portion, and shown as a picture flying into the basket.
 * Page turns and leaving remain possible during a flight, but a new purchase waits until both the
 * flight and the strip have come to rest.
 */
#include "house/kitchen/FoodShop.h"

#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "house/kitchen/Foods.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Routes.h"

using namespace eng;

namespace {
// Places on page 1; the other pages add pageX() to x.
constexpr Vec2 kTagPos[FoodShop::kSlots] = {{134, 764}, {384, 764}, {634, 764},
                                            {134, 470}, {384, 470}, {634, 470}};
constexpr const char* kTagPatterns[FoodShop::kPages] = {
    "QRVN_031020_Fshp_BFtag%d.png", "QRVN_031020_Fshp_DTtag%d.png", "QRVN_031020_Fshp_FTtag%d.png",
    "QRVN_031020_Fshp_JStag%d.png"};
constexpr Vec2 kBasket{390, 40};
constexpr float kFlight = 0.8f;
constexpr float kPageTurn = 0.5f;
constexpr int kJuicePage = 4;

float pageX(int page) { return FoodShop::kPageWidth * static_cast<float>(page - 1); }
// Ids run on from page to page, starting at 1: page 2, slot 3 is 1 * 6 + 3 = 9.
int foodId(int page, int slot) { return (page - 1) * FoodShop::kSlots + slot; }
}  // namespace

Vec2 FoodShop::platePosition(int page, int slot) {
  const bool topRow = slot <= 3;
  // The juice shelf sits a little lower under its tags.
  const float drop = page == kJuicePage ? (topRow ? 140.f : 130.f) : (topRow ? 128.f : 115.f);
  // In the strip's coordinates: page 1, slot 1 gives {134, 764 - 128} = {134, 636}.
  const Vec2 tag = kTagPos[slot - 1];
  return {tag.x + pageX(page), tag.y - drop};
}

bool FoodShop::init() {
  if (!initFrame()) return false;
  shopPage = 1;

  back_ = addTopBarButton(TopBar::Back);
  next_ = Gen.GetSprite(this, 1.f, "UI_Back.png", {670, 100}, 5);
  next_->setFlippedX(true);
  // Opacity 150 marks an arrow as disabled, since touches ask for Opacity::Idle. The shop opens on
  // page 1, so there is nothing to go back to.
  previous_ = Gen.GetSprite(this, 1.f, "UI_Back.png", {100, 100}, 5, 150);
  // Without their pictures the shop can still be left, paged and bought from.
  for (Sprite* s : {back_, next_, previous_}) keepTapArea(s, Foods::kButtonSize);

  auto strip = Layer::create();
  strip_ = strip.get();
  addChild(strip);
  for (int k = 1; k <= kPages; ++k)
    Gen.GetSprite(strip_, 1.f, "QRVN_031020_Fsp_bg.png", {384 + pageX(k), 512});

  Gen.GetSprite(this, 1.f, "QRVN_031020_Fsp_Table.png", {384, 512});
  Gen.GetSprite(this, 1.f, "QRVN_031020_Fshp_basket.png", {384, 55});
  // Drawn above the flying food, which has the default order, so the food drops in behind the
  // basket's front.
  Gen.GetSprite(this, 1.f, "QRVN_031020_Fshp_bfrnt.png", {384, 55}, 1);

  for (int k = 1; k <= kPages; ++k) {
    Gen.GetSprite(strip_, 1.f, FormatName("QRVN_031020_Fshp_Ftitle%d.png", k),
                  {384 + pageX(k), 915});
    for (int s = 1; s <= kSlots; ++s) {
      const Vec2 tag = kTagPos[s - 1] + Vec2{pageX(k), 0};
      Gen.GetSprite(strip_, 1.f, FormatName(kTagPatterns[k - 1], s), tag);
      Sprite* plate = Gen.GetSprite(strip_, 1.f, "QRVN_031020_Fshp_plate.png", platePosition(k, s));
      // The juices stand in glasses of their own: the plate is there only to be tapped.
      if (k == kJuicePage) plate->setOpacity(0);
      keepTapArea(plate, Foods::kPlateSize);
      plates_[k - 1][s - 1] = plate;
      foods_[k - 1][s - 1] =
          Gen.GetSprite(plate, 1.f, Foods::picture(foodId(k, s)), Gen.GetCenter(plate));
    }
  }
  flying_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Fshp_DTfood1.png", kParkedAt);
  return true;
}

// Counts whatever actions run on the strip, so an endless action added to it would block buying.
bool FoodShop::stripMoving() const { return strip_->getNumberOfRunningActions() > 0; }

void FoodShop::turnPage(int step) {
  Sprite* arrow = step > 0 ? next_ : previous_;
  playEffect("Tap Button.mp3");
  arrow->runAction(shortPress());
  // Moves add up, so taps during a turn carry the strip further.
  strip_->runAction(moveBy(kPageTurn, {-kPageWidth * static_cast<float>(step), 0}));
  // The old page decides which arrow changes: leaving an end page enables the arrow that was off,
  // and reaching one disables its arrow. From 2 to 3 neither changes. This alone keeps shopPage
  // within 1 to kPages.
  const int was = shopPage;
  shopPage += step;
  if (step < 0) {
    if (was == kPages)
      next_->setOpacity(Opacity::Idle);
    else if (was == 2)
      previous_->setOpacity(150);
  } else {
    if (was == kPages - 1)
      next_->setOpacity(150);
    else if (was == 1)
      previous_->setOpacity(Opacity::Idle);
  }
}

bool FoodShop::onTouchBegan(Touch* touch, Event*) {
  if (touchLocked) return true;
  const Vec2 p = touchPoint(touch);

  if (hit(back_, p)) {
    // Locks out further taps until the scene changes.
    touchLocked = true;
    startLeaving();
    // Must come before the tap sound, which would otherwise be paused with the rest.
    audio().pauseAllEffects();
    playEffect("Tap Button.mp3");
    back_->runAction(seq(pressAnimation(), callFunc([] { go(Route::Kitchen, 0.2f); })));
    return true;
  }
  if (hitWith(previous_, p, Opacity::Idle)) {
    turnPage(-1);
  } else if (hitWith(next_, p, Opacity::Idle)) {
    turnPage(+1);
  }
  // A tap that has just turned the page also stops here, because its move is already running.
  if (buying || stripMoving()) return true;

  // The plates move with the strip, so the touch is converted to the strip's coordinates.
  const Vec2 inStrip = strip_->convertToNodeSpace(touch->getLocation());
  for (int s = 1; s <= kSlots; ++s) {
    Sprite* plate = plates_[shopPage - 1][s - 1];
    // Tested without an opacity, because the juice plates are fully transparent.
    if (!hit(plate, inStrip)) continue;
    playEffect("Tap Button.mp3");
    plate->runAction(shortPress());
    onItemSelect(foodId(shopPage, s));
    break;
  }
  return true;
}

void FoodShop::onItemSelect(int id) {
  // Returns before `buying` is set; otherwise no flight would follow to clear it.
  if (!Foods::valid(id)) return;
  buying = true;
  // Stored before the flight, so leaving while the food is in the air keeps the purchase.
  Foods::addPortion(id);
  flying_->setTexture(Foods::picture(id));
  // Thrown from where the tapped plate stands on screen while its page is shown.
  flying_->setPosition(platePosition(1, Foods::slot(id)));
  // There is one flying sprite for all foods; `buying` stays set for the 0.8 s so that a second
  // tap cannot restart it midway.
  flying_->runAction(seq(jumpTo(kFlight, kBasket, 300.f, 1), place(kParkedAt),
                         callFunc([this] { buying = false; })));
}

void FoodShop::onKeyReleased(int keyCode, Event*) {
  if (keyCode == kKeyBack) openExitPopup();
}
