// The bath view: steps 4 to 14 by touch, the releases, the celebration and Next.
#include "bath_fixture.h"
#include "ui/particle_node.h"

using namespace eng;

namespace {
// Plays the bath view from step 4 to step 14 by touch: foam, rubbing, rinsing and drying for the
// head, then the same round with a sponge for the body, and the celebration at the end. The
// fixture's play helpers carry a test to the step it is about and must run in that order, since
// each needs its tool already armed. Rubs and rinses advance by moves of the finger, squeezes and
// drying by a count of spots or drops. Several tests let go halfway, to show that progress is kept
// and the tool comes back.
constexpr Vec2 kHead{416, 727};
constexpr Vec2 kBody{416, 528};
// Fingers that put each tool's probe on its target.
constexpr Vec2 kShowerHead = kHead - Vec2{85, 109};
// A shower's probe is 85 right and 109 up of the finger, so the finger goes to 331, 419 to hit the
// body at 416, 528.
constexpr Vec2 kShowerBody = kBody - Vec2{85, 109};
// The sponge's probe is 41 left and 5 up of the finger, which is why this offset has the opposite
// signs.
constexpr Vec2 kSpongeBody = kBody + Vec2{41, -5};
}  // namespace

// SetUp opens view 2 and runs past the first second, so a test starts at step 4 with tool 1 armed.
// playHead() goes from there to step 9 and playBody() from 9 to 14. The pointers b and t belong to
// the scene opened here and must not be used once another has replaced it.
class BathViewTest : public BathTest {
 protected:
  BathRoomView* b = nullptr;
  BathTubView* t = nullptr;
  void SetUp() override {
    BathTest::SetUp();
    b = open(2);
    t = b->tubView();
    h.advance(1.05);
  }
  Vec2 toolAt(int flag) const { return at(t->tool(flag)); }
  void tapSpots(int n) {
    for (int i = 0; i < n; ++i) {
      // The drag sprite moves on to the next spot after a tap, so its position is read anew each
      // time round.
      tap(b->care().dragSprite()->getPosition());
      h.advance(0.75);
    }
  }
  void playFoam() {
    drag(toolAt(1), kHead, 20);
    h.advance(0.75);
    tapSpots(5);
  }
  void playHairRub() {
    rub(kHead, kHead, 180);
    h.advance(1.15);
  }
  void wipe(Vec2 from, const std::vector<Sprite*>& drops) {
    down(from);
    // One move per drop, in the order given. The list must not be empty, because the finger lifts
    // at its last drop.
    for (Sprite* d : drops) move(d->getPosition());
    up(drops.back()->getPosition());
  }
  std::vector<Sprite*> headDrops() const {
    std::vector<Sprite*> v;
    // Drops are numbered from 1, so the vector's index 0 holds drop 1.
    for (int i = 1; i <= BathTubView::kHeadDrops; ++i) v.push_back(t->headDrop(i));
    return v;
  }
  std::vector<Sprite*> bodyDrops() const {
    std::vector<Sprite*> v;
    for (int i = 1; i <= BathTubView::kBodyDrops; ++i) v.push_back(t->bodyDrop(i));
    return v;
  }
  void playHead() {
    playFoam();
    playHairRub();
    rub(toolAt(3), kShowerHead, 180);
    h.advance(1.85);
    wipe(toolAt(4), headDrops());
    h.advance(1.85);
  }
  void playBody() {
    drag(toolAt(5), kBody, 20);
    h.advance(0.75);
    tapSpots(4);
    // The fifth squeeze is kept out of tapSpots() because it ends the step and needs 1.85 s, not
    // 0.75 s, before the next tool is armed.
    tap(b->care().dragSprite()->getPosition());
    h.advance(1.85);
    rub(toolAt(6), kSpongeBody, 180);
    h.advance(1.85);
    rub(toolAt(7), kShowerBody, 180);
    h.advance(1.85);
    wipe(toolAt(8), bodyDrops());
    h.advance(1.85);
  }
};

