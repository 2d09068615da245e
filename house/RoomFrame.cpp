/*
 * Carries the parts that room screens share: the top bar, the room tabs with home and cart, and
 * two kinds of design popup. The room's table supplies the store keys, hint places, picture
 * pattern and value offset. In both popups a choice runs from shopCategory through a tapped design
 * to storeDesign(), which saves it and has the room redraw through applyDesign(). Opacity values
 * double as touch states, and many nodes are moved to a parking place instead of being hidden. The
 * build methods must run before the touch methods, which use their sprites without null checks.
 */
#include "house/RoomFrame.h"

#include <cstdio>

#include "ads/RewardedVideo.h"
#include "app/Globals.h"
#include "audio/audio_engine.h"
#include "core/action.h"
#include "store/key_value_store.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "toolkit/Preload.h"
#include "toolkit/Routes.h"
#include "ui/sprite.h"

using namespace eng;

namespace {

// Tab n opens room n.
constexpr Route kRoomRoutes[RoomFrame::kRooms] = {Route::LivingRoom, Route::Kitchen,
                                                  Route::Bathroom, Route::Bedroom};
constexpr Vec2 kTabPos[RoomFrame::kRooms] = {{70, -40}, {220, -40}, {370, -40}, {520, -40}};
constexpr Vec2 kHomePos{680, -40};
constexpr Vec2 kCartPos{680, 125};
constexpr Vec2 kPopupCentre{384, 512};
// Far off the screen, so the built popup is neither seen nor hit until setview() moves it in.
constexpr Vec2 kThreeSlotParked{38400, 512};
// Grid items in the popup's space, designs 1 to 3.
constexpr Vec2 kGridItemPos[RoomFrame::kDesigns] = {{338, 624}, {162, 254}, {532, 254}};

// The pattern must take two ints, category then design: "QRVN_031020_RvPItem%d_%d.png" with 2 and
// 3 gives QRVN_031020_RvPItem2_3.png. Names beyond 159 characters are cut.
std::string itemFile(const char* pattern, int category, int design) {
  char buf[160];
  std::snprintf(buf, sizeof buf, pattern, category, design);
  return buf;
}

}  // namespace

// Categories count from 1 and are not range-checked here.
int RoomFrame::design(int category) const {
  return store().getInteger(table_.categories[category - 1].key);
}

// Also null for any category while the grid popup is not built, as items_ is then empty. The
// design must be 1 to 3.
Sprite* RoomFrame::gridItem(int category, int design) const {
  if (category < 1 || category > static_cast<int>(items_.size())) return nullptr;
  return items_[category - 1][design - 1];
}

// --- designs ---

void RoomFrame::readDesigns() {
  if (!table_.mirror) return;
  // Element 0 of the mirror is left alone, so the array needs one element more than there are
  // categories.
  for (std::size_t i = 0; i < table_.categories.size(); ++i)
    table_.mirror[i + 1] = store().getInteger(table_.categories[i].key);
}

void RoomFrame::storeDesign(int category, int value) {
  auto& kv = store();
  kv.setInteger(table_.categories[category - 1].key, value);
  // Updated before applyDesign(), because a room may name its new picture from the mirror.
  if (table_.mirror) table_.mirror[category] = value;
  // A full disk or a read-only folder must not stop a child decorating: the store says so
  // once and the design shows all the same.
  kv.flush();
  applyDesign(category);
}

// --- top bar ---

void RoomFrame::buildThreeSlotTopBar() {
  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  back_ = addTopBarButton(TopBar::Back, true);
  done_ = addTopBarButton(TopBar::Done, true);
  done_->runAction(pulseForever());
}

void RoomFrame::buildGridTopBar() {
  level_ = addTopBarButton(TopBar::Level);
  moreGames_ = addTopBarButton(TopBar::MoreGames);
  next_ = addTopBarButton(TopBar::Next, true);
  next_->setOpacity(0);
  done_ = addTopBarButton(TopBar::Done, true);
  // gridDoneTouch() accepts Done only in this state.
  done_->setOpacity(Opacity::Armed);
  done_->runAction(pulseForever());
  back_ = addTopBarButton(TopBar::Back);
  // Kept out of the Idle state that gridBackTouch() wants, and at scale 0 until markerTouch()
  // brings it in.
  back_->setOpacity(Opacity::Armed);
  back_->setScale(0.f);
}

