/*
 * Decides from a file's bytes whether it is a sound the game plays, and decodes it to interleaved
 * 16-bit samples. The kind is found by signature first; then a WAV header is parsed here, while
 * MP3 and Ogg Vorbis are opened through mpg123 and vorbisfile reading from memory. The limits on
 * channels, rate, length and size are applied twice: to what the header check finds, and again in
 * the sink that receives the decoded samples. A refusal travels as text in the header's problem
 * field, and an empty text means the sound passed. The caller's bytes are read in place, so they
 * must outlive the check or the decoding.
 */
#include "audio/sound_gate.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/input_limits.h"

namespace eng {
namespace {
using Bytes = std::span<const std::uint8_t>;

// False when the text would run past the end, so callers may probe at any offset without checking
// the length first.
bool textAt(Bytes b, std::size_t at, std::string_view text) {
  return b.size() >= at + text.size() && std::memcmp(b.data() + at, text.data(), text.size()) == 0;
}
// Does not check bounds: the caller makes sure that four bytes are there. Each byte is widened
// before its shift, so a top byte of 0x80 or more does not land in the sign bit of an int.
std::uint32_t le32(Bytes b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t le16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// ---- Kinds by signature ----

struct MpegFrame {
  int version = 0;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  int layer = 0;
  int rate = 0;
  // In bytes, header included: the distance from this header to the next.
  std::size_t length = 0;
};

// Reads one four-byte frame header. FF FB 90 00 gives version 3 and layer bits 1, so layer 3; bit
// rate index 9 is 128 kbit/s and rate index 0 is 44100 Hz. The length is then 144 * 128000 / 44100
// = 417 bytes, rounded down, with no padding.
std::optional<MpegFrame> mpegFrameAt(Bytes b, std::size_t at) {
  if (b.size() < at + 4) return std::nullopt;
  const std::uint8_t* h = b.data() + at;
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return std::nullopt;
  const int version = (h[1] >> 3) & 3, layerBits = (h[1] >> 1) & 3;
  const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
  // Reserved values, and the free bit rate no encoder the game meets writes.
  if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 ||
      (h[3] & 3) == 2)
    return std::nullopt;
  MpegFrame f;
  f.version = version;
  f.layer = 4 - layerBits;
  static constexpr int kRates[3] = {44100, 48000, 32000};
  // MPEG-2 halves the MPEG-1 rates and MPEG-2.5 quarters them: 44100 becomes 22050 or 11025.
  f.rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  // kbit/s, for MPEG-1 and for MPEG-2 and 2.5, by layer.
  static constexpr int kBitrates[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  const int bitsPerSecond = kBitrates[version == 3 ? 0 : 1][f.layer - 1][bitrateIndex] * 1000;
  if (f.layer == 1)
    f.length = static_cast<std::size_t>((12 * bitsPerSecond / f.rate + padding) * 4);
  else if (f.layer == 3 && version != 3)
    f.length = static_cast<std::size_t>(72 * bitsPerSecond / f.rate + padding);
  else
    f.length = static_cast<std::size_t>(144 * bitsPerSecond / f.rate + padding);
  return f;
}

// A stream of MPEG audio frames from `at`: one frame header, and the next one where the file is
// long enough to hold it (a lone 0xFFE in other data is not enough).
std::optional<MpegFrame> mpegStreamAt(Bytes b, std::size_t at) {
  const auto first = mpegFrameAt(b, at);
  if (!first) return std::nullopt;
  // A 417-byte frame at offset 0 needs a file of 421 bytes before the second header can be looked
  // at; in a shorter file the first header has to do.
  if (b.size() < at + first->length + 4) return first;
  const auto next = mpegFrameAt(b, at + first->length);
  // The bit rate is not compared, since it may change from frame to frame in a good file.
  if (!next || next->version != first->version || next->layer != first->layer ||
      next->rate != first->rate)
    return std::nullopt;
  return first;
}

bool isModuleTag(Bytes b, std::size_t at) {
  // The digit test below indexes the bytes directly and relies on this check.
  if (b.size() < at + 4) return false;
  for (const char* tag : {"M.K.", "M!K!", "M&K!", "N.T.", "FLT4", "FLT8", "CD81", "OKTA", "OCTA"})
    if (textAt(b, at, tag)) return true;
  const auto digit = [&](std::size_t i) { return b[at + i] >= '0' && b[at + i] <= '9'; };
  // Matches tags that carry a channel count, such as 6CHN, 16CH or 32CN.
  return (digit(0) && textAt(b, at + 1, "CHN")) ||
         (digit(0) && digit(1) && (textAt(b, at + 2, "CH") || textAt(b, at + 2, "CN")));
}

SoundKind oggKind(Bytes b) {
  // The first page's first packet: after the 27-byte page header and its segment table.
  if (b.size() < 27) return SoundKind::OggOther;
  // Byte 26 is the number of entries in the segment table, one byte each: with a single entry the
  // packet starts at 28.
  const std::size_t packet = 27 + b[26];
  if (textAt(b, packet, "\x01vorbis")) return SoundKind::OggVorbis;
  if (textAt(b, packet, "OpusHead")) return SoundKind::Opus;
  if (textAt(b, packet,
             "\x7f"
             "FLAC"))
    return SoundKind::Flac;
  return SoundKind::OggOther;
}

// ---- The limits every kind is held to ----

std::string duration(double seconds) {
  // The unit is chosen from the rounded value, so 59.7 seconds reads "1 min 00 s" and not "59.7
  // s". 3725 seconds reads "1 h 02 min".
  const long s = std::lround(seconds);
  char text[64];
  if (s >= 3600)
    std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, s / 60 % 60);
  else if (s >= 60)
    std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
  else
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

// Returns an empty text when everything is within the limits. The rate is checked before it is
// used as a divisor. Without a frame count only the channels and the rate are judged, and the
// length is left to PcmSink. A frame here is one sample for each channel.
std::string limitsProblem(int channels, long rate, std::optional<std::uint64_t> frames) {
  if (channels < kMinSoundChannels || channels > kMaxSoundChannels)
    return "has " + std::to_string(channels) + " channels; the game plays 1 or 2";
  if (rate < kMinSoundRate || rate > kMaxSoundRate)
    return "plays at " + std::to_string(rate) + " Hz; the game plays 8 to 96 kHz";
  if (!frames) return "";
  const double seconds = static_cast<double>(*frames) / static_cast<double>(rate);
  if (seconds > kMaxSoundSeconds)
    return "lasts " + duration(seconds) + "; the game plays at most 10 minutes";
  // Two bytes a sample: a minute of 44100 Hz stereo is 2646000 frames and 10584000 bytes. Floating
  // point keeps a huge declared count from wrapping round to a small one.
  const long double pcm = static_cast<long double>(*frames) * channels * 2;
  if (pcm > kMaxSoundPcmBytes)
    return "decodes to " + std::to_string(static_cast<std::uint64_t>(pcm) >> 20) +
           " MB of sound; the game plays at most " + std::to_string(kMaxSoundPcmBytes >> 20) +
           " MB";
  return "";
}

// Decoding past the limits stops there, whatever the header said.
struct PcmSink {
  // Must not be zero, because add() divides by it.
  int channels = 0;
  long rate = 0;
  // The caller's vector, filled directly; after a failed add() it still holds the samples taken so
  // far.
  std::vector<std::int16_t>& out;
  std::string problem;
  // False once the sound has gone past a limit.
  bool add(const std::int16_t* samples, std::size_t n) {
    // Tested before the insertion, so the vector never grows past the byte limit. The length test
    // below comes after it and may be overrun by one batch.
    if ((out.size() + n) * 2 > kMaxSoundPcmBytes) {
      problem = "decodes to more than " + std::to_string(kMaxSoundPcmBytes >> 20) +
                " MB of sound; the game plays at most " + std::to_string(kMaxSoundPcmBytes >> 20) +
                " MB";
      return false;
    }
    out.insert(out.end(), samples, samples + n);
    if (static_cast<double>(out.size() / static_cast<std::size_t>(channels)) >
        kMaxSoundSeconds * static_cast<double>(rate)) {
      problem = "lasts longer than 10 minutes; the game plays at most 10 minutes";
      return false;
    }
    return true;
  }
};

// ---- PCM WAV, read here ----

struct WavLayout {
  int tag = 0;  // 1: integer PCM, 3: float
  int bits = 0, blockAlign = 0;
  // Offset of the first sample byte, and how many sample bytes the file really holds, which may be
  // fewer than the header declares.
  std::size_t data = 0, available = 0;
};

// Walks the RIFF chunks until it reaches the sound data, filling the layout that decodeWav needs.
// The layout can be used only if h.problem is empty at the end.
void checkWav(Bytes b, SoundHeader& h, WavLayout& w) {
  bool haveFormat = false, haveData = false;
  std::uint64_t declared = 0;
  // The first chunk follows "RIFF", a four-byte size and "WAVE". The position is 64 bits wide so
  // that adding a chunk size near 4 GB cannot wrap it.
  std::uint64_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = le32(b, static_cast<std::size_t>(at) + 4);
    const std::size_t body = static_cast<std::size_t>(at) + 8;
    if (textAt(b, static_cast<std::size_t>(at), "fmt ") && !haveFormat) {
      // The sixteen bytes read below must be declared by the chunk and present in the file;
      // otherwise the WAV counts as having no format.
      if (size < 16 || body + 16 > b.size()) break;
      haveFormat = true;
      w.tag = le16(b, body);
      h.channels = le16(b, body + 2);
      // Held to the int range so that a huge rate stays positive and is refused as too high.
      h.rate = static_cast<int>(std::min<std::uint32_t>(le32(b, body + 4), INT32_MAX));
      w.blockAlign = le16(b, body + 12);
      w.bits = le16(b, body + 14);
      // 0xFFFE marks the extensible format, whose real tag is in the first two bytes of the
      // sub-format, 24 bytes into the chunk. If the chunk is too short for it, tag 0 is refused
      // further down.
      if (w.tag == 0xFFFE) w.tag = size >= 40 && body + 26 <= b.size() ? le16(b, body + 24) : 0;
    } else if (textAt(b, static_cast<std::size_t>(at), "data")) {
      // Sound data that comes before the format cannot be interpreted, so the file is refused as
      // having no format.
      if (!haveFormat) break;
      haveData = true;
      declared = size;
      w.data = body;
      // A cut file yields the bytes it still has.
      w.available = static_cast<std::size_t>(std::min<std::uint64_t>(size, b.size() - body));
      break;
    }
    // Chunks are padded to an even length: a body at 20 with 5 bytes puts the next chunk at 26. A
    // size that leads past the end just ends the loop.
    at = body + std::uint64_t{size} + (size & 1);
  }
  if (!haveFormat || !haveData) {
    h.problem = !haveFormat ? "is a WAV file without its format" : "is a WAV file with no sound";
    return;
  }
  // The number of frames is not known until the block size has been verified, so only channels and
  // rate are judged here.
  if (h.problem = limitsProblem(h.channels, h.rate, std::nullopt); !h.problem.empty()) return;
  char tag[8];
  std::snprintf(tag, sizeof tag, "0x%04x", static_cast<unsigned>(w.tag));
  if (w.tag != 1 && w.tag != 3) {
    h.problem = std::string("is a WAV file of compressed sound (format ") + tag +
                "), not a sound the game plays; save it as PCM";
    return;
  }
  const bool bitsPlay =
      w.tag == 3 ? w.bits == 32 : (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32);
  if (!bitsPlay) {
    h.problem = "has " + std::to_string(w.bits) + "-bit " + (w.tag == 3 ? "float " : "") +
                "samples; the game plays 8, 16, 24 or 32-bit PCM";
    return;
  }
  // 16-bit stereo must have 4-byte frames. Passing this also means that the block size is not
  // zero, which the division below and the one in decodeWav depend on.
  if (w.blockAlign != h.channels * w.bits / 8) {
    h.problem = "is a WAV file whose header does not add up (" + std::to_string(w.blockAlign) +
                "-byte frames of " + std::to_string(h.channels) + " x " + std::to_string(w.bits) +
                " bits)";
    return;
  }
  // Refused from what the header declares, even when the file holds less.
  h.frames = declared / static_cast<std::uint64_t>(w.blockAlign);
  h.problem = limitsProblem(h.channels, h.rate, h.frames);
}

// Converts one sample of any accepted layout to 16 bits. The caller provides w.bits / 8 readable
// bytes at p, at any alignment.
std::int16_t wavSample(const std::uint8_t* p, const WavLayout& w) {
  if (w.tag == 3) {
    float f;
    std::memcpy(&f, p, 4);
    // A NaN would pass through the clamp, and rounding it to an integer has no defined result.
    if (!(f == f)) return 0;  // NaN
    // Values outside -1 to 1 are cut off there: 2.0 becomes 32767 and -1.0 becomes -32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
  }
  switch (w.bits) {
    case 8:
      // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768 and 255 becomes
      // 32512.
      return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(p[0] | p[1] << 8);
    case 24:
      // Keeps the two highest bytes and drops the lowest, as the 32-bit case does with its lower
      // two.
      return static_cast<std::int16_t>(p[1] | p[2] << 8);
    default:
      return static_cast<std::int16_t>(p[2] | p[3] << 8);
  }
}

void decodeWav(Bytes b, const WavLayout& w, PcmSink& sink) {
  const std::size_t bytesPerSample = static_cast<std::size_t>(w.bits / 8);
  // An incomplete last frame is dropped: 1003 bytes of 4-byte frames give 250 frames.
  const std::size_t frames = w.available / static_cast<std::size_t>(w.blockAlign);
  std::array<std::int16_t, 4096> chunk;
  std::size_t n = 0;
  const std::size_t samples = frames * static_cast<std::size_t>(sink.channels);
  for (std::size_t i = 0; i < samples; ++i) {
    chunk[n++] = wavSample(b.data() + w.data + i * bytesPerSample, w);
    // Hands over a full batch, or the shorter one left at the last sample. With no samples at all
    // the sink is not called.
    if (n == chunk.size() || i + 1 == samples) {
      if (!sink.add(chunk.data(), n)) return;
      n = 0;
    }
  }
}

// ---- MP3, through mpg123 on the bytes in memory ----

struct MemoryReader {
  Bytes bytes;
  std::size_t at = 0;
  std::size_t read(void* out, std::size_t n) {
    // The position never passes the end, so the subtraction cannot wrap. At the end the count is
    // 0, which the decoders take as end of file.
    n = std::min(n, bytes.size() - at);
    if (n) std::memcpy(out, bytes.data() + at, n);
    at += n;
    return n;
  }
  // The new position, or -1 outside the bytes.
  long long seek(long long offset, int whence) {
    // Any origin other than SEEK_SET and SEEK_CUR is taken as the end of the bytes.
    const long long base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<long long>(at)
                                                : static_cast<long long>(bytes.size());
    const long long to = base + offset;
    // A refused seek leaves the position where it was. Exactly at the end is allowed, as decoders
    // go there to learn the size.
    if (to < 0 || to > static_cast<long long>(bytes.size())) return -1;
    at = static_cast<std::size_t>(to);
    return to;
  }
};

class Mpg123 {
 public:
  // A failure here is not thrown: open_ stays false, format() then returns false, and the file is
  // reported as one that does not decode.
  explicit Mpg123(Bytes bytes) : reader_{bytes} {
    static std::once_flag once;
    // Several decoders may be created at once on different threads, but the library is set up a
    // single time.
    std::call_once(once, [] { mpg123_init(); });
    int error = 0;
    handle_ = mpg123_new(nullptr, &error);
    if (!handle_) return;
    // Quiet (a broken file must not flood the terminal), and one stream a file: a file whose
    // format changes midway ends there.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0);
    // Clears every output format and then allows only signed 16-bit at the library's own rates.
    // decode() reads into 16-bit samples and would misread any other encoding.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
      mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The reader functions have to be in place before the handle is opened. There is no cleanup
    // function because reader_ belongs to this object.
    mpg123_replace_reader_handle(handle_, &Mpg123::read, &Mpg123::seek, nullptr);
    open_ = mpg123_open_handle(handle_, &reader_) == MPG123_OK;
  }
  ~Mpg123() {
    if (!handle_) return;
    if (open_) mpg123_close(handle_);
    mpg123_delete(handle_);
  }
  // The library holds the address of reader_, so a copy would share the handle and read through
  // the first object.
  Mpg123(const Mpg123&) = delete;
  Mpg123& operator=(const Mpg123&) = delete;

