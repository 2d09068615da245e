// The room view: the stored designs, the basin into the care sequence, the room bar, and
// placing purchased designs through the category grid.
#include <algorithm>

#include "bath_fixture.h"
#include "store/key_value_store.h"
#include "support/temp_dir.h"

using namespace eng;

namespace {
constexpr Vec2 kTubMarker{452, 185};
constexpr Vec2 kWallMarker{510, 770};
}  // namespace

class RoomViewTest : public BathTest {
 protected:
  void SetUp() override {
    BathTest::SetUp();
    store().open(dir.str());
  }
  void TearDown() override {
    store().close();
    BathTest::TearDown();
  }
  std::vector<std::string> pictures(const Node* n) const {
    std::vector<std::string> out{n->pictureName()};
    for (const auto& c : n->getChildren()) out.push_back(c->pictureName());
    std::sort(out.begin() + 1, out.end());  // children in any order
    return out;
  }
  // Opens a category's popup and waits until its items are armed.
  void openCategory(Vec2 marker) {
    tap(marker);
    h.advance(0.75);
  }
  testsupport::TempDir dir;
};

TEST_F(RoomViewTest, AFreshBathroomShowsDesignZeroAndArmsTheBasin) {
  BathRoomView* b = open(0);
  EXPECT_EQ(b->view(), BathRoomView::RoomView);
  EXPECT_EQ(b->wall()->pictureName(), "QRVN_031020_BathV_MBG0.png");
  EXPECT_EQ(b->basin()->pictureName(), "QRVN_031020_BathV_Basing0.png");
  EXPECT_EQ(pictures(b->tub()),
            (std::vector<std::string>{
                "QRVN_031020_BathV_Bath0Bck.png", "QRVN_031020_BathV_Bath0Anim1.png",
                "QRVN_031020_BathV_Bath0Frnt.png", "QRVN_031020_BathV_Bath0Shade.png"}));
  EXPECT_EQ(b->tab(3)->getOpacity(), 150);
  EXPECT_EQ(b->tab(1)->getOpacity(), 255);
  EXPECT_EQ(b->doneButton()->getPositionX(), 100000.f);
  EXPECT_EQ(b->shopCategory, 1);
  EXPECT_EQ(b->step(), BathRoomView::kBasinStep);
  EXPECT_NE(b->basin()->getOpacity(), 254);
  h.advance(1.05);
  EXPECT_EQ(b->basin()->getOpacity(), 254);
  EXPECT_NE(hint(), nullptr);
}

TEST_F(RoomViewTest, TheBasinStartsTheCareSequenceOnce) {
  BathRoomView* b = open(0);
  h.advance(1.05);
  twoTapsInOneFrame(h, b->basin(), b->basin());
  EXPECT_EQ(RSCENENO, 1);
  EXPECT_EQ(b->basin()->getOpacity(), 253);
  EXPECT_EQ(hint(), nullptr);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  h.advance(0.6);
  EXPECT_EQ(bath()->view(), BathRoomView::MirrorView);
  EXPECT_EQ(sceneNames().back(), "BathRoomView");
  EXPECT_EQ(events("scene").back()["fade"], 0.5);
}

TEST_F(RoomViewTest, TheOwnTabIsSilentAndTheOthersLeaveInASecond) {
  BathRoomView* b = open(0);
  h.advance(1.05);
  clearEvents();
  tap(at(b->tab(3)));
  h.advance(1.2);
  EXPECT_TRUE(events("scene").empty());
  EXPECT_EQ(bath(), b);
  tap(at(b->tab(1)));
  h.advance(1.1);
  ASSERT_EQ(sceneNames(), (std::vector<std::string>{"PlayArea"}));
  EXPECT_EQ(events("scene")[0]["fade"], 1.0);
}

TEST_F(RoomViewTest, PlacementChoosesABasinThatStaysChosen) {
  ItemPurchase = true;
  BathRoomView* b = open(0);
  EXPECT_EQ(b->tab(1)->getPositionX(), 100000.f);
  EXPECT_EQ(b->homeButton()->getPositionX(), 100000.f);
  EXPECT_EQ(b->doneButton()->getPosition(), (Vec2{700, 1070}));
  int hints = 0;
  for (const auto& c : b->getChildren()) hints += c->getTag() == 101;
  EXPECT_EQ(hints, 3);
  h.advance(1.05);
  EXPECT_EQ(b->marker(3)->getOpacity(), 254);
  tap(at(b->basin()));  // the basin itself rests in placement mode...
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
  h.advance(0.15);
  EXPECT_EQ(b->gridItem(3, 2)->getOpacity(), 254);
  clearEvents();
  tap(at(b->gridItem(3, 2)));
  EXPECT_EQ(javaCalls("ShowRewardedVideo").size(), 1u);
  EXPECT_EQ(b->basin()->pictureName(), "QRVN_031020_BathV_Basing2.png");
  const auto writes = events("store");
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
  ASSERT_NE(bath(), b);
  EXPECT_EQ(bath()->basin()->pictureName(), "QRVN_031020_BathV_Basing2.png");
  EXPECT_EQ(bath()->tab(1)->getPosition(), (Vec2{70, -40}));
}

