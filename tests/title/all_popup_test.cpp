/*
 * Opens the settings popup from the title, or directly where the title is not needed, and checks
 * its layout, switches, close button and timing. A tap on a switch changes a global setting, its
 * picture and the matching volume together, and the tests read all three. The popup grows in
 * first, so tests wait about a second before a tap that should count. Opacity tells whether a
 * control is ready, but the title's settings button and the popup's controls use opposite values
 * for it.
 */
#include <cmath>

#include "screens/AllPopup.h"
#include "title_fixture.h"

namespace {
constexpr const char* kOn = "QRVN_031020_PV_SetONBtn.png";
constexpr const char* kOff = "QRVN_031020_PV_SetOFFBtn.png";
constexpr const char* kIconOn = "QRVN_031020_PV_SetSoundIconOn.png";
constexpr const char* kIconOff = "QRVN_031020_PV_SetSoundIconOff.png";
constexpr const char* kSettingsButton = "QRVN_031020_MainS_SettingBtn.png";

// Rows sit in the panel's space.
constexpr eng::Vec2 kEffectsSwitchPos{539, 662};  // beside the music icon
// Y grows upward, so 662 is the top row and 415 the bottom one.
constexpr eng::Vec2 kMusicSwitchPos{541, 415};    // beside the sound icon

// Compares positions in the parent's space, with half a unit of tolerance for float rounding.
// Callers check the parent separately.
bool at(const eng::Node* n, eng::Vec2 p) {
  return std::abs(n->getPosition().x - p.x) < 0.5f && std::abs(n->getPosition().y - p.y) < 0.5f;
}
}  // namespace

class AllPopupTest : public TitleTest {
 protected:
  // Taps the title's settings button once it is armed and waits for the push.
  void openFromTitle() {
    eng::Node* settings = h.firstByPicture(kSettingsButton);
    ASSERT_NE(settings, nullptr);
    // The settings button is ready at 254. A failed assert leaves only this helper, and the
    // calling test carries on.
    ASSERT_EQ(settings->getOpacity(), 254);
    h.tap(settings);
    h.advance(0.25);
    ASSERT_EQ(h.screenName(), "AllPopup");
  }
  void startOnPopup() {
    startTitle();
    // Gives the settings button time to arm before it is tapped.
    h.advance(1.5);
    openFromTitle();
  }
  // The switch at a row position, whichever picture it shows now.
  eng::Node* switchAt(eng::Vec2 pos) const {
    // Both rows use the same two pictures and a tap swaps them, so only the position tells the
    // switches apart.
    for (const char* p : {kOn, kOff})
      for (eng::Node* n : h.findByPicture(p))
        if (at(n, pos)) return n;
    // The assert macros need a function that returns void, so the failure is recorded by hand and
    // null is returned.
    ADD_FAILURE() << "no switch at " << pos.x << ", " << pos.y;
    return nullptr;
  }
  eng::Node* popupLayer() const { return h.scene()->getChildByTag(1000); }
};

TEST_F(AllPopupTest, SettingsButtonPushesThePopupAfterAFifthOfASecondAndRearms) {
  startTitle();
  // Cleared so that the 1 expected below must come from the tap.
  PopupNO = 0;
  h.advance(1.5);
  eng::Node* settings = node(kSettingsButton);
  h.tap(settings);
  EXPECT_EQ(settings->getOpacity(), 253);
  EXPECT_EQ(played("Tap Button.mp3"), 1);
  EXPECT_EQ(PopupNO, 1);
  // The push is due 0.2 s after the tap: at 0.1 s the title is still up, at 0.25 s the popup has
  // replaced it.
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "MainScreen");
  h.advance(0.15);
  EXPECT_EQ(h.screenName(), "AllPopup");
  EXPECT_EQ(sceneChanges().back(), "push AllPopup 0");
  // The title stays under the popup, so this pointer is still valid. The button must be ready
  // again by now, or the settings could not be opened a second time.
  EXPECT_EQ(settings->getOpacity(), 254);
  EXPECT_EQ(analyticsEvents(), (std::vector<std::string>{"MainScreen", "AllPopup"}));
}

