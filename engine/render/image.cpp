#include "render/image.h"

#include <spng.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "core/input_limits.h"

namespace eng {

// A negative side becomes 0, which leaves the pixel buffer empty; the body therefore uses the
// clamped members, not w and h.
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
  // The cast makes the whole index size_t arithmetic. In a picture 10 wide, pixel (3, 2) starts at
  // byte (2 * 10 + 3) * 4 = 92.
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

// Where a decode writes: the buffer for the picture's pixels, asked for once the header has
// passed its checks, and what to do with each row once it is decoded.
struct PngSink {
  // buffer is called once, and must return width * height * 4 writable bytes that stay put until
  // the decode ends. row then follows for y = 0 upwards, though a failing decode may stop partway.
  virtual ~PngSink() = default;
  virtual std::uint8_t* buffer(int width, int height) = 0;
  virtual void row(int /*y*/) {}
};

struct SpngFree {
  spng_ctx* c;
  ~SpngFree() { spng_ctx_free(c); }
};

// The checks every picture's header passes before any pixel is made; an error, or "".
std::string checkPngHeader(spng_ctx* ctx, std::span<const std::uint8_t> bytes, spng_ihdr& ihdr) {
  // Limits before the first byte is read: no chunk or header may ask for more than this.
  spng_set_image_limits(ctx, kMaxPictureSide, kMaxPictureSide);
  spng_set_chunk_limits(ctx, 16u << 20, 64u << 20);
  if (spng_set_png_buffer(ctx, bytes.data(), bytes.size()) != 0) return kNotAPicture;
  if (const int rc = spng_get_ihdr(ctx, &ihdr); rc != 0)
    return std::string(kNotAPicture) + ": " + spng_strerror(rc);
  if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > kMaxPictureSide ||
      ihdr.height > kMaxPictureSide ||
      static_cast<std::int64_t>(ihdr.width) * ihdr.height > kMaxPicturePixels)
    return "too large: " + std::to_string(ihdr.width) + " x " + std::to_string(ihdr.height) +
           " pixels";
  std::size_t size = 0;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) != 0 ||
      size != static_cast<std::size_t>(ihdr.width) * ihdr.height * 4)
    return kNotAPicture;
  return {};
}

// The canvas of the text chunks read so far (those before the pixels, or all once decoded).
std::string readCanvas(spng_ctx* ctx, int w, int h, PictureCanvas& canvas) {
  canvas = PictureCanvas::whole(w, h);
  std::uint32_t texts = 0;
  if (spng_get_text(ctx, nullptr, &texts) == 0 && texts > 0) {
    std::vector<spng_text> text(texts);
    if (spng_get_text(ctx, text.data(), &texts) == 0)
      for (const spng_text& t : text) {
        if (std::strcmp(t.keyword, kCanvasKeyword) != 0) continue;
        const auto c = parseCanvasText(std::string_view(t.text, t.length));
        if (!c)
          return "its canvas text is not a part of a picture: " + std::string(t.text, t.length);
        canvas = *c;
      }
  }
  return {};
}

// The checks every picture passes, then the pixels into `sink`; an error, or "" when decoded.
std::string decodePngInto(std::span<const std::uint8_t> bytes, PngSink& sink,
                          PictureCanvas& canvas) {
  spng_ctx* ctx = spng_ctx_new(0);
  if (!ctx) return "out of memory";
  SpngFree guard{ctx};
  spng_ihdr ihdr{};
  if (std::string error = checkPngHeader(ctx, bytes, ihdr); !error.empty()) return error;
  const int w = static_cast<int>(ihdr.width), h = static_cast<int>(ihdr.height);
  // A canvas before the pixels counts whatever follows them, as it does read from the header
  // alone; only without one is a canvas after them looked for once they are decoded.
  if (std::string error = readCanvas(ctx, w, h, canvas); !error.empty()) return error;
  const bool canvasFirst = canvas != PictureCanvas::whole(w, h);
  std::uint8_t* out = sink.buffer(w, h);
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  if (ihdr.interlace_method == SPNG_INTERLACE_NONE) {
    // Row by row, so what a row needs next is done while it is still in the cache.
    if (const int rc = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RGBA8,
                                         SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE);
        rc != 0)
      return std::string(kNotAPicture) + ": " + spng_strerror(rc);
    for (int y = 0; y < h; ++y) {
      const int rc = spng_decode_row(ctx, out + y * stride, stride);
      if (rc != 0 && !(rc == SPNG_EOI && y == h - 1))
        return std::string(kNotAPicture) + ": " + spng_strerror(rc);
      sink.row(y);
    }
  } else {
    if (const int rc = spng_decode_image(ctx, out, stride * h, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        rc != 0)
      return std::string(kNotAPicture) + ": " + spng_strerror(rc);
    for (int y = 0; y < h; ++y) sink.row(y);
  }
  return canvasFirst ? std::string() : readCanvas(ctx, w, h, canvas);
}

