/*
 * Plays music and effects through SDL2_mixer and emits a trace record for each audio hook, whether
 * or not a device is open. An effect goes from resolved path to cached chunk to free channel; the
 * tables in Impl then tie the caller's id to that channel, and later stop, query and volume calls
 * go through them. The open flag guards the mixer calls in the hooks, so without a device they
 * only trace. The decode check at namespace level uses none of this state: it opens and closes the
 * mixer by itself.
 */
#include "audio/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "audio/sound_trace.h"

namespace eng {
namespace {
constexpr int kChannels = 32;
constexpr int kMaxChannels = 128;

// Full volume 1.0 becomes MIX_MAX_VOLUME (128), rounded to nearest: 0.5 gives 64 and 0.7 gives 90.
int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }
}  // namespace

// Mixer state, kept out of the header so that its users need no SDL types. owner and gain are
// indexed by channel and must keep the same size. channelOf is the reverse lookup and may still
// hold ids whose sound has ended, so read it through liveChannel.
struct SdlMixerAudio::Impl {
  bool open = false;
  Mix_Music* music = nullptr;
  // Chunks stay here until the destructor, so no channel can be left playing a freed one.
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // by resolved path
  // Which effect id each channel is playing for, 0 = none. A channel is handed to a new
  // effect once its sound ends, so an id is only honoured while its channel still belongs
  // to it: a stale id cannot stop the next sound on the same channel.
  std::vector<unsigned> owner;
  // The gain each effect was started with, so a later change of the effects volume can be
  // multiplied by it again.
  std::vector<float> gain;
  std::unordered_map<unsigned, int> channelOf;
  // What the background paused, to resume at the foreground.
  bool musicHeld = false;
  std::vector<int> channelsHeld;

  void freeMusic() {
    if (!music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    music = nullptr;
  }

  // Gives -1 unless the id is known, still owns its channel and the channel is active. Mix_Playing
  // also counts a paused channel, so a paused effect is live.
  int liveChannel(unsigned id) const {
    auto it = channelOf.find(id);
    if (it == channelOf.end()) return -1;
    int ch = it->second;
    return owner[ch] == id && Mix_Playing(ch) ? ch : -1;
  }

  // Reuses the first idle channel, else doubles the pool: 32, 64, 128. With 128 busy it gives -1
  // and the new effect is dropped; sounding ones are not cut off.
  int freeChannel() {
    int n = static_cast<int>(owner.size());
    for (int ch = 0; ch < n; ++ch)
      if (!Mix_Playing(ch)) return ch;
    if (n >= kMaxChannels) return -1;
    int grown = Mix_AllocateChannels(n * 2);
    owner.resize(grown, 0);
    gain.resize(grown, 1.0f);
    // The old count is the index of the first added channel: growing from 32 to 64 returns 32.
    return grown > n ? n : -1;
  }

  Mix_Chunk* chunk(const std::string& path) {
    if (auto it = chunks.find(path); it != chunks.end()) return it->second;
    // The 1 hands the opened file to the mixer, which closes it whether or not decoding works.
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (c) chunks[path] = c;  // failures are not cached: the file may turn up later
    return c;
  }
};

SdlMixerAudio::SdlMixerAudio() : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "audio: no sound device (%s); playing silently\n", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);  // decoders that are missing just fail to load
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "audio: cannot open the sound device (%s); playing silently\n",
                 Mix_GetError());
    // The destructor returns early while open is false, so the subsystem has to be released here.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  impl_->open = true;
  // The tables are sized by what the mixer granted, not by what was asked for, so every index is a
  // real channel.
  int n = Mix_AllocateChannels(kChannels);
  impl_->owner.assign(n, 0);
  impl_->gain.assign(n, 1.0f);
}

