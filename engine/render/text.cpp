#include "render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

#include "core/input_limits.h"

namespace eng {
namespace {
namespace fs = std::filesystem;

// Coverage of rendered text, one byte per pixel.
// No premultiplied pixel has alpha 0 with colour in it: free to mark a pair not worked out.
constexpr std::uint32_t kUnknown = 0x00FFFFFFu;

// Coverage of rendered text, one byte per pixel.
struct Mask {
  // Both stay 0 when a line is empty or could not be rendered, and placing such a mask does
  // nothing.
  int w = 0, h = 0;
  std::vector<std::uint8_t> a;
};

// Fonts are read through the file guard into memory and opened from there: SDL_ttf would
// open a pipe or a device as readily as a file.
std::shared_ptr<const std::string> readFontFile(const std::string& path) {
  auto bytes = readFileAtMost(path, kMaxFontFileBytes);
  return std::make_shared<const std::string>(bytes ? std::move(*bytes) : std::string());
}

// nullptr when the bytes are not a font; the bytes must outlive the font.
TTF_Font* openFont(const std::shared_ptr<const std::string>& bytes, int pt) {
  if (!bytes || bytes->empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  return rw ? TTF_OpenFontRW(rw, 1, pt) : nullptr;
}

class FontLibrary {
 public:
  ~FontLibrary() { shutdown(); }

  void shutdown() {
    // A broken file and the fallback it was replaced by share one font.
    std::set<TTF_Font*> open;
    for (auto& [key, font] : fonts_)
      if (font) open.insert(font);
    for (TTF_Font* font : open) TTF_CloseFont(font);
    fonts_.clear();
    files_.clear();
    if (initialised_) {
      TTF_Quit();
      initialised_ = false;
    }
  }

  // nullptr when neither the file nor the fallback opens.
  TTF_Font* font(const std::string& name, int pt, int outline) {
    if (!initialised_) {
      if (TTF_Init() != 0) return nullptr;
      initialised_ = true;
    }
    const std::string path = resolve(name);
    const auto key = std::make_tuple(path, pt, outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = open(path, pt);
    if (!f) {
      // The stand-ins after this one, in turn: one that fails gives way to the next.
      const std::vector<std::string> chain = standIns();
      auto next = std::find(chain.begin(), chain.end(), path);
      next = next == chain.end() ? chain.begin() : next + 1;
      if (next != chain.end()) {
        noteFallback(name);
        return fonts_[key] = font(*next, pt, outline);
      }
    }
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    return fonts_[key] = f;
  }

  std::string resolve(const std::string& name) {
    std::error_code ec;
    const std::string& root = textureCache().assetRoot();
    const fs::path p =
        fs::path(name).is_absolute() || root.empty() ? fs::path(name) : fs::path(root) / name;
    if (name.empty()) return standIns().front();  // the game asked for the default font
    if (fs::is_regular_file(p, ec)) return p.string();
    // A stand-in that is missing itself (no system fonts in a page) opens as nothing.
    if (name == kFallbackFont) return name;
    noteFallback(name);
    return standIns().front();
  }

  TTF_Font* open(const std::string& path, int pt) {
    auto& bytes = files_[path];
    if (!bytes) bytes = readFontFile(path);
    return openFont(bytes, pt);
  }

  // The pack's font when the asset root has it, then the system's.
  static std::vector<std::string> standIns() {
    std::vector<std::string> chain;
    std::error_code ec;
    const std::string& root = textureCache().assetRoot();
    if (!root.empty() && fs::is_regular_file(fs::path(root) / kPackFont, ec))
      chain.push_back((fs::path(root) / kPackFont).string());
    chain.emplace_back(kFallbackFont);
    return chain;
  }

  void noteFallback(const std::string& name) {
    if (std::find(fallbacks_.begin(), fallbacks_.end(), name) == fallbacks_.end())
      fallbacks_.push_back(name);
  }

  // Guards the whole library. Locked by the callers, since font() calls itself and the mutex is
  // not recursive.
  std::mutex mutex;
  std::vector<std::string> fallbacks_;

 private:
  bool initialised_ = false;
  std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
  // The files the fonts read their glyphs from, by path, for as long as the fonts are open.
  std::map<std::string, std::shared_ptr<const std::string>> files_;
};

FontLibrary& library() {
  static FontLibrary lib;
  return lib;
}

// Draws in white and keeps only the alpha channel; the colour is applied later in renderText.
Mask renderLine(TTF_Font* font, const std::string& line) {
  Mask m;
  if (!font || line.empty()) return m;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return m;
  // RGBA32 means R, G, B, A in memory order on any machine, so alpha is byte 3 of each pixel.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return m;
  m.w = rgba->w;
  m.h = rgba->h;
  m.a.resize(static_cast<std::size_t>(m.w) * m.h);
  SDL_LockSurface(rgba);
  const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
  // Surface rows may be padded, so they are stepped by pitch, while the mask is packed tightly.
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) m.a[y * m.w + x] = px[y * rgba->pitch + x * 4 + 3];
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return m;
}

// Gives at least one line, and a trailing newline gives an empty last one: "a\n" becomes "a" and
// "".
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? nl : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

// Goes through resolve, so asking for a name without a file also records it as a fallback.
std::string resolveFontPath(const std::string& fontFile) {
  auto& lib = library();
  std::lock_guard lock(lib.mutex);
  return lib.resolve(fontFile);
}

std::vector<std::string> fontFallbacks() {
  auto& lib = library();
  std::lock_guard lock(lib.mutex);
  return lib.fallbacks_;
}

void shutdownText() {
  auto& lib = library();
  std::lock_guard lock(lib.mutex);
  lib.shutdown();
}

TexturePtr renderText(const std::string& fontFile, float size, const std::string& text, Rgba color,
                      std::optional<TextOutline> outline, TextAlign align) {
  const std::string name = "text:" + fontFile;
  if (text.empty()) return std::make_shared<Texture>(name, Image());
  auto& lib = library();
  std::lock_guard lock(lib.mutex);
  const int pt = std::max(1, static_cast<int>(std::lround(std::isfinite(size) ? size : 1.f)));
  const int ow = outline ? std::max(0, outline->width) : 0;
  TTF_Font* fill = lib.font(fontFile, pt, 0);
  TTF_Font* edge = ow > 0 ? lib.font(fontFile, pt, ow) : nullptr;
  if (!fill) return std::make_shared<Texture>(name, Image());

  const std::vector<std::string> lines = splitLines(text);
  const int skip = TTF_FontLineSkip(fill), fontH = TTF_FontHeight(fill);
  std::vector<Mask> fills, edges;
  int width = 0;
  for (const std::string& line : lines) {
    fills.push_back(renderLine(fill, line));
    edges.push_back(renderLine(edge, line));
    width = std::max({width, fills.back().w + 2 * ow, edges.back().w});
  }
  const int height = static_cast<int>(lines.size() - 1) * skip + fontH + 2 * ow;
  if (width <= 0 || height <= 0) return std::make_shared<Texture>(name, Image());

  // Two coverage layers the size of the picture: the outline, and the fill inset by it.
  std::vector<std::uint8_t> fa(static_cast<std::size_t>(width) * height, 0), oa(fa.size(), 0);
  auto place = [&](const Mask& m, std::vector<std::uint8_t>& dst, int x0, int y0) {
    for (int y = 0; y < m.h; ++y) {
      const int ty = y0 + y;
      if (ty < 0 || ty >= height) continue;
      for (int x = 0; x < m.w; ++x) {
        const int tx = x0 + x;
        if (tx < 0 || tx >= width) continue;
        std::uint8_t& d = dst[static_cast<std::size_t>(ty) * width + tx];
        d = std::max(d, m.a[static_cast<std::size_t>(y) * m.w + x]);
      }
    }
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lineW = std::max(fills[i].w + 2 * ow, edges[i].w);
    const int x0 = align == TextAlign::Left     ? 0
                   : align == TextAlign::Center ? (width - lineW) / 2
                                                : width - lineW;
    const int y0 = static_cast<int>(i) * skip;
    place(fills[i], fa, x0 + ow, y0 + ow);
    place(edges[i], oa, x0, y0);
  }

  // Fill over outline, premultiplied as a texture keeps it. A pixel depends only on its two
  // coverages, and a line of text has few distinct pairs: each is worked out once.
  const Rgba oc = outline ? outline->color : Rgba{0, 0, 0, 0};
  std::vector<std::uint32_t> known(256 * 256, kUnknown);
  auto composite = [&](std::uint8_t f, std::uint8_t o) {
    std::uint32_t& k = known[static_cast<std::size_t>(f) << 8 | o];
    if (k != kUnknown) return k;
    const float af = f / 255.f * (color.a / 255.f);
    const float ao = o / 255.f * (oc.a / 255.f) * (1.f - af);
    const float a = af + ao;
    std::uint8_t p[4] = {0, 0, 0, 0};
    if (a > 0.f) {
      auto ch = [&](std::uint8_t fc, std::uint8_t edge) {
        return static_cast<std::uint8_t>(std::lround((fc * af + edge * ao) / a));
      };
      p[0] = ch(color.r, oc.r);
      p[1] = ch(color.g, oc.g);
      p[2] = ch(color.b, oc.b);
      p[3] = static_cast<std::uint8_t>(std::lround(a * 255.f));
    }
    premultiplyRow(p, &k, 1);
    return k;
  };
  PremultipliedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(fa.size());
  for (std::size_t i = 0; i < fa.size(); ++i)
    picture.pixels[i] = (fa[i] | oa[i]) == 0 ? 0u : composite(fa[i], oa[i]);
  return std::make_shared<Texture>(name, std::move(picture), PictureCanvas{});
}

bool fontFileOpens(const std::string& path) {
  const bool wasUp = TTF_WasInit() > 0;
  if (!wasUp && TTF_Init() != 0) return false;
  const auto bytes = readFontFile(path);
  TTF_Font* f = openFont(bytes, 12);
  const bool ok = f != nullptr;
  if (f) TTF_CloseFont(f);
  if (!wasUp) TTF_Quit();
  return ok;
}

}  // namespace eng
