/*
 * Checks the audio recorder by driving it and reading back the state of music and effects, the
 * list of recorded calls and the trace events. A fixture writes two short sounds to a temporary
 * folder and points a new recorder at it, so "music.mp3" and "tap.mp3" are found while "gone.mp3"
 * is not. Effects are followed by the id that playing them returns. Simulated time, the trace
 * observer and the engine's current audio are shared by the whole program, so a test that changes
 * one of them directly puts it back before it ends.
 */
#include "audio/recording_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "audio_test_util.h"
#include "support/sound_files.h"

using eng::RecordingAudio;
using eng::SoundOp;
using Music = RecordingAudio::Music;
using audio_test::TempDir;

namespace {

class RecordingAudioTest : public testing::Test {
 protected:
  // gtest builds a new fixture for each test, so ids, calls and volumes do not carry over. The
  // files hold WAV data despite their .mp3 names.
  RecordingAudioTest() {
    audio_test::writeWav(assets.file("music.mp3"), 0.1);
    audio_test::writeWav(assets.file("tap.mp3"), 0.1);
    a.setAssetRoot(assets.str());
  }
  // Declared before the recorder, so the folder exists first and is removed last.
  TempDir assets;
  RecordingAudio a;
};

TEST_F(RecordingAudioTest, EffectIdsAreFreshAndNeverZero) {
  std::set<unsigned> ids;
  for (int i = 0; i < 50; ++i) {
    ids.insert(a.playEffect("tap.mp3"));
    ids.insert(a.playEffect("gone.mp3"));  // missing files get ids too
  }
  a.stopAllEffects();
  ids.insert(a.playEffect("tap.mp3"));  // no reuse after everything stopped
  // 50 rounds of two plays and one more after the stop make 101 ids; a single reused id would make
  // the set smaller.
  EXPECT_EQ(ids.size(), 101u);
  EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(RecordingAudioTest, StopEndsOnlyThatEffectAndStaleIdsAreHarmless) {
  unsigned drip = a.playEffect("tap.mp3", true);
  unsigned tap = a.playEffect("tap.mp3");
  a.stopEffect(drip);
  EXPECT_FALSE(a.isEffectLive(drip));
  EXPECT_TRUE(a.isEffectLive(tap));

  a.stopEffect(drip);   // already stopped
  a.stopEffect(12345);  // never handed out
  a.stopEffect(0);
  // Ends the effect without a stop call, so the stop that follows meets an id that ran out by
  // itself.
  a.finishEffect(tap);  // a one-shot ending by itself
  a.stopEffect(tap);
  unsigned next = a.playEffect("tap.mp3");
  // The old id must not reach the newer effect, although both play the same file.
  a.stopEffect(tap);
  EXPECT_TRUE(a.isEffectLive(next));
  EXPECT_EQ(a.liveEffects(), std::vector<unsigned>{next});
}

TEST_F(RecordingAudioTest, OnlyTheNewestOneShotsStayLiveAndLoopsStayUntilStopped) {
  const unsigned drip = a.playEffect("tap.mp3", true);
  std::vector<unsigned> taps;
  // One more than the recorder keeps, so exactly the first tap drops out of the window and taps[1]
  // becomes the oldest live one.
  for (std::size_t i = 0; i < RecordingAudio::kOneShotsKept + 1; ++i)
    taps.push_back(a.playEffect("tap.mp3"));
  EXPECT_FALSE(a.isEffectLive(taps.front())) << "the oldest one-shot counts as finished";
  a.stopEffect(taps.front());  // harmless
  EXPECT_TRUE(a.isEffectLive(taps[1]));
  EXPECT_TRUE(a.isEffectLive(taps.back()));
  EXPECT_TRUE(a.isEffectLive(drip));
  // The kept one-shots plus the loop: loops take no place in the window.
  EXPECT_EQ(a.liveEffects().size(), RecordingAudio::kOneShotsKept + 1);

  // Hours of taps later the loop still sounds and the window is no wider.
  for (int i = 0; i < 20000; ++i) a.playEffect("tap.mp3");
  EXPECT_TRUE(a.isEffectLive(drip));
  EXPECT_EQ(a.liveEffects().size(), RecordingAudio::kOneShotsKept + 1);
  a.stopEffect(drip);
  EXPECT_FALSE(a.isEffectLive(drip));
}

TEST_F(RecordingAudioTest, MissingFilePlaysNothingButGetsAnId) {
  unsigned id = a.playEffect("gone.mp3", true);
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(a.isEffectLive(id));
  a.stopEffect(id);
  // The play that found nothing and the stop of its dead id are both recorded.
  ASSERT_EQ(a.calls().size(), 2u);
  EXPECT_EQ(a.calls()[0].op, SoundOp::Effect);
  EXPECT_FALSE(a.calls()[0].found);

  a.playMusic("music.mp3", true);
  // The old track ends even though the new one cannot be found, so the state is Off and not still
  // Playing.
  a.playMusic("gone.mp3", true);  // replaces the music with nothing
  EXPECT_EQ(a.musicState(), Music::Off);
  EXPECT_EQ(a.musicFile(), "");
  EXPECT_FALSE(a.calls().back().found);
}

TEST_F(RecordingAudioTest, PauseAndResumeAllTouchOnlyLiveEffects) {
  unsigned a1 = a.playEffect("tap.mp3", true);
  unsigned a2 = a.playEffect("tap.mp3", true);
  a.stopEffect(a2);
  a.pauseAllEffects();
  EXPECT_TRUE(a.isEffectPaused(a1));
  // A pause applies to what is live at that moment and is not a mode that later effects inherit.
  unsigned late = a.playEffect("tap.mp3");  // started while the others are paused
  EXPECT_TRUE(a.isEffectLive(late));
  EXPECT_FALSE(a.isEffectPaused(late));

  a.resumeAllEffects();
  EXPECT_TRUE(a.isEffectLive(a1));
  EXPECT_FALSE(a.isEffectPaused(a1));
  EXPECT_FALSE(a.isEffectLive(a2));  // resuming does not bring back a stopped effect

  // Stopping has to work on paused effects too, and the resume afterwards must find nothing to
  // bring back.
  a.pauseAllEffects();
  a.stopAllEffects();
  EXPECT_TRUE(a.liveEffects().empty());
  a.resumeAllEffects();
  EXPECT_TRUE(a.liveEffects().empty());
}

TEST_F(RecordingAudioTest, MusicStates) {
  struct Step {
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // recorder as an argument.
    void (*act)(RecordingAudio&);
    Music expect;
  };
  // The steps share one recorder and run in order, so each expected state builds on the step
  // before; inserting or moving one can change the results after it.
  const Step steps[] = {
      {[](RecordingAudio& r) { r.pauseMusic(); }, Music::Off},   // nothing to pause
      {[](RecordingAudio& r) { r.resumeMusic(); }, Music::Off},  // nothing to resume
      {[](RecordingAudio& r) { r.playMusic("music.mp3", true); }, Music::Playing},
      {[](RecordingAudio& r) { r.resumeMusic(); }, Music::Playing},
      {[](RecordingAudio& r) { r.pauseMusic(); }, Music::Paused},
      {[](RecordingAudio& r) { r.resumeMusic(); }, Music::Playing},
      {[](RecordingAudio& r) { r.pauseMusic(); }, Music::Paused},
      {[](RecordingAudio& r) { r.playMusic("music.mp3"); }, Music::Playing},  // new track plays
      {[](RecordingAudio& r) { r.stopMusic(); }, Music::Off},
      {[](RecordingAudio& r) { r.resumeMusic(); }, Music::Off},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].act(a);
    EXPECT_EQ(a.musicState(), steps[i].expect) << "step " << i;
  }
}

TEST_F(RecordingAudioTest, TheBackgroundPausesWhatSoundsAndTheForegroundResumesExactlyThat) {
  a.playMusic("music.mp3", true);
  a.setMusicVolume(0.f);  // switched off in the settings
  // The order matters: this loop starts before the game's pause and the next one after it, so just
  // one of them is sounding when the background comes.
  const unsigned held = a.playEffect("tap.mp3", true);
  a.pauseAllEffects();  // the game's own pause
  const unsigned sounding = a.playEffect("tap.mp3", true);
  // Drops the setup calls, so the count further down covers the background and foreground calls
  // alone.
  a.clearCalls();

  a.enterBackground();
  a.enterBackground();  // minimised while an ad covers the game: still one background
  EXPECT_TRUE(a.inBackground());
  EXPECT_EQ(a.musicState(), Music::Paused);
  EXPECT_TRUE(a.isEffectPaused(sounding));
  EXPECT_TRUE(a.isEffectPaused(held));

  a.enterForeground();
  a.enterForeground();
  EXPECT_FALSE(a.inBackground());
  EXPECT_EQ(a.musicState(), Music::Playing);
  EXPECT_EQ(a.musicVolume(), 0.f) << "the music switch stays off";
  EXPECT_FALSE(a.isEffectPaused(sounding));
  EXPECT_TRUE(a.isEffectPaused(held)) << "what the game paused stays paused";
  // Four calls were made but two are recorded: a repeated enter or leave changes nothing and
  // leaves no entry.
  ASSERT_EQ(a.calls().size(), 2u);
  EXPECT_EQ(a.calls()[0].op, SoundOp::Background);
  EXPECT_EQ(a.calls()[1].op, SoundOp::Foreground);

  // Music the game had paused is not started by the foreground either.
  a.pauseMusic();
  a.enterBackground();
  a.enterForeground();
  EXPECT_EQ(a.musicState(), Music::Paused);
}

TEST_F(RecordingAudioTest, VolumesAreClampedAndKept) {
  EXPECT_EQ(a.musicVolume(), 1.0f);
  EXPECT_EQ(a.effectsVolume(), 1.0f);
  // Pairs of given and kept volume: -0.5 becomes 0 and 3 becomes 1. NAN compares false with both
  // bounds, so a simple clamp could let it through; it has to end as 0.
  const std::pair<float, float> cases[] = {{0.7f, 0.7f},  {0.0f, 0.0f}, {1.0f, 1.0f},
                                           {-0.5f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
  for (auto [given, kept] : cases) {
    a.setMusicVolume(given);
    a.setEffectsVolume(given);
    EXPECT_EQ(a.musicVolume(), kept) << given;
    EXPECT_EQ(a.effectsVolume(), kept) << given;
    // The recorded call carries the clamped volume, not the one passed in.
    EXPECT_EQ(a.calls().back().value, kept) << given;
  }
  // The volume belongs to the player and not to the track, so it survives a play and a stop.
  a.setMusicVolume(0.7f);
  a.playMusic("music.mp3", true);
  a.stopMusic();
  EXPECT_EQ(a.musicVolume(), 0.7f);
}

TEST_F(RecordingAudioTest, EffectArgumentsAreRecordedAndClamped) {
  // The arguments after the loop flag are pitch, pan and gain. Pan -4 is cut to -1 and gain 2 to
  // 1, while pitch 1.5 is within range and stays.
  unsigned id = a.playEffect("tap.mp3", true, 1.5f, -4.0f, 2.0f);
  const RecordingAudio::Effect* e = a.effect(id);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->file, "tap.mp3");
  EXPECT_TRUE(e->loop);
  EXPECT_EQ(e->pitch, 1.5f);
  EXPECT_EQ(e->pan, -1.0f);
  EXPECT_EQ(e->gain, 1.0f);
  EXPECT_EQ(a.effect(id + 1), nullptr);
}

TEST_F(RecordingAudioTest, CallsCarryTheSimulatedTime) {
  eng::setSimTime(1.5);
  a.playMusic("music.mp3", true);
  eng::setSimTime(2.25);
  a.stopMusic();
  // Reset before the assertions, so that a failing ASSERT cannot leave 2.25 behind for later
  // tests.
  eng::setSimTime(0.0);
  ASSERT_EQ(a.calls().size(), 2u);
  EXPECT_EQ(a.calls()[0].t, 1.5);
  EXPECT_EQ(a.calls()[1].t, 2.25);
  EXPECT_EQ(a.calls()[1].op, SoundOp::MusicStop);
  a.clearCalls();
  EXPECT_TRUE(a.calls().empty());
}

TEST_F(RecordingAudioTest, OnlyTheNewestCallsAreKeptWhileEveryOneIsTraced) {
  audio_test::SoundTraceLog log;
  a.setCallsKept(8);
  for (int i = 0; i < 100; ++i) {
    // Gives each call its own number as its time, which lets the check below tell exactly which
    // calls were kept.
    eng::setSimTime(i);
    a.setEffectsVolume(0.5f);
  }
  eng::setSimTime(0.0);
  EXPECT_EQ(log.events.size(), 100u);
  ASSERT_GE(a.calls().size(), 8u);
  // The list may grow to twice the limit, which leaves room to drop old calls in batches instead
  // of one at each call.
  ASSERT_LE(a.calls().size(), 16u);
  for (std::size_t i = 0; i < a.calls().size(); ++i)  // the newest, oldest first
    EXPECT_EQ(a.calls()[i].t, 100.0 - a.calls().size() + i);
}

TEST_F(RecordingAudioTest, EveryCallIsTraced) {
  audio_test::SoundTraceLog log;
  // Returns the trace events the calls should produce. The mixer's tests run the same helper,
  // which holds both players to the same trace.
  auto expected = audio_test::playEveryCall(a);
  EXPECT_EQ(log.events, expected);
  EXPECT_EQ(a.calls().size(), expected.size());
}

TEST_F(RecordingAudioTest, FilesAreFoundUnderTheAssetRootOnly) {
  a.playEffect("tap.mp3");
  a.playEffect(assets.file("tap.mp3"));  // absolute paths are taken as they are
  a.setAssetRoot("");
  a.playEffect("tap.mp3");
  ASSERT_EQ(a.calls().size(), 3u);
  EXPECT_TRUE(a.calls()[0].found);
  EXPECT_TRUE(a.calls()[1].found);
  EXPECT_FALSE(a.calls()[2].found);
}

// The recorder checks what the window would play by the same gate (the header, not the sound):
// a hostile sound is not found, and its reason is traced once.
TEST_F(RecordingAudioTest, HostileSoundsAreNotFoundAndTheirReasonIsTracedOnce) {
  struct Log {
    std::vector<nlohmann::json> missing;
    // The observer is a plain function with a context pointer, so the log passes itself as self
    // and is cast back here.
    static void observe(const nlohmann::json& ev, void* self) {
      if (ev.value("kind", "") == "asset-missing") static_cast<Log*>(self)->missing.push_back(ev);
    }
  } log;
  eng::trace::setObserver(&Log::observe, &log);
  testing::internal::CaptureStderr();
  const auto hostile = soundfiles::hostileSounds();
  for (const auto& h : hostile) assets.write(h.name, h.bytes);
  for (const auto& h : hostile) {
    a.playMusic(h.name, true);
    a.playEffect(h.name);
    // An empty reason marks a damaged sound that still has something to play, so it must be found.
    EXPECT_EQ(a.calls().back().found, h.says.empty()) << h.name;
    EXPECT_EQ(a.musicState() == Music::Playing, h.says.empty()) << h.name;
  }
  testing::internal::GetCapturedStderr();
  // The log is a local variable, so the observer has to be removed before the test returns; the
  // checks up to here are EXPECT, which do not leave early.
  eng::trace::setObserver(nullptr, nullptr);
  std::size_t refused = 0;
  for (const auto& h : hostile) {
    if (h.says.empty()) continue;
    ++refused;
    const auto it = std::find_if(log.missing.begin(), log.missing.end(),
                                 [&](const nlohmann::json& e) { return e["file"] == h.name; });
    ASSERT_NE(it, log.missing.end()) << h.name;
    EXPECT_NE((*it)["problem"].get<std::string>().find(h.says), std::string::npos) << *it;
  }
  // Each refused sound was asked for twice, as music and as an effect. One entry was found for
  // each above, so an equal total leaves no room for a second report.
  EXPECT_EQ(log.missing.size(), refused);
}

TEST(AudioEngineSelection, DefaultsToSilentAndCanBeReplaced) {
  EXPECT_NE(dynamic_cast<eng::SilentAudio*>(&eng::audio()), nullptr);
  {
    audio_test::SoundTraceLog log;
    unsigned id = eng::audio().playEffect("tap.mp3");
    EXPECT_NE(id, 0u);
    // Silent playing hands out fresh, non-zero ids too, so callers need no special case for it.
    EXPECT_NE(eng::audio().playEffect("tap.mp3"), id);
    eng::audio().setEffectsVolume(0.25f);
    EXPECT_EQ(eng::audio().effectsVolume(), 0.25f);
    EXPECT_TRUE(log.events.empty());  // silence traces nothing
  }

  auto rec = std::make_unique<RecordingAudio>();
  // Ownership moves into the engine on the next line; this pointer is kept to look at the calls
  // and must not be used once the audio is replaced again.
  RecordingAudio* raw = rec.get();
  eng::setAudio(std::move(rec));
  EXPECT_EQ(&eng::audio(), raw);
  eng::audio().stopAllEffects();
  EXPECT_EQ(raw->calls().size(), 1u);

  eng::setAudio(nullptr);
  EXPECT_NE(dynamic_cast<eng::SilentAudio*>(&eng::audio()), nullptr);
}

}  // namespace