  bool format(long& rate, int& channels) {
    int encoding = 0;
    return open_ && mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK;
  }
  // The frames in the file, counted frame by frame (a Xing header may say anything).
  std::optional<std::uint64_t> frames() {
    // Call this only after format() has succeeded, as check() does. The scan runs through the
    // whole file.
    if (mpg123_scan(handle_) != MPG123_OK) return std::nullopt;
    // The library counts samples per channel here, not MPEG frames; a negative result means the
    // length is unknown.
    const off_t n = mpg123_length(handle_);
    return n >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(n)) : std::nullopt;
  }
  // Sends the sound to the sink until the file ends, breaks or passes a limit. Only a change of
  // format is put in problem; a passed limit is left in sink.problem.
  void decode(PcmSink& sink, std::string& problem) {
    std::vector<std::int16_t> buffer(16384);
    // Gives up after 1000 reads in a row that produce nothing, so a damaged file cannot keep the
    // loop going for ever.
    for (int idle = 0; idle < 1000;) {
      std::size_t done = 0;
      const int r = mpg123_read(handle_, buffer.data(), buffer.size() * 2, &done);
      idle = done ? 0 : idle + 1;
      // Samples are taken before the result is looked at, because the last read may bring sound
      // along with its end or error code. The library counts bytes, hence the halving.
      if (done && !sink.add(buffer.data(), done / 2)) return;
      if (r == MPG123_DONE) return;
      // Also reported for the first format of a newly opened file, so only a format that differs
      // from the header check is a problem.
      if (r == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0;
        if (!format(rate, channels) || rate != sink.rate || channels != sink.channels) {
          problem = "changes its channels or rate midway";
          return;
        }
      } else if (r != MPG123_OK) {
        return;  // a broken or cut tail: what came before plays
      }
    }
  }

