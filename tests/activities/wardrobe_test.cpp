// The wardrobe on the headless harness.
#include <set>
#include <string>
#include <vector>

#include "activities/View5.h"
#include "activity_fixture.h"
#include "app/Globals.h"
#include "support/temp_dir.h"
#include "ui/particle_node.h"

using eng::Vec2;
using eng::ui::TouchEventType;

namespace {
constexpr Vec2 kYes{284, 432}, kNo{484, 432};  // the offer's buttons, in the layer

// Taps given as points or nodes go through the harness as real touches, while pressItem() calls
// the screen's handler itself. The globals a scene starts from (DVID_CHECK, MUSIC) are set before
// start(), which sets only CHARNO.
class WardrobeTest : public ActivityTest<View5> {
 protected:
  // Built and past the 3 s entry.
  void startFree(int charNo = 1) {
    start(charNo);
    h.advance(3.1);
    // A failed ASSERT ends only this helper, not the test that called it, so a test can go on with
    // the screen still locked.
    ASSERT_FALSE(screen->touchLocked);
  }
  // Reads the CHARNO that start() stored, so it names the right skeleton only after a start.
  std::string skeleton() const { return CHARNO == 1 ? "QRVN_031020_boy_d" : "QRVN_031020_girl_d"; }
  void pressCategory(int b) {
    h.tap(screen->categoryButton(b));
    h.advance(1.2);  // past the lock and the panel's entry
  }
  // An item release, as its button reports it (items below the list's window included).
  void pressItem(int category, int item) {
    // No touch is sent and no hit test is made: the handler gets the Ended event alone. This
    // cannot show that an item is reachable by a finger; the tests that care about that use
    // tapAt().
    screen->PnlBtnPressed(screen->itemButton(category, item), TouchEventType::Ended);
  }
  // A slot the skeleton lacks gives -1, so a misspelt name fails a check for 0 as well as a check
  // for 1.
  float alphaOf(const std::string& slot) const { return alpha(screen->character(), slot); }
};
}  // namespace

TEST_F(WardrobeTest, BuildsUndressedWithTheCharacterAndTheClosedOffer) {
  // Indexed by category, then item. It has to be set before start(), because the video icons
  // checked below already reflect it when the scene is built.
  DVID_CHECK[2][4] = 1;  // unlocked earlier in the run
  start(2);
  EXPECT_EQ(screen->getTag(), 1000);
  EXPECT_FLOAT_EQ(screen->getScaleY(), 0.8f);
  ASSERT_EQ(javaCalls("firebase_event").size(), 1u);
  EXPECT_EQ(javaCalls("firebase_event")[0]["args"][0], "View5");

  eng::SkeletonNode* girl = screen->character();
  ASSERT_TRUE(girl->loaded());
  EXPECT_EQ(girl->fileName(), "QRVN_031020_girl_d.json");
  EXPECT_EQ(girl->getPosition(), Vec2(380, 155));
  EXPECT_FLOAT_EQ(girl->getScale(), 0.9f);
  EXPECT_EQ(girl->currentAnimation(1), "Idle_eb_normal");
  // Undressed means every slot of every category at 0 except Hair_0, the default hair, which
  // belongs to the hair category and gives way to a chosen style.
  for (int c = 1; c <= View5::kCategories; ++c)
    for (const std::string& slot : View5::categorySlots(2, c))
      EXPECT_EQ(alphaOf(slot), slot == "Hair_0" ? 1.f : 0.f) << slot;

  for (int z = 1; z <= 8; ++z) {
    EXPECT_EQ(screen->body().zone(z)->getOpacity(), 150);
    EXPECT_EQ(screen->body().zone(z)->getLocalZOrder(), -500);
  }
  // The offer's opacity doubles as its state: 255 closed, 253 on its way in or out, 254 open. What
  // hides a closed offer is its scale of 0, not its opacity.
  EXPECT_EQ(screen->offer()->getOpacity(), 255);
  EXPECT_FLOAT_EQ(screen->offer()->getScale(), 0.f);
  EXPECT_EQ(screen->dimmer()->getOpacity(), 0);
  // Next is parked far outside the screen and is brought to (700, 1070) only after an item press.
  EXPECT_EQ(screen->nextButton()->getPosition(), Vec2(100000, 100000));
  EXPECT_EQ(screen->levelButton()->getPosition(), Vec2(60, 1070));
  EXPECT_EQ(screen->levelButton()->getLocalZOrder(), 100);
  // Items 1 and 2 are free and the rest carry the icon. In category 2, item 3 still shows it, but
  // item 4 does not because of the DVID_CHECK entry set above.
  for (int c = 1; c <= View5::kCategories; ++c)
    for (int n = 1; n <= View5::kItems; ++n)
      EXPECT_EQ(screen->videoIcon(c, n)->isVisible(), n >= 3 && !(c == 2 && n == 4))
          << c << "/" << n;
  EXPECT_EQ(screen->itemButton(3, 2)->pictureName(), "QRVN_021020_V5PnlBtn232.png");
}

