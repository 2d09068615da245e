/*
 * Plays the doctor's screen by touch and stepped frames, checking tool states, picture positions
 * and the event trace. Tools 1 to 4 are used in order: each goes from not offered to on the tray,
 * dragged and in use, or flies back when released away from its target. The next tool is offered
 * only after the one before has done its work, so the tests wait for an offer before dragging. The
 * test with a missing picture uses the plain kitchen fixture, because the pack has to be swapped
 * before the screen is built.
 */
#include "app/Globals.h"
#include "house/kitchen/MedicalView.h"
#include "kitchen_fixture.h"
#include "ui/label.h"
#include "ui/skeleton_node.h"

using namespace eng;

namespace {

// Each test starts on a newly built screen. The running scene owns the layer, so doctor is a
// borrowed pointer that holds only while that scene lives.
class MedicalViewTest : public KitchenTest {
 protected:
  void SetUp() override {
    KitchenTest::SetUp();
    doctor = start<MedicalView>();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // layer.
    ASSERT_NE(doctor, nullptr);
  }
  Vec2 world(Vec2 layerPoint) const { return doctor->convertToWorldSpace(layerPoint); }
  // The finger's way from tool n's tray picture to where the tool works.
  void bring(int n) {
    // Tool 2 works 50 above the finger, so its drag ends 50 lower: for a zone at (437, 530) the
    // finger stops at (437, 480).
    const Vec2 offset = n == 2 ? Vec2{0, 50} : Vec2{};
    h.drag(Harness::worldCenter(doctor->trayPicture(n)),
           world(MedicalView::targetPoint(n) - offset), 8);
  }
  // Waits until tool n is offered (at most `seconds`).
  void waitForOffer(int n, double seconds = 8) {
    for (double t = 0; t < seconds && doctor->toolState[n] != MedicalView::kOnTray;
         t += Harness::kStep)
      h.frame();
    // The loop ends on the offer or when the time is used up, and this tells which. A fatal
    // assertion leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_EQ(doctor->toolState[n], MedicalView::kOnTray) << "tool " << n;
  }
  std::vector<std::string> animations() const {
    std::vector<std::string> out;
    for (const auto& e : events("anim")) out.push_back(e["animation"]);
    return out;
  }
  MedicalView* doctor = nullptr;
};

TEST_F(MedicalViewTest, TheThermometerIsOfferedAfterASecondAndTheOthersWait) {
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(doctor->toolState[n], MedicalView::kNotOffered);
  EXPECT_EQ(doctor->trayPicture(1)->getPosition(), MedicalView::kTrayPlace);
  // The parked height: -390 is 110 - 500, the figure later checks write out.
  EXPECT_EQ(doctor->trayPicture(2)->getPosition(), (Vec2{384, -390}));
  EXPECT_EQ(javaCalls("firebase_event").back()["args"][0], "MedicalView");
  EXPECT_EQ(animations(), (std::vector<std::string>{"Idle_eb_sad"}));
  // The picture already lies on its place here, so only the tool's state keeps this tap from
  // picking it up.
  h.tap(MedicalView::kTrayPlace);
  EXPECT_EQ(played("Tap Button.mp3"), 0u);
  h.advance(1.0);
  EXPECT_EQ(doctor->toolState[1], MedicalView::kOnTray);
  EXPECT_EQ(doctor->targetZone()->getPosition(), (Vec2{400, 655}));
  EXPECT_EQ(h.findByPicture("Indication.png").size(), 1u);
  // Tool 2 is below the screen and not offered.
  h.tap(Harness::worldCenter(doctor->trayPicture(2)));
  EXPECT_EQ(doctor->toolState[2], MedicalView::kNotOffered);
  EXPECT_EQ(played("Tap Button.mp3"), 0u);
}

TEST_F(MedicalViewTest, TheThermometerCountsByTwosAndEndsAtNinetyNine) {
  waitForOffer(1);
  h.touchDown(Harness::worldCenter(doctor->trayPicture(1)));
  EXPECT_EQ(doctor->toolState[1], MedicalView::kDragged);
  EXPECT_FALSE(doctor->trayPicture(1)->isVisible());
  EXPECT_TRUE(h.findByPicture("Indication.png").empty());
  h.touchMove(world({400, 655}));
  EXPECT_EQ(doctor->toolState[1], MedicalView::kInUse);
  h.touchUp(world({400, 655}));
  // Seeded with the current text so that back() is valid from the first frame. Only changes are
  // added, so a number shown for several frames counts once.
  std::vector<std::string> readings{doctor->reading()->getString()};
  for (int i = 0; i < 60 * 4; ++i) {
    h.frame();
    if (doctor->reading()->getString() != readings.back())
      readings.push_back(doctor->reading()->getString());
  }
  // 0, then 49 even numbers from 2 to 98, then 99: 51 readings. The last step is one, not two, so
  // 100 must not appear.
  std::vector<std::string> expected{"0"};
  for (int t = 2; t <= 98; t += 2) expected.push_back(std::to_string(t));
  expected.push_back("99");
  EXPECT_EQ(readings, expected);
  const auto loop = effects("QRVN_031020_Med_ThermometerSfx.mp3");
  ASSERT_EQ(loop.size(), 1u);
  EXPECT_EQ(loop[0]["loop"], true);
  EXPECT_EQ(doctor->usePicture(1)->getPosition(), (Vec2{275, 660}));
  waitForOffer(2);
  // A tool that has done its work keeps this state; in use also stands for finished.
  EXPECT_EQ(doctor->toolState[1], MedicalView::kInUse);
  EXPECT_EQ(doctor->trayPicture(2)->getPosition(), MedicalView::kTrayPlace);
  EXPECT_FLOAT_EQ(doctor->trayPicture(1)->getPositionY(), 110 - 500);
  EXPECT_EQ(doctor->targetZone()->getPosition(), (Vec2{437, 530}));
  // The loop stopped 4 s after it started.
  const auto stops = events("sound");
  bool stopped = false;
  // The stop event carries no file check here; the id given at the start ties it to this loop.
  for (const auto& e : stops)
    if (e["op"] == "stop" && e["id"] == loop[0]["id"]) {
      stopped = true;
      EXPECT_NEAR(e["t"].get<double>() - loop[0]["t"].get<double>(), 4.0, kFrameTolerance);
    }
  EXPECT_TRUE(stopped);
}

TEST_F(MedicalViewTest, TheHeartCheckWorksFiftyAboveTheFinger) {
  waitForOffer(1);
  bring(1);
  waitForOffer(2);
  // Where the thermometer would not reach, the heart check's probe does.
  h.touchDown(Harness::worldCenter(doctor->trayPicture(2)));
  // With the offset of 50 the probe is at 460, 70 below the zone's centre at 530: too far. At 430
  // it is at 480, 50 below, and the tool starts to work.
  h.touchMove(world({437, 410}));
  EXPECT_EQ(doctor->toolState[2], MedicalView::kDragged);
  h.touchMove(world({437, 430}));
  EXPECT_EQ(doctor->toolState[2], MedicalView::kInUse);
  h.touchUp(world({437, 430}));
  h.advance(0.6);
  EXPECT_NEAR(doctor->heartPanel()->getPositionX(), 120, 0.5);
  EXPECT_EQ(played("QRVN_031020_Med_HeartMonitor.mp3"), 1u);
  EXPECT_EQ(animations().back(), "Me_heart_beat");
  h.advance(3.5);
  // The panel slides in to x 120 and, 4.1 s after the release, is back at -180.
  EXPECT_NEAR(doctor->heartPanel()->getPositionX(), -180, 0.5);
  waitForOffer(3);
}

TEST_F(MedicalViewTest, AToolReleasedAwayIsOfferedAgainAfterHalfASecond) {
  waitForOffer(1);
  h.drag(Harness::worldCenter(doctor->trayPicture(1)), world({650, 300}), 5);
  EXPECT_EQ(doctor->toolState[1], MedicalView::kFlyingBack);
  EXPECT_EQ(played("QRVN_031020_Med_ThermometerSfx.mp3"), 0u);
  // 0.45 s and then 0.1 s fall on either side of the half second, so the tap in between lands
  // while the tool is still flying.
  h.advance(0.45);
  EXPECT_EQ(doctor->toolState[1], MedicalView::kFlyingBack);
  h.tap(Harness::worldCenter(doctor->trayPicture(1)));
  EXPECT_EQ(doctor->toolState[1], MedicalView::kFlyingBack) << "not yet offered";
  h.advance(0.1);
  EXPECT_EQ(doctor->toolState[1], MedicalView::kOnTray);
  EXPECT_TRUE(doctor->trayPicture(1)->isVisible());
  // Far outside the screen is where a use picture is kept while its tool is not working.
  EXPECT_EQ(doctor->usePicture(1)->getPosition(), (Vec2{100000, 100000}));
  EXPECT_EQ(h.findByPicture("Indication.png").size(), 1u);
  bring(1);
  EXPECT_EQ(doctor->toolState[1], MedicalView::kInUse);
}

TEST_F(MedicalViewTest, AllFourToolsInOrderThenTheCelebrationAndNext) {
  for (int n = 1; n <= 4; ++n) {
    waitForOffer(n);
    bring(n);
    EXPECT_EQ(doctor->toolState[n], MedicalView::kInUse) << n;
  }
  // Sad through the thermometer and the heart check, well from the tablet on.
  const auto anims = animations();
  // The first Eating_2 splits the list: no well idle may come before it and no sad idle after it.
  const auto tablet = std::find(anims.begin(), anims.end(), "Eating_2");
  ASSERT_NE(tablet, anims.end());
  EXPECT_EQ(std::count(anims.begin(), tablet, "Me_Idle_eb"), 0);
  EXPECT_EQ(std::count(tablet, anims.end(), "Idle_eb_sad"), 0);
  EXPECT_EQ(played("QRVN_031020_Med_TabletEatSFX.mp3"), 1u);
  EXPECT_EQ(doctor->usePicture(4)->pictureName(), "QRVN_031020_MedUtool4.png");
  // Times add up from the moment the medicine is in use: second picture by 0.6 s, third by 1.1 s,
  // tray down by 2.6 s, celebration between 2.6 and 3.6 s, Next in place by 5.1 s.
  h.advance(0.6);
  ASSERT_EQ(played("QRVN_031020_DrinkSFX.mp3"), 1u);
  EXPECT_EQ(doctor->usePicture(4)->pictureName(), "QRVN_031020_MedUtool42.png");
  h.advance(0.5);
  EXPECT_EQ(doctor->usePicture(4)->pictureName(), "QRVN_031020_MedUtool43.png");
  h.advance(1.5);
  EXPECT_FLOAT_EQ(doctor->tray()->getPositionY(), 110 - 500);
  EXPECT_EQ(played("Level Complete particle.mp3"), 0u);
  h.advance(1.0);
  EXPECT_EQ(played("Level Complete particle.mp3"), 1u);
  // Either of the two sounds may play, but just one of them, hence the sum.
  EXPECT_EQ(played("vac_snd_8.mp3") + played("vac_snd_9.mp3"), 1u);
  EXPECT_EQ(doctor->nextButton()->getPositionX(), 100000);
  h.advance(1.5);
  EXPECT_EQ(doctor->nextButton()->getPosition(), (Vec2{700, 1070}));

  h.tap(doctor->nextButton());
  EXPECT_EQ(LEVELNO, 1);
  EXPECT_GE(indexOf("sound", "op", "stop-all"), 0);
  const auto scenes = events("scene");
  EXPECT_EQ(scenes.back()["scene"], "LoadingScreen");
  EXPECT_FLOAT_EQ(scenes.back()["fade"].get<float>(), 0.5f);
}

TEST_F(MedicalViewTest, WithTheMusicOffTheTrayAndPanelMoveSilently) {
  // The screen is already built, so the flag has to be looked at when the tray moves, not at
  // construction.
  MUSIC = 0;
  for (int n = 1; n <= 2; ++n) {
    waitForOffer(n);
    bring(n);
  }
  waitForOffer(3);
  EXPECT_EQ(played("entry_sfx.mp3") + played("exit_sfx.mp3"), 0u);
  EXPECT_EQ(played("QRVN_031020_Med_HeartMonitor.mp3"), 1u);
  // One tap sound for each of the two tools picked: the flag silences the tray, not the effects.
  EXPECT_EQ(played("Tap Button.mp3"), 2u);
}

TEST_F(MedicalViewTest, WithTheMusicOnTheTrayMovesAreHeard) {
  waitForOffer(1);
  bring(1);
  waitForOffer(2);
  // Tool 1 lies on its place from the start and makes no entry sound, so the one exit is its
  // leaving and the one entry is tool 2 coming up.
  EXPECT_EQ(played("exit_sfx.mp3"), 1u);
  EXPECT_EQ(played("entry_sfx.mp3"), 1u);
}

TEST_F(KitchenTest, ADoctorWithoutTheToolPicturesCanStillBeFinished) {
  // Has to come before start, since the layer asks for its pictures while it is being built.
  usePackWithout("QRVN_031020_MedPtool1.png");
  auto* doctor = start<MedicalView>();
  h.advance(1.05);
  // Starts 60 right and 30 above the centre, so the tool must have a touch area even with no
  // picture to give it a size.
  h.drag(Harness::worldCenter(doctor->trayPicture(1)) + Vec2{60, 30},
         doctor->convertToWorldSpace(MedicalView::targetPoint(1)), 8);
  EXPECT_EQ(doctor->toolState[1], MedicalView::kInUse);
  EXPECT_EQ(missingReports("QRVN_031020_MedPtool1.png"), 1);
}

TEST_F(MedicalViewTest, LevelButtonAndBackKeyAsk) {
  h.advance(1.1);
  h.tap(h.firstByPicture("UI_Level.png"));
  EXPECT_TRUE(doctor->touchLocked);
  h.advance(0.3);
  EXPECT_EQ(sceneNames().back(), "Ad_Popup");
  EXPECT_FALSE(doctor->touchLocked);
  // Returns to the same doctor layer, so the back key is tried where the button was.
  Director::get().popScene();
  h.advance(0.1);
  h.back();
  EXPECT_EQ(sceneNames().back(), "Ad_Popup");
}

}  // namespace
