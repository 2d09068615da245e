/*
 * Drives the character chooser by taps, the home button and the back key, then checks the global
 * CHARNO, the recorded sounds and the recorded scene changes. SetUp has already run the screen, so
 * the first scene event is that run and a departure is read from the last one. The pictures start
 * out deaf to taps: the tests tap at 0.3 s to be ignored and wait 0.6 s to be heard.
 */
#include <ostream>

#include "app/Globals.h"
#include "core/event.h"
#include "navigation_fixture.h"
#include "screens/CharSelection.h"

namespace {

class CharSelectionTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    eng::Director::get().runWithScene(CharSelection::createScene());
  }
  eng::Node* picture(const char* name) const {
    // Not a fatal check: a missing picture is reported by name, but null still goes back to the
    // caller.
    eng::Node* n = h.firstByPicture(name);
    EXPECT_NE(n, nullptr) << name;
    return n;
  }
  eng::Node* boy() const { return picture("QRVN_031020_CS_Char1.png"); }
  eng::Node* girl() const { return picture("QRVN_031020_CS_Char2.png"); }
};

TEST_F(CharSelectionTest, CharacterTappedBeforeArmingDoesNothing) {
  h.advance(0.3);
  h.tap(girl());
  EXPECT_EQ(CHARNO, 1);
  EXPECT_TRUE(effects("Tap Button.mp3").empty());
  // A choice opens the hub at once, so still being here a second later shows the early tap was
  // dropped and not kept for later.
  h.advance(1.0);
  EXPECT_EQ(h.screenName(), "CharSelection");

  h.tap(girl());
  EXPECT_EQ(CHARNO, 2);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
}

struct Choice {
  const char* tapped;
  // The character opposite to the expected one, so a tap that changes nothing fails the case.
  int startCharno;
  int expected;
};
void PrintTo(const Choice& c, std::ostream* os) { *os << c.tapped; }

class CharSelectionChoice : public CharSelectionTest,
                            public ::testing::WithParamInterface<Choice> {};

TEST_P(CharSelectionChoice, PictureOrNamePlateChoosesThatCharacterAndOpensTheHub) {
  const Choice c = GetParam();
  CHARNO = c.startCharno;
  // Taken before the tap, which replaces the scene, and read before the clock runs on through the
  // fade.
  eng::Node* const b = boy();
  eng::Node* const g = girl();
  h.advance(0.6);
  h.tap(picture(c.tapped));

  EXPECT_EQ(CHARNO, c.expected);
  EXPECT_EQ(b->getOpacity(), 253);
  EXPECT_EQ(g->getOpacity(), 253);
  const auto scenes = events("scene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back()["op"], "replace");
  EXPECT_EQ(scenes.back()["scene"], "LevelScreen");
  EXPECT_FLOAT_EQ(scenes.back()["fade"].get<float>(), 0.5f);
  h.advance(0.6);
  EXPECT_EQ(h.screenName(), "LevelScreen");
}

INSTANTIATE_TEST_SUITE_P(Taps, CharSelectionChoice,
                         ::testing::Values(Choice{"QRVN_031020_CS_Char1.png", 2, 1},
                                           Choice{"QRVN_031020_CS_Char1Name.png", 2, 1},
                                           Choice{"QRVN_031020_CS_Char2.png", 1, 2},
                                           Choice{"QRVN_031020_CS_Char2Name.png", 1, 2}));

TEST_F(CharSelectionTest, OnlyTheFirstOfTwoQuickChoicesCounts) {
  h.advance(0.6);
  twoTapsInOneFrame(h, girl(), boy());
  // The girl sets 2 and the boy would set 1, so 2 means the second tap was ignored.
  EXPECT_EQ(CHARNO, 2);
  EXPECT_EQ(effects("Tap Button.mp3").size(), 1u);
  EXPECT_EQ(events("scene").size(), 2u);  // the run, then one replace
}

TEST_F(CharSelectionTest, HomeButtonPausesEffectsAndLeavesForTheTitle) {
  // Drops what SetUp recorded, so the entries found below belong to the departure.
  clearEvents();
  h.tap(picture("UI_Home.png"));
  const int paused = indexOf("sound", "op", "pause-all");
  const int left = indexOf("scene", "op", "replace");
  ASSERT_GE(paused, 0);
  ASSERT_GE(left, 0);
  EXPECT_LT(paused, left);
  EXPECT_EQ(effects("Other button.mp3").size(), 1u);
  // The title is built after this screen's own sound: its analytics event comes later.
  const int sound = indexOf("sound", "file", "Other button.mp3");
  const int titleEvent = indexOf("java", "method", "firebase_event");
  ASSERT_GE(titleEvent, 0);
  EXPECT_LT(sound, titleEvent);
  EXPECT_EQ(events("scene").back()["scene"], "MainScreen");
  EXPECT_FLOAT_EQ(events("scene").back()["fade"].get<float>(), 0.5f);
}

TEST_F(CharSelectionTest, BackKeyLeavesForTheTitleWithAOneSecondFade) {
  h.back();
  EXPECT_EQ(events("scene").back()["scene"], "MainScreen");
  EXPECT_FLOAT_EQ(events("scene").back()["fade"].get<float>(), 1.f);
}

}  // namespace
