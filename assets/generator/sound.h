#pragma once
// Placeholder sounds: short tones as 16-bit mono WAV data. The files keep the names the game
// asks for (".mp3"); the mixer tells the format from the content.
#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace pack {

inline constexpr int kSampleRate = 22050;

// Effects: a blip, or a three-note jingle when longer than half a second. Music: a soft
// four-note phrase that starts and ends at silence, so it loops without a click.
std::vector<std::int16_t> synthesize(const Sound& sound);
float defaultSeconds(const Sound& sound);
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples,
              std::string* error);

}  // namespace pack
