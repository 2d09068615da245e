/*
 * Builds tones from a sound's name and length and stores them as WAV data. The hash of the name
 * picks the base pitch, addNote mixes each note into one float buffer, and synthesize turns that
 * buffer into 16-bit samples for writeWav to put behind a 44-byte header. Lengths and the header's
 * rate fields both rest on kSampleRate, so pitch and duration stay right if it changes.
 */
#include "sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "paint.h"

namespace pack {
namespace {

void addNote(std::vector<float>& out, size_t start, size_t count, float freq, float gain,
             bool soft) {
  const float rate = static_cast<float>(kSampleRate);
  // The second test cuts a note off at the end of the buffer instead of writing past it.
  for (size_t i = 0; i < count && start + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float pos = static_cast<float>(i) / static_cast<float>(count);
    // Soft notes swell and fade (music); the others strike and decay (effects). Both reach
    // zero at their ends.
    const float env = soft ? std::sin(std::numbers::pi_v<float> * pos)
                           : std::min(1.f, t / 0.005f) * std::exp(-4.f * pos) * (1.f - pos);
    // The octave above is mixed in at a quarter strength, so the wave stays within 1.25 and a note
    // at gain 0.45 within about 0.57, short of clipping.
    const float wave = std::sin(2 * std::numbers::pi_v<float> * freq * t) +
                       0.25f * std::sin(4 * std::numbers::pi_v<float> * freq * t);
    out[start + i] += gain * env * wave;
  }
}

}  // namespace

float defaultSeconds(const Sound& sound) {
  if (sound.seconds > 0) return sound.seconds;
  return sound.music ? 2.4f : 0.3f;
}

std::vector<std::int16_t> synthesize(const Sound& sound) {
  const std::uint32_t h = nameHash(sound.name);
  const size_t total = static_cast<size_t>(defaultSeconds(sound) * kSampleRate);
  std::vector<float> mix(total, 0.f);
  if (sound.music) {
    // Zero to six semitones above 220 Hz, so at most about 311 Hz.
    const float base = 220.f * std::pow(2.f, static_cast<float>(h % 7) / 12.f);
    const float steps[4] = {1.f, 1.25f, 1.5f, 1.25f};
    // Multiplying before dividing keeps rounding from adding up: a total of 10 starts notes at 0,
    // 2, 5 and 7, each 2 long, so none overlap.
    for (int n = 0; n < 4; ++n) addNote(mix, total * n / 4, total / 4, base * steps[n], 0.3f, true);
  } else {
    // Anywhere in two octaves, in steps of a cent: names hardly ever share a pitch.
    const float base = 330.f * std::pow(2.f, static_cast<float>(h % 2400) / 1200.f);
    if (defaultSeconds(sound) >= 0.6f) {
      const float steps[3] = {1.f, 1.25f, 1.5f};
      for (int n = 0; n < 3; ++n)
        addNote(mix, total * n / 3, total / 3, base * steps[n], 0.45f, false);
    } else {
      addNote(mix, 0, total, base, 0.45f, false);
    }
  }
  std::vector<std::int16_t> out(total);
  for (size_t i = 0; i < total; ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.f, 1.f) * 32767.f));
  return out;
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples,
              std::string* error) {
  std::ofstream f(path, std::ios::binary);
  // Shifting writes the low byte first on any host, as WAV requires.
  const auto u32 = [&](std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    f.write(b, 4);
  };
  const auto u16 = [&](std::uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    f.write(b, 2);
  };
  const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The size counts what follows this field: 36 header bytes plus the data. For 6615 samples that
  // is 36 + 13230 = 13266.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  // Bytes per second: two for each mono sample.
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  // A failed open leaves the stream in a failed state through the later writes, so a bad path is
  // reported here.
  if (!f) {
    if (error) *error = path + ": cannot write";
    return false;
  }
  return true;
}

}  // namespace pack
