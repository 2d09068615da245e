/*
 * Writes small tone files, collects sound trace events and takes an audio engine through a fixed
 * series of calls. A test keeps a SoundTraceLog alive while playEveryCall runs, then compares the
 * collected events with the list it returns.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "core/trace.h"
#include "support/temp_dir.h"

namespace audio_test {

using TempDir = testsupport::TempDir;

// A mono 16-bit PCM WAV file holding a tone.
inline void writeWav(const std::string& path, double seconds, int rate = 22050) {
  // A fraction of a sample is cut off; 0.1 seconds at 22050 Hz are 2205 samples.
  auto n = static_cast<std::uint32_t>(seconds * rate);
  std::vector<std::int16_t> samples(n);
  for (std::uint32_t i = 0; i < n; ++i)
    samples[i] = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
  std::ofstream out(path, std::ios::binary);
  // Numbers go out in the machine's byte order, which must be little-endian for a valid WAV file.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // Counts what follows this field: 36 header bytes plus two per sample, so 4446 for 2205 samples.
  u32(36 + n * 2);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(n * 2);
  out.write(reinterpret_cast<const char*>(samples.data()), n * 2);
}

// Collects "sound" trace events, without their time stamp, while alive.
class SoundTraceLog {
 public:
  // The observer holds this object's address, so the log must stay where it was made. Use one at a
  // time, since the destructor clears the observer whoever set it.
  SoundTraceLog() { eng::trace::setObserver(&observe, this); }
  ~SoundTraceLog() { eng::trace::setObserver(nullptr, nullptr); }
  std::vector<nlohmann::json> events;

 private:
  static void observe(const nlohmann::json& ev, void* self) {
    if (ev.value("kind", "") != "sound") return;
    nlohmann::json copy = ev;
    // Works on a copy, as the event is const; without these two fields it can equal a hand-written
    // one.
    copy.erase("t");
    copy.erase("kind");
    static_cast<SoundTraceLog*>(self)->events.push_back(copy);
  }
};

}  // namespace audio_test

namespace audio_test {

// One pass over every call, on a fresh backend whose asset root holds "music.mp3" and
// "tap.mp3" but not "gone.mp3". Returns the trace it must produce.
inline std::vector<nlohmann::json> playEveryCall(eng::AudioEngine& a) {
  a.playMusic("music.mp3", true);
  a.setMusicVolume(0.7f);
  a.pauseMusic();
  a.resumeMusic();
  // The engine picks the ids, so they are kept for the expected events below.
  unsigned tap = a.playEffect("tap.mp3");
  unsigned gone = a.playEffect("gone.mp3", true);
  a.stopEffect(tap);
  a.pauseAllEffects();
  a.resumeAllEffects();
  a.stopAllEffects();
  a.setEffectsVolume(0.0f);
  a.stopMusic();
  using nlohmann::json;
  // The volume is expected as the double 0.7. A plainly widened 0.7f is about 0.69999999 and would
  // not compare equal.
  return {
      json{{"op", "music"}, {"file", "music.mp3"}, {"loop", true}},
      json{{"op", "music-volume"}, {"value", 0.7}},
      json{{"op", "music-pause"}},
      json{{"op", "music-resume"}},
      json{{"op", "effect"}, {"file", "tap.mp3"}, {"loop", false}, {"id", tap}},
      json{{"op", "effect"}, {"file", "gone.mp3"}, {"loop", true}, {"id", gone}},
      json{{"op", "stop"}, {"id", tap}},
      json{{"op", "pause-all"}},
      json{{"op", "resume-all"}},
      json{{"op", "stop-all"}},
      json{{"op", "effects-volume"}, {"value", 0.0}},
      json{{"op", "music-stop"}},
  };
}

}  // namespace audio_test