PictureResult decodePng(std::span<const std::uint8_t> bytes) {
  struct Straight : PngSink {
    Image img;
    std::uint8_t* buffer(int width, int height) override {
      img = Image(width, height);
      return img.pixels.data();
    }
  } sink;
  PictureResult r;
  r.error = decodePngInto(bytes, sink, r.canvas);
  // The image is moved out only on success, so half-decoded pixels are dropped with the sink.
  if (r.error.empty()) r.image = std::move(sink.img);
  return r;
}

// Reads a picture file's bytes under the loader's limits: nothing when it cannot, with why.
std::optional<std::vector<std::uint8_t>> readPictureFile(const std::string& path,
                                                         std::string& error, bool& missing) {
  std::string why;
  // Opened whatever its size, so that a file too large says how large it is.
  auto file = PlainFile::open(path, UINT64_MAX, &why);
  if (!file) {
    missing = why == "missing";
    error = why == "cannot open" ? "cannot be read" : why;
    return std::nullopt;
  }
  if (file->size() > kMaxPictureFileBytes) {
    error = "too large: " + std::to_string(file->size()) + " bytes";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file->size()));
  std::size_t have = 0;
  while (have < bytes.size()) {
    const long got = file->read(bytes.data() + have, bytes.size() - have);
    if (got < 0) {
      error = "cannot be read";
      return std::nullopt;
    }
    if (got == 0) break;  // shrank while it was read: what is there
    have += static_cast<std::size_t>(got);
  }
  bytes.resize(have);
  return bytes;
}

bool isPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sizeof kPngSignature &&
         std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
}

}  // namespace

PictureResult decodePicture(std::span<const std::uint8_t> bytes) {
  if (isPng(bytes)) return decodePng(bytes);
  return failure(kNotAPicture);
}

PictureResult decodePictureFile(const std::string& path) {
  PictureResult r;
  const auto bytes = readPictureFile(path, r.error, r.missing);
  if (!bytes) return r;
  return decodePicture(*bytes);
}

// out may be the same memory as p: each pixel's four bytes are read before its word is written,
// and both take the same four bytes.
void premultiplyRow(const std::uint8_t* p, std::uint32_t* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i, p += 4) {
    const unsigned a = p[3];
    auto mul = [a](unsigned c) {  // rounded c * a / 255, as the renderer rounds
      // The shifts divide by 255 without a division. For c = 200 and a = 128, t is 25728, t >> 8
      // is 100, and 25828 >> 8 gives 100 (exactly 100.39).
      const unsigned t = c * a + 128;
      return (t + (t >> 8)) >> 8;
    };
    // Opaque pixels skip the multiplication, which would return the same colour.
    out[i] = a == 255 ? (p[0] | p[1] << 8 | p[2] << 16 | 255u << 24)
                      : (mul(p[0]) | mul(p[1]) << 8 | mul(p[2]) << 16 | a << 24);
  }
}

namespace {
// Whether a text chunk follows the first pixel chunk: such a file's canvas is known only once
// its pixels are decoded.
bool textAfterPixels(std::span<const std::uint8_t> b) {
  const auto is = [](const std::uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
  };
  bool pixels = false;
  for (std::size_t at = sizeof kPngSignature; b.size() - at >= 12;) {
    const std::uint8_t* p = b.data() + at;
    const std::size_t length =
        std::size_t{p[0]} << 24 | std::size_t{p[1]} << 16 | std::size_t{p[2]} << 8 | p[3];
    const std::uint8_t* type = p + 4;
    if (is(type, "IDAT")) pixels = true;
    if (pixels && (is(type, "tEXt") || is(type, "zTXt") || is(type, "iTXt"))) return true;
    if (is(type, "IEND") || length > b.size() - at - 12) return false;
    at += 12 + length;
  }
  return false;
}
}  // namespace

PictureHeader pictureHeader(std::span<const std::uint8_t> bytes) {
  PictureHeader r;
  if (!isPng(bytes)) {
    r.error = kNotAPicture;
    return r;
  }
  spng_ctx* ctx = spng_ctx_new(0);
  if (!ctx) {
    r.error = "out of memory";
    return r;
  }
  SpngFree guard{ctx};
  spng_ihdr ihdr{};
  r.error = checkPngHeader(ctx, bytes, ihdr);
  if (!r.error.empty()) return r;
  r.width = static_cast<int>(ihdr.width);
  r.height = static_cast<int>(ihdr.height);
  r.error = readCanvas(ctx, r.width, r.height, r.canvas);
  r.canvasAfterPixels = textAfterPixels(bytes);
  return r;
}

PictureHeader readPictureHeader(const std::string& path) {
  PictureHeader r;
  const auto bytes = readPictureFile(path, r.error, r.missing);
  return bytes ? pictureHeader(*bytes) : r;
}

