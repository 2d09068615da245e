/*
 * Plays the living room in its two modes: normal, with the character, tabs and buttons, and
 * placement, where furniture is tapped and designs are chosen. The global ItemPurchase picks the
 * mode while the scene is being built, so the store and the flag must be set before a scene is
 * created. Results are read from the event trace, the stored values, the globals and the nodes.
 * Nodes a mode does not use are moved past x 10000 instead of being removed, so many checks look
 * at positions.
 */
#include <algorithm>
#include <filesystem>
#include <set>

#include "app/Globals.h"
#include "house/PlayArea.h"
#include "room_fixture.h"
#include "support/temp_dir.h"
#include "ui/skeleton_node.h"

namespace {

using eng::Vec2;

class PlayAreaTest : public RoomTest {
 protected:
  // Looked up anew at each call, so it follows a scene change. Other screens use tag 1000 too and
  // the cast is unchecked: call it only while a PlayArea is running.
  PlayArea* room() const { return static_cast<PlayArea*>(h.scene()->getChildByTag(1000)); }
  void enter(bool placement = false) {
    // Must precede createScene. As the default is false, a plain enter() also ends placement mode.
    ItemPurchase = placement;
    eng::Director::get().runWithScene(PlayArea::createScene());
    h.frame();
  }
  // In layer coordinates; pass it through onScreen before tapping.
  Vec2 zoneCentre(int zone) const { return room()->reactions().zone(zone)->getPosition(); }
};

TEST_F(PlayAreaTest, BuildsTheStoredDesignsAndSendsItsEvent) {
  // The fixture has set the other designs to 1, so only the sofa should differ.
  eng::store().setInteger("ROOM_ITEM3", 4);
  enter();
  EXPECT_EQ(pictureOf(room()->object(PlayArea::Watch)), "QRVN_031020_RV_Watch1.png");
  EXPECT_EQ(pictureOf(room()->object(PlayArea::Sofa)), "QRVN_031020_RV_Sofa4.png");
  EXPECT_EQ(pictureOf(room()->object(PlayArea::Floor)), "QRVN_031020_RV_Foor1.png");
  EXPECT_EQ(ROOM_ITEM[3], 4);
  ASSERT_EQ(javaCalls("firebase_event").size(), 1u);
  EXPECT_EQ(javaCalls("firebase_event")[0]["args"][0], "PlayArea");
  // The tab of the room being shown is dimmed.
  EXPECT_EQ(room()->tab(1)->getOpacity(), 150);
  EXPECT_EQ(room()->tab(4)->getOpacity(), 255);
}

TEST_F(PlayAreaTest, ACharacterZoneReactsOnceAndCoolsDown) {
  enter();
  h.tap(onScreen(zoneCentre(2)));
  auto anims = events("anim");
  ASSERT_GE(anims.size(), 2u);
  // The reaction is played once and the idle queued behind it, so the last two events are looked
  // at together.
  EXPECT_EQ(anims[anims.size() - 2]["animation"], "Face_m_tap");
  EXPECT_EQ(anims[anims.size() - 2]["loop"], false);
  EXPECT_EQ(anims.back()["animation"], "Idle_eb_normal");
  EXPECT_EQ(anims.back()["op"], "add");
  EXPECT_EQ(anims.back()["loop"], true);
  int hits = 0;
  // Any of ten hit sounds may be chosen, so all are summed.
  for (int i = 1; i <= 10; ++i) hits += effects(FormatName("Cmn_HitSndSfx%d.mp3", i)).size();
  EXPECT_EQ(hits, 1);

  // Within the 0.6 s cool-down a second tap is ignored; after it, it reacts again.
  h.advance(0.2);
  // A different zone from the first tap: the cool-down is shared by the zones, not kept for each.
  h.tap(onScreen(zoneCentre(5)));
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  // 0.8 s after the first tap, past the 0.6 s. The count of 2 below is then the first tap and this
  // one.
  h.advance(0.6);
  h.tap(onScreen(zoneCentre(5)));
  EXPECT_EQ(effects("Tap Button.mp3").size(), 2u);
  EXPECT_EQ(events("anim")[events("anim").size() - 2]["animation"], "Tummy_tap");
}

TEST_F(PlayAreaTest, TheHandShowsOnTheFirstVisitOnlyAndGoesAtTheFirstCharacterTap) {
  enter();
  eng::Sprite* hand = room()->hand();
  EXPECT_EQ(hand->getPosition(), (Vec2{450, 475}));
  std::set<std::string> frames;
  // Twelve looks over 0.6 s; the set keeps each picture name once, so its size is the number of
  // frames in the animation.
  for (int i = 0; i < 12; ++i) {
    h.advance(0.05);
    frames.insert(hand->pictureName());
  }
  EXPECT_EQ(frames.size(), 3u);
  h.tap(onScreen(zoneCentre(7)));
  EXPECT_EQ(hand->getOpacity(), 254);
  EXPECT_GT(hand->getPosition().x, 10000.f);

  // The second room is a new layer, so what hides the hand has to outlive the scene.
  enter();
  EXPECT_GT(room()->hand()->getPosition().x, 10000.f);
}

TEST_F(PlayAreaTest, AFirstVisitInPlacementModeUsesTheHandUpUnseen) {
  enter(true);
  EXPECT_FALSE(room()->hand()->isVisible());
  // The flag is set although the hand was not visible, which is why the next normal visit shows
  // none.
  EXPECT_TRUE(IsIndicating);
  ItemPurchase = false;
  enter();
  EXPECT_GT(room()->hand()->getPosition().x, 10000.f);
}

struct TabCase {
  int tab;
  const char* scene;  // "" when nothing happens
};

TEST_F(PlayAreaTest, TabsLeaveForBuiltRoomsOnly) {
  for (const TabCase& c : {TabCase{1, ""}, TabCase{4, "SleepingView"}}) {
    enter();
    // Entering leaves a scene event of its own; without this the check for no scene change would
    // fail.
    clearEvents();
    h.tap(room()->tab(c.tab));
    h.advance(0.1);
    // Tests the first character, so "" takes the other branch.
    if (*c.scene) {
      ASSERT_FALSE(events("scene").empty()) << c.tab;
      EXPECT_EQ(events("scene").back()["scene"], c.scene);
      EXPECT_FLOAT_EQ(events("scene").back()["fade"].get<float>(), 1.f);
      EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
    } else {
      EXPECT_TRUE(events("scene").empty()) << c.tab;
      EXPECT_TRUE(effects("Tap Button.mp3").empty()) << c.tab;
    }
  }
}

TEST_F(PlayAreaTest, HomeAndCartLeaveWhenTheirPressEnds) {
  struct Case {
    bool home;
    const char* scene;
  };
  for (const Case& c : {Case{true, "MiniLvlScreen"}, Case{false, "ShopingView"}}) {
    enter();
    clearEvents();
    h.tap(c.home ? room()->homeButton() : room()->cartButton());
    // The press is still going on at 0.5 s and over by 0.8 s. One scene and one tap sound at the
    // end show that the second tap was ignored.
    h.advance(0.5);
    EXPECT_TRUE(events("scene").empty());
    // A second tap during the press changes nothing.
    h.tap(c.home ? room()->homeButton() : room()->cartButton());
    h.advance(0.3);
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["scene"], c.scene);
    EXPECT_FLOAT_EQ(events("scene")[0]["fade"].get<float>(), 0.5f);
    EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  }
}

