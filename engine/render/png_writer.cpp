#include "render/png_writer.h"

#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "render/row_deflate.h"

namespace eng {

namespace {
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

// A thread's buffers, kept for its next strip; nothing of a strip outlives its call but its
// output.
struct Scratch {
  std::vector<std::uint8_t> rows;  // the strip's rows, each with its filter byte
  std::vector<std::uint8_t> out;
};

Scratch& scratch() {
  thread_local std::unique_ptr<Scratch> s;
  if (!s) s = std::make_unique<Scratch>();
  return *s;
}
}  // namespace

struct PngStrips::Strip {
  int y0 = 0, y1 = 0;
  std::vector<std::uint8_t> out;  // the strip's compressed bytes
  std::uint32_t adler = 1;
  std::uint64_t rawBytes = 0;
  bool ok = false;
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
  Scratch& t = scratch();
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * channels_ + 1;
  const std::size_t bytes = rowBytes * static_cast<std::size_t>(s.y1 - s.y0);
  if (bytes > kMaxChunkBytes) return false;
  t.rows.resize(bytes);
  for (int y = s.y0; y < s.y1; ++y) {
    std::uint8_t* row = t.rows.data() + rowBytes * static_cast<std::size_t>(y - s.y0);
    row[0] = 0;  // filter: none
    fill(ctx, y, row + 1);
  }
  s.adler = libdeflate_adler32(1, t.rows.data(), bytes);
  s.rawBytes = bytes;
  // Every strip but the last ends on a byte boundary, so the next one can follow it.
  const bool last = static_cast<std::size_t>(strip) + 1 == used_;
  const std::size_t room = rowDeflateBound(bytes);
  if (t.out.size() < room) t.out.resize(room);
  const std::size_t n = rowDeflate(t.rows.data(), bytes, static_cast<std::size_t>(channels_),
                                   rowBytes, last, t.out.data());
  s.out.assign(t.out.data(), t.out.data() + n);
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
    pieces.push_back({strips_[i]->out.data(), strips_[i]->out.size()});
  pieces.push_back({check, 4});
  bool ok = writeAll(f, kSignature, 8) && writeChunk(f, "IHDR", ihdr, 13) &&
            writeImageData(f, pieces) && writeChunk(f, "IEND", nullptr, 0);
  ok = std::fclose(f) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace eng
