#pragma once
// A backend for tests and the headless harness: plays nothing, but records every call with
// its simulated time, keeps the state a real backend would have, and traces each call.
//
// A file missing under the asset root, or one the sound gate refuses (its header is checked,
// nothing is decoded), plays nothing: music turns off, and an effect gets its id but is never
// live (stopping it is harmless). Such calls are recorded with found = false and traced like
// any other.
#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "audio/sound_gate.h"
#include "audio/sound_trace.h"

namespace eng {

class RecordingAudio : public AudioEngine {
 public:
  enum class Music { Off, Playing, Paused };
  struct Effect {
    std::string file;
    bool loop = false;
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
    bool paused = false;
    double startedAt = 0.0;
  };

  // The calls recorded, oldest first. Only the newest are kept (between callsKept() and twice
  // as many), so a session running for hours does not grow; the trace has them all. A
  // session makes a few thousand calls an hour: the window is full within its first half
  // hour (at 4096 it went on growing for two or three hours, by a megabyte).
  const std::vector<SoundCall>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  static constexpr std::size_t kCallsKept = 1024;
  std::size_t callsKept() const { return callsKept_; }
  void setCallsKept(std::size_t n) { callsKept_ = n > 0 ? n : 1; }

  Music musicState() const { return music_; }
  // The file of the music on (playing or paused), "" when off.
  const std::string& musicFile() const { return musicFile_; }
  bool musicLoops() const { return musicLoop_; }

  // Live: started, and not yet stopped or finished. Paused effects are live.
  bool isEffectLive(unsigned id) const { return effects_.count(id) != 0; }
  bool isEffectPaused(unsigned id) const;
  // nullptr unless live.
  const Effect* effect(unsigned id) const;
  std::vector<unsigned> liveEffects() const;
  // A one-shot effect ending by itself (the recorder does not know how long sounds are).
  void finishEffect(unsigned id) { effects_.erase(id); }
  // Nor does it hear one end: only the newest one-shots are kept live, so a session running
  // for hours does not grow. An older one counts as finished; looped effects stay until
  // stopped.
  static constexpr std::size_t kOneShotsKept = 256;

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
  void record(SoundCall call);
  // Whether the gate lets the file through; its word is kept while the file stays the same.
  bool playable(const std::string& file);

  std::vector<SoundCall> calls_;
  std::size_t callsKept_ = kCallsKept;
  Music music_ = Music::Off;
  std::string musicFile_;
  bool musicLoop_ = false;
  std::map<unsigned, Effect> effects_;
  std::deque<unsigned> oneShots_;  // the newest kOneShotsKept started, oldest first
  // What the background paused, to resume at the foreground.
  bool musicHeld_ = false;
  std::vector<unsigned> effectsHeld_;
  struct Verdict {
    FileStamp stamp;
    bool plays = false;
  };
  std::map<std::string, Verdict> verdicts_;
};

}  // namespace eng
