/*
 * Puts a common front on the audio backends: public calls tidy their arguments and keep the shared
 * bookkeeping, then pass the work to an on... hook. One engine serves the whole process; it starts
 * silent and can be swapped, but is never null.
 */
#include "audio/audio_engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/asset_report.h"

namespace eng {
namespace {
// NaN needs its own test, since std::clamp would hand it back unchanged. It becomes 0, which is
// silence for a volume and the centre for a pan.
float clampTo(float v, float lo, float hi) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, lo, hi);
}

std::unique_ptr<AudioEngine>& current() {
  // Never destroyed: a backend must not be torn down during static destruction, after the
  // libraries it talks to may have gone. Shut down with setAudio(nullptr) instead.
  static auto* engine = new std::unique_ptr<AudioEngine>(std::make_unique<SilentAudio>());
  return *engine;
}
}  // namespace

// An absolute file replaces the root when the paths are joined.
std::string AudioEngine::resolve(const std::string& file) const {
  if (assetRoot_.empty()) return file;
  return (std::filesystem::path(assetRoot_) / file).string();
}

void AudioEngine::playMusic(const std::string& file, bool loop) { onPlayMusic(file, loop); }
void AudioEngine::pauseMusic() { onPauseMusic(); }
void AudioEngine::resumeMusic() { onResumeMusic(); }
void AudioEngine::stopMusic() { onStopMusic(); }

void AudioEngine::setMusicVolume(float volume) {
  musicVolume_ = clampTo(volume, 0.0f, 1.0f);
  onMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
  unsigned id = nextId_++;
  // When the unsigned counter wraps, 0 is skipped and numbering goes on from 1.
  if (nextId_ == 0) nextId_ = 1;
  if (loop) loops_.insert(id);
  onPlayEffect(id, file, loop, pitch, clampTo(pan, -1.0f, 1.0f), clampTo(gain, 0.0f, 1.0f));
  return id;
}

void AudioEngine::stopEffect(unsigned id) {
  // Erasing an id that isn't a recorded loop does nothing, and the backend is still told to stop
  // it.
  loops_.erase(id);
  onStopEffect(id);
}
void AudioEngine::pauseAllEffects() { onPauseAllEffects(); }
void AudioEngine::resumeAllEffects() { onResumeAllEffects(); }
void AudioEngine::stopAllEffects() {
  loops_.clear();
  onStopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampTo(volume, 0.0f, 1.0f);
  onEffectsVolume(effectsVolume_);
}

void AudioEngine::enterBackground() {
  // Repeated calls stop here, so the backend hears of each change once.
  if (background_) return;
  background_ = true;
  onBackground();
}

void AudioEngine::enterForeground() {
  if (!background_) return;
  background_ = false;
  onForeground();
}

void AudioEngine::reportUnplayable(const std::string& file, const std::string& problem) const {
  if (!file.empty()) reportAssetProblemOnce(file, problem);
}

// The reference dies with the engine, so don't keep it across setAudio.
AudioEngine& audio() { return *current(); }

void setAudio(std::unique_ptr<AudioEngine> engine) {
  if (!engine) engine = std::make_unique<SilentAudio>();
  current() = std::move(engine);
}

}  // namespace eng