 private:
  // The library passes back the pointer given at opening, which is the MemoryReader.
  static ssize_t read(void* self, void* out, std::size_t n) {
    return static_cast<ssize_t>(static_cast<MemoryReader*>(self)->read(out, n));
  }
  static off_t seek(void* self, off_t offset, int whence) {
    return static_cast<off_t>(static_cast<MemoryReader*>(self)->seek(offset, whence));
  }
  MemoryReader reader_;
  mpg123_handle* handle_ = nullptr;
  bool open_ = false;
};

// ---- Ogg Vorbis, through vorbisfile on the bytes in memory ----

class Vorbis {
 public:
  explicit Vorbis(Bytes bytes) : reader_{bytes} {
    // With both seek and tell given, vorbisfile treats the bytes as seekable, which the stream
    // list and the total length need. No close function is given because nothing has to be closed.
    const ov_callbacks callbacks{&Vorbis::read, &Vorbis::seek, nullptr, &Vorbis::tell};
    open_ = ov_open_callbacks(&reader_, &file_, nullptr, 0, callbacks) == 0;
  }
  ~Vorbis() {
    // Cleared only after a successful open; a failed one leaves nothing to release.
    if (open_) ov_clear(&file_);
  }
  Vorbis(const Vorbis&) = delete;
  Vorbis& operator=(const Vorbis&) = delete;

