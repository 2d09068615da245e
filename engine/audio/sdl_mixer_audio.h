#pragma once
// The real backend, on SDL2_mixer. If no audio device can be opened it carries on silently.
//
// Files go through the sound gate: recognised by their content, not their name (the game's
// ".mp3" files may hold WAV data), checked, and handed to the mixer with their type. Effects are
// decoded once by the gate, bounded, and cached in the mixer's format; music streams from the
// bytes the gate read. Pitch is accepted but not applied: the mixer cannot change it.
#include <memory>
#include <string>

#include "audio/audio_engine.h"

namespace eng {

class SdlMixerAudio : public AudioEngine {
 public:
  SdlMixerAudio();
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

  // False when the device could not be opened and everything plays silently.
  bool deviceOpen() const;
  // Music loaded and sounding (not paused).
  bool isMusicPlaying() const;
  // The effect is sounding or paused, and not stopped or finished.
  bool isEffectLive(unsigned id) const;
  bool isEffectPaused(unsigned id) const;

 protected:
  void onPlayMusic(const std::string& file, bool loop) override;
  void onPauseMusic() override;
  void onResumeMusic() override;
  void onStopMusic() override;
  void onMusicVolume(float volume) override;
  void onPlayEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                    float gain) override;
  void onStopEffect(unsigned id) override;
  void onPauseAllEffects() override;
  void onResumeAllEffects() override;
  void onStopAllEffects() override;
  void onEffectsVolume(float volume) override;
  void onBackground() override;
  void onForeground() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