TEST_F(BathViewTest, TheTubShowsTheStoredDesignsAndTheCharacterWithItsFoamSlotsHidden) {
  EXPECT_EQ(b->step(), 4);
  EXPECT_EQ(t->tool(1)->getOpacity(), 254);
  // A find result of 0 means that the file name starts with this text.
  EXPECT_EQ(t->character()->fileName().find("QRVN_031020_Bath_Char1"), 0u);
  for (const char* s : {"Bubbels", "Body_bubbels", "F_s_1", "B_5"})
    if (t->character()->findSlot(s) >= 0) {
      // Slots that the skeleton lacks give a negative index and are passed over.
      EXPECT_EQ(slot(s), 0.f) << s;
    }
  for (int flag : {3, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(t->tool(flag)->getScale(), 0.f) << flag;
  EXPECT_FALSE(t->headDrop(1)->isVisible());
  EXPECT_FALSE(t->tubTool6()->isVisible());
  // The bar waits above its place in this view and comes down 700 to 1020 after the fifth foam
  // spot.
  EXPECT_EQ(b->care().barBack()->getPositionY(), 1720.f);
  EXPECT_FALSE(h.findByPicture("QRVN_031020_BathV_Bath0Bck.png").empty());
  EXPECT_FALSE(h.findByPicture("QRVN_031020_BathV_BGF0.png").empty());
}

TEST_F(BathViewTest, FoamSpotsFollowTheToolAndTheFifthBringsTheBar) {
  drag(toolAt(1), kHead, 20);
  EXPECT_EQ(b->step(), 5);
  h.advance(0.75);
  EXPECT_EQ(b->care().dragSprite()->getPosition(), (Vec2{534, 815}));
  EXPECT_EQ(b->care().dragSprite()->getOpacity(), 254);
  tapSpots(1);
  EXPECT_EQ(t->spotCount, 1);
  EXPECT_EQ(b->care().dragSprite()->getPosition(), (Vec2{527, 743}));
  tapSpots(4);
  // One tap and four more make five; the count then returns to 0, ready for the drying that also
  // uses it.
  EXPECT_EQ(t->spotCount, 0);
  EXPECT_EQ(b->step(), 6);
  EXPECT_NEAR(b->care().barBack()->getPositionY(), 1020.f, 0.5);
  EXPECT_TRUE(t->tool(1)->isVisible());
  // The finger rubs without a tool here, so it is the hit area that gets armed.
  EXPECT_EQ(b->care().hitArea()->getOpacity(), 254);
}

TEST_F(BathViewTest, TheHairTakesOneHundredEightyRubsAndTheFingerReleaseKeepsTheFoam) {
  playFoam();
  rub(kHead, kHead, 100);
  const float foam = t->hairFoam;
  // Each rub adds 0.005 of foam, so 100 rubs make 0.5.
  EXPECT_NEAR(foam, 0.5f, 1e-4);
  EXPECT_EQ(t->soapBubbles()->getPositionX(), 100000.f) << "the bubbles leave with the finger";
  h.advance(0.55);
  EXPECT_EQ(b->care().hitArea()->getOpacity(), 254) << "re-armed 0.5 s after the release";
  rub(kHead, kHead, 79, false);
  EXPECT_FALSE(b->dragging(0));
  EXPECT_TRUE(b->dragging(2));
  // 100 rubs before the release and 79 now make 179, at 0.55 each 98.45.
  EXPECT_NEAR(bar(), 179 * 0.55f, 0.01);
  move(kHead);
  EXPECT_FALSE(b->dragging(2));
  // The 180th rub sets the end values outright: by steps alone the bar would read 99 and the foam
  // 0.9.
  EXPECT_EQ(bar(), 100.f);
  EXPECT_EQ(t->hairFoam, 1.f);
  up(kHead);
  h.advance(1.15);
  EXPECT_EQ(b->step(), 7);
  EXPECT_FLOAT_EQ(t->tool(3)->getScale(), 1.f);
  EXPECT_EQ(t->tool(1)->getScale(), 0.f);
  // One loop for each of the two picks, not one per rub.
  EXPECT_EQ(loopsOf("CreamRubSnd1.mp3"), 2);
}

TEST_F(BathViewTest, RinsingShowsDropsWhereTheShowerPassesAndAReleaseKeepsTheReducedFoam) {
  playFoam();
  playHairRub();
  ASSERT_EQ(b->step(), 7);
  down(toolAt(3));
  EXPECT_EQ(loopsOf("Common_ShowerSnd.mp3"), 1) << "the shower sounds from the pick";
  ASSERT_FALSE(h.findByPicture("QRVN_031020_BathV_WaterPar.plist").empty());
  // The probe over drop 8 only, beside the head's area.
  move(t->headDrop(8)->getPosition() - Vec2{85, 109});
  // Drops appear where the probe passes, even beside the head, while foam goes only when the probe
  // is on the head.
  EXPECT_TRUE(t->headDrop(8)->isVisible());
  EXPECT_FALSE(t->headDrop(1)->isVisible());
  EXPECT_EQ(t->hairFoam, 1.f);
  for (int i = 0; i < 60; ++i) move(kShowerHead);
  // 60 moves at 0.005 take 0.3 away and leave 0.7, the value that has to survive the release
  // below.
  EXPECT_NEAR(t->hairFoam, 1.f - 0.005f * 60, 1e-3);
  up(kShowerHead);
  EXPECT_FALSE(b->loopSoundPlaying());
  h.advance(0.75);
  EXPECT_EQ(b->step(), 7);
  EXPECT_NEAR(t->hairFoam, 0.7f, 1e-3) << "kept";
  rub(toolAt(3), kShowerHead, 120);
  EXPECT_EQ(loopsOf("Common_ShowerSnd.mp3"), 2);
  // 120 more moves complete the 180. Steps of 0.005 would leave 0.1, so the last move clears the
  // rest.
  EXPECT_EQ(t->hairFoam, 0.f);
  for (int i = 1; i <= BathTubView::kHeadDrops; ++i) EXPECT_TRUE(t->headDrop(i)->isVisible());
  h.advance(1.85);
  EXPECT_EQ(b->step(), 8);
  EXPECT_FLOAT_EQ(t->tool(4)->getScale(), 1.f);
}

TEST_F(BathViewTest, DryingNeedsEveryHeadDropAndKeepsTheDriedOnesThroughARelease) {
  playFoam();
  playHairRub();
  rub(toolAt(3), kShowerHead, 180);
  h.advance(1.85);
  ASSERT_EQ(b->step(), 8);
  auto drops = headDrops();
  wipe(toolAt(4), {drops[0], drops[1], drops[2]});
  EXPECT_EQ(t->spotCount, 3);
  // Each dried drop is worth a ninth of the bar, so three give 33.33.
  EXPECT_NEAR(bar(), 33.33, 0.01);
  h.advance(0.75);
  // This wipe passes all the drops, including the three already dry. The count goes on from 3 and
  // is back at 0 when the last one is done.
  wipe(toolAt(4), drops);
  EXPECT_EQ(t->spotCount, 0);
  EXPECT_EQ(effects("TowelRubSnd.mp3").size(), 2u);
  h.advance(1.85);
  EXPECT_EQ(b->step(), 9);
  EXPECT_EQ(t->tool(5)->getOpacity(), 254);
}

TEST_F(BathViewTest, TheSqueezedSpongeIgnoresTapsUntilReArmed) {
  playHead();
  drag(toolAt(5), kBody, 20);
  h.advance(0.75);
  ASSERT_EQ(b->step(), 10);
  // From here on this local hides the fixture's drag(), so the drag onto the body has to come
  // before it.
  Sprite* drag = b->care().dragSprite();
  // The sponge has two values of its own: at 252 it takes a tap, at 251 it is being squeezed. The
  // second tap comes at 251 and leaves spotCount at 1.
  EXPECT_EQ(drag->getOpacity(), 252);
  tap(drag->getPosition());
  EXPECT_EQ(drag->getOpacity(), 251);
  EXPECT_EQ(drag->pictureName(), "QRVN_031020_BathV_S2Tool41.png");
  tap(drag->getPosition());
  EXPECT_EQ(t->spotCount, 1);
  h.advance(0.3);
  EXPECT_EQ(drag->pictureName(), "QRVN_031020_BathV_S2Tool4.png");
}

TEST_F(BathViewTest, TheWholeBathEndsWithTheCelebrationAndNextLeadsToTheHub) {
  playHead();
  playBody();
  ASSERT_EQ(b->step(), 14);
  EXPECT_EQ(t->bodyFoam, 0.f);
  // The hit area has been moved to the place where tool 9 must be brought.
  EXPECT_EQ(b->care().hitArea()->getPosition(), (Vec2{607, 455}));
  drag(toolAt(9), {607, 455}, 20);
  EXPECT_FALSE(b->dragging(9));
  h.advance(0.55);
  EXPECT_TRUE(t->tubTool6()->isVisible());
  // The celebration comes in stages after the drop: tubTool6 by 0.55 s, sound and particles by
  // 1.55 s, and Next by 2.05 s.
  EXPECT_TRUE(effects("Level Complete particle.mp3").empty());
  h.advance(1.0);
  EXPECT_EQ(effects("Level Complete particle.mp3").size(), 1u);
  // Either of the two sounds may play, so the sum is checked: exactly one of them, once.
  EXPECT_EQ(effects("vac_snd_8.mp3").size() + effects("vac_snd_9.mp3").size(), 1u);
  EXPECT_FALSE(h.findByPicture("PC_Particle1.plist").empty());
  EXPECT_EQ(b->nextButton()->getPositionX(), 100000.f);
  h.advance(0.5);
  EXPECT_EQ(b->nextButton()->getPosition(), (Vec2{700, 1070}));
  EXPECT_EQ(b->nextButton()->getOpacity(), 255);
  // Nothing of the care sequence reacts any more.
  tap(toolAt(1));
  EXPECT_FALSE(b->touchLocked && b->care().anyDragging());
  EXPECT_EQ(b->step(), 14);
  // Waits before tapping Next, then empties both logs so that the first audio call and the scene
  // list below come from that tap.
  h.advance(0.7);
  clearEvents();
  audio->clearCalls();
  tap({700, 1070});
  EXPECT_EQ(LEVELNO, 1);
  EXPECT_EQ(b->nextButton()->getOpacity(), 254);
  // Pausing must be the first audio call of the tap, ahead of any other sound it causes.
  EXPECT_EQ(audio->calls().front().op, SoundOp::PauseAll);
  h.advance(0.6);
  EXPECT_EQ(sceneNames(), (std::vector<std::string>{"LoadingScreen"}));
  EXPECT_EQ(events("scene")[0]["fade"], 0.5);
}

TEST_F(BathViewTest, EveryReleaseReturnsItsToolAndStopsItsLoop) {
  // Step 4: tool 1 let go on the way.
  drag(toolAt(1), {400, 500}, 5);
  // The tool is in sight again half a second after the release, but is armed only by 0.75 s.
  h.advance(0.5);
  EXPECT_TRUE(t->tool(1)->isVisible());
  EXPECT_EQ(b->step(), 4);
  h.advance(0.25);
  EXPECT_EQ(t->tool(1)->getOpacity(), 254);
  // Step 7: the water stops and the shower returns.
  playFoam();
  playHairRub();
  down(toolAt(3));
  ASSERT_NE(h.firstByPicture("QRVN_031020_BathV_WaterPar.plist"), nullptr);
  up(toolAt(3));
  EXPECT_FALSE(b->loopSoundPlaying());
  h.advance(0.75);
  // The first wait brings the shower back; this one gives the drops already in the air time to
  // end, after which the particle node is gone too.
  h.advance(1.5);
  EXPECT_EQ(h.firstByPicture("QRVN_031020_BathV_WaterPar.plist"), nullptr)
      << "the water stopped and its last drops are gone";
  EXPECT_TRUE(t->tool(3)->isVisible());
  EXPECT_EQ(t->tool(3)->getOpacity(), 254);
}
