/*
 * Enters the sleeping room in normal or placement mode, advances simulated time in fixed steps and
 * checks what the room shows, plays, stores and sends. In normal mode a tap on the armed lamp
 * starts the sleep, which ends with a next button. In placement mode markers open design grids,
 * and the done button leads back to normal mode. Readiness is read from opacity: the lamp, markers
 * and grid items stand at 254 once they take taps. Controls out of use are expected beyond x =
 * 10000.
 */
#include <set>

#include "app/Globals.h"
#include "house/SleepingView.h"
#include "room_fixture.h"
#include "ui/skeleton_node.h"

namespace {

using eng::Vec2;

class SleepingViewTest : public RoomTest {
 protected:
  // The room is looked up in the running scene on each call, so after a scene change the same
  // expression reaches the new room. The cast is unchecked: call this only while a sleeping view
  // is running.
  SleepingView* room() const { return static_cast<SleepingView*>(h.scene()->getChildByTag(1000)); }
  void enter(bool placement = false) {
    ItemPurchase = placement;
    eng::Director::get().runWithScene(SleepingView::createScene());
    h.frame();
  }
  // Either of the two sounds may mark the end of the sleep, so only their sum is checked.
  int vacSounds() const {
    return static_cast<int>(effects("vac_snd_8.mp3").size() + effects("vac_snd_9.mp3").size());
  }
};

TEST_F(SleepingViewTest, TheLampIsArmedAfterHalfASecond) {
  enter();
  EXPECT_EQ(room()->lamp()->getOpacity(), 255);
  // At opacity 255 the lamp does not take taps yet, so the character must stay on Sleep_open.
  h.tap(room()->lamp());
  EXPECT_EQ(room()->character()->currentAnimation(1), "Sleep_open");
  h.advance(0.5);
  EXPECT_EQ(room()->lamp()->getOpacity(), 254);
  EXPECT_FALSE(h.findByPicture("Indication.png").empty());
  ASSERT_EQ(javaCalls("firebase_event").size(), 1u);
  EXPECT_EQ(javaCalls("firebase_event")[0]["args"][0], "SleepingView");
  EXPECT_EQ(room()->tab(4)->getOpacity(), 150);
}

TEST_F(SleepingViewTest, TheLampPutsTheCharacterToSleepThenNextLeadsHome) {
  enter();
  h.advance(0.6);
  h.tap(room()->lamp());
  // Taken after the tap: the steps of 1.4, 0.2 and 0.5 s below add up to the 2.1 s expected at the
  // end.
  const double tapped = h.time();
  EXPECT_EQ(room()->lamp()->getOpacity(), 253);
  EXPECT_TRUE(room()->touchLocked);
  EXPECT_EQ(room()->character()->currentAnimation(1), "Sleep_close");
  EXPECT_TRUE(h.findByPicture("Indication.png").empty());

  h.advance(1.4);
  EXPECT_EQ(vacSounds(), 0);
  h.advance(0.2);
  EXPECT_EQ(vacSounds(), 1);
  EXPECT_EQ(effects("Level Complete particle.mp3").size(), 1u);
  EXPECT_NE(h.firstByPicture("PC_Particle1.plist"), nullptr);
  EXPECT_EQ(room()->night()->getOpacity(), 255);
  EXPECT_GT(room()->nextButton()->getPosition().x, 10000.f);
  h.advance(0.5);
  EXPECT_EQ(room()->nextButton()->getPosition(), (Vec2{700, 1070}));
  EXPECT_NEAR(h.time() - tapped, 2.1, 0.1);
  // The lock stays: the lamp cannot start a second sleep.
  h.tap(room()->lamp());
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);

  clearEvents();
  h.tap(room()->nextButton());
  EXPECT_EQ(LEVELNO, 1);
  // Index 0 is counted from the clearing above: silencing everything must be the first sound event
  // of this tap.
  EXPECT_EQ(indexOf("sound", "op", "pause-all"), 0);
  h.advance(0.1);
  ASSERT_FALSE(events("scene").empty());
  EXPECT_EQ(events("scene").back()["scene"], "LoadingScreen");
}

TEST_F(SleepingViewTest, TabsAndHomeStillLeaveDuringTheSleep) {
  enter();
  h.advance(0.6);
  h.tap(room()->lamp());
  // The sleep ends between 1.4 and 1.6 s after the tap, so at 1.0 s the tab is tapped in the
  // middle of it.
  h.advance(1.0);
  h.tap(room()->tab(1));
  h.advance(0.1);
  ASSERT_FALSE(events("scene").empty());
  EXPECT_EQ(events("scene").back()["scene"], "PlayArea");

  enter();
  h.advance(0.6);
  h.tap(room()->lamp());
  h.tap(room()->homeButton());
  h.advance(0.8);
  EXPECT_EQ(events("scene").back()["scene"], "MiniLvlScreen");
}