  // The first stream's format; false when a later chained stream has another.
  bool format(long& rate, int& channels, bool& changes) {
    if (!open_) return false;
    const vorbis_info* first = ov_info(&file_, 0);
    if (!first) return false;
    rate = first->rate;
    channels = first->channels;
    // A later stream that differs is told through this flag while the result stays true, so
    // check() can give it a message of its own.
    changes = false;
    for (long i = 1; i < ov_streams(&file_); ++i) {
      const vorbis_info* v = ov_info(&file_, static_cast<int>(i));
      changes |= !v || v->rate != rate || v->channels != channels;
    }
    return true;
  }
  std::optional<std::uint64_t> frames() {
    // -1 asks for the total over all chained streams; an error comes back negative and leaves the
    // length unknown.
    const ogg_int64_t n = ov_pcm_total(&file_, -1);
    return n >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(n)) : std::nullopt;
  }
  void decode(PcmSink& sink, std::string& problem) {
    std::vector<std::int16_t> buffer(16384);
    int stream = 0;
    // A hole is a gap in the data, after which decoding can go on. 64 in a row without any sound
    // between them end it.
    for (int holes = 0; holes < 64;) {
      // The 0, 2, 1 ask for little-endian, two-byte, signed samples. One call returns sound from a
      // single chained stream and stores its index in stream.
      const long got = ov_read(&file_, reinterpret_cast<char*>(buffer.data()),
                               static_cast<int>(buffer.size() * 2), 0, 2, 1, &stream);
      if (got == 0) return;
      if (got < 0) {
        if (got != OV_HOLE) return;  // a broken or cut tail: what came before plays
        ++holes;
        continue;
      }
      holes = 0;
      // Checked before the samples are added, since samples of another channel count would be
      // interleaved differently.
      const vorbis_info* v = ov_info(&file_, stream);
      if (!v || v->rate != sink.rate || v->channels != sink.channels) {
        problem = "changes its channels or rate midway";
        return;
      }
      if (!sink.add(buffer.data(), static_cast<std::size_t>(got) / 2)) return;
    }
  }