TEST_F(RoomViewTest, ATubDesignDressesEveryPartOfTheTubAndBackClosesWithoutAChoice) {
  ItemPurchase = true;
  BathRoomView* b = open(0);
  h.advance(1.05);
  openCategory(kWallMarker);
  ASSERT_EQ(b->shopCategory, 1);
  h.advance(0.1);
  tap({60, 1070});
  EXPECT_EQ(b->backButton()->getPositionX(), 100000.f);
  EXPECT_EQ(b->wall()->pictureName(), "QRVN_031020_BathV_MBG0.png");
  EXPECT_FALSE(b->gridItem(1, 1)->isVisible());
  h.advance(0.55);
  EXPECT_EQ(b->marker(2)->getOpacity(), 254);
  openCategory(kTubMarker);
  ASSERT_EQ(b->shopCategory, 2);
  tap(at(b->gridItem(2, 3)));
  EXPECT_EQ(pictures(b->tub()),
            (std::vector<std::string>{
                "QRVN_031020_BathV_Bath3Bck.png", "QRVN_031020_BathV_Bath3Anim1.png",
                "QRVN_031020_BathV_Bath3Frnt.png", "QRVN_031020_BathV_Bath3Shade.png"}));
  EXPECT_EQ(store().getInteger("TubNO"), 3);
  // The bath view reads the same tub.
  ItemPurchase = false;
  RSCENENO = 2;
  Director::get().replaceScene(BathRoomView::createScene());
  h.frame();
  EXPECT_FALSE(h.findByPicture("QRVN_031020_BathV_Bath3Bck.png").empty());
}

// Every opening of the grid, also the one after a design was chosen: UI_Back takes no tap
// until its fade has ended (0.5 s of scale, 0.2 s of fade).
TEST_F(RoomViewTest, TheGridsBackIsUntappableUntilItsFadeEndsOnEveryOpening) {
  ItemPurchase = true;
  BathRoomView* b = open(0);
  h.advance(1.05);
  const char* const openings[] = {"first", "after a design was chosen", "after UI_Back"};
  for (const char* when : openings) {
    tap(kTubMarker);
    ASSERT_EQ(b->shopCategory, 2) << when;
    h.advance(0.6);
    tap({60, 1070});
    EXPECT_EQ(b->backButton()->getPosition(), (Vec2{60, 1070}))
        << when << ": taken during its fade";
    h.advance(0.15);
    if (when == openings[0]) {
      tap(at(b->gridItem(2, 1)));  // a design closes it
      EXPECT_EQ(b->backButton()->getPositionX(), 100000.f) << when;
    } else {
      tap({60, 1070});  // after the fade UI_Back closes it
      EXPECT_EQ(b->backButton()->getPositionX(), 100000.f) << when << ": not taken after its fade";
    }
    h.advance(0.8);
    ASSERT_EQ(b->marker(2)->getOpacity(), 254) << when;
  }
}

TEST_F(RoomViewTest, AnUnknownViewShowsOnlyTheTopBarAndCanBeLeft) {
  BathRoomView* b = open(7);
  EXPECT_EQ(b->wall(), nullptr);
  EXPECT_EQ(b->basin(), nullptr);
  ASSERT_NE(b->levelButton(), nullptr);
  h.advance(1.5);
  EXPECT_FALSE(b->touchLocked) << "nothing was armed, nothing locked";
  tap({60, 1070});
  h.advance(0.3);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
}

TEST_F(RoomViewTest, TheBackKeyAsksBeforeLeavingInEveryView) {
  // The room view, the room view in placement mode, the bath mid-rub, a view that does not exist.
  struct Case {
    int view;
    bool purchase;
  };
  for (const Case c : {Case{0, false}, Case{0, true}, Case{2, false}, Case{7, false}}) {
    ItemPurchase = c.purchase;
    BathRoomView* b = open(c.view);
    h.advance(1.1);
    if (c.view == BathRoomView::BathView) {
      // Tool 1 onto the head, its five spots, then the finger rubbing the hair.
      drag(b->bathTool(1)->getPosition(), {416, 727}, 20);
      h.advance(0.8);
      for (Vec2 spot :
           {Vec2{534, 815}, Vec2{527, 743}, Vec2{604, 707}, Vec2{527, 660}, Vec2{458, 696}}) {
        tap(spot);
        h.advance(0.8);
      }
      rub({416, 727}, {416, 727}, 20, false);
      ASSERT_TRUE(b->dragging(2));
    }
    auto pauses = [this] {
      const auto sounds = events("sound");
      return std::count_if(sounds.begin(), sounds.end(),
                           [](const auto& e) { return e.value("op", "") == "pause-all"; });
    };
    const auto pausesBefore = pauses();
    h.back();
    h.frame();
    EXPECT_EQ(h.screenName(), "Ad_Popup") << "view " << c.view;
    EXPECT_EQ(pauses(), pausesBefore + 1) << "view " << c.view;
    if (c.view == BathRoomView::BathView) {
      EXPECT_TRUE(b->dragging(2));
      EXPECT_GT(b->hairFoam, 0.f);
    }
    eng::Director::get().popScene();
    h.frame();
  }
}
