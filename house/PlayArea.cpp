/*
 * Builds the living room from a table of six objects plus a character and a hand hint, then routes
 * touches by mode. ItemPurchase selects the mode: off, a touch may change rooms or make the
 * character react; on, it picks an object and then a design in the popup. RoomFrame supplies the
 * bars and the popup, and calls applyDesign() once a choice is stored. Within one touch
 * touchLocked is tested again between steps, because an earlier step may have set it.
 */
#include "house/PlayArea.h"

#include "app/Globals.h"
#include "core/action.h"
#include "toolkit/GeneratorClass2.h"
#include "toolkit/Names.h"
#include "ui/skeleton_node.h"
#include "ui/sprite.h"

using namespace eng;

namespace {

// The %d in `file` takes the category's number from ROOM_ITEM. Categories count from 1, so
// category 3 uses row 2.
struct ObjectRow {
  const char* file;
  Vec2 pos;
};
// By category: watch, table, sofa, mat, wall, floor.
constexpr ObjectRow kObjects[PlayArea::kCategories] = {
    {"QRVN_031020_RV_Watch%d.png", {655, 985}}, {"QRVN_031020_RV_Table%d.png", {154, 660}},
    {"QRVN_031020_RV_Sofa%d.png", {574, 626}},  {"QRVN_031020_RV_Mat%d.png", {384, 289}},
    {"QRVN_031020_RV_wall%d.png", {384, 512}},  {"QRVN_031020_RV_Foor%d.png", {384, 512}},
};
// The wall and the floor fill the screen: their hints sit where a child sees the surface.
const RoomTable kPlayAreaTable{
    1,
    0.5f,
    "QRVN_031020_RvPItem%d_%d.png",
    1,
    ROOM_ITEM,
    {
        {"ROOM_ITEM1", kObjects[0].pos, 1.f},
        {"ROOM_ITEM2", kObjects[1].pos, 1.f},
        {"ROOM_ITEM3", kObjects[2].pos, 1.f},
        {"ROOM_ITEM4", kObjects[3].pos, 1.f},
        {"ROOM_ITEM5", {348, 914}, 1.f},
        {"ROOM_ITEM6", {386, -27}, 1.f},
    },
};
constexpr Vec2 kHandPos{450, 475};
// Walls and floors are drawn first, under the furniture.
constexpr int kBuildOrder[PlayArea::kCategories] = {PlayArea::Wall,  PlayArea::Floor,
                                                    PlayArea::Mat,   PlayArea::Sofa,
                                                    PlayArea::Table, PlayArea::Watch};

}  // namespace

PlayArea::PlayArea() : RoomFrame("PlayArea", kPlayAreaTable) {}

bool PlayArea::init() {
  if (!initFrame()) return false;

  reactions_.build(this, kStandingBodyZones, 150);
  buildThreeSlotTopBar();

  // Has to come before the loop, which names each picture from ROOM_ITEM: a value of 3 for the
  // table gives QRVN_031020_RV_Table3.png.
  readDesigns();
  for (int category : kBuildOrder) {
    const ObjectRow& row = kObjects[category - 1];
    objects_[category - 1] =
        Gen.GetSprite(this, 1.f, FormatName(row.file, ROOM_ITEM[category]), row.pos);
  }
  character_ = Gen.GetSpineAnimation(this, 1.f, FormatName("QRVN_031020_Bath_Char%d", CHARNO),
                                     {398, 138}, "Me_Idle_eb");
  buildRoomBar();
  buildThreeSlotPopup();

  hand_ = Gen.GetSprite(this, 1.f, "Nhandind1.png", kParkedAt);
  hand_->runAction(
      repeatForever(animateFrames({"Nhandind1.png", "Nhandind2.png", "Nhandind3.png"}, 0.15f)));
  // The flag is global, so the hand stays parked when the room is built again with it set.
  if (!IsIndicating) {
    IsIndicating = true;
    hand_->setPosition(kHandPos);
  }

  // Moves buttons made by buildRoomBar() and buildThreeSlotTopBar(), so both must have run.
  if (ItemPurchase) {
    hand_->setVisible(false);
    enterPlacementMode();
    character_->setPosition(kParkedAt);
    ShowIndication(1);
  }
  return true;
}

// The argument is ignored; the hints of all categories appear together.
void PlayArea::ShowIndication(int) { showCategoryHints(); }

// Relies on storeDesign() having updated ROOM_ITEM through the table's mirror first.
void PlayArea::applyDesign(int category) {
  objects_[category - 1]->setTexture(FormatName(kObjects[category - 1].file, ROOM_ITEM[category]));
}

bool PlayArea::onTouchBegan(Touch* touch, Event*) {
  if (touchLocked) return true;
  const Vec2 p = touchPoint(touch);

  // The top bar: the first button that matches; the room's checks below still run, each
  // behind the lock the button may have set.
  // clang-format off
  const BarButton bar[] = {
      // button           armed press         effects    mark sound       locks  does
      {levelButton(),     255,  Press::Brief, Fx::Pause, 253, Snd::Other, true,  exitPopup()},
      {moreGamesButton(), 255,  Press::Long,  Fx::Keep,  250, Snd::Other, false, moreGames()},
  };
  // clang-format on
  if (!pressTopBar(bar, p) && !threeSlotBackTouch(p)) threeSlotDoneTouch(p);

  if (!ItemPurchase) {
    if (touchLocked || tabTouch(p)) return true;
    if (homeOrCartTouch(p)) return true;
    if (touchLocked) return true;
    // Opacity doubles as a flag: 254 looks like 255 but makes this test fail, so the hand is sent
    // away only once.
    if (reactions_.react(p, character_, object(Wall)) && hand_->getOpacity() == 255) {
      hand_->setOpacity(254);
      hand_->setPosition(kParkedAt);
    }
    return true;
  }
  // Done or Back may have just locked touches; without this test the same tap could also pick an
  // object behind the button.
  if (!touchLocked) placementTouch(p);
  return true;
}

void PlayArea::placementTouch(Vec2 p) {
  // While the popup is open a tap that misses its buttons is dropped and does not reach the room.
  if (popupOpen) {
    purchaseTouch(p);
    return;
  }
  // The first hit wins, so furniture is tried before the wall and floor that lie behind it.
  for (int category = Watch; category <= Floor; ++category) {
    if (!hit(object(category), p)) continue;
    // Both surfaces fill the screen: a tap at y 600 takes the wall, one at y 400 skips it and
    // takes the floor.
    if (category == Wall && p.y < kWallMinY) continue;
    pickObject(category);
    return;
  }
}

void PlayArea::onKeyReleased(int keyCode, Event*) {
  if (keyCode != kKeyBack) return;
  openExitPopup();
}