 private:
  static std::size_t read(void* out, std::size_t size, std::size_t count, void* self) {
    // Follows fread: the result counts whole items, so an item size of 0 must not reach the
    // division.
    if (size == 0) return 0;
    return static_cast<MemoryReader*>(self)->read(out, size * count) / size;
  }
  static int seek(void* self, ogg_int64_t offset, int whence) {
    // Follows fseek: 0 on success and not the new position.
    return static_cast<MemoryReader*>(self)->seek(offset, whence) < 0 ? -1 : 0;
  }
  static long tell(void* self) { return static_cast<long>(static_cast<MemoryReader*>(self)->at); }
  MemoryReader reader_;
  OggVorbis_File file_{};
  bool open_ = false;
};

std::string extensionOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  const auto dot = name.rfind('.');
  // A dot before the last slash belongs to a folder: "v1.2/tap" has no extension, while
  // "sfx/Tap.MP3" gives "mp3".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// "a WAV sound under an .mp3 name" when the name's extension belongs to another kind.
std::string nameLie(SoundKind kind, const std::string& name) {
  struct Named {
    const char* ext;
    SoundKind kind;
    const char* article;
  };
  static constexpr Named kNames[] = {{"mp3", SoundKind::Mp3, "an"},
                                     {"ogg", SoundKind::OggVorbis, "an"},
                                     {"oga", SoundKind::OggVorbis, "an"},
                                     {"wav", SoundKind::Wav, "a"}};
  // Without a recognised kind there is nothing to contrast the name with.
  if (kind == SoundKind::Unknown || kind == SoundKind::Empty) return "";
  const std::string ext = extensionOf(name);
  // An extension outside the table, or none, is not held against the file.
  for (const Named& n : kNames)
    if (ext == n.ext && kind != n.kind)
      return std::string(soundKindName(kind)) + " under " + n.article + " ." + ext + " name";
  return "";
}
}  // namespace

