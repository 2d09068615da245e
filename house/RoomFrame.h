#pragma once
// What the four rooms of the house share: the room bar (four tabs, home, cart), placement mode
// with its hints, the persisted designs, and the two item popups (three slots for the living
// room and the kitchen, a category grid for the bathroom and the bedroom). A room passes its
// table of categories, files and keys and keeps only what is its own.
//
// Use: derive from RoomFrame with the room's table; in init() build the room's own sprites,
// then the top bar (buildThreeSlotTopBar or buildGridTopBar), buildRoomBar() and the popup;
// in placement mode call enterPlacementMode(). Route touches through the helpers below in
// the order the room's rules give, and re-texture the room's sprites in applyDesign().
#include <array>
#include <string>
#include <vector>

#include "toolkit/ScreenFrame.h"

namespace eng {
class Sprite;
}

struct RoomCategory {
  std::string key;    // persisted design key
  eng::Vec2 marker;   // grid rooms: the marker; three-slot rooms: where its hint pulses
  float markerScale;  // grid rooms: how far "CloseNormal.png" is stretched
};

struct RoomTable {
  int room;                              // 1 living room, 2 kitchen, 3 bathroom, 4 bedroom
  float cartFade;                        // seconds
  const char* popupItemFile;             // formatted with (category, design)
  int valueOffset;                       // the value stored for design n is n + valueOffset
  int* mirror;                           // global array mirroring the keys by category, or null
  std::vector<RoomCategory> categories;  // category c is element c - 1
};

class RoomFrame : public ScreenFrame {
 public:
  static constexpr int kRooms = 4;
  static constexpr int kDesigns = 3;
  static constexpr int kOwnTab = 150;

  RoomFrame(const char* className, const RoomTable& table)
      : ScreenFrame(className), table_(table) {}

  bool popupOpen = false;
  int shopCategory = 0;

  const RoomTable& table() const { return table_; }
  // Stored design of a category (1-based).
  int design(int category) const;

  eng::Sprite* tab(int room) const { return tabs_[room - 1]; }
  eng::Sprite* homeButton() const { return home_; }
  eng::Sprite* cartButton() const { return cart_; }
  eng::Sprite* levelButton() const { return level_; }
  eng::Sprite* moreGamesButton() const { return moreGames_; }
  eng::Sprite* backButton() const { return back_; }
  eng::Sprite* doneButton() const { return done_; }
  eng::Sprite* nextButton() const { return next_; }
  eng::Sprite* popup() const { return popup_; }
  eng::Sprite* shopBackground() const { return shopBg_; }
  // Three-slot rooms.
  eng::Sprite* slot(int n) const { return slots_[n - 1]; }
  eng::Sprite* purchaseButton(int n) const { return purchase_[n - 1]; }
  // Grid rooms.
  eng::Sprite* marker(int category) const { return markers_[category - 1]; }
  eng::Sprite* gridItem(int category, int design) const;

 protected:
  // The room's sprites of a category take the stored design's pictures.
  virtual void applyDesign(int category) = 0;

  // --- designs ---
  // Reads every key (into the mirror array where there is one).
  void readDesigns();
  // Sets the key, flushes (a failed flush is reported once on stderr; play goes on) and
  // re-textures the room.
  void storeDesign(int category, int value);

  // --- top bar ---
  // Living room and kitchen: level, more games, back parked, done parked and pulsing.
  void buildThreeSlotTopBar();
  // Bathroom and bedroom: also Next parked at 0; Done parked at 254, pulsing; Back at its
  // place with 254 and scale 0.
  void buildGridTopBar();
  // Level and Done leave, more games stops and leaves.
  void hideTopButtonsForPopup();
  // Level, Done and more games return; more games idles again.
  void restoreTopButtons();

  // --- room bar ---
  void buildRoomBar();
  // A tab other than the room's own: its sound, press, the lock, the room in a 1 s fade.
  bool tabTouch(eng::Vec2 p);
  // Home (chooser) or cart (shop), after the press animation.
  bool homeOrCartTouch(eng::Vec2 p);

  // --- placement mode ---
  // The bar leaves and Done takes its place.
  void enterPlacementMode();
  // A pulsing hint at every category's place.
  void showCategoryHints();
  // Removes every hint of the room.
  void clearHints();
  // Builds this room again (leaving placement mode, or another view of it).
  void rebuildRoom(float fade);

  // --- three-slot popup ---
  void buildThreeSlotPopup();
  // A room object picked: its sound, the category, setview().
  void pickObject(int category);
  void setview();
  // Purchase buttons while the popup is open and armed; true when one was chosen.
  bool purchaseTouch(eng::Vec2 p);
  // "UI_Back.png" while the popup is shown.
  bool threeSlotBackTouch(eng::Vec2 p);
  // "UI_Done.png": back to normal mode.
  bool threeSlotDoneTouch(eng::Vec2 p);

  // --- category-grid popup ---
  // `itemsStep` and `markersStep` are the room's step numbers for SetTouch.
  void buildGridPopup(int markersStep, int itemsStep);
  void armMarkers();
  void armCategoryItems();
  // In SetTouch: arms the markers or the items when careStep is one of the two steps given
  // to buildGridPopup; false for any other step.
  bool armGridStep();
  // A marker (254) opens its category; an item (254) of it is chosen; true when handled.
  bool markerTouch(eng::Vec2 p);
  bool gridItemTouch(eng::Vec2 p);
  bool gridBackTouch(eng::Vec2 p);
  bool gridDoneTouch(eng::Vec2 p);
  // Set by the grid popup when it opens or closes; the room's SetTouch reads it.
  int careStep = 0;

  // The touch point in the popup's own space.
  eng::Vec2 toPopupSpace(eng::Vec2 layerPoint) const;

 private:
  void closeThreeSlotPopup();
  void closeGridPopup(float duration);
  void hideGridItems();

  const RoomTable& table_;
  std::array<eng::Sprite*, kRooms> tabs_{};
  eng::Sprite* home_ = nullptr;
  eng::Sprite* cart_ = nullptr;
  eng::Sprite* level_ = nullptr;
  eng::Sprite* moreGames_ = nullptr;
  eng::Sprite* back_ = nullptr;
  eng::Sprite* done_ = nullptr;
  eng::Sprite* next_ = nullptr;
  eng::Sprite* shopBg_ = nullptr;
  eng::Sprite* popup_ = nullptr;
  std::array<eng::Sprite*, kDesigns> slots_{};
  std::array<eng::Sprite*, kDesigns> purchase_{};
  std::vector<eng::Sprite*> markers_;
  std::vector<std::array<eng::Sprite*, kDesigns>> items_;
  std::vector<std::array<eng::Sprite*, kDesigns>> videoIcons_;
  int markersStep_ = 0;
  int itemsStep_ = 0;
};