TEST_F(WardrobeTest, CategoryButtonsSlideInAndNothingAnswersForThreeSeconds) {
  start();
  for (int b = 0; b < 5; ++b) EXPECT_FLOAT_EQ(screen->categoryButton(b)->getPositionX(), -130);
  h.advance(2.9);
  h.tap(screen->categoryButton(1));
  tapAt({380, 725});
  EXPECT_TRUE(effects("Tap Button.mp3").empty());
  EXPECT_EQ(screen->shownCategory(), 0);
  const auto entries = effects("entry_sfx.mp3");
  ASSERT_EQ(entries.size(), 5u);
  for (int b = 0; b < 5; ++b) {
    // Button b enters at 1.0 + 0.25 * b seconds and rests at height 750 - 125 * b: the last one, b
    // = 4, starts at 2.0 s and stops at 250.
    EXPECT_NEAR(entries[b]["t"].get<double>(), 1.0 + 0.25 * b, kFrameTolerance);
    EXPECT_FLOAT_EQ(screen->categoryButton(b)->getPositionX(), 70);
    EXPECT_FLOAT_EQ(screen->categoryButton(b)->getPositionY(), 750 - 125 * b);
  }
  h.advance(0.2);
  EXPECT_FALSE(screen->touchLocked);
}

TEST_F(WardrobeTest, EntryIsSilentWithTheMusicOff) {
  // Set before the start so that it covers the whole entry. Only the sound depends on it: the last
  // button must still arrive at 70.
  MUSIC = 0;
  start();
  h.advance(3.1);
  EXPECT_TRUE(effects("entry_sfx.mp3").empty());
  EXPECT_FLOAT_EQ(screen->categoryButton(4)->getPositionX(), 70);
}

TEST_F(WardrobeTest, ACategoryOpensItsListOnThePanelWhichEntersOnlyOnce) {
  startFree();
  h.tap(screen->categoryButton(2));
  EXPECT_TRUE(screen->touchLocked);
  EXPECT_EQ(screen->shownCategory(), 2);
  EXPECT_FLOAT_EQ(screen->panel()->getPositionX(), 2120);  // off the right, about to enter
  // A second press inside the 0.7 s lock is ignored.
  h.tap(screen->categoryButton(3));
  EXPECT_EQ(screen->shownCategory(), 2);
  h.advance(0.8);
  EXPECT_FALSE(screen->touchLocked);
  EXPECT_EQ(screen->panel()->getPosition(), View5::kPanelPlace);
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(screen->itemList(c)->isVisible(), c == 2);
  // Jumped to the bottom, then scrolled to the top (the first item in view) over 0.5 s.
  auto* list = screen->itemList(2);
  // At the top of the list the inner container sits at the first number less the second: 405 - 500
  // = -95 here, and 405 - 1000 = -595 for the longer list of category 1 below.
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 405 - 500);

  // Drops the sounds of the first opening, so the check for no entry sound covers the second one
  // alone. The panel's place is read both at once and after the wait, since a repeated entry would
  // begin with a jump to 2120.
  clearEvents();
  h.tap(screen->categoryButton(1));
  EXPECT_EQ(screen->panel()->getPosition(), View5::kPanelPlace) << "already in place";
  h.advance(0.8);
  EXPECT_EQ(screen->panel()->getPosition(), View5::kPanelPlace);
  EXPECT_TRUE(effects("entry_sfx.mp3").empty());
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(screen->itemList(c)->isVisible(), c == 1);
  EXPECT_FLOAT_EQ(screen->itemList(1)->getInnerContainerPosition().y, 405 - 1000);
}