SdlMixerAudio::~SdlMixerAudio() {
  if (!impl_->open) return;
  // Sounds stop before their data is freed, and the data goes before the mixer closes.
  Mix_HaltChannel(-1);
  impl_->freeMusic();
  for (auto& [path, c] : impl_->chunks) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::deviceOpen() const { return impl_->open; }

bool SdlMixerAudio::isMusicPlaying() const {
  // Mix_PlayingMusic stays true during a pause, hence the separate test.
  return impl_->open && impl_->music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

bool SdlMixerAudio::isEffectLive(unsigned id) const {
  return impl_->open && impl_->liveChannel(id) >= 0;
}

bool SdlMixerAudio::isEffectPaused(unsigned id) const {
  if (!impl_->open) return false;
  const int ch = impl_->liveChannel(id);
  return ch >= 0 && Mix_Paused(ch);
}

void SdlMixerAudio::onPlayMusic(const std::string& file, bool loop) {
  bool played = false;
  if (impl_->open) {
    // The old music goes first, so a file that fails to load leaves silence and not the previous
    // tune.
    impl_->freeMusic();
    std::string path = resolve(file);
    // By content first; by name only for what the content sniffing cannot place.
    impl_->music = Mix_LoadMUS_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!impl_->music) impl_->music = Mix_LoadMUS(path.c_str());
    if (!impl_->music) reportUnplayable(file);
    if (impl_->music) {
      Mix_VolumeMusic(mixVolume(musicVolume()));
      // For music the count is the number of plays, with -1 for endless; for Mix_PlayChannel below
      // it is the number of extra repeats, so 0 plays once.
      played = Mix_PlayMusic(impl_->music, loop ? -1 : 1) == 0;
    }
  }
  traceSound(SoundCall::music(file, loop, played));
}

void SdlMixerAudio::onPauseMusic() {
  traceSound(SoundCall::plain(SoundOp::MusicPause));
  if (impl_->open && impl_->music) Mix_PauseMusic();
}

void SdlMixerAudio::onResumeMusic() {
  traceSound(SoundCall::plain(SoundOp::MusicResume));
  if (impl_->open && impl_->music) Mix_ResumeMusic();
}

void SdlMixerAudio::onStopMusic() {
  traceSound(SoundCall::plain(SoundOp::MusicStop));
  if (impl_->open) impl_->freeMusic();
}

void SdlMixerAudio::onMusicVolume(float volume) {
  traceSound(SoundCall::volume(SoundOp::MusicVolume, volume));
  if (impl_->open) Mix_VolumeMusic(mixVolume(volume));
}

void SdlMixerAudio::onPlayEffect(unsigned id, const std::string& file, bool loop, float pitch,
                                 float pan, float gain) {
  bool played = false;
  Mix_Chunk* c = impl_->open ? impl_->chunk(resolve(file)) : nullptr;
  if (impl_->open && !c) reportUnplayable(file);
  int ch = c ? impl_->freeChannel() : -1;
  if (ch >= 0) {
    // Set up the channel before it starts, so a reused channel never sounds with the last
    // effect's volume or pan.
    Mix_Volume(ch, mixVolume(effectsVolume() * gain));
    // Panning only turns down the far side: 0 keeps both at 255, 0.5 gives left 128 and right 255,
    // and -1 silences the right.
    Uint8 left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    Uint8 right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    Mix_SetPanning(ch, left, right);
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) == ch) {
      // The tables change only after the sound has started, so a failed start leaves them as they
      // were. The channel's former id is dropped here, which keeps channelOf from growing with
      // every effect played.
      if (unsigned old = impl_->owner[ch]) impl_->channelOf.erase(old);
      impl_->owner[ch] = id;
      impl_->gain[ch] = gain;
      impl_->channelOf[id] = ch;
      played = true;
    }
  }
  traceSound(SoundCall::effect(id, file, loop, pitch, pan, gain, played));
}

void SdlMixerAudio::onStopEffect(unsigned id) {
  traceSound(SoundCall::stop(id));
  if (!impl_->open) return;
  // Looked up before the erase, because the lookup needs the entry. A stale id gives -1 and so
  // leaves the channel's present owner alone.
  int ch = impl_->liveChannel(id);
  if (ch >= 0) Mix_HaltChannel(ch);
  impl_->channelOf.erase(id);
  if (ch >= 0) impl_->owner[ch] = 0;
}

void SdlMixerAudio::onPauseAllEffects() {
  traceSound(SoundCall::plain(SoundOp::PauseAll));
  if (impl_->open) Mix_Pause(-1);
}

void SdlMixerAudio::onResumeAllEffects() {
  traceSound(SoundCall::plain(SoundOp::ResumeAll));
  if (impl_->open) Mix_Resume(-1);
}

void SdlMixerAudio::onStopAllEffects() {
  traceSound(SoundCall::plain(SoundOp::StopAll));
  if (!impl_->open) return;
  Mix_HaltChannel(-1);
  std::fill(impl_->owner.begin(), impl_->owner.end(), 0u);
  impl_->channelOf.clear();
}

void SdlMixerAudio::onEffectsVolume(float volume) {
  traceSound(SoundCall::volume(SoundOp::EffectsVolume, volume));
  if (!impl_->open) return;
  // Unowned channels are skipped, since onPlayEffect sets the volume before each start. Volume 0.5
  // with gain 0.5 sets 32.
  for (int ch = 0; ch < static_cast<int>(impl_->owner.size()); ++ch)
    if (impl_->owner[ch]) Mix_Volume(ch, mixVolume(volume * impl_->gain[ch]));
}

std::vector<bool> soundsDecode(const std::vector<std::string>& paths) {
  // The silent driver: checking needs no speakers, and a machine without sound can check too.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  // Starts as all false, so if the mixer cannot open, each path is answered with false.
  std::vector<bool> ok(paths.size(), false);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return ok;
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromFile(paths[i].c_str(), "rb"), 1);
      ok[i] = c != nullptr;
      if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
  }
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return ok;
}

void SdlMixerAudio::onBackground() {
  traceSound(SoundCall::plain(SoundOp::Background));
  if (!impl_->open) return;
  // Only music that is sounding now is held; music the game had already paused stays paused at the
  // foreground. The channels below follow the same rule.
  impl_->musicHeld = impl_->music && Mix_PlayingMusic() && !Mix_PausedMusic();
  if (impl_->musicHeld) Mix_PauseMusic();
  impl_->channelsHeld.clear();
  for (int ch = 0; ch < static_cast<int>(impl_->owner.size()); ++ch)
    if (Mix_Playing(ch) && !Mix_Paused(ch)) {
      Mix_Pause(ch);
      impl_->channelsHeld.push_back(ch);
    }
}

void SdlMixerAudio::onForeground() {
  traceSound(SoundCall::plain(SoundOp::Foreground));
  if (!impl_->open) return;
  // Checked again because the music may have been stopped, replaced or resumed in the meantime.
  if (impl_->musicHeld && impl_->music && Mix_PausedMusic()) Mix_ResumeMusic();
  impl_->musicHeld = false;
  for (int ch : impl_->channelsHeld)
    if (Mix_Playing(ch) && Mix_Paused(ch)) Mix_Resume(ch);
  impl_->channelsHeld.clear();
}

}  // namespace eng