// The first match wins, so the order matters: long signatures come first, and MPEG audio comes
// last because its few sync bits also turn up in other data.
SoundKind soundKindOf(Bytes b) {
  if (b.empty()) return SoundKind::Empty;
  if (textAt(b, 0, "RIFF") && textAt(b, 8, "WAVE")) return SoundKind::Wav;
  if (textAt(b, 0, "RIFF") && textAt(b, 8, "RMID")) return SoundKind::Midi;
  if (textAt(b, 0, "MThd")) return SoundKind::Midi;
  if (textAt(b, 0, "FORM") && (textAt(b, 8, "AIFF") || textAt(b, 8, "AIFC")))
    return SoundKind::Aiff;
  if (textAt(b, 0, "Creative Voice File")) return SoundKind::Voc;
  if (textAt(b, 0, "OggS")) return oggKind(b);
  for (const char* tag : {"Extended Module: ", "IMPM", "MTM\x10", "MMD0", "MMD1", "MMD2", "MMD3",
                          "ziRCONia", "OKTASONG", "DBM0", "PSM \xfe"})
    if (textAt(b, 0, tag)) return SoundKind::Module;
  // These tags lie well inside the file, so a short file simply does not match.
  if (textAt(b, 44, "SCRM") || isModuleTag(b, 1080)) return SoundKind::Module;
  if (textAt(b, 0, "\x30\x26\xb2\x75\x8e\x66\xcf\x11")) return SoundKind::Wma;
  if (textAt(b, 0, "\x1a\x45\xdf\xa3")) return SoundKind::Matroska;
  if (textAt(b, 4, "ftyp")) return SoundKind::Mp4;
  if (textAt(b, 0, "ADIF")) return SoundKind::Aac;
  // MPEG audio may come after ID3v2 tags, and a few encoders pad with zeros before it.
  std::size_t at = 0;
  // The tag size has seven bits in each byte: 00 00 02 01 is 2 * 128 + 1 = 257. The position then
  // moves by 267 with the ten-byte header, or by 277 if flag 0x10 announces a footer. A size that
  // leads past the end does no harm, as the tests below check the length again.
  while (b.size() >= at + 10 && textAt(b, at, "ID3") && b[at + 3] != 0xFF && b[at + 4] != 0xFF &&
         ((b[at + 6] | b[at + 7] | b[at + 8] | b[at + 9]) & 0x80) == 0) {
    const std::size_t size = std::size_t{b[at + 6]} << 21 | std::size_t{b[at + 7]} << 14 |
                             std::size_t{b[at + 8]} << 7 | b[at + 9];
    at += 10 + size + ((b[at + 5] & 0x10) ? 10 : 0);
  }
  if (at > 0 && textAt(b, at, "fLaC")) return SoundKind::Flac;
  if (textAt(b, 0, "fLaC")) return SoundKind::Flac;
  for (std::size_t zeros = 0; at < b.size() && b[at] == 0 && zeros < 4096; ++zeros) ++at;
  // AAC shares the sync bits of MPEG audio but has both layer bits at zero: FF F1 matches here,
  // while FF FB goes on to the MPEG test.
  if (b.size() >= at + 2 && b[at] == 0xFF && (b[at + 1] & 0xF6) == 0xF0) return SoundKind::Aac;
  if (const auto frame = mpegStreamAt(b, at))
    return frame->layer == 3 ? SoundKind::Mp3 : SoundKind::Mp2;
  return SoundKind::Unknown;
}