void RoomFrame::hideTopButtonsForPopup() {
  done_->setPosition(kParkedAt);
  level_->setPosition(kParkedAt);
  // The idle animation need not run while parked; restoreTopButtons() starts it again.
  moreGames_->stopAllActions();
  moreGames_->setPosition(kParkedAt);
}

void RoomFrame::restoreTopButtons() {
  level_->setPosition(60, topBarY());
  done_->setPosition(700, topBarY());
  moreGames_->setPosition(180, topBarY());
  // Stopping first keeps a second call from stacking two idle animations, and the scale is reset
  // because the old one may have stopped midway.
  moreGames_->stopAllActions();
  moreGames_->setScale(1.f);
  startMoreGamesIdle(moreGames_);
}

// --- room bar ---

void RoomFrame::buildRoomBar() {
  for (int i = 0; i < kRooms; ++i) {
    Sprite* t = Gen.GetSprite(this, 1.f, "QRVN_031020_RV_BtnBack.png", kTabPos[i]);
    Gen.GetSprite(t, 1.f, FormatName("QRVN_031020_RV_BtnIcon%d.png", i + 1), Gen.GetCenter(t));
    // tabTouch() takes a tab only at opacity 255, so a different opacity marks the room's own tab
    // as not pressable.
    if (i + 1 == table_.room) t->setOpacity(kOwnTab);
    tabs_[i] = t;
  }
  home_ = Gen.GetSprite(this, 1.f, "QRVN_031020_RV_BtnHome.png", kHomePos);
  cart_ = Gen.GetSprite(this, 1.f, "QRVN_031020_RV_BtnCart.png", kCartPos);
}

// True only when a room change has begun. A hit on the room's own tab or on a room without a scene
// gives false, so the caller goes on with its other checks.
bool RoomFrame::tabTouch(Vec2 p) {
  for (int i = 0; i < kRooms; ++i) {
    Sprite* t = tabs_[i];
    if (!hit(t, p)) continue;
    if (leaving() || t->getOpacity() != 255) return false;
    const Route room = kRoomRoutes[i];
    // Rooms not built yet have no scene: their tab stays silent.
    if (!routeExists(room)) return false;
    playEffect("Tap Button.mp3");
    t->runAction(pressAnimation());
    touchLocked = true;
    Preload::chosen(routeClass(room));
    go(room, 1.f);
    return true;
  }
  return false;
}

// While the screen is already leaving, a hit on either button still returns true, so the tap is
// used up without a second change of scene.
bool RoomFrame::homeOrCartTouch(Vec2 p) {
  const bool home = hit(home_, p);
  if (!home && !hit(cart_, p)) return false;
  if (leaving()) return true;
  playEffect("Tap Button.mp3");
  touchLocked = true;
  startLeaving();
  Sprite* button = home ? home_ : cart_;
  const float fade = home ? 0.5f : table_.cartFade;
  // Decoded during the press, so the build finds its pictures ready.
  const Route next = home ? Route::Chooser : Route::Shop;
  Preload::chosen(routeClass(next));
  // The scene changes only after the press animation, so the lambda copies `next` and `fade`,
  // which are gone by then.
  button->runAction(seq(pressAnimation(), callFunc([next, fade] { go(next, fade); })));
  return true;
}

// --- placement mode ---

void RoomFrame::enterPlacementMode() {
  // Parking takes the buttons out of reach of the touch checks; they come back when Done rebuilds
  // the room.
  for (Sprite* t : tabs_) t->setPosition(kParkedAt);
  home_->setPosition(kParkedAt);
  cart_->setPosition(kParkedAt);
  done_->setPosition(700, topBarY());
}

void RoomFrame::showCategoryHints() {
  for (const RoomCategory& c : table_.categories) Gen.SetScaleInstruction(this, c.marker, 0.f);
}

// Room numbers count from 1, so room 1 maps to the living room at index 0. The new scene runs
// init() again and picks its mode from the current globals.
void RoomFrame::rebuildRoom(float fade) {
  replaceOwnScene(routeFactory(kRoomRoutes[table_.room - 1]), fade);
}