TEST_F(WardrobeTest, ItemSlotsFollowTheCharacterAndTheCategory) {
  struct Case {
    int charNo, category, item;
    std::vector<std::string> slots;
  };
  // Needs no running scene, as the character is passed in. The lists are compared as they are, so
  // the order of the slots counts too.
  const Case cases[] = {
      {1, 1, 2, {"Shirt_2_l_s", "Shirt_2_r_s", "Shirt_2", "Pant_2"}},
      {1, 1, 4, {"Shirt_4", "Pant_4"}},  // the boy's fourth outfit: no sleeves
      {2, 1, 4, {"Shirt_4_l_s", "Shirt_4_r_s", "Shirt_4", "Pant_4"}},
      {1, 2, 1, {"Hair_1"}},
      {2, 2, 1, {"Hair_1", "Hair_b_1"}},
      {2, 2, 2, {"Hair_2"}},
      {2, 2, 3, {"Hair_3"}},
      {2, 2, 5, {"Hair_5", "Hair_b_5"}},
      {2, 3, 3, {"Shose_3"}},
      {1, 4, 5, {"G_5"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(View5::itemSlots(c.charNo, c.category, c.item), c.slots)
        << c.charNo << " " << c.category << "/" << c.item;
  // Compared as a set: which slots belong to the category matters, not their order. Only the
  // girl's styles 1, 4 and 5 have a back layer (Hair_b_).
  const auto girlHair = View5::categorySlots(2, 2);
  EXPECT_EQ(std::set<std::string>(girlHair.begin(), girlHair.end()),
            (std::set<std::string>{"Hair_0", "Hair_1", "Hair_2", "Hair_3", "Hair_4", "Hair_5",
                                   "Hair_b_1", "Hair_b_4", "Hair_b_5"}));
}

TEST_F(WardrobeTest, PressingAnItemDressesTheCharacterWithABurst) {
  startFree(2);
  pressCategory(2);
  // A real tap, so it also proves that the list came to rest with its first item in view; the
  // second item lies 100 lower.
  tapAt({685, 562});  // the first hair, in view
  EXPECT_EQ(alphaOf("Hair_1"), 1.f);
  EXPECT_EQ(alphaOf("Hair_b_1"), 1.f);
  EXPECT_EQ(alphaOf("Hair_0"), 0.f);
  // The burst is recognised by its type and its exact position among the screen's children, so
  // moving it in the screen means changing the point here.
  int bursts = 0;
  for (const auto& child : screen->getChildren())
    if (dynamic_cast<eng::ParticleNode*>(child.get()) && child->getPosition() == Vec2(379, 808))
      ++bursts;
  EXPECT_EQ(bursts, 1);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u) << "the category's only: an item has no tap";

  h.advance(0.2);
  tapAt({685, 462});  // the second hair has no back layer
  EXPECT_EQ(alphaOf("Hair_2"), 1.f);
  EXPECT_EQ(alphaOf("Hair_1"), 0.f);
  EXPECT_EQ(alphaOf("Hair_b_1"), 0.f);

  // Other categories keep what they wear.
  pressCategory(3);
  pressItem(3, 2);
  pressCategory(1);
  pressItem(1, 1);
  EXPECT_EQ(alphaOf("Shose_2"), 1.f);
  EXPECT_EQ(alphaOf("Hair_2"), 1.f);
  EXPECT_EQ(alphaOf("Shirt_1"), 1.f);
  EXPECT_EQ(alphaOf("Pant_1"), 1.f);
  EXPECT_EQ(alphaOf("Shirt_1_l_s"), 1.f);
}

TEST_F(WardrobeTest, UndressRestoresTheDefaultHairAndSendsThePanelAway) {
  startFree(2);
  pressCategory(2);
  pressItem(2, 1);
  pressCategory(4);
  pressItem(4, 1);
  ASSERT_EQ(alphaOf("Hair_b_1"), 1.f);
  ASSERT_EQ(alphaOf("G_1"), 1.f);

  // Button 0 opens no list: it takes everything off. Style 1 fills two slots, and both must be
  // cleared, or the back hair would stay behind the default one.
  h.tap(screen->categoryButton(0));
  EXPECT_EQ(alphaOf("Hair_0"), 1.f);
  for (const char* slot : {"Hair_1", "Hair_b_1", "Hair_b_4", "Hair_b_5", "G_1"})
    EXPECT_EQ(alphaOf(slot), 0.f) << slot;
  h.advance(0.8);
  EXPECT_FLOAT_EQ(screen->panel()->getPositionX(), 2120);
}

TEST_F(WardrobeTest, ALockedItemOpensTheOfferAndNoLeavesItLocked) {
  startFree();
  pressCategory(3);
  // Clears the build's and the category's events, so the animation list checked below can only
  // hold answers to the taps made while the offer is open.
  clearEvents();
  pressItem(3, 4);
  EXPECT_EQ(screen->offeredCategory(), 3);
  EXPECT_EQ(screen->offer()->getOpacity(), 253);
  EXPECT_EQ(alphaOf("Shose_4"), 0.f);
  h.advance(0.75);
  EXPECT_EQ(screen->offer()->getOpacity(), 254);
  EXPECT_FLOAT_EQ(screen->offer()->getScale(), 1.f);
  EXPECT_EQ(screen->dimmer()->getOpacity(), 255);
  ASSERT_EQ(effects("ZoomIn2.mp3").size(), 1u);

  // While it is open nothing else answers: the body, the buttons, the category list.
  tapAt({380, 485});
  tapAt({60, 1070});
  h.tap(screen->categoryButton(1));
  EXPECT_TRUE(anims("QRVN_031020_boy_d").empty());
  // A press that counts turns this button's opacity to 254, so 255 shows that the tap was refused.
  EXPECT_EQ(screen->levelButton()->getOpacity(), 255);
  EXPECT_EQ(screen->shownCategory(), 3);

  tapAt(kNo);
  EXPECT_EQ(screen->offer()->getOpacity(), 253);
  h.advance(0.75);
  EXPECT_EQ(screen->offer()->getOpacity(), 255);
  EXPECT_FLOAT_EQ(screen->offer()->getScale(), 0.f);
  EXPECT_EQ(screen->dimmer()->getOpacity(), 0);
  EXPECT_FALSE(screen->touchLocked);
  EXPECT_TRUE(javaCalls("ShowRewardedVideo").empty());
  EXPECT_TRUE(screen->videoIcon(3, 4)->isVisible());
  EXPECT_EQ(DVID_CHECK[3][4], 0);
  // Next came anyway, 1.5 s after the press.
  EXPECT_EQ(screen->nextButton()->getPosition(), Vec2(700, 1070));
}

TEST_F(WardrobeTest, YesUnlocksTheWholeCategoryForTheRunWithOneVideo) {
  startFree();
  pressCategory(1);
  pressItem(1, 5);
  h.advance(0.75);
  tapAt(kYes);
  // Three taps on Yes, one at once and one 0.2 s into the closing, must ask for a single video:
  // only a fully open offer (254) takes an answer.
  tapAt(kYes);  // closing: the second tap asks for nothing
  h.advance(0.2);
  tapAt(kYes);
  ASSERT_EQ(javaCalls("ShowRewardedVideo").size(), 1u);
  h.advance(0.6);
  EXPECT_EQ(screen->offer()->getOpacity(), 255);
  // The whole category is marked, items 1 and 2 included, though they showed no icon and needed no
  // unlocking.
  for (int n = 1; n <= 5; ++n) {
    EXPECT_FALSE(screen->videoIcon(1, n)->isVisible()) << n;
    EXPECT_EQ(DVID_CHECK[1][n], 1) << n;
  }
  EXPECT_TRUE(screen->videoIcon(2, 5)->isVisible()) << "other categories stay locked";
  // The same item that opened the offer now dresses the character, and the offer stays closed at
  // 255.
  pressItem(1, 5);
  EXPECT_EQ(alphaOf("Shirt_5"), 1.f);
  EXPECT_EQ(screen->offer()->getOpacity(), 255);

  // A new visit in the same run finds them unlocked.
  start();
  // The unlocking lives in the global DVID_CHECK, not in the scene, and start() leaves it alone.
  // `screen` now points to the new scene.
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(screen->videoIcon(1, n)->isVisible());
}

TEST_F(WardrobeTest, BodyTapsReactOncePerCoolDown) {
  startFree();
  clearEvents();
  tapAt({465, 725});
  EXPECT_EQ(anims("QRVN_031020_boy_d"),
            (std::vector<std::string>{"set:Face_r_s_tap", "add:Idle_eb_normal"}));
  int hits = 0;
  // Matched by the start of the file name, so any of the hit sounds counts. The default "" covers
  // sound events that carry no file.
  for (const auto& e : events("sound"))
    if (e.value("file", "").rfind("Cmn_HitSndSfx", 0) == 0) ++hits;
  EXPECT_EQ(hits, 1);
  h.advance(0.3);
  tapAt({431, 260});  // during the 0.6 s reaction
  // Each tap that counts adds two entries, the reaction set and the idle queued after it. Still
  // two means the tap was ignored, and the next reaction lands at index 2.
  EXPECT_EQ(anims("QRVN_031020_boy_d").size(), 2u);
  // 0.3 + 0.35 = 0.65 s since the first tap, just past the 0.6 s reaction, so the same point now
  // answers.
  h.advance(0.35);
  EXPECT_EQ(screen->background()->getOpacity(), 255);
  tapAt({431, 260});
  EXPECT_EQ(anims("QRVN_031020_boy_d").back(), "add:Idle_eb_normal");
  EXPECT_EQ(anims("QRVN_031020_boy_d")[2], "set:L_leg_tap");
}

TEST_F(WardrobeTest, NextLeavesForTheHubThroughTheLoadingScene) {
  startFree();
  pressCategory(4);
  pressItem(4, 1);
  // 1.4 s is too early and 1.4 + 0.2 = 1.6 s is late enough, which brackets the 1.5 s delay of
  // Next after an item press.
  h.advance(1.4);
  EXPECT_EQ(screen->nextButton()->getPosition(), Vec2(100000, 100000));
  h.advance(0.2);
  EXPECT_EQ(screen->nextButton()->getPosition(), Vec2(700, 1070));
  pressItem(4, 2);  // again: the pulse restarts, it does not stack
  h.advance(1.6);
  EXPECT_EQ(screen->nextButton()->getNumberOfRunningActions(), 1);
  clearEvents();
  tapAt({700, 1070});
  // The loading scene goes on to the hub for this value, so it must be set by the time that scene
  // takes over.
  EXPECT_EQ(LEVELNO, 1);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LoadingScreen");
  ASSERT_EQ(events("scene").size(), 1u);
  EXPECT_FLOAT_EQ(events("scene")[0]["fade"].get<float>(), 0.5f);
}

TEST_F(WardrobeTest, BackKeyAndLevelButtonOpenTheExitPopup) {
  startFree();
  h.back();
  h.frame();
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  ASSERT_FALSE(events("sound").empty());
  h.back();
  h.frame();
  EXPECT_EQ(h.screenName(), "View5");
  clearEvents();
  // The Level button (the yoga room's is the same): the bounce at 254, the popup at 0.2 s.
  tapAt({60, 1070});
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  EXPECT_EQ(screen->levelButton()->getOpacity(), 254);
  tapAt({60, 1070});
  EXPECT_EQ(effects("Other button.mp3").size(), 1u) << "a second tap during the press";
  // Together with those frames this stays short of the popup's 0.2 s; the second 0.1 s below
  // carries it past.
  h.advance(0.1);  // two taps took four frames
  EXPECT_LT(screen->levelButton()->getScale(), 0.8f) << "on its way to 0.7";
  EXPECT_EQ(h.screenName(), "View5");
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "Ad_Popup");
  EXPECT_EQ(screen->levelButton()->getOpacity(), 255);
}

TEST_F(WardrobeTest, WithoutItsPicturesAndSkeletonTheSceneStillPlays) {
  testsupport::TempDir empty;
  // Pictures loaded by earlier tests would otherwise still be served from the cache. Both calls
  // must come before start(), which builds the scene and loads its assets.
  eng::textureCache().clear();
  eng::textureCache().setAssetRoot(empty.path().string());
  start(2);
  EXPECT_FALSE(screen->character()->loaded());
  h.advance(3.1);
  // Calls the handler directly, so the press does not rely on hitting a button whose picture is
  // missing.
  screen->SmallBtnPressed(screen->categoryButton(2), TouchEventType::Ended);
  h.advance(1);
  pressItem(2, 1);
  pressItem(2, 4);  // the offer opens, drawn as nothing
  h.advance(1);
  EXPECT_EQ(screen->offer()->getOpacity(), 254);
  EXPECT_FALSE(events("asset-missing").empty());
}