TEST_F(AllPopupTest, RowsAreSwappedTheTopSwitchIsTheEffectsOne) {
  startOnPopup();
  eng::Node* panel = h.firstByPicture("QRVN_031020_PV_SettingPopup.png");
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* picture;
    eng::Vec2 pos;
  };
  const Case rows[] = {
      {"QRVN_031020_PV_SetMusicIcon.png", {172, 662}},
      {"QRVN_031020_PV_SetMusicTxt.png", {316, 667}},
      {kIconOn, {190, 429}},
      {"QRVN_031020_PV_SetSoundText.png", {310, 422}},
  };
  for (const auto& r : rows) {
    eng::Node* n = node(r.picture);
    ASSERT_NE(n, nullptr) << r.picture;
    // Positions are relative to the parent, so parent and position together fix where a row is
    // drawn. The close button hangs on the layer instead and is checked apart.
    EXPECT_EQ(n->getParent(), panel) << r.picture;
    EXPECT_TRUE(at(n, r.pos)) << r.picture;
  }
  EXPECT_EQ(h.findByPicture("QRVN_031020_PV_SetArrow.png").size(), 2u);
  eng::Node* close = node("UI_Close.png");
  EXPECT_EQ(close->getParent(), popupLayer());
  EXPECT_TRUE(at(close, {694, 1031}));
  EXPECT_EQ(switchAt(kEffectsSwitchPos)->getParent(), panel);
  EXPECT_EQ(switchAt(kMusicSwitchPos)->getParent(), panel);
}

// One switch with the setting and volume it owns, and those of the other switch that it must leave
// alone. The settings are pointers to globals because their values have to be read after the taps,
// long after the cases were registered.
struct SwitchCase {
  const char* name;
  eng::Vec2 pos;
  int* own;
  int* other;
  eng::SoundOp ownVolume;
  eng::SoundOp otherVolume;
};

class AllPopupSwitchTest : public AllPopupTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AllPopupSwitchTest, TogglesItsOwnSettingAndVolumeAtOnce) {
  const SwitchCase& c = GetParam();
  startOnPopup();
  h.advance(1.0);  // landed
  eng::Node* sw = switchAt(c.pos);
  ASSERT_NE(sw, nullptr);
  // A switch is ready at 255, whereas the title's settings button is ready at 254.
  ASSERT_EQ(sw->getOpacity(), 255);
  // Drops the sound of the settings button's tap, so the one tap sound counted below is the
  // switch's own.
  audio->clearCalls();

  h.tap(sw);
  EXPECT_EQ(*c.own, 0);
  EXPECT_EQ(*c.other, 1);
  EXPECT_EQ(sw->pictureName(), kOff);
  EXPECT_EQ(sw->getOpacity(), 253);
  EXPECT_EQ(played("Tap Button.mp3"), 1);
  ASSERT_EQ(callsOf(c.ownVolume).size(), 1u);
  EXPECT_EQ(callsOf(c.ownVolume)[0].value, 0.f);
  // A switch wired to the wrong volume would show up here even if its own setting were right.
  EXPECT_TRUE(callsOf(c.otherVolume).empty());

  h.advance(0.8);  // press over, instant fade back
  EXPECT_EQ(sw->getOpacity(), 255);
  h.tap(sw);
  EXPECT_EQ(*c.own, 1);
  EXPECT_EQ(sw->pictureName(), kOn);
  // Calls add up over both taps: the first set 0, the second sets 1.
  ASSERT_EQ(callsOf(c.ownVolume).size(), 2u);
  EXPECT_EQ(callsOf(c.ownVolume)[1].value, 1.f);  // full, not the start-up 0.7
}

// The last argument turns the case name into the test name. Names must be unique and use only
// characters that the test framework accepts.
INSTANTIATE_TEST_SUITE_P(
    Rows, AllPopupSwitchTest,
    ::testing::Values(SwitchCase{"TopIsEffects", kEffectsSwitchPos, &EFFECT, &MUSIC,
                                 eng::SoundOp::EffectsVolume, eng::SoundOp::MusicVolume},
                      SwitchCase{"BottomIsMusic", kMusicSwitchPos, &MUSIC, &EFFECT,
                                 eng::SoundOp::MusicVolume, eng::SoundOp::EffectsVolume}),
    [](const ::testing::TestParamInfo<SwitchCase>& i) { return std::string(i.param.name); });

TEST_F(AllPopupTest, MusicSwitchAlsoFlipsTheSoundIcon) {
  startOnPopup();
  h.advance(1.0);
  h.tap(switchAt(kMusicSwitchPos));
  EXPECT_EQ(h.firstByPicture(kIconOn), nullptr);
  // The icon is searched again by its off picture, and the unchanged position shows that it is the
  // same row's icon.
  eng::Node* icon = node(kIconOff);
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(at(icon, {190, 429}));
  EXPECT_EQ(eng::audio().musicVolume(), 0.f);
}

TEST_F(AllPopupTest, TwoQuickTapsToggleOnce) {
  startOnPopup();
  h.advance(1.0);
  eng::Node* sw = switchAt(kMusicSwitchPos);
  h.tap(sw);
  // The switch is still pressed at 253, so this tap is ignored. Had it counted, the setting would
  // be back at 1 with two volume calls.
  h.tap(sw);
  EXPECT_EQ(MUSIC, 0);
  EXPECT_EQ(callsOf(eng::SoundOp::MusicVolume).size(), 1u);
  EXPECT_EQ(played("Tap Button.mp3"), 2);  // the settings button's, then the switch's
}

