#include "audio/sound_gate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/sound_files.h"
#include "support/temp_dir.h"

namespace {

using eng::SoundKind;

std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Each hostile sound is refused with its reason before or while it decodes, or, cut short,
// plays what it holds; never more than the limits allow.
TEST(SoundGate, HostileSoundsAreRefusedWithTheReasonOrBounded) {
  for (const auto& h : soundfiles::hostileSounds()) {
    const eng::DecodedSound d = eng::decodeSound(bytesOf(h.bytes), h.name);
    if (h.says.empty()) {
      EXPECT_EQ(d.header.problem, "") << h.name;
      EXPECT_FALSE(d.samples.empty()) << h.name;
    } else {
      EXPECT_NE(d.header.problem.find(h.says), std::string::npos)
          << h.name << ": " << d.header.problem;
      EXPECT_TRUE(d.samples.empty()) << h.name;
    }
    EXPECT_LE(d.samples.size() * 2, eng::kMaxSoundPcmBytes) << h.name;
    // The header check alone refuses all but what only decoding finds.
    const eng::SoundHeader header = eng::checkSoundHeader(bytesOf(h.bytes), h.name);
    if (!header.problem.empty()) {
      EXPECT_EQ(header.problem, d.header.problem) << h.name;
    }
  }
}

TEST(SoundGate, WhatTheGamePlaysDecodesWhole) {
  using soundfiles::wav;
  struct Case {
    const char* name;
    std::string bytes;
    SoundKind kind;
    int channels, rate;
    std::size_t frames;
  } cases[] = {
      {"8-bit.wav", wav({.bits = 8, .frames = 300}), SoundKind::Wav, 1, 22050, 300},
      {"16-bit.wav", wav({.channels = 2, .rate = 44100, .frames = 300}), SoundKind::Wav, 2, 44100,
       300},
      {"24-bit.wav", wav({.rate = 8000, .bits = 24, .frames = 300}), SoundKind::Wav, 1, 8000, 300},
      {"32-bit.wav", wav({.rate = 96000, .bits = 32, .frames = 300}), SoundKind::Wav, 1, 96000,
       300},
      {"float.wav", wav({.bits = 32, .tag = 3, .frames = 300}), SoundKind::Wav, 1, 22050, 300},
      {"tap.mp3", soundfiles::mp3Silence(10), SoundKind::Mp3, 1, 44100, 10 * 1152},
      {"low.mp3", soundfiles::mp3Silence(10, true), SoundKind::Mp3, 1, 8000, 10 * 576},
      {"tune.ogg", soundfiles::oggVorbis(5000, 22050, 2), SoundKind::OggVorbis, 2, 22050, 5000},
  };
  for (const auto& c : cases) {
    const eng::DecodedSound d = eng::decodeSound(bytesOf(c.bytes), c.name);
    EXPECT_EQ(d.header.problem, "") << c.name;
    EXPECT_EQ(d.header.kind, c.kind) << c.name;
    EXPECT_EQ(d.header.channels, c.channels) << c.name;
    EXPECT_EQ(d.header.rate, c.rate) << c.name;
    EXPECT_EQ(d.samples.size(), c.frames * static_cast<std::size_t>(c.channels)) << c.name;
    EXPECT_EQ(d.header.nameLies, "") << c.name;
  }
}

TEST(SoundGate, ANameThatLiesIsToldButWhatPlaysStillPlays) {
  const auto wavAsMp3 = eng::decodeSound(bytesOf(soundfiles::wav({})), "Tap Button.mp3");
  EXPECT_TRUE(wavAsMp3.ok());
  EXPECT_EQ(wavAsMp3.header.nameLies, "a WAV sound under an .mp3 name");
  const auto mp3AsWav = eng::checkSoundHeader(bytesOf(soundfiles::mp3Silence(3)), "x.WAV");
  EXPECT_TRUE(mp3AsWav.problem.empty());
  EXPECT_EQ(mp3AsWav.nameLies, "an MP3 sound under a .wav name");
  // Another extension says nothing about what the file should be.
  EXPECT_EQ(eng::checkSoundHeader(bytesOf(soundfiles::flac()), "x.flac").problem,
            "is a FLAC sound, not a sound the game plays");
}

TEST(SoundGate, KindsAreToldByTheirFirstBytes) {
  const auto kind = [](const std::string& s) { return eng::soundKindOf(bytesOf(s)); };
  EXPECT_EQ(kind(std::string("ID3\x03\0\0\0\0\0\x0a", 10) + std::string(10, 'x') +
                 soundfiles::mp3Silence(2)),
            SoundKind::Mp3);
  EXPECT_EQ(kind(std::string("ID3\x03\0\0\0\0\0\x00", 10) + soundfiles::flac()), SoundKind::Flac);
  EXPECT_EQ(kind(soundfiles::oggPageOf("\x7f"
                                       "FLAC")),
            SoundKind::Flac);
  EXPECT_EQ(kind(soundfiles::oggPageOf("Speex   ")), SoundKind::OggOther);
  EXPECT_EQ(kind(std::string("\xff\xf1\x50\x80", 4) + std::string(100, '\0')), SoundKind::Aac);
  EXPECT_EQ(kind(std::string("\0\0\0\x20"
                             "ftypM4A ",
                             12)),
            SoundKind::Mp4);
  // A lone frame sync inside other bytes is no MP3: the next frame must follow where it says.
  EXPECT_EQ(kind(std::string("\xff\xfb\x90\xc4", 4) + soundfiles::randomBytes(2000)),
            SoundKind::Unknown);
  // MPEG layer II under an MP3's name is still not an MP3.
  EXPECT_EQ(kind(std::string("\xff\xfd\x90\xc4", 4) + std::string(417 - 4, '\0') +
                 std::string("\xff\xfd\x90\xc4", 4)),
            SoundKind::Mp2);
}

// Special files are refused as every loader refuses them (special_files_test.cpp); a symlink
// to a sound plays, and a missing file says so.
TEST(SoundGate, ALinkToASoundPlaysAndAMissingFileIsMissing) {
  testsupport::TempDir dir;
  dir.write("good.mp3", soundfiles::wav({}));
  std::filesystem::create_symlink(dir.file("good.mp3"), dir.file("to-good.mp3"));
  EXPECT_TRUE(eng::readSoundFile(dir.file("to-good.mp3"), "to-good.mp3").ok());
  const eng::SoundFile gone = eng::readSoundFile(dir.file("gone.mp3"), "gone.mp3");
  EXPECT_TRUE(gone.missing);
  EXPECT_EQ(gone.header.problem, "missing");
}

}  // namespace
