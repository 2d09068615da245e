#include "render/png_writer.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace eng {

namespace {
// Rows handed to the compressor per call: few enough calls, a small buffer.
constexpr int kChunkRows = 16;
// ISA-L's quickest level with a hash table: about ten times zlib's level 1 on screenshots,
// the files no larger (libdeflate's level 1 was slower than zlib's on them). Its small
// buffer is as quick on them as the default one, at a third of the memory per strip.
constexpr std::uint32_t kLevel = 1;
constexpr std::size_t kLevelBufBytes = ISAL_DEF_LVL1_SMALL;
constexpr std::uint32_t kMaxChunkBytes = 1u << 30;

void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

struct Piece {
  const std::uint8_t* data;
  std::size_t size;
};

bool writeAll(std::FILE* f, const void* data, std::size_t n) {
  return n == 0 || std::fwrite(data, 1, n, f) == n;
}

bool writeChunk(std::FILE* f, const char type[4], const std::uint8_t* data, std::uint32_t n) {
  std::uint8_t head[8];
  put32(head, n);
  std::memcpy(head + 4, type, 4);
  std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  if (n) crc = libdeflate_crc32(crc, data, n);
  std::uint8_t tail[4];
  put32(tail, crc);
  return writeAll(f, head, 8) && writeAll(f, data, n) && writeAll(f, tail, 4);
}

// The pieces of one zlib stream as IDAT chunks, split only where a chunk would be too long.
bool writeImageData(std::FILE* f, const std::vector<Piece>& pieces) {
  std::size_t total = 0;
  for (const Piece& p : pieces) total += p.size;
  std::size_t piece = 0, offset = 0;
  while (total > 0) {
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(total, kMaxChunkBytes));
    std::uint8_t head[8];
    put32(head, n);
    std::memcpy(head + 4, "IDAT", 4);
    if (!writeAll(f, head, 8)) return false;
    std::uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    for (std::uint32_t left = n; left > 0;) {
      const Piece& p = pieces[piece];
      const auto take = static_cast<std::uint32_t>(std::min<std::size_t>(left, p.size - offset));
      if (take) {
        crc = libdeflate_crc32(crc, p.data + offset, take);
        if (!writeAll(f, p.data + offset, take)) return false;
      }
      left -= take;
      offset += take;
      if (offset == p.size) {
        ++piece;
        offset = 0;
      }
    }
    std::uint8_t tail[4];
    put32(tail, crc);
    if (!writeAll(f, tail, 4)) return false;
    total -= n;
  }
  return true;
}
}  // namespace

struct PngStrips::Strip {
  isal_zstream z{};
  std::vector<std::uint8_t> levelBuf = std::vector<std::uint8_t>(kLevelBufBytes);
  int y0 = 0, y1 = 0;
  std::vector<std::uint8_t> rows;  // kChunkRows rows, each with its filter byte
  std::vector<std::uint8_t> out;   // the strip's compressed bytes, out[0, size)
  std::size_t size = 0;
  std::uint32_t adler = 1;
  std::uint64_t rawBytes = 0;
  bool ok = false;

  // Hands what is in z.next_in to the compressor and takes out all it has to give.
  bool pump() {
    for (;;) {
      if (out.size() - size < 4096) out.resize(std::max<std::size_t>(out.size() * 2, 64 << 10));
      z.next_out = out.data() + size;
      z.avail_out = static_cast<std::uint32_t>(out.size() - size);
      if (isal_deflate(&z) != COMP_OK) return false;
      size = out.size() - z.avail_out;
      // Output still to come fills the buffer; an ending stream says when it has ended.
      if (z.avail_out == 0) continue;
      if (z.end_of_stream ? z.internal_state.state == ZSTATE_END : z.avail_in == 0) return true;
    }
  }
};

PngStrips::PngStrips() = default;
PngStrips::~PngStrips() = default;