TEST_F(AllPopupTest, SwitchesIgnoreTapsDuringTheFirstSecond) {
  startOnPopup();  // the popup is 0.25 s old
  // The taps fall at about 0.25 s and 0.85 s of the popup's life, both before the switches are
  // ready.
  for (double wait : {0.0, 0.6}) {
    h.advance(wait);
    h.tap(switchAt(kMusicSwitchPos));
    h.tap(switchAt(kEffectsSwitchPos));
  }
  EXPECT_EQ(MUSIC, 1);
  EXPECT_EQ(EFFECT, 1);
  EXPECT_TRUE(callsOf(eng::SoundOp::MusicVolume).empty());
  EXPECT_TRUE(callsOf(eng::SoundOp::EffectsVolume).empty());
  // At 254 a switch is still coming in, which is why neither round of taps counted.
  EXPECT_EQ(switchAt(kMusicSwitchPos)->getOpacity(), 254);
}

TEST_F(AllPopupTest, ReopeningWithMusicOffShowsOffSwitchAndOffIcon) {
  startOnPopup();
  h.advance(1.0);
  h.tap(switchAt(kMusicSwitchPos));
  h.advance(0.1);
  h.tap(node("UI_Close.png"));
  h.advance(0.1);
  ASSERT_EQ(h.screenName(), "MainScreen");

  // No wait is needed, since the settings button was armed again when the popup was pushed. The
  // popup must now show the music setting left at 0, while effects were never touched and stay on.
  openFromTitle();
  EXPECT_EQ(switchAt(kMusicSwitchPos)->pictureName(), kOff);
  EXPECT_EQ(switchAt(kEffectsSwitchPos)->pictureName(), kOn);
  EXPECT_NE(h.firstByPicture(kIconOff), nullptr);
  EXPECT_EQ(h.firstByPicture(kIconOn), nullptr);
}

TEST_F(AllPopupTest, BackKeyLeavesThePopupOpen) {
  startOnPopup();
  // Waits until the popup has landed, so that the ignored key cannot be put down to the controls
  // still growing in.
  h.advance(1.0);
  h.back();
  h.advance(0.1);
  EXPECT_EQ(h.screenName(), "AllPopup");
  EXPECT_FALSE(eng::Director::get().hasEnded());
}

TEST_F(AllPopupTest, CloseWaitsForItsLandingThenPopsAndTheTitleReactsAgain) {
  startOnPopup();
  eng::Node* close = node("UI_Close.png");
  h.advance(0.5);  // still growing in, at 254
  h.tap(close);
  EXPECT_EQ(h.screenName(), "AllPopup");

  h.advance(0.5);
  ASSERT_EQ(close->getOpacity(), 255);
  audio->clearCalls();
  h.tap(close);
  EXPECT_EQ(played("Tap Button.mp3"), 1);
  // Closing needs no further wait: the pop has happened by the time the tap returns, unlike the
  // delayed push.
  EXPECT_EQ(h.screenName(), "MainScreen");
  EXPECT_EQ(sceneChanges().back(), "pop MainScreen 0");

  openFromTitle();  // the settings button takes the tap again
  EXPECT_EQ(h.screenName(), "AllPopup");
}

TEST_F(AllPopupTest, PopupAlwaysSqueezesVertically) {
  // Set after the base set-up chose portrait and before the title is built, so the title is laid
  // out for landscape.
  WinSize = {1024, 768};  // a landscape frame squeezes the title sideways
  startTitle();
  EXPECT_FLOAT_EQ(h.scene()->getChildByTag(1000)->getScaleX(), 0.8f);
  eng::Director::get().pushScene(AllPopup::createScene());
  h.frame();
  ASSERT_EQ(h.screenName(), "AllPopup");
  // The title is scaled to 0.8 in width, but the popup keeps its full width and is scaled to 0.8
  // in height.
  EXPECT_FLOAT_EQ(popupLayer()->getScaleX(), 1.f);
  EXPECT_FLOAT_EQ(popupLayer()->getScaleY(), 0.8f);
}

TEST_F(AllPopupTest, OtherPagesBuildNothing) {
  // The page number picks what the popup builds. Page 1 is the settings panel, and 2 leaves the
  // popup empty.
  PopupNO = 2;
  eng::Director::get().runWithScene(AllPopup::createScene());
  // Waits past the first second, when taps on the switches are ignored, so the tap comes when a
  // settings popup would react.
  h.advance(1.2);
  EXPECT_EQ(h.firstByPicture("QRVN_031020_PV_SettingPopup.png"), nullptr);
  h.tap(eng::Vec2{384, 512});  // no panel to convert into: must not crash
  EXPECT_EQ(h.screenName(), "AllPopup");
}
