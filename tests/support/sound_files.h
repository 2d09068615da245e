#pragma once
// Sound files made on the spot, good and hostile, for the tests and the fuzzing seeds: nothing
// binary is committed. oggVorbis() needs libvorbisenc linked; the rest needs nothing.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace soundfiles {

inline void put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

struct WavSpec {
  int channels = 1;
  int rate = 22050;
  int bits = 16;
  int tag = 1;  // 1: PCM, 3: float, anything else: compressed
  std::uint32_t frames = 2205;
  // The data chunk's size as the header gives it; by default what the file holds.
  std::int64_t declaredBytes = -1;
};

// A WAV of silence but for a quiet tone in its 16-bit samples.
inline std::string wav(const WavSpec& w) {
  const int block = std::max(1, w.channels * w.bits / 8);
  std::string data(static_cast<std::size_t>(w.frames) * static_cast<std::size_t>(block), '\0');
  if (w.bits == 16)
    for (std::size_t i = 0; i < data.size() / 2; ++i) {
      const auto v = static_cast<std::int16_t>(3000 * std::sin(i * 0.05));
      data[i * 2] = static_cast<char>(v & 0xFF);
      data[i * 2 + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
  if (w.bits == 8) std::fill(data.begin(), data.end(), static_cast<char>(128));
  std::string body = "WAVEfmt ";
  put32(body, 16);
  put16(body, static_cast<std::uint32_t>(w.tag));
  put16(body, static_cast<std::uint32_t>(w.channels));
  put32(body, static_cast<std::uint32_t>(w.rate));
  put32(body, static_cast<std::uint32_t>(w.rate * block));
  put16(body, static_cast<std::uint32_t>(block));
  put16(body, static_cast<std::uint32_t>(w.bits));
  body += "data";
  put32(body, w.declaredBytes >= 0 ? static_cast<std::uint32_t>(w.declaredBytes)
                                   : static_cast<std::uint32_t>(data.size()));
  body += data;
  std::string out = "RIFF";
  put32(out, static_cast<std::uint32_t>(body.size()));
  return out + body;
}

// MP3 frames of silence (all-zero side information): MPEG-1 layer III, 128 kbit/s, 44.1 kHz
// mono, 1152 samples a frame; or with `low`, MPEG-2.5 at 8 kbit/s and 8 kHz, 576 a frame.
inline std::string mp3Silence(int frames, bool low = false) {
  const std::string header =
      low ? std::string("\xff\xe3\x18\xc4", 4) : std::string("\xff\xfb\x90\xc4", 4);
  std::string frame = header + std::string(low ? 72 - 4 : 417 - 4, '\0');
  std::string out;
  for (int i = 0; i < frames; ++i) out += frame;
  return out;
}

// An Ogg Vorbis stream of a quiet tone.
inline std::string oggVorbis(int frames, int rate = 22050, int channels = 1) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
    vorbis_info_clear(&vi);
    return {};
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  ogg_packet id, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &id, &comment, &code);
  ogg_stream_packetin(&os, &id);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  std::string out;
  ogg_page page;
  const auto take = [&](const ogg_page& p) {
    out.append(reinterpret_cast<const char*>(p.header), static_cast<std::size_t>(p.header_len));
    out.append(reinterpret_cast<const char*>(p.body), static_cast<std::size_t>(p.body_len));
  };
  while (ogg_stream_flush(&os, &page)) take(page);
  for (int done = 0; done <= frames;) {
    const int n = std::min(1024, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, n);
      for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i) buffer[c][i] = 0.2f * std::sin((done + i) * 0.05f);
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
      done = frames + 1;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) take(page);
      }
    }
  }
  while (ogg_stream_flush(&os, &page)) take(page);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// An Ogg page whose first packet starts with `packet`: how an Opus or Ogg FLAC file begins.
inline std::string oggPageOf(const std::string& packet) {
  std::string page = std::string("OggS\0\x02", 6) + std::string(20, '\0');
  page += static_cast<char>(1);  // one segment
  page += static_cast<char>(packet.size());
  return page + packet;
}

