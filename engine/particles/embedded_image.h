#pragma once
// Pictures carried inside a particle file: base64 text of a gzip- or zlib-compressed image file.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace eng::particles {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, straight alpha, top row first
};

// The picture formats the engine reads (eng::decodePicture). Nothing for bad base64, bad
// compressed data or an unreadable picture. Whitespace in the text is skipped, as files wrap it
// over lines.
std::optional<DecodedImage> decodeEmbeddedImage(std::string_view base64Text);

}  // namespace eng::particles