TEST_F(SleepingViewTest, PlacementModeShowsFiveMarkersAndNoCharacterOrLamp) {
  enter(true);
  EXPECT_GT(room()->character()->getPosition().x, 10000.f);
  EXPECT_GT(room()->tab(1)->getPosition().x, 10000.f);
  EXPECT_EQ(room()->doneButton()->getPosition(), (Vec2{700, 1070}));
  EXPECT_FLOAT_EQ(room()->marker(SleepingView::Clock)->getScaleX(), 8.f);
  EXPECT_FLOAT_EQ(room()->marker(SleepingView::Wall)->getScaleX(), 10.f);
  h.advance(0.6);
  for (int c = 1; c <= SleepingView::kCategories; ++c)
    EXPECT_EQ(room()->marker(c)->getOpacity(), 254) << c;
  EXPECT_EQ(h.findByPicture("Indication.png").size(), 5u);
  // The lamp is not a target here: its marker is.
  EXPECT_EQ(room()->lamp()->getOpacity(), 255);
}

TEST_F(SleepingViewTest, BackShowsOnlyTheNextCategorysDesigns) {
  enter(true);
  h.advance(0.6);
  tapLayer(room()->marker(SleepingView::Lamp)->getPosition());
  EXPECT_EQ(room()->shopCategory, SleepingView::Lamp);
  EXPECT_TRUE(room()->gridItem(SleepingView::Lamp, 1)->isVisible());
  EXPECT_GT(room()->levelButton()->getPosition().x, 10000.f);
  // Back becomes tappable only after its scale-in and fade.
  h.advance(0.5);
  // The back button works the other way round from the lamp and markers: 254 means it is still
  // appearing, and 255 means it takes taps.
  EXPECT_EQ(room()->backButton()->getOpacity(), 254);
  h.advance(0.3);
  EXPECT_EQ(room()->backButton()->getOpacity(), 255);
  h.tap(room()->backButton());
  EXPECT_FALSE(room()->gridItem(SleepingView::Lamp, 1)->isVisible());
  h.advance(0.6);
  tapLayer(room()->marker(SleepingView::Wall)->getPosition());
  // Looks at every design of every category, so a lamp design left over from the first visit would
  // fail here.
  for (int c = 1; c <= SleepingView::kCategories; ++c)
    for (int d = 1; d <= 3; ++d)
      EXPECT_EQ(room()->gridItem(c, d)->isVisible(), c == SleepingView::Wall) << c << " " << d;
}

TEST_F(SleepingViewTest, ChoosingABedRetexturesItsThreePartsAndPersists) {
  enter(true);
  h.advance(0.6);
  tapLayer(room()->marker(SleepingView::Bed)->getPosition());
  h.advance(0.8);
  eng::Sprite* item = room()->gridItem(SleepingView::Bed, 3);
  EXPECT_EQ(item->getOpacity(), 254);
  // From here the counts cover this tap alone: one stored value, one flush and one video call.
  clearEvents();
  h.tap(item);
  ASSERT_EQ(storeSets("SBedNO").size(), 1u);
  EXPECT_EQ(storeSets("SBedNO")[0]["value"], 3);
  EXPECT_EQ(flushes(), 1);
  EXPECT_EQ(javaCalls("ShowRewardedVideo").size(), 1u);
  EXPECT_EQ(pictureOf(room()->bed()), "QRVN_031020_SleepV_Bed3Bck.png");
  EXPECT_EQ(pictureOf(room()->bedShade()), "QRVN_031020_SleepV_Bed3Shade.png");
  EXPECT_EQ(pictureOf(room()->bedFront()), "QRVN_031020_SleepV_Bed3Frnt.png");
  EXPECT_EQ(room()->character()->getParent(), room()->bed());
  // Markers re-arm 0.7 s later; the items are hidden once the popup has closed.
  h.advance(0.8);
  EXPECT_FALSE(item->isVisible());
  EXPECT_EQ(room()->marker(SleepingView::Wall)->getOpacity(), 254);

  // Done: normal mode, and the bed stays as chosen.
  h.tap(room()->doneButton());
  // The flag changes with the tap itself, while the room needs the wait below to come back in
  // normal mode.
  EXPECT_FALSE(ItemPurchase);
  h.advance(0.7);
  EXPECT_EQ(h.screenName(), "SleepingView");
  EXPECT_EQ(pictureOf(room()->bed()), "QRVN_031020_SleepV_Bed3Bck.png");
  EXPECT_EQ(room()->tab(1)->getPosition(), (Vec2{70, -40}));
}

TEST_F(SleepingViewTest, FirstRunShowsDesignZeroOfEveryCategory) {
  enter();
  EXPECT_EQ(pictureOf(room()->wall()), "QRVN_031020_SleepV_BGWall0.png");
  EXPECT_EQ(pictureOf(room()->floor()), "QRVN_031020_SleepV_BGFloor0.png");
  EXPECT_EQ(pictureOf(room()->clock()), "QRVN_031020_SleepV_Watch0.png");
  EXPECT_EQ(pictureOf(room()->lamp()), "QRVN_031020_SleepV_Lamp0.png");
  EXPECT_TRUE(events("asset-missing").empty());
}

}  // namespace