TEST_F(PlayAreaTest, PlacementModeParksTheBarAndTheCharacterAndPulsesSixHints) {
  enter(true);
  for (eng::Node* n :
       {static_cast<eng::Node*>(room()->tab(1)), static_cast<eng::Node*>(room()->homeButton()),
        static_cast<eng::Node*>(room()->cartButton()),
        static_cast<eng::Node*>(room()->character())})
    EXPECT_GT(n->getPosition().x, 10000.f);
  EXPECT_EQ(room()->doneButton()->getPosition(), (Vec2{700, 1070}));
  h.advance(0.5);
  // Coordinates are cut to whole numbers and equal pairs merge, so a size of 6 means six different
  // places.
  std::set<std::pair<int, int>> hints;
  for (eng::Node* n : h.findByPicture("Indication.png"))
    hints.insert({static_cast<int>(n->getPosition().x), static_cast<int>(n->getPosition().y)});
  EXPECT_EQ(hints.size(), 6u);
  EXPECT_TRUE(hints.count({386, -27}));
  EXPECT_TRUE(hints.count({348, 914}));
}

TEST_F(PlayAreaTest, ChoosingADesignAppliesAndPersistsItAtOnce) {
  enter(true);
  tapLayer(room()->object(PlayArea::Sofa)->getPosition());
  // The category number also names the store key and the pictures: 3 gives ROOM_ITEM3 and
  // RvPItem3_1.
  EXPECT_EQ(room()->shopCategory, 3);
  EXPECT_TRUE(room()->popupOpen);
  EXPECT_EQ(pictureOf(room()->slot(1)), "QRVN_031020_RvPItem3_1.png");
  EXPECT_TRUE(h.findByPicture("Indication.png").empty());

  // During the 0.5 s opening the purchase buttons do not react.
  h.advance(0.2);
  h.tap(room()->purchaseButton(1));
  EXPECT_TRUE(storeSets("ROOM_ITEM3").empty());
  // 0.6 s after opening, past the 0.5 s in which the buttons are dead.
  h.advance(0.4);
  EXPECT_EQ(room()->backButton()->getPosition(), (Vec2{60, 1070}));
  clearEvents();
  h.tap(room()->purchaseButton(1));
  ASSERT_EQ(storeSets("ROOM_ITEM3").size(), 1u);
  // Design 1 is the one a first run starts with, so purchase button n stores n + 1: button 1 gives
  // 2, shown as Sofa2.
  EXPECT_EQ(storeSets("ROOM_ITEM3")[0]["value"], 2);
  EXPECT_EQ(flushes(), 1);
  EXPECT_EQ(javaCalls("ShowRewardedVideo").size(), 1u);
  EXPECT_EQ(ROOM_ITEM[3], 2);
  EXPECT_EQ(pictureOf(room()->object(PlayArea::Sofa)), "QRVN_031020_RV_Sofa2.png");
  EXPECT_TRUE(room()->touchLocked);

  h.advance(0.3);
  EXPECT_FALSE(room()->popupOpen);
  EXPECT_FALSE(room()->touchLocked);
  EXPECT_EQ(room()->popup()->getOpacity(), 255);
  // The level and back buttons share this place; whichever is not wanted is parked far away.
  EXPECT_EQ(room()->levelButton()->getPosition(), (Vec2{60, 1070}));
  EXPECT_GT(room()->backButton()->getPosition().x, 10000.f);

  // Leaving and coming back shows the same sofa.
  ItemPurchase = false;
  enter();
  EXPECT_EQ(pictureOf(room()->object(PlayArea::Sofa)), "QRVN_031020_RV_Sofa2.png");
}