// The texts carry their article because messages put them after "is". There is no default case, so
// a kind without a case of its own is named as unknown.
const char* soundKindName(SoundKind kind) {
  switch (kind) {
    case SoundKind::Empty:
      return "an empty file";
    case SoundKind::Mp3:
      return "an MP3 sound";
    case SoundKind::OggVorbis:
      return "an Ogg Vorbis sound";
    case SoundKind::Wav:
      return "a WAV sound";
    case SoundKind::Mp2:
      return "an MPEG layer I or II sound";
    case SoundKind::Module:
      return "a tracker module";
    case SoundKind::Midi:
      return "a MIDI file";
    case SoundKind::Flac:
      return "a FLAC sound";
    case SoundKind::Opus:
      return "an Opus sound";
    case SoundKind::OggOther:
      return "an Ogg file of another kind than Vorbis";
    case SoundKind::Aiff:
      return "an AIFF sound";
    case SoundKind::Voc:
      return "a VOC sound";
    case SoundKind::Aac:
      return "an AAC sound";
    case SoundKind::Mp4:
      return "an MP4 (M4A) file";
    case SoundKind::Wma:
      return "a WMA (ASF) file";
    case SoundKind::Matroska:
      return "a Matroska (WebM) file";
    case SoundKind::Unknown:
      break;
  }
  return "a file of unknown kind";
}

// check() and decodeSound() treat a playing kind that is neither WAV nor MP3 as Vorbis. A kind
// added here needs a branch in both.
bool soundKindPlays(SoundKind kind) {
  return kind == SoundKind::Mp3 || kind == SoundKind::OggVorbis || kind == SoundKind::Wav;
}

