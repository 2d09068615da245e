/*
 * Keeps a model of what would be sounding, without sounding anything. Each handler first records
 * its call, which stamps it with simulated time, traces it and appends it to a bounded list, and
 * then updates the music or effect state the queries read, if the call touches any. The two play
 * handlers ask the sound gate before that, because the record carries its answer. Live effects sit
 * in one map by id, and the background handler notes what it paused so that the foreground handler
 * can undo just that.
 */
#include "audio/recording_audio.h"

#include "core/trace.h"

namespace eng {

void RecordingAudio::record(SoundCall call) {
  call.t = simTime();
  traceSound(call);
  // Dropping a whole half at once keeps recording amortised constant time.
  if (calls_.size() >= 2 * callsKept_)
    calls_.erase(calls_.begin(), calls_.end() - static_cast<std::ptrdiff_t>(callsKept_));
  // With callsKept_ at 1024, the 2049th call finds 2048 entries, drops the oldest 1024 and leaves
  // 1025.
  calls_.push_back(std::move(call));
}

bool RecordingAudio::playable(const std::string& file) {
  if (file.empty()) return false;
  const std::string path = resolve(file);
  const auto stamp = fileStamp(path);
  // A missing file gets no verdict, so it is looked for again at the next call.
  if (!stamp) {
    reportUnplayable(file, "missing");
    return false;
  }
  if (auto it = verdicts_.find(path); it != verdicts_.end() && it->second.stamp == *stamp)
    return it->second.plays;
  const SoundFile sound = readSoundFile(path, file);
  if (!sound.ok()) reportUnplayable(file, sound.header.problem);
  // Refusals are kept too: while the file stays the same, it is neither read nor reported again
  // from here.
  verdicts_[path] = {*stamp, sound.ok()};
  return sound.ok();
}

bool RecordingAudio::isEffectPaused(unsigned id) const {
  const Effect* e = effect(id);
  return e && e->paused;
}

const RecordingAudio::Effect* RecordingAudio::effect(unsigned id) const {
  auto it = effects_.find(id);
  return it == effects_.end() ? nullptr : &it->second;
}

std::vector<unsigned> RecordingAudio::liveEffects() const {
  std::vector<unsigned> ids;
  for (const auto& [id, e] : effects_) ids.push_back(id);
  return ids;
}

void RecordingAudio::onPlayMusic(const std::string& file, bool loop) {
  const bool found = playable(file);
  record(SoundCall::music(file, loop, found));
  music_ = found ? Music::Playing : Music::Off;
  musicFile_ = found ? file : "";
  musicLoop_ = found && loop;
}

void RecordingAudio::onPauseMusic() {
  record(SoundCall::plain(SoundOp::MusicPause));
  if (music_ == Music::Playing) music_ = Music::Paused;
}

void RecordingAudio::onResumeMusic() {
  record(SoundCall::plain(SoundOp::MusicResume));
  if (music_ == Music::Paused) music_ = Music::Playing;
}

void RecordingAudio::onStopMusic() {
  record(SoundCall::plain(SoundOp::MusicStop));
  music_ = Music::Off;
  musicFile_.clear();
  musicLoop_ = false;
}

void RecordingAudio::onMusicVolume(float volume) {
  record(SoundCall::volume(SoundOp::MusicVolume, volume));
}

void RecordingAudio::onPlayEffect(unsigned id, const std::string& file, bool loop, float pitch,
                                  float pan, float gain) {
  const bool found = playable(file);
  record(SoundCall::effect(id, file, loop, pitch, pan, gain, found));
  if (!found) return;
  effects_[id] = Effect{file, loop, pitch, pan, gain, false, simTime()};
  if (loop) return;
  oneShots_.push_back(id);
  if (oneShots_.size() > kOneShotsKept) {
    // The 257th one-shot pushes out the first. Stopped ids stay in the queue, and erasing one of
    // those does nothing because ids are not reused.
    effects_.erase(oneShots_.front());  // if it is still live
    oneShots_.pop_front();
  }
}

void RecordingAudio::onStopEffect(unsigned id) {
  record(SoundCall::stop(id));
  effects_.erase(id);
}

void RecordingAudio::onPauseAllEffects() {
  record(SoundCall::plain(SoundOp::PauseAll));
  for (auto& [id, e] : effects_) e.paused = true;
}

void RecordingAudio::onResumeAllEffects() {
  record(SoundCall::plain(SoundOp::ResumeAll));
  for (auto& [id, e] : effects_) e.paused = false;
}

void RecordingAudio::onStopAllEffects() {
  record(SoundCall::plain(SoundOp::StopAll));
  effects_.clear();
  oneShots_.clear();
}

void RecordingAudio::onEffectsVolume(float volume) {
  record(SoundCall::volume(SoundOp::EffectsVolume, volume));
}

void RecordingAudio::onBackground() {
  record(SoundCall::plain(SoundOp::Background));
  musicHeld_ = music_ == Music::Playing;
  if (musicHeld_) music_ = Music::Paused;
  effectsHeld_.clear();
  for (auto& [id, e] : effects_)
    if (!e.paused) {
      e.paused = true;
      effectsHeld_.push_back(id);
    }
}

void RecordingAudio::onForeground() {
  record(SoundCall::plain(SoundOp::Foreground));
  // Music stopped in the meantime is Off here and must not start again.
  if (musicHeld_ && music_ == Music::Paused) music_ = Music::Playing;
  musicHeld_ = false;
  // An effect may have been stopped while in the background, so each id is looked up again.
  for (unsigned id : effectsHeld_)
    if (auto it = effects_.find(id); it != effects_.end()) it->second.paused = false;
  effectsHeld_.clear();
}

}  // namespace eng
