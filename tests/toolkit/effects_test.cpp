/*
 * Drives the toolkit's movement, particle and sound effects on a simulated clock and checks what
 * the node and the recorded audio calls look like at chosen moments. A test sets up an effect,
 * advances the harness to just before and just after an expected change, and compares positions,
 * running actions or played files. Random choices are predicted by seeding the generator, making
 * the same draws by hand and seeding it again. MUSIC, ToolPosI5, the random generator and the
 * audio log are shared state, so they are set or cleared before the calls that depend on them.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/action.h"
#include "core/random.h"
#include "support/temp_dir.h"
#include "toolkit_fixture.h"
#include "ui/particle_node.h"
#include "ui/sprite.h"

using eng::Vec2;

using EffectsTest = ToolkitTest;

TEST_F(EffectsTest, EntryStartsOffTheChosenSideAndLandsOnTarget) {
  // The off-screen coordinates -1120 and 2120 expected below go with this value, so it is set
  // before an effect is built.
  ToolPosI5 = 120;
  struct Case {
    int side;
    Vec2 start;
  };
  const Vec2 target{384, 500};
  // Sides 1 and 2 change x and keep the target's y of 500; sides 3 and 4 change y and keep its x
  // of 384. The sprite's own position (10, 20) matters only for the unknown side.
  const Case cases[] = {
      {1, {-1120, 500}}, {2, {2120, 500}}, {3, {384, 2120}},
      {4, {384, -1120}}, {0, {10, 20}},  // unknown side: starts where it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    eng::Sprite* s = Gen.GetSprite(layer.get(), 1, "tk_box.png", Vec2(10, 20));
    Gen.ObjEntryEffect(s, target, c.side, 0.5f, 0.2f, true);
    EXPECT_EQ(s->getPosition(), c.start);
    // At 0.15 s the 0.2 s delay is still running. The next step reaches 0.75 s, past the end of
    // the move at 0.7 s.
    h.advance(0.15);
    EXPECT_EQ(s->getPosition(), c.start) << "waits out the delay";
    h.advance(0.6);
    EXPECT_TRUE(Near(s->getPosition(), target, 0.01f));
  }
}

TEST_F(EffectsTest, EntryMovePullsBackBeforeTravelling) {
  ToolPosI5 = 120;
  eng::Sprite* s = Gen.GetSprite(layer.get(), 1, "tk_box.png");
  // Side 2 starts at x 2120 and travels left to 384, so pulling back shows as a larger x and
  // overshooting as an x below 384.
  Gen.ObjEntryEffect(s, {384, 500}, 2, 1.f, 0.f, false);
  h.advance(0.1);
  EXPECT_GT(s->getPositionX(), 2120.f) << "back-in-out: first away from the target";
  h.advance(0.8);
  EXPECT_LT(s->getPositionX(), 384.f) << "then past it";
  h.advance(0.2);
  EXPECT_TRUE(Near(s->getPosition(), {384, 500}, 0.01f));
}

TEST_F(EffectsTest, ExitLeavesTowardsTheChosenSideFromWhereTheNodeIs) {
  ToolPosI5 = 120;
  struct Case {
    int side;
    Vec2 dest;
  };
  // An exit keeps the node's own other coordinate: sides 1 and 2 stay at y 400, sides 3 and 4 at x
  // 300. The destinations match the entry starts although the node stands elsewhere, so they are
  // absolute coordinates and not offsets from the node.
  const Case cases[] = {
      {1, {-1120, 400}}, {2, {2120, 400}}, {3, {300, 2120}},
      {4, {300, -1120}}, {9, {0, 0}},  // unknown side: the origin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    eng::Sprite* s = Gen.GetSprite(layer.get(), 1, "tk_box.png", Vec2(300, 400));
    Gen.ObjExitEffect(s, c.side, 0.5f, 0.3f, false);
    // Still inside the 0.3 s delay. The later check at 0.85 s comes after the move ends at 0.8 s.
    h.advance(0.25);
    EXPECT_EQ(s->getPosition(), Vec2(300, 400));
    h.advance(0.6);
    EXPECT_TRUE(Near(s->getPosition(), c.dest, 0.01f));
  }
}

TEST_F(EffectsTest, SlideSoundFollowsMusicWhenTheMoveStartsNotWhenSetUp) {
  struct Case {
    const char* what;
    bool entry;
    int musicAtSetUp, musicAtStart;
    bool flag;
    int sounds;
  };
  // The sound count follows musicAtStart in every row. The two rows with the flag off still expect
  // one sound, so the flag does not decide whether it plays.
  const Case cases[] = {
      {"entry, music on", true, 1, 1, true, 1},
      {"entry, music on, flag off", true, 1, 1, false, 1},
      {"entry, music off", true, 0, 0, true, 0},
      {"entry, music turned on during the wait", true, 0, 1, true, 1},
      {"entry, music turned off during the wait", true, 1, 0, true, 0},
      {"exit, music on", false, 1, 1, true, 1},
      {"exit, music off", false, 0, 0, true, 0},
      {"exit, music turned on during the wait", false, 0, 1, false, 1},
      {"exit, music turned off during the wait", false, 1, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The audio log gathers calls across cases, so it is emptied before the counts are taken.
    audio->clearCalls();
    const std::string sound = c.entry ? "entry_sfx.mp3" : "exit_sfx.mp3";
    eng::Sprite* s = Gen.GetSprite(layer.get(), 1, "tk_box.png", Vec2(300, 400));
    MUSIC = c.musicAtSetUp;
    if (c.entry)
      Gen.ObjEntryEffect(s, {384, 500}, 1, 0.5f, 0.5f, c.flag);
    else
      Gen.ObjExitEffect(s, 2, 0.5f, 0.5f, c.flag);
    EXPECT_EQ(Gen.soundFlag(), c.flag);
    // The delay is 0.5 s: 0.45 s is just before the move and the next step, to 0.55 s, just after
    // it. MUSIC is changed between the two.
    h.advance(0.45);
    EXPECT_TRUE(effects().empty());
    MUSIC = c.musicAtStart;
    h.advance(0.1);  // the move has just started
    EXPECT_EQ(played(sound), c.sounds);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1) << "the sound runs beside the move";
    h.advance(1);
    // By 1.55 s the whole effect is over, so this also catches a second sound at the end of the
    // move.
    EXPECT_EQ(effects().size(), static_cast<std::size_t>(c.sounds));
  }
}

TEST_F(EffectsTest, CompletionDrawsParticleThenEffectThenVoice) {
  // Predicts the three picks by drawing from the same seed in the same order and with the same
  // ranges. Reordering the draws inside PlayCompPar, or adding one before them, would change which
  // files are expected.
  eng::setRandomSeed(42);
  const int particle = eng::randomInt(1, 2);
  const int effect = eng::randomInt(1, 12);
  const int voice = eng::randomInt(1, 16);
  eng::setRandomSeed(42);

  eng::ParticleNode* p = Gen.PlayCompPar(layer.get(), {150, 250}, true);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getParent(), layer.get());
  EXPECT_EQ(p->fileName(), "EventParticle" + std::to_string(particle) + ".plist");
  EXPECT_EQ(p->getPosition(), Vec2(150, 250));
  EXPECT_EQ(p->getLocalZOrder(), 50);
  // Comparing the whole list fixes the order of the two sounds and rules out a third.
  EXPECT_EQ(effects(), (std::vector<std::string>{
                           "EventCompleteSFX" + std::to_string(effect) + ".mp3",
                           "vac_snd_" + std::to_string(voice) + ".mp3",
                       }));
}

TEST_F(EffectsTest, CompletionOnABusyParentPlaysNoVoice) {
  // The voice plays only when the parent has no running action, so an unrelated endless delay is
  // enough to silence it. A caller that animates the parent itself loses the voice in the same
  // way.
  layer->runAction(eng::repeatForever(eng::delayTime(1)));
  Gen.PlayCompPar(layer.get(), {0, 0}, true);
  EXPECT_EQ(playedWithPrefix("EventCompleteSFX"), 1);
  EXPECT_EQ(playedWithPrefix("vac_snd_"), 0);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 1) << "no cool-down added";
}

TEST_F(EffectsTest, VoiceCoolsDownForThreeSeconds) {
  Gen.PlayCompPar(layer.get(), {0, 0}, true);
  EXPECT_EQ(playedWithPrefix("vac_snd_"), 1);
  for (double t : {1.0, 1.9}) {  // at 1 s and 2.9 s
    h.advance(t);
    Gen.PlayCompPar(layer.get(), {0, 0}, true);
  }
  EXPECT_EQ(playedWithPrefix("vac_snd_"), 1);
  EXPECT_EQ(playedWithPrefix("EventCompleteSFX"), 3) << "the effect itself is never held back";
  // The silent call at 2.9 s did not restart the wait, which is counted from the last voiced call
  // at 0 s.
  h.advance(0.2);  // 3.1 s: the wait is over
  Gen.PlayCompPar(layer.get(), {0, 0}, true);
  EXPECT_EQ(playedWithPrefix("vac_snd_"), 2);
}

TEST_F(EffectsTest, CompletionWithoutVoiceLeavesTheParentIdle) {
  // Passing false skips both the voice and the action on the parent that would hold back the next
  // one.
  Gen.PlayCompPar(layer.get(), {0, 0}, false);
  EXPECT_EQ(playedWithPrefix("vac_snd_"), 0);
  EXPECT_EQ(layer->getNumberOfRunningActions(), 0);
  Gen.PlayCompPar(layer.get(), {0, 0}, true);
  EXPECT_EQ(playedWithPrefix("vac_snd_"), 1) << "a silent call does not start a cool-down";
}

TEST_F(EffectsTest, MissingParticleFileGivesAnAddedEmptyEmitter) {
  eng::ParticleNode* p =
      Gen.PlayParAny(layer.get(), "tk_no_such.plist", {40, 50}, true, 12, 1.5f, 45);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->empty());
  EXPECT_EQ(p->getParent(), layer.get());
  // The tag 369 is not among the arguments; PlayParAny sets it by itself.
  EXPECT_EQ(layer->getChildByTag(369), p);
  EXPECT_EQ(p->fileName(), "tk_no_such.plist");
  EXPECT_EQ(p->getPosition(), Vec2(40, 50));
  EXPECT_EQ(p->getLocalZOrder(), 12);
  EXPECT_EQ(p->getRotation(), 45.f);
  EXPECT_EQ(p->positionType(), eng::ParticleNode::PositionType::Relative);
  h.advance(2);  // an empty emitter ticks harmlessly
  EXPECT_EQ(p->liveParticles(), 0);
}

TEST_F(EffectsTest, AnyParticleEmitsForTheDurationGivenNotTheFiles) {
  // The file emits for ever; the call cuts it to 0.5 s, then the 0.2 s particles die out.
  const testsupport::TempDir dir;
  const std::string plist = dir.write("tk_sparks.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>emitterType</key><integer>0</integer>
  <key>maxParticles</key><integer>20</integer>
  <key>duration</key><real>-1</real>
  <key>particleLifespan</key><real>0.2</real>
  <key>startParticleSize</key><real>4</real>
</dict></plist>)");
  // The false argument selects Free positioning, where the call with true in the test above gave
  // Relative.
  eng::ParticleNode* p = Gen.PlayParAny(layer.get(), plist, {100, 100}, false, 3, 0.5f, 0);
  ASSERT_FALSE(p->empty());
  EXPECT_EQ(p->positionType(), eng::ParticleNode::PositionType::Free);
  h.advance(0.3);
  EXPECT_TRUE(p->isActive());
  EXPECT_GT(p->liveParticles(), 0);
  // Emission stops at 0.5 s and the last particles live 0.2 s more, so the emitter is empty from
  // about 0.7 s.
  h.advance(0.6);  // 0.9 s
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(p->liveParticles(), 0);
  EXPECT_EQ(p->getParent(), layer.get()) << "finished emitters stay where they were put";
}

TEST_F(EffectsTest, DefaultValueThenEntryEffectPopsTheSpriteIn) {
  eng::Sprite* s = Gen.GetSprite(layer.get(), 1, "tk_box.png", Vec2(10, 10));
  // DefaultValue gives the entry effect its starting state: three times the size, transparent and
  // hidden. It has to run first, because the effect is then watched going from scale 3 to 1 and
  // from opacity 0 to 255.
  Gen.DefaultValue(s);
  EXPECT_EQ(s->getScale(), 3.f);
  EXPECT_EQ(s->getOpacity(), 0);
  EXPECT_FALSE(s->isVisible());

  Gen.ENTRY_EFFECT(s, 1.f);
  h.advance(0.95);
  EXPECT_FALSE(s->isVisible());
  EXPECT_TRUE(effects().empty());
  // At 1.05 s the 1 s wait is over and the scale is caught between its two ends.
  h.advance(0.1);  // shown, sound on, shrinking and fading in
  EXPECT_TRUE(s->isVisible());
  EXPECT_EQ(played("open_sfx.mp3"), 1);
  EXPECT_LT(s->getScale(), 3.f);
  EXPECT_GT(s->getScale(), 1.f);
  h.advance(0.1);  // 1.15 s: fade done
  EXPECT_EQ(s->getOpacity(), 255);
  h.advance(0.1);  // 1.25 s: scale done
  EXPECT_NEAR(s->getScale(), 1.f, 1e-5);
  EXPECT_EQ(effects().size(), 1u);
}

TEST_F(EffectsTest, WrongSoundIsOneOfTheFive) {
  // The same seed is replayed for the calls, so the lists match only if PlayNOSound makes one draw
  // from 1 to 5 per call.
  eng::setRandomSeed(3);
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i)
    expected.push_back("wrong_vac_snd_" + std::to_string(eng::randomInt(1, 5)) + ".mp3");
  eng::setRandomSeed(3);
  for (int i = 0; i < 20; ++i) Gen.PlayNOSound();
  EXPECT_EQ(effects(), expected);
}
