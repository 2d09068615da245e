#include "particles/embedded_image.h"

#include <zlib.h>

#include "render/image.h"

namespace eng::particles {
namespace {

// A few hundred kilobytes at most in practice; the cap stops a hostile file from
// inflating into all of memory.
constexpr std::size_t kMaxInflated = 64u << 20;

int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int count = 0;  // sextets held in `bits`
  bool padded = false;
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      padded = true;
      continue;
    }
    const int v = base64Value(c);
    if (v < 0 || padded) return std::nullopt;  // stray character, or data after the padding
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(bits >> 16));
      out.push_back(static_cast<std::uint8_t>(bits >> 8));
      out.push_back(static_cast<std::uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // Padding may be left out; a single leftover sextet cannot hold a byte.
  if (count == 1) return std::nullopt;
  if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
  if (count == 3) {
    out.push_back(static_cast<std::uint8_t>(bits >> 10));
    out.push_back(static_cast<std::uint8_t>(bits >> 2));
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> inflateAny(const std::vector<std::uint8_t>& in) {
  if (in.empty()) return std::nullopt;
  z_stream zs{};
  // 15 + 32: the full window, and the gzip or zlib header told apart by zlib itself.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
  zs.next_in = const_cast<Bytef*>(in.data());  // zlib's API is not const; it only reads
  zs.avail_in = static_cast<uInt>(in.size());
  std::vector<std::uint8_t> out;
  std::uint8_t chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    if (out.size() > kMaxInflated) rc = Z_MEM_ERROR;
    // Input used up before the end of the stream: the data is cut short.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) rc = Z_DATA_ERROR;
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace

std::optional<DecodedImage> decodeEmbeddedImage(std::string_view base64Text) {
  const auto packed = base64Decode(base64Text);
  if (!packed) return std::nullopt;
  const auto file = inflateAny(*packed);
  if (!file) return std::nullopt;
  PictureResult picture = decodePicture(*file);
  if (!picture) return std::nullopt;
  DecodedImage img;
  img.width = picture.image->width;
  img.height = picture.image->height;
  img.rgba = std::move(picture.image->pixels);
  return img;
}

}  // namespace eng::particles
