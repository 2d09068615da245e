/*
 * Runs the SDL_mixer player on SDL's dummy driver, so no sound device is needed. The fixture
 * writes its sounds, creates the player and skips the test if the driver does not open. Playback
 * goes on in a mixer thread while the tests look at it, so most sounds are long or looped and few
 * checks depend on timing. Many cases mirror those of the recorder, because both must keep the
 * same state and trace the same events. The last test creates its own player with a driver that
 * does not exist.
 */
#include "audio/sdl_mixer_audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "audio_test_util.h"
#include "support/sound_files.h"
#include "support/time_limit.h"

using audio_test::TempDir;
using eng::SdlMixerAudio;

namespace {

class SdlMixerAudioTest : public testing::Test {
 protected:
  // The work is done in SetUp because a GTEST_SKIP here also keeps the test body from running, so
  // no test uses a player without a device.
  void SetUp() override {
    // SDL reads this variable when it opens its audio, so it has to be set before the player is
    // created.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Long enough that nothing ends by itself while a test looks at it.
    audio_test::writeWav(assets.file("x.mp3"), 3.0);
    audio_test::writeWav(assets.file("music.mp3"), 3.0);
    audio_test::writeWav(assets.file("tap.mp3"), 3.0);
    a = std::make_unique<SdlMixerAudio>();
    if (!a->deviceOpen()) GTEST_SKIP() << "the dummy audio driver did not open";
    a->setAssetRoot(assets.str());
  }
  TempDir assets;
  // A pointer, so that the player can be created after the driver has been chosen in SetUp.
  std::unique_ptr<SdlMixerAudio> a;
};

TEST_F(SdlMixerAudioTest, PlaysWavDataFromAnMp3NamedFile) {
  a->playMusic("x.mp3", true);
  EXPECT_TRUE(a->isMusicPlaying());
  a->pauseMusic();
  // Paused and stopped music both read as not playing; the resume that follows shows that the
  // track was kept.
  EXPECT_FALSE(a->isMusicPlaying());
  a->resumeMusic();
  EXPECT_TRUE(a->isMusicPlaying());
  a->stopMusic();
  EXPECT_FALSE(a->isMusicPlaying());

  unsigned id = a->playEffect("x.mp3");
  EXPECT_TRUE(a->isEffectLive(id));
  a->stopEffect(id);
  EXPECT_FALSE(a->isEffectLive(id));
}

TEST_F(SdlMixerAudioTest, TheBackgroundSilencesEverythingAndTheForegroundResumesWhatSounded) {
  a->playMusic("music.mp3", true);
  // Started before the game's own pause, while the next effect starts after it, so the foreground
  // must wake just the second.
  const unsigned held = a->playEffect("x.mp3", true);
  a->pauseAllEffects();
  const unsigned sounding = a->playEffect("tap.mp3", true);
  a->enterBackground();
  EXPECT_FALSE(a->isMusicPlaying());
  EXPECT_TRUE(a->isEffectPaused(sounding));
  EXPECT_TRUE(a->isEffectPaused(held));
  a->enterForeground();
  EXPECT_TRUE(a->isMusicPlaying());
  EXPECT_FALSE(a->isEffectPaused(sounding));
  EXPECT_TRUE(a->isEffectPaused(held));
  EXPECT_TRUE(a->isEffectLive(held));
}

TEST_F(SdlMixerAudioTest, StaleIdDoesNotStopTheNextSoundOnItsChannel) {
  unsigned first = a->playEffect("x.mp3", true);
  a->stopEffect(first);
  // The freed channel is the first free one, so the next effect lands on it.
  unsigned second = a->playEffect("tap.mp3", true);
  // The old id now points at a channel that plays something else. If ids were mere channel
  // numbers, this would silence the second effect.
  a->stopEffect(first);
  EXPECT_TRUE(a->isEffectLive(second));
  a->pauseAllEffects();
  EXPECT_TRUE(a->isEffectLive(second));  // paused is still live
  a->resumeAllEffects();
  a->stopAllEffects();
  EXPECT_FALSE(a->isEffectLive(second));
}

TEST_F(SdlMixerAudioTest, IdOfAnEffectThatEndedDoesNotStopTheNextSoundOnItsChannel) {
  // Ten milliseconds, short enough to end by itself, which frees its channel without any stop
  // call.
  audio_test::writeWav(assets.file("blip.mp3"), 0.01);
  unsigned blip = a->playEffect("blip.mp3");
  // Waits for the mixer thread to play the blip through; nothing here measures time.
  for (int i = 0; i < 300 && a->isEffectLive(blip); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait gives up after 300 naps of 10 ms, about 3 seconds; a driver that slow says nothing
  // about the ids, so the test is skipped and not failed.
  if (a->isEffectLive(blip)) GTEST_SKIP() << "the dummy driver did not play the blip through";
  unsigned next = a->playEffect("tap.mp3", true);  // lands on the blip's channel, now free
  a->stopEffect(blip);
  EXPECT_TRUE(a->isEffectLive(next));
}

TEST_F(SdlMixerAudioTest, MissingFilesPlayNothing) {
  a->playMusic("x.mp3", true);
  a->playMusic("gone.mp3", true);
  EXPECT_FALSE(a->isMusicPlaying());
  unsigned id = a->playEffect("gone.mp3");
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(a->isEffectLive(id));
  a->stopEffect(id);
}

TEST_F(SdlMixerAudioTest, ManyEffectsAtOnceAllGetChannels) {
  std::vector<unsigned> ids;
  // SDL_mixer starts with 8 channels, so 40 loops at once need the player to allocate more.
  for (int i = 0; i < 40; ++i) ids.push_back(a->playEffect("tap.mp3", true));
  for (unsigned id : ids) EXPECT_TRUE(a->isEffectLive(id)) << id;
  a->setEffectsVolume(0.5f);
  a->stopEffect(ids[3]);
  EXPECT_FALSE(a->isEffectLive(ids[3]));
  EXPECT_TRUE(a->isEffectLive(ids[4]));
}

TEST_F(SdlMixerAudioTest, TracesTheSameLinesAsTheRecorder) {
  audio_test::SoundTraceLog log;
  auto expected = audio_test::playEveryCall(*a);
  EXPECT_EQ(log.events, expected);
}

// Every hostile sound as the music and as an effect, twice: silence, one warning naming the
// reason, and the game plays on. What a cut file still holds plays.
TEST_F(SdlMixerAudioTest, HostileSoundsPlayAsSilenceAndTheGamePlaysOn) {
  auto hostile = soundfiles::hostileSounds();
  for (const auto& h : hostile) assets.write(h.name, h.bytes);
  // Opening a pipe for reading blocks until someone writes to it, so a player that simply opened
  // this file would hang; the time limit below turns that into a failure.
  ASSERT_EQ(mkfifo(assets.file("pipe.mp3").c_str(), 0600), 0);
  hostile.push_back({"pipe.mp3", "", "not a file"});
  testing::internal::CaptureStderr();
  testsupport::withinSeconds(60, "playing the hostile sounds", [&] {
    for (const auto& h : hostile)
      for (int i = 0; i < 2; ++i) {
        a->playMusic(h.name, true);
        EXPECT_EQ(a->isMusicPlaying(), h.says.empty()) << h.name;
        // Looped, so that a short sound cannot end before the next line looks at it.
        const unsigned id = a->playEffect(h.name, true);
        EXPECT_EQ(a->isEffectLive(id), h.says.empty()) << h.name;
        a->stopEffect(id);
      }
  });
  // After all the refusals an ordinary effect and track must still play.
  const unsigned tap = a->playEffect("tap.mp3", true);
  EXPECT_TRUE(a->isEffectLive(tap));
  a->playMusic("music.mp3", true);
  EXPECT_TRUE(a->isMusicPlaying());
  const std::string err = testing::internal::GetCapturedStderr();
  for (const auto& h : hostile) {
    const std::string line = "warning: " + h.name + ": ";
    const auto at = err.find(line);
    if (h.says.empty()) {
      EXPECT_EQ(at, std::string::npos) << err;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << h.name << "\n" << err;
    // Searching on from just past the first match finds a second warning for the same file,
    // although each one was played four times.
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "reported twice: " << h.name;
    // The reason must follow directly after the file name, not merely appear somewhere in the
    // output.
    EXPECT_EQ(err.substr(at + line.size(), h.says.size()), h.says) << err;
  }
}

// A refused effect played on every tap is read once, until the file changes.
TEST_F(SdlMixerAudioTest, AFileRefusedOnceIsTriedAgainWhenItChanges) {
  assets.write("fixed.mp3", soundfiles::midiDivisionZero());
  testing::internal::CaptureStderr();
  EXPECT_FALSE(a->isEffectLive(a->playEffect("fixed.mp3", true)));
  testing::internal::GetCapturedStderr();
  // The same name now holds a valid sound, so a remembered refusal must not outlive the content it
  // was based on.
  assets.write("fixed.mp3", soundfiles::wav({.frames = 44100}));
  EXPECT_TRUE(a->isEffectLive(a->playEffect("fixed.mp3", true)));
}

TEST(SdlMixerAudioFallback, WithoutADeviceItPlaysSilently) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  testing::internal::CaptureStderr();
  SdlMixerAudio a;
  std::string err = testing::internal::GetCapturedStderr();
  // Put back at once, before the assertion that could end the test early, so later tests get the
  // dummy driver again.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_FALSE(a.deviceOpen());
  EXPECT_NE(err.find("silently"), std::string::npos) << err;
  a.playMusic("x.mp3", true);
  EXPECT_FALSE(a.isMusicPlaying());
  unsigned id = a.playEffect("x.mp3", true);
  EXPECT_NE(id, 0u);
  EXPECT_FALSE(a.isEffectLive(id));
  // Without a device these calls have nothing to act on and must simply return.
  a.stopEffect(id);
  a.pauseAllEffects();
  a.resumeAllEffects();
  a.setMusicVolume(0.3f);
  // The volume is remembered even when nothing can sound.
  EXPECT_EQ(a.musicVolume(), 0.3f);
}

}  // namespace
