#pragma once
// The one way into the game's sounds, for the music and the effects, in play and in the asset
// check alike. A file's kind is told by its first bytes, never by its name or by trying every
// decoder there is; only what the game's sounds are gets through (MP3, Ogg Vorbis, PCM WAV), and
// its header is checked before anything is decoded. Decoding stops at the limits, whatever the
// header said.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/input_limits.h"

namespace eng {

enum class SoundKind {
  Unknown,
  Empty,
  // What the game plays.
  Mp3,
  OggVorbis,
  Wav,
  // What it refuses, named so that a person can tell what a file really is.
  Mp2,
  Module,
  Midi,
  Flac,
  Opus,
  OggOther,
  Aiff,
  Voc,
  Aac,
  Mp4,
  Wma,
  Matroska,
};

inline constexpr int kMinSoundChannels = 1, kMaxSoundChannels = 2;
inline constexpr int kMinSoundRate = 8000, kMaxSoundRate = 96000;
inline constexpr double kMaxSoundSeconds = 600;
// The decoded sound as 16-bit samples at the file's own rate and channels.
inline constexpr std::uint64_t kMaxSoundPcmBytes = 64u << 20;
// A WAV at the PCM limit, with room for its header and tags.
inline constexpr std::uint64_t kMaxSoundFileBytes = kMaxSoundPcmBytes + (1u << 20);

// The kind by the file's first bytes alone.
SoundKind soundKindOf(std::span<const std::uint8_t> bytes);
// "a WAV sound", "a MIDI file", "a tracker module"...
const char* soundKindName(SoundKind kind);
bool soundKindPlays(SoundKind kind);

// What the header says, and why the game will not play the file ("" when it will). `name` is
// the asset's name: a problem says so when its extension names another kind than the file is.
struct SoundHeader {
  SoundKind kind = SoundKind::Unknown;
  int channels = 0, rate = 0;
  // The decoded length in frames where it can be told without decoding.
  std::optional<std::uint64_t> frames;
  std::string problem;
  // Set when the name's extension belongs to another kind than the file is: "a WAV sound under
  // an .mp3 name".
  std::string nameLies;
};
SoundHeader checkSoundHeader(std::span<const std::uint8_t> bytes, const std::string& name);

struct DecodedSound {
  SoundHeader header;
  std::vector<std::int16_t> samples;  // interleaved, header.channels a frame
  bool ok() const { return header.problem.empty(); }
};
// The whole sound as 16-bit samples, checked first; nothing but the problem when it is refused.
DecodedSound decodeSound(std::span<const std::uint8_t> bytes, const std::string& name);

// A sound file read through the file guard and checked: the bytes stay for whoever decodes them.
struct SoundFile {
  std::string bytes;
  SoundHeader header;
  bool missing = false;
  bool ok() const { return header.problem.empty(); }
  std::span<const std::uint8_t> view() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
  }
};
SoundFile readSoundFile(const std::string& path, const std::string& name);

// The asset check's word on a sound: read, checked and decoded whole as the effects are (the
// problem is "" when the game plays it).
SoundHeader checkSoundFile(const std::string& path, const std::string& name);

}  // namespace eng
