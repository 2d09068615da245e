/*
 * Builds in memory the layers of a particle file with a picture inside. They nest in one order:
 * makePng() encodes pixels, compress() wraps the bytes as gzip or zlib, base64() turns them into
 * text, and plist() surrounds the keys that hold it. The PNG and compression steps report failure
 * as empty bytes, so a test that needs good data should check for that first.
 */
#pragma once
// Scratch files and the encodings a particle file carries, built here so that the tests
// read the same bytes an editor would write.
#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace eng::particles::testing {

using Bytes = std::vector<std::uint8_t>;

using TempDir = testsupport::TempDir;

// The body goes in unescaped, so tests can pass malformed pairs. The XML declaration must be the
// very first characters, hence no line break after the opening quote.
inline std::string plist(const std::string& dictBody) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
)" + dictBody +
         "\n</dict></plist>\n";
}

// A PNG file in memory from RGBA8 pixels; empty on failure.
inline Bytes makePng(int w, int h, const Bytes& rgba) {
  // The surface borrows the pixels without copying them, so rgba must outlive it and hold w * h *
  // 4 bytes. A row 3 wide takes 12.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), w, h,
                                                      32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return {};
  // A memory stream cannot grow, so the encoded picture has to fit in these 64 KB.
  Bytes buf(64 * 1024);
  SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
  // The 0 leaves the stream open, as its position is read next to learn the file's size.
  const bool ok = rw && IMG_SavePNG_RW(s, rw, 0) == 0;
  const auto size = ok ? SDL_RWtell(rw) : 0;
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(s);
  buf.resize(static_cast<std::size_t>(size));
  return buf;
}

enum class Wrapper { Gzip, Zlib };

inline Bytes compress(const Bytes& in, Wrapper wrapper) {
  z_stream zs{};
  // 15 asks zlib for its largest window, 32 KB; adding 16 swaps the zlib wrapper for a gzip one.
  const int windowBits = wrapper == Wrapper::Gzip ? 15 + 16 : 15;
  if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return {};
  // Room for the worst case, so a single deflate call with Z_FINISH can complete.
  Bytes out(deflateBound(&zs, static_cast<uLong>(in.size())) + 32);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return rc == Z_STREAM_END ? out : Bytes{};
}

// Standard alphabet with padding, broken into lines as editors do.
inline std::string base64(const Bytes& in, std::size_t lineLength = 64) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    // Three bytes make 24 bits, read as four groups of 6, with missing bytes as 0. The lone byte
    // 65 gives groups 16 and 16, then padding: "QQ==".
    const std::uint32_t n = (in[i] << 16) | (i + 1 < in.size() ? in[i + 1] << 8 : 0) |
                            (i + 2 < in.size() ? in[i + 2] : 0);
    out += abc[(n >> 18) & 63];
    out += abc[(n >> 12) & 63];
    out += i + 1 < in.size() ? abc[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? abc[n & 63] : '=';
  }
  std::string wrapped;
  // Every line, the last too, ends in a newline. lineLength must not be 0, or the loop would never
  // advance.
  for (std::size_t i = 0; i < out.size(); i += lineLength)
    wrapped += out.substr(i, lineLength) + "\n";
  return wrapped;
}

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace eng::particles::testing