namespace {
// The header check, with what decoding needs of it.
SoundHeader check(Bytes b, const std::string& name, WavLayout* wav) {
  SoundHeader h;
  h.kind = soundKindOf(b);
  h.nameLies = nameLie(h.kind, name);
  if (h.kind == SoundKind::Empty) {
    h.problem = "empty";
    return h;
  }
  if (h.kind == SoundKind::Unknown) {
    h.problem = "not a sound the game plays (it plays MP3, Ogg Vorbis and PCM WAV)";
    return h;
  }
  if (!soundKindPlays(h.kind)) {
    h.problem = "is " + (h.nameLies.empty() ? std::string(soundKindName(h.kind)) : h.nameLies) +
                ", not a sound the game plays";
    return h;
  }
  if (h.kind == SoundKind::Wav) {
    // Stands in when the caller wants only the header and passes no layout.
    WavLayout layout;
    checkWav(b, h, wav ? *wav : layout);
  } else {
    long rate = 0;
    int channels = 0;
    bool changes = false;
    bool opened = false;
    if (h.kind == SoundKind::Mp3) {
      Mpg123 mp3(b);
      opened = mp3.format(rate, channels);
      if (opened) h.frames = mp3.frames();
    } else {
      Vorbis ogg(b);
      opened = ogg.format(rate, channels, changes);
      if (opened) h.frames = ogg.frames();
    }
    h.channels = channels;
    // A long may be wider than an int, so it is clamped rather than cut; the limits below are
    // judged on the full value.
    h.rate = static_cast<int>(std::clamp<long>(rate, INT32_MIN, INT32_MAX));
    // This comes first because a file that did not open has 0 channels and would otherwise be
    // refused for that.
    if (!opened)
      h.problem = "is " + std::string(soundKindName(h.kind)) + " that does not decode";
    else if (changes)
      h.problem = "changes its channels or rate midway";
    else
      h.problem = limitsProblem(channels, rate, h.frames);
  }
  // A misleading name alone refuses nothing: a good WAV called .mp3 passes. It is only added to
  // explain another problem.
  if (!h.problem.empty() && !h.nameLies.empty()) h.problem += " (" + h.nameLies + ")";
  return h;
}
}  // namespace

SoundHeader checkSoundHeader(Bytes bytes, const std::string& name) {
  return check(bytes, name, nullptr);
}

DecodedSound decodeSound(Bytes bytes, const std::string& name) {
  DecodedSound out;
  WavLayout wav;
  // The header is checked again here, so this can be called on bytes nobody has checked, and the
  // WAV layout comes from the same pass.
  out.header = check(bytes, name, &wav);
  if (!out.ok()) return out;
  SoundHeader& h = out.header;
  // Writes straight into out.samples, with the checked channels and rate as the format the
  // decoders must keep to.
  PcmSink sink{h.channels, h.rate, out.samples, ""};
  std::string problem;
  if (h.kind == SoundKind::Wav)
    decodeWav(bytes, wav, sink);
  else if (h.kind == SoundKind::Mp3)
    Mpg123(bytes).decode(sink, problem);
  else
    Vorbis(bytes).decode(sink, problem);
  // A decoder's own problem takes precedence over a limit passed in the sink.
  if (problem.empty()) problem = sink.problem;
  // No samples is an error unless the header says there are 0 frames. An unknown length counts as
  // 1, so a file that yields nothing is then refused.
  if (problem.empty() && out.samples.empty() && h.frames.value_or(1) > 0)
    problem = "is " + std::string(soundKindName(h.kind)) + " that does not decode";
  if (!problem.empty()) {
    h.problem = problem + (h.nameLies.empty() ? "" : " (" + h.nameLies + ")");
    // What was decoded before the problem is dropped, so a refused sound comes back without
    // samples.
    out.samples = {};
  }
  return out;
}

// Opens the file by path; name serves only the messages and the extension test. The result carries
// the bytes even when the header is refused, but not when reading failed.
SoundFile readSoundFile(const std::string& path, const std::string& name) {
  SoundFile f;
  std::string why;
  auto file = PlainFile::open(path, kMaxSoundFileBytes, &why);
  std::optional<std::string> bytes;
  if (file) bytes = file->readAll(kMaxSoundFileBytes, &why);
  if (!bytes) {
    // Relies on the exact text that PlainFile gives for a file that is not there.
    f.missing = why == "missing";
    f.header.problem = why;
    return f;
  }
  f.bytes = std::move(*bytes);
  // The bytes are moved into f first, because the check reads them through f.view().
  f.header = checkSoundHeader(f.view(), name);
  return f;
}

// Goes further than checkSoundHeader: the whole sound is decoded and thrown away, which also finds
// files whose header is good but whose data is not.
SoundHeader checkSoundFile(const std::string& path, const std::string& name) {
  const SoundFile f = readSoundFile(path, name);
  if (!f.ok()) return f.header;
  return decodeSound(f.view(), name).header;
}

}  // namespace eng