void RoomFrame::clearHints() {
  // The toolkit removes one hint a call; placement mode shows several at once.
  while (getChildByTag(GeneratorClass2::kHintTag)) Gen.ClearInstruction(this);
}

// --- three-slot popup ---

void RoomFrame::buildThreeSlotPopup() {
  shopBg_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Shpbg.png", kThreeSlotParked);
  popup_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Shppopup.png", kThreeSlotParked);
  const Vec2 c = Gen.GetCenter(popup_);
  // Positions are in the popup's own space: around a centre of (300, 400) the slots sit at (300,
  // 570), (140, 230) and (460, 230).
  const Vec2 slotPos[kDesigns] = {{c.x, c.y + 170}, {c.x - 160, c.y - 170}, {c.x + 160, c.y - 170}};
  for (int n = 1; n <= kDesigns; ++n) {
    // Pictures of category 1 only fill the slots for now; setview() puts in those of the picked
    // category.
    slots_[n - 1] =
        Gen.GetSprite(popup_, 1.f, FormatName("QRVN_031020_RvPItem1_%d.png", n), slotPos[n - 1]);
    purchase_[n - 1] = Gen.GetSprite(popup_, 1.f, "QRVN_031020 ShpPurBtn.png",
                                     {slotPos[n - 1].x, slotPos[n - 1].y - 150});
  }
}

void RoomFrame::pickObject(int category) {
  playEffect("Tap Button.mp3");
  // Set before setview(), which chooses the pictures by it.
  shopCategory = category;
  setview();
}

void RoomFrame::setview() {
  clearHints();
  for (int n = 1; n <= kDesigns; ++n)
    slots_[n - 1]->setTexture(itemFile(table_.popupItemFile, shopCategory, n));
  // Touches go to the popup from this moment, but purchaseTouch() refuses them until the growth
  // ends and the opacity becomes Armed.
  popupOpen = true;
  shopBg_->setPosition(kPopupCentre);
  popup_->setPosition(kPopupCentre);
  popup_->setScale(0.f);
  popup_->runAction(seq(easeBackOut(scaleTo(0.5f, 1.f)), callFunc([this] {
                          popup_->setOpacity(Opacity::Armed);
                          // Back arrives only with the popup at full size, so a closing animation
                          // cannot start while the opening one runs.
                          back_->setPosition(60, topBarY());
                        })));
  moreGames_->stopAllActions();
  moreGames_->setPosition(kParkedAt);
  level_->setPosition(kParkedAt);
  done_->setPosition(kParkedAt);
}

bool RoomFrame::purchaseTouch(Vec2 p) {
  if (!popupOpen || popup_->getOpacity() != Opacity::Armed) return false;
  const Vec2 local = toPopupSpace(p);
  for (int n = 1; n <= kDesigns; ++n) {
    Sprite* button = purchase_[n - 1];
    if (!hit(button, local)) continue;
    playEffect("Tap Button.mp3");
    button->runAction(pressAnimation());
    // Copied for the callback, which may run after shopCategory has changed.
    const int category = shopCategory;
    // With an offset of 1, slot 2 stores 3.
    const int value = n + table_.valueOffset;
    if (table_.mirror) table_.mirror[category] = value;
    // Stays locked until the callback in closeThreeSlotPopup() releases it.
    touchLocked = true;
    closeThreeSlotPopup();
    GrantRewardedItem([this, category, value] { storeDesign(category, value); });
    return true;
  }
  return false;
}

// Needs no opacity test: Back is on the screen only while the popup is fully open.
bool RoomFrame::threeSlotBackTouch(Vec2 p) {
  if (!hit(back_, p)) return false;
  playEffect("Other button.mp3");
  touchLocked = true;
  back_->runAction(pressAnimation());
  closeThreeSlotPopup();
  return true;
}