// A four-channel tracker module ("M.K."): 31 empty samples, one pattern of nothing.
inline std::string trackerModule() {
  std::string m(1084 + 1024, '\0');
  m.replace(0, 4, "song");
  m[950] = 1;  // one position in the song
  m.replace(1080, 4, "M.K.");
  return m;
}

inline std::string extendedModule() { return "Extended Module: song" + std::string(400, '\0'); }

// A MIDI file with one empty track and a division of 0, as one that hung the synthesiser.
inline std::string midiDivisionZero() {
  return std::string("MThd\0\0\0\x06\0\0\0\x01\0\0MTrk\0\0\0\x04\0\xff\x2f\0", 26);
}

inline std::string flac() { return std::string("fLaC\0\0\0\x22", 8) + std::string(34, '\0'); }
inline std::string aiff() {
  return std::string(
      "FORM\0\0\0\x04"
      "AIFF",
      12);
}
inline std::string voc() { return "Creative Voice File\x1a" + std::string(12, '\0'); }
inline std::string opus() { return oggPageOf("OpusHead\x01\x01" + std::string(9, '\0')); }

inline std::string randomBytes(std::size_t n, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

// The hostile sounds every path a sound takes is tried with: the file's name, its bytes, and
// what the game says of it ("" when it is bounded and plays: what a cut file still holds).
struct Hostile {
  std::string name, bytes, says;
};
inline std::vector<Hostile> hostileSounds() {
  const std::string ogg = oggVorbis(220500);  // ten seconds: pages of sound after the headers
  return {
      {"zero-channels.mp3", wav({.channels = 0}),
       "has 0 channels; the game plays 1 or 2 (a WAV sound under an .mp3 name)"},
      {"three-channels.wav", wav({.channels = 3}), "has 3 channels; the game plays 1 or 2"},
      {"one-hertz.mp3", wav({.rate = 1, .frames = 100000}),
       "plays at 1 Hz; the game plays 8 to 96 kHz"},
      {"hours-declared.wav",
       wav({.channels = 2, .rate = 44100, .frames = 10, .declaredBytes = 0xFFFFFFF0}),
       "lasts 6 h 45 min; the game plays at most 10 minutes"},
      {"too-much-pcm.wav",
       wav({.channels = 2, .rate = 96000, .frames = 100, .declaredBytes = 96000 * 4 * 300}),
       "decodes to 109 MB of sound; the game plays at most 64 MB"},
      {"adpcm.wav", wav({.bits = 4, .tag = 2}),
       "is a WAV file of compressed sound (format 0x0002), not a sound the game plays"},
      {"twelve-bit.wav", wav({.bits = 12}), "has 12-bit samples"},
      {"eleven-minutes.mp3", mp3Silence(9167, true),
       "lasts 11 min 00 s; the game plays at most 10 minutes"},
      {"cut.mp3", mp3Silence(20).substr(0, 417 * 12 + 100), ""},
      {"cut.ogg", ogg.substr(0, ogg.size() * 2 / 3), ""},
      {"cut-in-its-headers.ogg", ogg.substr(0, 100), "is an Ogg Vorbis sound that does not decode"},
      {"three-channels.ogg", oggVorbis(2205, 22050, 3), "has 3 channels"},
      {"module.mp3", trackerModule(),
       "is a tracker module under an .mp3 name, not a sound the game plays"},
      {"extended-module.mp3", extendedModule(),
       "is a tracker module under an .mp3 name, not a sound the game plays"},
      {"midi.mp3", midiDivisionZero(),
       "is a MIDI file under an .mp3 name, not a sound the game plays"},
      {"flac.mp3", flac(), "is a FLAC sound under an .mp3 name, not a sound the game plays"},
      {"opus.ogg", opus(), "is an Opus sound under an .ogg name, not a sound the game plays"},
      {"aiff.wav", aiff(), "is an AIFF sound under a .wav name, not a sound the game plays"},
      {"voc.mp3", voc(), "is a VOC sound under an .mp3 name, not a sound the game plays"},
      {"random.mp3", randomBytes(5000),
       "not a sound the game plays (it plays MP3, Ogg Vorbis and PCM WAV)"},
      {"empty.mp3", "", "empty"},
  };
}

}  // namespace soundfiles
