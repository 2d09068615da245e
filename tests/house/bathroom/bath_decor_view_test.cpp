// The room view: the stored designs, their placement through the category grid, and the basin
// into the care sequence.
#include <algorithm>

#include "bath_fixture.h"
#include "store/key_value_store.h"

using namespace eng;

// Checks the room view in both of its modes, with designs kept in a store that StoredBathTest
// opens for the test and closes after it. ItemPurchase, set before open(), picks the mode: when
// false the basin leads on to the mirror view, when true markers open a grid of designs to place.
// Each test follows a tap through to the pictures, to the stored number and to the scene built
// next. Opacity carries state throughout: a node at 254 is armed for a tap.
class DecorViewTest : public StoredBathTest {
 protected:
  // The node's own picture stays first and the children's names are sorted behind it, so an
  // expected list starts with the node and gives the rest alphabetically, as in Anim1, Frnt,
  // Shade.
  std::vector<std::string> pictures(const Node* n) const {
    std::vector<std::string> out{n->pictureName()};
    for (const auto& c : n->getChildren()) out.push_back(c->pictureName());
    std::sort(out.begin() + 1, out.end());  // children in any order
    return out;
  }
  // Opens a category's popup and waits until its items are armed.
  void openCategory(Vec2 marker) {
    tap(marker);
    // Covers the popup's 0.5 s of scaling and 0.2 s of fading, with 0.05 s to spare.
    h.advance(0.75);
  }
};

TEST_F(DecorViewTest, AFreshBathroomShowsDesignZeroAndArmsTheBasin) {
  BathRoomView* b = open(0);
  BathDecorView* room = b->decorView();
  EXPECT_EQ(b->view(), BathRoomView::RoomView);
  EXPECT_EQ(room->wall()->pictureName(), "QRVN_031020_BathV_MBG0.png");
  EXPECT_EQ(room->basin()->pictureName(), "QRVN_031020_BathV_Basing0.png");
  EXPECT_EQ(pictures(room->tub()),
            (std::vector<std::string>{
                "QRVN_031020_BathV_Bath0Bck.png", "QRVN_031020_BathV_Bath0Anim1.png",
                "QRVN_031020_BathV_Bath0Frnt.png", "QRVN_031020_BathV_Bath0Shade.png"}));
  EXPECT_EQ(b->tab(3)->getOpacity(), 150);
  EXPECT_EQ(b->tab(1)->getOpacity(), 255);
  // An x of 100000 is how a button is put away; it stays a child of the view but is out of reach.
  EXPECT_EQ(b->doneButton()->getPositionX(), 100000.f);
  EXPECT_EQ(b->shopCategory, 1);
  EXPECT_EQ(b->step(), BathRoomView::kBasinStep);
  // The basin must not be armed from the start; it reaches 254 about a second after the view
  // opens.
  EXPECT_NE(room->basin()->getOpacity(), 254);
  h.advance(1.05);
  EXPECT_EQ(room->basin()->getOpacity(), 254);
  EXPECT_NE(hint(), nullptr);
}

TEST_F(DecorViewTest, TheBasinStartsTheCareSequenceOnce) {
  BathRoomView* b = open(0);
  BathDecorView* room = b->decorView();
  h.advance(1.05);
  // The second tap lands before another frame runs. The first has already moved the basin from 254
  // to 253, so only one click sounds and only one scene change follows.
  twoTapsInOneFrame(h, room->basin(), room->basin());
  EXPECT_EQ(RSCENENO, 1);
  EXPECT_EQ(room->basin()->getOpacity(), 253);
  EXPECT_EQ(hint(), nullptr);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  h.advance(0.6);
  EXPECT_EQ(bath()->view(), BathRoomView::MirrorView);
  EXPECT_EQ(sceneNames().back(), "BathRoomView");
  EXPECT_EQ(events("scene").back()["fade"], 0.5);
}