TEST_F(PlayAreaTest, TheWallIsPickedOnlyFromItsHeightUp) {
  enter(true);
  // At x 100 a tap at height 500 picks the floor and one at 560 the wall, so the wall's lower edge
  // lies between them.
  tapLayer({100, 500});
  EXPECT_EQ(room()->shopCategory, PlayArea::Floor);
  // Lets the popup finish opening before back is tapped.
  h.advance(0.6);
  h.tap(room()->backButton());
  h.advance(0.3);
  tapLayer({100, 560});
  EXPECT_EQ(room()->shopCategory, PlayArea::Wall);
}

TEST_F(PlayAreaTest, DoneRebuildsTheRoomInNormalMode) {
  enter(true);
  h.tap(room()->doneButton());
  // Cleared by the tap itself, before the scene changes, so the new room is built in normal mode.
  EXPECT_FALSE(ItemPurchase);
  h.advance(0.8);
  ASSERT_FALSE(events("scene").empty());
  EXPECT_EQ(events("scene").back()["scene"], "PlayArea");
  // Gives the change time to finish, so that room() finds the rebuilt layer.
  h.advance(0.6);
  EXPECT_EQ(room()->tab(1)->getPosition(), (Vec2{70, -40}));
  EXPECT_GT(room()->doneButton()->getPosition().x, 10000.f);
}

TEST_F(PlayAreaTest, AStoredDesignWithoutAPictureShowsNothingAndKeepsTheValue) {
  eng::store().setInteger("ROOM_ITEM1", 9);
  enter();
  h.advance(1.0);
  // The node keeps the name it was asked to show even though no such picture exists.
  EXPECT_EQ(pictureOf(room()->object(PlayArea::Watch)), "QRVN_031020_RV_Watch9.png");
  int missing = 0;
  for (const auto& e : events("asset-missing")) missing += e["file"] == "QRVN_031020_RV_Watch9.png";
  EXPECT_EQ(missing, 1);
  // The unknown design is not replaced by a default, and the tap below shows that the room still
  // plays.
  EXPECT_EQ(eng::store().getInteger("ROOM_ITEM1"), 9);
  h.tap(onScreen(zoneCentre(5)));
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
}

TEST_F(PlayAreaTest, ASaveThatFailsIsReportedOnceAndTheDesignsStillShow) {
  testsupport::TempDir dir;
  ASSERT_TRUE(eng::store().open(dir.file("data")));
  // Written again after opening, so the designs are in the store that now works on this folder.
  for (int i = 1; i <= 6; ++i) eng::store().setInteger(FormatName("ROOM_ITEM%d", i), 1);
  std::filesystem::remove_all(dir.file("data"));  // the folder is gone: nothing can be saved
  enter(true);
  // Capture starts after the room is built, so only what the two purchases print is counted.
  testing::internal::CaptureStderr();
  for (int category : {PlayArea::Sofa, PlayArea::Table}) {
    tapLayer(room()->object(category)->getPosition());
    h.advance(0.6);
    h.tap(room()->purchaseButton(2));
    h.advance(0.3);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  int reports = 0;
  // Counts each "store:" in the output; searching on from at + 1 keeps the same one from being
  // found again. Two failed saves must give a single report.
  for (std::size_t at = err.find("store:"); at != std::string::npos;
       at = err.find("store:", at + 1))
    ++reports;
  EXPECT_EQ(reports, 1) << err;
  EXPECT_EQ(pictureOf(room()->object(PlayArea::Sofa)), "QRVN_031020_RV_Sofa3.png");
  EXPECT_EQ(pictureOf(room()->object(PlayArea::Table)), "QRVN_031020_RV_Table3.png");
  // Button 2 stores 3, and the value can still be read although it never reached the disk.
  EXPECT_EQ(eng::store().getInteger("ROOM_ITEM3"), 3);
}

TEST_F(PlayAreaTest, TheBackKeyPushesTheExitPopupInEitherMode) {
  for (bool placement : {false, true}) {
    enter(placement);
    clearEvents();
    h.back();
    h.frame();
    ASSERT_FALSE(events("scene").empty());
    EXPECT_EQ(events("scene").back()["op"], "push");
    EXPECT_EQ(events("scene").back()["scene"], "Ad_Popup");
  }
}

}  // namespace
