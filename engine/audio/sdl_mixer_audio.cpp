#include "audio/sdl_mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <vector>

#include "audio/sound_gate.h"
#include "audio/sound_trace.h"

namespace eng {
namespace {
constexpr int kChannels = 32;
constexpr int kMaxChannels = 128;

int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// The mixer is told what each file is: left to itself it would try every decoder it has.
Mix_MusicType musicType(SoundKind kind) {
  switch (kind) {
    case SoundKind::Mp3:
      return MUS_MP3;
    case SoundKind::OggVorbis:
      return MUS_OGG;
    default:
      return MUS_WAV;
  }
}

// A decoded effect in the mixer's own format, and the chunk that plays it.
struct Sample {
  std::vector<Uint8> pcm;
  Mix_Chunk* chunk = nullptr;
};

// Nothing when the mixer's format cannot be had or the conversion fails.
std::optional<std::vector<Uint8>> toMixerFormat(const DecodedSound& sound) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels)) return std::nullopt;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.header.channels), sound.header.rate,
                         format, static_cast<Uint8>(channels), rate);
  if (!stream) return std::nullopt;
  std::optional<std::vector<Uint8>> out;
  const int bytes = static_cast<int>(sound.samples.size() * sizeof(std::int16_t));
  if (SDL_AudioStreamPut(stream, sound.samples.data(), bytes) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    out.emplace(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
    const int got = SDL_AudioStreamGet(stream, out->data(), static_cast<int>(out->size()));
    if (got < 0)
      out.reset();
    else
      out->resize(static_cast<std::size_t>(got));
  }
  SDL_FreeAudioStream(stream);
  return out;
}
}  // namespace

struct SdlMixerAudio::Impl {
  bool open = false;
  Mix_Music* music = nullptr;
  std::string musicBytes;  // what the music streams from, for as long as it plays
  std::unordered_map<std::string, Sample> samples;  // by resolved path
  // The files the gate refused, kept while they stay the same: a refused effect played on
  // every tap is read and decoded once.
  std::unordered_map<std::string, FileStamp> refused;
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
    musicBytes.clear();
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

  // The effect's chunk, or nullptr with the problem in `problem` ("" when it was reported
  // before and nothing changed since).
  Mix_Chunk* chunk(const std::string& path, const std::string& file, std::string& problem) {
    if (auto it = samples.find(path); it != samples.end()) return it->second.chunk;
    const auto stamp = fileStamp(path);
    if (!stamp) {
      problem = "missing";  // not kept: the file may turn up later
      return nullptr;
    }
    if (auto it = refused.find(path); it != refused.end() && it->second == *stamp) return nullptr;
    const SoundFile f = readSoundFile(path, file);
    DecodedSound sound;
    if (f.ok()) sound = decodeSound(f.view(), file);
    problem = f.ok() ? sound.header.problem : f.header.problem;
    std::optional<std::vector<Uint8>> pcm;
    if (problem.empty() && !(pcm = toMixerFormat(sound)))
      problem = "cannot be converted for the mixer (" + std::string(SDL_GetError()) + ")";
    if (!problem.empty()) {
      refused[path] = *stamp;
      return nullptr;
    }
    refused.erase(path);
    Sample& s = samples[path];
    s.pcm = std::move(*pcm);
    s.chunk = Mix_QuickLoad_RAW(s.pcm.data(), static_cast<Uint32>(s.pcm.size()));
    Mix_Chunk* c = s.chunk;
    if (!c) samples.erase(path);
    return c;
  }
};

SdlMixerAudio::SdlMixerAudio() : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "audio: no sound device (%s); playing silently\n", SDL_GetError());
    return;
  }
  // Only the decoders the game's sounds need; every file comes with its type.
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "audio: cannot open the sound device (%s); playing silently\n",
                 Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  impl_->open = true;
  int n = Mix_AllocateChannels(kChannels);
  impl_->owner.assign(n, 0);
  impl_->gain.assign(n, 1.0f);
}

SdlMixerAudio::~SdlMixerAudio() {
  if (!impl_->open) return;
  Mix_HaltChannel(-1);
  impl_->freeMusic();
  for (auto& [path, sample] : impl_->samples) Mix_FreeChunk(sample.chunk);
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
    impl_->freeMusic();
    const std::string path = resolve(file);
    SoundFile f = readSoundFile(path, file);
    if (f.ok()) {
      impl_->musicBytes = std::move(f.bytes);
      SDL_RWops* rw =
          SDL_RWFromConstMem(impl_->musicBytes.data(), static_cast<int>(impl_->musicBytes.size()));
      impl_->music = rw ? Mix_LoadMUSType_RW(rw, musicType(f.header.kind), SDL_TRUE) : nullptr;
      if (!impl_->music) {
        impl_->musicBytes.clear();
        reportUnplayable(file, "is " + std::string(soundKindName(f.header.kind)) +
                                   " the mixer cannot play (" + Mix_GetError() + ")");
      }
    } else {
      reportUnplayable(file, f.header.problem);
    }
    if (impl_->music) {
      Mix_VolumeMusic(mixVolume(musicVolume()));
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
  std::string problem;
  Mix_Chunk* c = impl_->open ? impl_->chunk(resolve(file), file, problem) : nullptr;
  if (!problem.empty()) reportUnplayable(file, problem);
  int ch = c ? impl_->freeChannel() : -1;
  if (ch >= 0) {
    // Set up the channel before it starts, so a reused channel never sounds with the last
    // effect's volume or pan.
    Mix_Volume(ch, mixVolume(effectsVolume() * gain));
    Uint8 left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    Uint8 right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    Mix_SetPanning(ch, left, right);
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) == ch) {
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
