#pragma once
// Background music and sound effects behind one interface, with a process-wide current
// backend. Files are names relative to the asset root. Every backend lets a file through the
// sound gate (audio/sound_gate.h) first. Failures do not stop the game: a file that is missing
// or refused plays nothing, is reported once, and no call ever fails.
#include <memory>
#include <set>
#include <string>

namespace eng {

class AudioEngine {
 public:
  virtual ~AudioEngine() = default;

  void setAssetRoot(const std::string& dir) { assetRoot_ = dir; }
  const std::string& assetRoot() const { return assetRoot_; }

  // Replaces whatever music is on; a file that cannot be played leaves no music on.
  void playMusic(const std::string& file, bool loop = false);
  void pauseMusic();
  void resumeMusic();
  void stopMusic();
  // Clamped to [0, 1]; kept from track to track. Starts at 1.
  void setMusicVolume(float volume);
  float musicVolume() const { return musicVolume_; }

  // Always returns a fresh id (never 0, never reused), even when nothing could be played,
  // so that a caller can always stop what it started. Pan is clamped to [-1, 1] (left to
  // right) and gain to [0, 1]; the effect sounds at gain * effectsVolume().
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f);
  // An id that has ended, was stopped or never played is ignored.
  void stopEffect(unsigned id);
  // A looped effect started and not stopped since (by its id or with all the others).
  bool isLooping(unsigned id) const { return loops_.count(id) != 0; }
  // Pause and resume act on the effects sounding at the time; effects started while paused
  // play normally.
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  // Clamped to [0, 1]; applies to effects already sounding too. Starts at 1.
  void setEffectsVolume(float volume);
  float effectsVolume() const { return effectsVolume_; }

  // The app is not visible: the music and the effects sounding are paused, and the next
  // foreground resumes exactly those (what the game had paused stays paused, volumes are
  // untouched). A second background before the foreground changes nothing.
  void enterBackground();
  void enterForeground();
  bool inBackground() const { return background_; }

 protected:
  // The asset's path: the name under the asset root.
  std::string resolve(const std::string& file) const;
  // A sound that could not be played, and why: warned about and traced, once per file.
  void reportUnplayable(const std::string& file, const std::string& problem) const;

  // Backends see every call, with arguments already clamped and the effect's id chosen.
  virtual void onPlayMusic(const std::string& file, bool loop) = 0;
  virtual void onPauseMusic() = 0;
  virtual void onResumeMusic() = 0;
  virtual void onStopMusic() = 0;
  virtual void onMusicVolume(float volume) = 0;
  virtual void onPlayEffect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                            float gain) = 0;
  virtual void onStopEffect(unsigned id) = 0;
  virtual void onPauseAllEffects() = 0;
  virtual void onResumeAllEffects() = 0;
  virtual void onStopAllEffects() = 0;
  virtual void onEffectsVolume(float volume) = 0;
  virtual void onBackground() = 0;
  virtual void onForeground() = 0;

 private:
  bool background_ = false;
  std::string assetRoot_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  unsigned nextId_ = 1;
  std::set<unsigned> loops_;
};

// Plays nothing; keeps the volumes and hands out ids.
class SilentAudio : public AudioEngine {
 protected:
  void onPlayMusic(const std::string&, bool) override {}
  void onPauseMusic() override {}
  void onResumeMusic() override {}
  void onStopMusic() override {}
  void onMusicVolume(float) override {}
  void onPlayEffect(unsigned, const std::string&, bool, float, float, float) override {}
  void onStopEffect(unsigned) override {}
  void onPauseAllEffects() override {}
  void onResumeAllEffects() override {}
  void onStopAllEffects() override {}
  void onEffectsVolume(float) override {}
  void onBackground() override {}
  void onForeground() override {}
};

// The current backend of the process (a SilentAudio until someone sets another).
AudioEngine& audio();
// Replaces (and destroys) the current backend; nullptr puts a SilentAudio back.
void setAudio(std::unique_ptr<AudioEngine> engine);

}  // namespace eng
