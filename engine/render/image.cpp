#include "render/image.h"

#include <spng.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/input_limits.h"

namespace eng {

Image::Image(int w, int h, Rgba fill) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
  pixels.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = fill.r;
    pixels[i + 1] = fill.g;
    pixels[i + 2] = fill.b;
    pixels[i + 3] = fill.a;
  }
}

Rgba Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr const char* kNotAPicture = "not a picture the game reads";

PictureResult failure(std::string why) {
  PictureResult r;
  r.error = std::move(why);
  return r;
}

PictureResult decodePng(std::span<const std::uint8_t> bytes) {
  spng_ctx* ctx = spng_ctx_new(0);
  if (!ctx) return failure("out of memory");
  struct Free {
    spng_ctx* c;
    ~Free() { spng_ctx_free(c); }
  } guard{ctx};
  // Limits before the first byte is read: no chunk or header may ask for more than this.
  spng_set_image_limits(ctx, kMaxPictureSide, kMaxPictureSide);
  spng_set_chunk_limits(ctx, 16u << 20, 64u << 20);
  if (spng_set_png_buffer(ctx, bytes.data(), bytes.size()) != 0) return failure(kNotAPicture);
  spng_ihdr ihdr{};
  if (const int rc = spng_get_ihdr(ctx, &ihdr); rc != 0)
    return failure(std::string(kNotAPicture) + ": " + spng_strerror(rc));
  if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > kMaxPictureSide ||
      ihdr.height > kMaxPictureSide ||
      static_cast<std::int64_t>(ihdr.width) * ihdr.height > kMaxPicturePixels)
    return failure("too large: " + std::to_string(ihdr.width) + " x " +
                   std::to_string(ihdr.height) + " pixels");
  std::size_t size = 0;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0 ||
      size != static_cast<std::size_t>(ihdr.width) * ihdr.height * 4)
    return failure(kNotAPicture);
  Image img(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
  if (const int rc =
          spng_decode_image(ctx, img.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
      rc != 0)
    return failure(std::string(kNotAPicture) + ": " + spng_strerror(rc));
  PictureResult r;
  r.image = std::move(img);
  return r;
}

}  // namespace

PictureResult decodePicture(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= sizeof kPngSignature &&
      std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0)
    return decodePng(bytes);
  return failure(kNotAPicture);
}

PictureResult decodePictureFile(const std::string& path) {
  if (isSpecialFile(path)) return failure("not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code ec;
    PictureResult r = failure(std::filesystem::exists(path, ec) ? "cannot be read" : "missing");
    r.missing = r.error == "missing";
    return r;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  in.seekg(0, std::ios::beg);
  if (length < 0) return failure("cannot be read");
  if (static_cast<std::uint64_t>(length) > kMaxPictureFileBytes)
    return failure("too large: " + std::to_string(length) + " bytes");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), length))
    return failure("cannot be read");
  return decodePicture(bytes);
}

std::shared_ptr<Image> loadImageFile(const std::string& path) {
  PictureResult r = decodePictureFile(path);
  if (!r) return nullptr;
  return std::make_shared<Image>(std::move(*r.image));
}

bool savePng(const Image& image, const std::string& path) {
  if (image.empty()) return false;
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  if (!ctx) return false;
  struct Free {
    spng_ctx* c;
    ~Free() { spng_ctx_free(c); }
  } guard{ctx};
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // A screenshot is for looking at: the quickest compression, and rows stored as they are.
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
  spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(image.width);
  ihdr.height = static_cast<std::uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  bool ok = spng_set_png_file(ctx, file) == 0 && spng_set_ihdr(ctx, &ihdr) == 0 &&
            spng_encode_image(ctx, image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG,
                              SPNG_ENCODE_FINALIZE) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace eng