// Everything is put back only after the 0.2 s shrink, the touch lock included. The opacity of 255
// disarms the popup, so the next opening has to arm it again.
void RoomFrame::closeThreeSlotPopup() {
  popup_->runAction(seq(easeBackIn(scaleTo(0.2f, 0.f)), callFunc([this] {
                          shopBg_->setPosition(kParkedAt);
                          popup_->setPosition(kParkedAt);
                          back_->setPosition(kParkedAt);
                          restoreTopButtons();
                          touchLocked = false;
                          popupOpen = false;
                          popup_->setOpacity(255);
                        })));
}

bool RoomFrame::threeSlotDoneTouch(Vec2 p) {
  if (!hit(done_, p)) return false;
  playEffect("Other button.mp3");
  touchLocked = true;
  // Cleared before the rebuild, so the new scene's init() starts in ordinary mode.
  ItemPurchase = false;
  done_->runAction(seq(pressAnimation(), callFunc([this] { rebuildRoom(0.5f); })));
  return true;
}

// --- category-grid popup ---

void RoomFrame::buildGridPopup(int markersStep, int itemsStep) {
  // The careStep values at which markers and then designs accept taps; armGridStep() compares
  // against them.
  markersStep_ = markersStep;
  itemsStep_ = itemsStep;
  shopBg_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Shpbg.png", kPopupCentre);
  // Unlike the three-slot popup this one stays in place, hidden by opacity 0 and scale 0.
  shopBg_->setOpacity(0);
  popup_ = Gen.GetSprite(this, 1.f, "QRVN_031020_Shop_PopUp.png", kPopupCentre);
  popup_->setScale(0.f);
  const int categories = static_cast<int>(table_.categories.size());
  items_.assign(categories, {});
  videoIcons_.assign(categories, {});
  for (int c = 1; c <= categories; ++c) {
    for (int d = 1; d <= kDesigns; ++d) {
      // Designs of all categories share the same three places, so only one category's row may be
      // visible at a time.
      Sprite* item =
          Gen.GetSprite(popup_, 1.f, itemFile(table_.popupItemFile, c, d), kGridItemPos[d - 1]);
      item->setVisible(false);
      const Vec2 centre = Gen.GetCenter(item);
      videoIcons_[c - 1][d - 1] =
          Gen.GetSprite(item, 1.f, "QRVN_031020_ VidBtn.png", {centre.x, centre.y - 110});
      items_[c - 1][d - 1] = item;
    }
  }
  for (const RoomCategory& c : table_.categories) {
    Sprite* m = Gen.GetSprite(this, c.markerScale, "CloseNormal.png", c.marker);
    // Markers are never shown; they serve as touch areas, and their opacity tells whether they are
    // armed.
    m->setVisible(false);
    markers_.push_back(m);
  }
}

void RoomFrame::armMarkers() {
  for (Sprite* m : markers_) m->setOpacity(Opacity::Armed);
}

void RoomFrame::armCategoryItems() {
  // No category may have been picked yet, or the grid may not be built.
  if (shopCategory < 1 || shopCategory > static_cast<int>(items_.size())) return;
  for (Sprite* item : items_[shopCategory - 1]) item->setOpacity(Opacity::Armed);
}

// Arms whatever the current careStep waits for. False means that the grid is not built or the step
// is not one of its two, and nothing was changed.
bool RoomFrame::armGridStep() {
  if (markers_.empty()) return false;
  if (careStep == markersStep_)
    armMarkers();
  else if (careStep == itemsStep_)
    armCategoryItems();
  else
    return false;
  return true;
}

bool RoomFrame::markerTouch(Vec2 p) {
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    if (!hitWith(markers_[i], p, Opacity::Armed)) continue;
    playEffect("Tap Button.mp3");
    clearHints();
    // All markers are disarmed together, so a second tap cannot open another category;
    // armMarkers() readies them for the next round.
    for (Sprite* m : markers_) m->setOpacity(Opacity::Pressed);
    touchLocked = true;
    shopCategory = static_cast<int>(i) + 1;
    for (int d = 1; d <= kDesigns; ++d) {
      Sprite* item = items_[i][d - 1];
      item->setTexture(itemFile(table_.popupItemFile, shopCategory, d));
      item->setVisible(true);
    }
    hideTopButtonsForPopup();
    // Placed after the other buttons are parked, since it takes the spot of the level button.
    back_->setPosition(60, topBarY());
    // Untappable until its fade ends on every opening, also after a design was chosen (which
    // leaves it at 255).
    back_->setOpacity(Opacity::Armed);
    // Growth and fade take 0.5 + 0.2 = 0.7 s, the same delay as the touch request below.
    back_->runAction(seq(scaleTo(0.5f, 1.f), fadeTo(0.2f, 255)));
    shopBg_->runAction(fadeIn(0.5f));
    popup_->runAction(easeBackOut(scaleTo(0.5f, 1.f)));
    // Set before touch is requested, so that arming finds the designs' step and not the markers'.
    careStep = itemsStep_;
    requestSetTouch(0.7f);
    return true;
  }
  return false;
}