TEST_F(DecorViewTest, PlacementChoosesABasinThatStaysChosen) {
  ItemPurchase = true;
  BathRoomView* b = open(0);
  BathDecorView* room = b->decorView();
  EXPECT_EQ(b->tab(1)->getPositionX(), 100000.f);
  EXPECT_EQ(b->homeButton()->getPositionX(), 100000.f);
  EXPECT_EQ(b->doneButton()->getPosition(), (Vec2{700, 1070}));
  int hints = 0;
  // The comparison adds 0 or 1 per child. Counting is needed because the three hints share tag
  // 101, and hint() returns a single node.
  for (const auto& c : b->getChildren()) hints += c->getTag() == 101;
  EXPECT_EQ(hints, 3);
  h.advance(1.05);
  EXPECT_EQ(b->marker(3)->getOpacity(), 254);
  tap(at(room->basin()));  // the basin itself rests in placement mode...
  EXPECT_EQ(RSCENENO, 0);
  EXPECT_EQ(b->shopCategory, 3) << "...its marker opens the basins";
  for (int d = 1; d <= 3; ++d) {
    EXPECT_TRUE(b->gridItem(3, d)->isVisible());
    EXPECT_FALSE(b->gridItem(1, d)->isVisible());
    ASSERT_FALSE(b->gridItem(3, d)->getChildren().empty());
    EXPECT_TRUE(b->gridItem(3, d)->getChildren()[0]->isVisible()) << "video icon";
  }
  EXPECT_EQ(b->levelButton()->getPositionX(), 100000.f);
  EXPECT_EQ(b->backButton()->getPosition(), (Vec2{60, 1070}));
  h.advance(0.6);
  EXPECT_EQ(b->backButton()->getOpacity(), 254) << "not tappable during its fade";
  // Together 0.75 s since the marker was tapped, which is past the end of the fade.
  h.advance(0.15);
  EXPECT_EQ(b->gridItem(3, 2)->getOpacity(), 254);
  // Drops what was logged so far, so that the store writes counted below come from this choice
  // alone.
  clearEvents();
  tap(at(b->gridItem(3, 2)));
  EXPECT_EQ(javaCalls("ShowRewardedVideo").size(), 1u);
  // Read straight after the tap, with no time advanced: the design does not wait for the video.
  EXPECT_EQ(room->basin()->pictureName(), "QRVN_031020_BathV_Basing2.png");
  const auto writes = events("store");
  // Order matters here: the number is written first and flushed second, so the flush includes it.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0]["key"], "BasingNo");
  EXPECT_EQ(writes[0]["value"], 2);
  EXPECT_EQ(writes[1]["op"], "flush");
  h.advance(0.75);
  EXPECT_EQ(b->step(), BathRoomView::kMarkersStep);
  EXPECT_EQ(b->marker(1)->getOpacity(), 254);

  // Done leaves placement mode; the room keeps the basin.
  tap({700, 1070});
  EXPECT_FALSE(ItemPurchase);
  h.advance(0.6);
  // Done rebuilds the scene, so b and room belong to the old one and everything after this goes
  // through bath().
  ASSERT_NE(bath(), b);
  EXPECT_EQ(bath()->decorView()->basin()->pictureName(), "QRVN_031020_BathV_Basing2.png");
  EXPECT_EQ(bath()->tab(1)->getPosition(), (Vec2{70, -40}));
}

TEST_F(DecorViewTest, ATubDesignDressesEveryPartOfTheTubAndBackClosesWithoutAChoice) {
  ItemPurchase = true;
  BathRoomView* b = open(0);
  BathDecorView* room = b->decorView();
  h.advance(1.05);
  openCategory(kWallMarker);
  ASSERT_EQ(b->shopCategory, 1);
  h.advance(0.1);
  tap({60, 1070});
  EXPECT_EQ(b->backButton()->getPositionX(), 100000.f);
  // Closing with UI_Back leaves the wall at design 0, and marker 2 is armed again about half a
  // second later.
  EXPECT_EQ(room->wall()->pictureName(), "QRVN_031020_BathV_MBG0.png");
  EXPECT_FALSE(b->gridItem(1, 1)->isVisible());
  h.advance(0.55);
  EXPECT_EQ(b->marker(2)->getOpacity(), 254);
  openCategory(kTubMarker);
  ASSERT_EQ(b->shopCategory, 2);
  tap(at(b->gridItem(2, 3)));
  EXPECT_EQ(pictures(room->tub()),
            (std::vector<std::string>{
                "QRVN_031020_BathV_Bath3Bck.png", "QRVN_031020_BathV_Bath3Anim1.png",
                "QRVN_031020_BathV_Bath3Frnt.png", "QRVN_031020_BathV_Bath3Shade.png"}));
  EXPECT_EQ(store().getInteger("TubNO"), 3);
  // The bath view reads the same tub.
  ItemPurchase = false;
  // The view is chosen while the scene is being created, so both globals have to be set before
  // createScene().
  RSCENENO = 2;
  Director::get().replaceScene(BathRoomView::createScene());
  h.frame();
  EXPECT_FALSE(h.findByPicture("QRVN_031020_BathV_Bath3Bck.png").empty());
}
