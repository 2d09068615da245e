// Sound bytes, as the gate judges and decodes them for the music, the effects and the asset
// check. Whatever it lets through must be what the mixer is promised.
#include <cstddef>
#include <cstdint>
#include <span>

#include "audio/sound_gate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span bytes(data, size);
  const eng::SoundHeader header = eng::checkSoundHeader(bytes, "fuzz.mp3");
  const eng::DecodedSound sound = eng::decodeSound(bytes, "fuzz.mp3");
  // What the header check refuses, decoding refuses the same way.
  if (!header.problem.empty() && header.problem != sound.header.problem) __builtin_trap();
  if (!sound.ok()) {
    if (!sound.samples.empty()) __builtin_trap();
    return 0;
  }
  const auto channels = static_cast<std::size_t>(sound.header.channels);
  if (channels < 1 || channels > 2 || sound.header.rate < eng::kMinSoundRate ||
      sound.header.rate > eng::kMaxSoundRate || sound.samples.size() % channels != 0 ||
      sound.samples.size() * 2 > eng::kMaxSoundPcmBytes ||
      static_cast<double>(sound.samples.size() / channels) >
          eng::kMaxSoundSeconds * sound.header.rate + 65536)
    __builtin_trap();
  return 0;
}