PremultipliedResult decodePremultipliedFile(const std::string& path) {
  // The decoder writes R, G, B, A bytes; read as one little-endian word that is the packed form.
  static_assert(std::endian::native == std::endian::little);
  PremultipliedResult r;
  const auto bytes = readPictureFile(path, r.error, r.missing);
  if (!bytes) return r;
  if (!isPng(*bytes)) {
    r.error = kNotAPicture;
    return r;
  }
  // The decoder writes its bytes straight into the word buffer, and row converts each finished row
  // in place, so no second buffer is needed. The buffer is sized once, which keeps the decoder's
  // pointer valid.
  struct Premultiplying : PngSink {
    PremultipliedPicture pic;
    std::uint8_t* buffer(int width, int height) override {
      pic.width = width;
      pic.height = height;
      pic.pixels.resize(static_cast<std::size_t>(width) * height);
      return reinterpret_cast<std::uint8_t*>(pic.pixels.data());
    }
    void row(int y) override {
      std::uint32_t* px = pic.pixels.data() + static_cast<std::size_t>(y) * pic.width;
      premultiplyRow(reinterpret_cast<const std::uint8_t*>(px), px, pic.width);
    }
  } sink;
  r.error = decodePngInto(*bytes, sink, r.canvas);
  if (r.error.empty()) r.picture = std::move(sink.pic);
  return r;
}

// The field order must match parseCanvasText. A whole 100 x 50 picture gives "100 50 0 0 100 50".
std::string canvasText(const PictureCanvas& c) {
  return std::to_string(c.width) + " " + std::to_string(c.height) + " " + std::to_string(c.x) +
         " " + std::to_string(c.y) + " " + std::to_string(c.w) + " " + std::to_string(c.h);
}

std::optional<PictureCanvas> parseCanvasText(std::string_view text) {
  int v[6];
  std::size_t pos = 0;
  for (int& n : v) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    const char* first = text.data() + pos;
    // from_chars skips no blanks itself, hence the loop before it. Extra spaces are accepted
    // anywhere between numbers and at the ends; tabs, a plus sign or a value too big for int are
    // refused.
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), n);
    if (ec != std::errc() || end == first) return std::nullopt;
    pos = static_cast<std::size_t>(end - text.data());
  }
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos != text.size()) return std::nullopt;
  const PictureCanvas c{v[0], v[1], v[2], v[3], v[4], v[5]};
  // Subtracting avoids the overflow that x + w could have with huge values. "200 100 50 20 150 80"
  // just fits, as 50 <= 200 - 150 and 20 <= 100 - 80; an x of 51 would not.
  const bool fits = c.width >= 1 && c.height >= 1 && c.width <= kMaxPictureSide &&
                    c.height <= kMaxPictureSide && c.x >= 0 && c.y >= 0 && c.w >= 1 && c.h >= 1 &&
                    c.x <= c.width - c.w && c.y <= c.height - c.h;
  if (!fits) return std::nullopt;
  return c;
}

std::shared_ptr<Image> loadImageFile(const std::string& path) {
  PictureResult r = decodePictureFile(path);
  if (!r) return nullptr;
  return std::make_shared<Image>(std::move(*r.image));
}

bool savePng(const Image& image, const std::string& path) {
  return savePng(image, PictureCanvas::whole(image.width, image.height), path);
}

bool savePng(const Image& image, const PictureCanvas& canvas, const std::string& path) {
  if (image.empty()) return false;
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  if (!ctx) return false;
  struct Free {
    spng_ctx* c;
    ~Free() { spng_ctx_free(c); }
  } guard{ctx};
  // Opening for writing empties an existing file at once, so its old contents are gone even if the
  // save fails later.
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
  bool ok = spng_set_png_file(ctx, file) == 0 && spng_set_ihdr(ctx, &ihdr) == 0;
  std::string text = canvasText(canvas);
  spng_text chunk{};
  // A plain canvas needs no chunk, since a reader that finds none assumes the whole picture.
  if (ok && !canvas.plain(image.width, image.height)) {
    std::strncpy(chunk.keyword, kCanvasKeyword, sizeof chunk.keyword - 1);
    chunk.type = SPNG_TEXT;
    chunk.length = text.size();
    // The chunk only points at the characters; text is declared outside this block so that they
    // live until the encode.
    chunk.text = text.data();
    ok = spng_set_text(ctx, &chunk, 1) == 0;
  }
  // SPNG_FMT_PNG means the pixels are already in the header's format, 8-bit RGBA, and finalizing
  // also writes the end of the file.
  ok = ok && spng_encode_image(ctx, image.pixels.data(), image.pixels.size(), SPNG_FMT_PNG,
                               SPNG_ENCODE_FINALIZE) == 0;
  // fclose stands first so that it runs even after a failure. It flushes buffered data, so a full
  // disk may show up only here.
  ok = std::fclose(file) == 0 && ok;
  // Removes the partial file, so a failed save does not leave a broken picture behind.
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace eng