bool PngStrips::begin(int width, int height, int channels, int strips) {
  used_ = 0;
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
  width_ = width;
  height_ = height;
  channels_ = channels;
  used_ = static_cast<std::size_t>(std::clamp(strips, 1, height));
  while (strips_.size() < used_) strips_.push_back(std::make_unique<Strip>());
  for (std::size_t i = 0; i < used_; ++i) {
    Strip& s = *strips_[i];
    s.y0 = static_cast<int>(static_cast<std::int64_t>(height) * i / used_);
    s.y1 = static_cast<int>(static_cast<std::int64_t>(height) * (i + 1) / used_);
    s.ok = false;
  }
  return true;
}

bool PngStrips::encode(int strip, RowFill fill, const void* ctx) {
  if (strip < 0 || static_cast<std::size_t>(strip) >= used_) return false;
  Strip& s = *strips_[static_cast<std::size_t>(strip)];
  s.ok = false;
  isal_deflate_init(&s.z);
  s.z.level = kLevel;
  s.z.level_buf = s.levelBuf.data();
  s.z.level_buf_size = static_cast<std::uint32_t>(s.levelBuf.size());
  // Raw deflate: the zlib header and checksum are written once for the whole picture.
  s.z.gzip_flag = IGZIP_DEFLATE;
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * channels_ + 1;
  s.rows.resize(rowBytes * kChunkRows);
  s.size = 0;
  s.adler = 1;  // the checksum of nothing
  s.rawBytes = 0;
  const bool last = static_cast<std::size_t>(strip) + 1 == used_;
  for (int y = s.y0; y < s.y1; y += kChunkRows) {
    const int n = std::min(kChunkRows, s.y1 - y);
    for (int k = 0; k < n; ++k) {
      std::uint8_t* row = s.rows.data() + rowBytes * k;
      row[0] = 0;  // filter: none
      fill(ctx, y + k, row + 1);
    }
    const std::size_t bytes = rowBytes * n;
    s.adler = libdeflate_adler32(s.adler, s.rows.data(), bytes);
    s.rawBytes += bytes;
    s.z.next_in = s.rows.data();
    s.z.avail_in = static_cast<std::uint32_t>(bytes);
    // Every strip but the last ends on a byte boundary, so the next one can follow it.
    const bool end = y + n == s.y1;
    s.z.end_of_stream = end && last;
    s.z.flush = end && !last ? SYNC_FLUSH : NO_FLUSH;
    if (!s.pump()) return false;
  }
  s.ok = true;
  return true;
}

bool PngStrips::write(const std::string& path) const {
  if (used_ == 0) return false;
  for (std::size_t i = 0; i < used_; ++i)
    if (!strips_[i]->ok) return false;
  // A new file rather than the old one cut to nothing: a file system such as ext4 writes a
  // truncated file's blocks out when it is closed, which took half of a shot's writing.
  // (unlink, unlike remove, leaves a folder of that name alone, and fopen then fails.)
  ::unlink(path.c_str());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::uint8_t ihdr[13];
  put32(ihdr, static_cast<std::uint32_t>(width_));
  put32(ihdr + 4, static_cast<std::uint32_t>(height_));
  ihdr[8] = 8;                         // bits per channel
  ihdr[9] = channels_ == 4 ? 6 : 2;    // RGBA or RGB
  ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, no interlace
  // zlib header: deflate with a 32 KiB window, the quickest level.
  static constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x01};
  uLong adler = strips_[0]->adler;
  for (std::size_t i = 1; i < used_; ++i)
    adler = adler32_combine(adler, strips_[i]->adler, static_cast<z_off_t>(strips_[i]->rawBytes));
  std::uint8_t check[4];
  put32(check, static_cast<std::uint32_t>(adler));
  std::vector<Piece> pieces{{kZlibHeader, 2}};
  for (std::size_t i = 0; i < used_; ++i)
    pieces.push_back({strips_[i]->out.data(), strips_[i]->size});
  pieces.push_back({check, 4});
  bool ok = writeAll(f, kSignature, 8) && writeChunk(f, "IHDR", ihdr, 13) &&
            writeImageData(f, pieces) && writeChunk(f, "IEND", nullptr, 0);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace eng