bool RoomFrame::gridItemTouch(Vec2 p) {
  if (shopCategory < 1 || shopCategory > static_cast<int>(items_.size())) return false;
  const Vec2 local = toPopupSpace(p);
  for (int d = 1; d <= kDesigns; ++d) {
    Sprite* item = items_[shopCategory - 1][d - 1];
    // Rows of other categories lie at the same places, hence the visibility test beside the armed
    // state.
    if (!item->isVisible() || !hitWith(item, local, Opacity::Armed)) continue;
    playEffect("Tap Button.mp3");
    item->setOpacity(Opacity::Pressed);
    touchLocked = true;
    item->runAction(pressAnimation());
    back_->setPosition(kParkedAt);
    restoreTopButtons();
    const int category = shopCategory;
    const int value = d + table_.valueOffset;
    // A design whose video icon shows is stored through the reward callback; one without it is
    // stored at once.
    if (videoIcons_[category - 1][d - 1]->isVisible())
      GrantRewardedItem([this, category, value] { storeDesign(category, value); });
    else
      storeDesign(category, value);
    closeGridPopup(0.5f);
    return true;
  }
  return false;
}

bool RoomFrame::gridBackTouch(Vec2 p) {
  if (!hitWith(back_, p, Opacity::Idle)) return false;
  // Done before the button's own sound, which would otherwise be paused with the rest.
  audio().pauseAllEffects();
  playEffect("Other button.mp3");
  // Leaves the Idle state, so a second tap on Back is refused.
  back_->setOpacity(Opacity::Armed);
  back_->runAction(pressAnimation());
  back_->setPosition(kParkedAt);
  restoreTopButtons();
  // Hidden at once here, while closeGridPopup() keeps the designs visible until the shrink ends.
  hideGridItems();
  shopBg_->runAction(fadeOut(0.3f));
  popup_->runAction(easeBackIn(scaleTo(0.3f, 0.f)));
  careStep = markersStep_;
  requestSetTouch(0.5f);
  return true;
}

// `duration` should stay under the 0.7 s touch delay: the callback hides all designs, and a late
// one would blank a category opened in the meantime. The caller here uses 0.5 s.
void RoomFrame::closeGridPopup(float duration) {
  shopBg_->runAction(fadeOut(duration));
  popup_->runAction(seq(easeBackIn(scaleTo(duration, 0.f)), callFunc([this] {
                          hideGridItems();
                          done_->setPosition(700, topBarY());
                        })));
  careStep = markersStep_;
  requestSetTouch(0.7f);
}

void RoomFrame::hideGridItems() {
  for (auto& row : items_)
    for (Sprite* item : row) item->setVisible(false);
}

bool RoomFrame::gridDoneTouch(Vec2 p) {
  if (!hitWith(done_, p, Opacity::Armed)) return false;
  done_->runAction(pressAnimation());
  playEffect("Tap Button.mp3");
  done_->setOpacity(Opacity::Pressed);
  // The globals are set before the rebuild, because the new scene reads them as it is built. Here
  // the rebuild does not wait for the press animation.
  ItemPurchase = false;
  RSCENENO = 0;
  rebuildRoom(0.5f);
  return true;
}

// Goes through world space because the popup has its own position and scale. While it is still
// growing the same tap would map to a different local point, so callers first check for an armed
// state.
Vec2 RoomFrame::toPopupSpace(Vec2 layerPoint) const {
  return popup_->convertToNodeSpace(convertToWorldSpace(layerPoint));
}
