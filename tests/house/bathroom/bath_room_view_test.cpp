// The bathroom scene around its views: the room bar, the category grid's own buttons, a view
// that does not exist, and the back key in every view.
#include <algorithm>

#include "bath_fixture.h"

using namespace eng;

using RoomViewTest = StoredBathTest;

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
  EXPECT_EQ(b->decorView(), nullptr);
  EXPECT_EQ(b->mirrorView(), nullptr);
  EXPECT_EQ(b->tubView(), nullptr);
  EXPECT_TRUE(h.findByPicture("QRVN_031020_BathV_MBG0.png").empty());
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
      drag(b->tubView()->tool(1)->getPosition(), {416, 727}, 20);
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
      EXPECT_GT(b->tubView()->hairFoam, 0.f);
    }
    eng::Director::get().popScene();
    h.frame();
  }
}

// What is decoded ahead and kept of the bathroom: the view to be built and the one it leads
// to, in the stored designs; while placing, the room in every design and the popup's items.
TEST_F(RoomViewTest, OnlyTheViewsSoonShownAndTheirDesignsArePreparedAhead) {
  store().setInteger("WallNO", 2);
  store().setInteger("TubNO", 1);
  store().setInteger("BasingNo", 3);
  struct Case {
    int view;
    bool placing;
    const char* picture;
    bool soon;
  };
  const Case cases[] = {
      {0, false, "QRVN_031020_BathV_MBG2.png", true},
      {0, false, "QRVN_031020_BathV_MBG1.png", false},
      {0, false, "QRVN_031020_BathV_Basing3.png", true},
      {0, false, "QRVN_031020_BathV_Basing0.png", false},
      {0, false, "QRVN_031020_BathV_Bath1Anim1.png", true},
      {0, false, "QRVN_031020_BathV_Bath1Anim10.png", false},
      {0, false, "QRVN_031020_BathV_Bath2Bck.png", false},
      {0, false, "QRVN_031020_BathV_MirrorF.png", true},  // the basin leads to the mirror
      {0, false, "QRVN_031020_BathV_Tool1.png", true},
      {0, false, "QRVN_031020_BathV_ToolTab.png", false},  // the tub's, two views on
      {0, false, "QRVN_031020_BathV_BGF2.png", false},
      {0, false, "QRVN_031020_Shop_Item21.png", false},
      {0, true, "QRVN_031020_Shop_Item21.png", true},
      {0, true, "QRVN_031020_BathV_MBG1.png", true},
      {0, true, "QRVN_031020_BathV_Bath3Shade.png", true},
      {0, true, "QRVN_031020_BathV_Bath3UAnim2.png", false},
      {0, true, "QRVN_031020_BathV_MirrorF.png", false},
      {1, false, "QRVN_031020_BathV_Cavities4.png", true},
      {1, false, "QRVN_031020_BathV_BGF2.png", true},
      {1, false, "QRVN_031020_BathV_BG2.png", true},
      {1, false, "QRVN_031020_BathV_BG0.png", false},
      {1, false, "QRVN_031020_BathV_MBG2.png", false},
      {2, false, "QRVN_031020_BathV_Bath1UAnim10.png", true},
      {2, false, "QRVN_031020_BathV_Bath0UAnim10.png", false},
      {2, false, "QRVN_031020_BathV_S2Tool4S.png", true},
      {2, false, "QRVN_031020_BathV_WaterDrop.png", true},
      {2, false, "QRVN_031020_BathV_Ch2ZoomBG.png", false},
      {2, false, "QRVN_031020_BathV_Basing3.png", false},
      // Not the bathroom's to judge: the shared bar, the salon's own BathV pictures.
      {2, false, "QRVN_031020_BathV_PBBck.png", true},
      {1, false, "UI_Back.png", true},
  };
  for (const Case& c : cases) {
    RSCENENO = c.view;
    ItemPurchase = c.placing;
    EXPECT_EQ(BathRoomView::drawsSoon(c.picture), c.soon)
        << c.picture << " in view " << c.view << (c.placing ? " placing" : "");
  }
}
