#include "render/software_renderer.h"

#include <sched.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "render/band_pool.h"
#include "render/png_writer.h"
#include "render/span_kernels.h"
#include "render/texture.h"

namespace eng {
namespace {
using namespace raster;

constexpr int kBandRows = 32;

struct PixelClip {
  int x0, y0, x1, y1;  // half-open, in frame pixels
};

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

inline std::int64_t toFixed16(double v) {
  constexpr double kLimit = 140737488355328.0;  // 2^47: stepping a row cannot overflow
  return static_cast<std::int64_t>(std::clamp(v * 65536.0, -kLimit, kLimit));
}

// Pixel (i, j) is inside an edge when m + s*i >= 0, with m growing by `rowStep` per row;
// s is -dy and rowStep dx, both times 256, on vertices snapped to 1/256 pixel.
struct Edge {
  std::int64_t m0;       // m at the polygon's first row
  std::int64_t rowStep;  // change of m per row
  std::int64_t t;        // |s|
  std::int64_t qs, rs;   // rowStep = qs * t + rs, 0 <= rs < t
  int side;              // 0: horizontal, rows pass or fail whole; -1 bounds the left; +1 right
};

// A convex polygon (0 edges: its whole box) ready to walk row by row.
struct Prim {
  int n = 0;
  int ix0 = 0, ix1 = -1, iy0 = 0, iy1 = -1;  // inclusive pixel box within the clip
  Edge e[4];
  // 16.16 texel position at pixel (0, 0) and its change per pixel right and down.
  std::int64_t u00 = 0, v00 = 0, du = 0, dv = 0, duy = 0, dvy = 0;
  SpanFn span = nullptr;
  std::uint32_t paint = 0;
};

struct DrawPaint {
  Paint paint;
  std::shared_ptr<const PixelBuffer> keep;  // texels outlive the call
};

struct Vert {
  float x, y, u, v;  // frame pixels (y down), texel units
};

// Sets up a convex polygon given in either winding; false when nothing can show.
bool setupPolygon(const Vert* in, int n, const PixelClip& clip, bool textured, Prim& p) {
  constexpr float kMaxCoord = 1 << 20;
  std::int64_t X[4], Y[4];
  Vert v[4];
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(in[k].x) || !std::isfinite(in[k].y)) return false;
    X[k] = std::lrint(std::clamp(in[k].x, -kMaxCoord, kMaxCoord) * 256.f);
    Y[k] = std::lrint(std::clamp(in[k].y, -kMaxCoord, kMaxCoord) * 256.f);
    v[k] = in[k];
  }
  std::int64_t area = 0;
  for (int k = 0; k < n; ++k) {
    const int b = (k + 1) % n;
    area += X[k] * Y[b] - X[b] * Y[k];
  }
  if (area == 0) return false;
  if (area < 0) {
    std::reverse(X, X + n);
    std::reverse(Y, Y + n);
    std::reverse(v, v + n);
  }
  const auto [minX, maxX] = std::minmax_element(X, X + n);
  const auto [minY, maxY] = std::minmax_element(Y, Y + n);
  // Pixel i has its centre at i * 256 + 128.
  p.ix0 = static_cast<int>(std::max<std::int64_t>(clip.x0, -floorDiv(128 - *minX, 256)));
  p.ix1 = static_cast<int>(std::min<std::int64_t>(clip.x1 - 1, floorDiv(*maxX - 128, 256)));
  p.iy0 = static_cast<int>(std::max<std::int64_t>(clip.y0, -floorDiv(128 - *minY, 256)));
  p.iy1 = static_cast<int>(std::min<std::int64_t>(clip.y1 - 1, floorDiv(*maxY - 128, 256)));
  if (p.ix0 > p.ix1 || p.iy0 > p.iy1) return false;

  // Top-left rule: of two polygons sharing an edge exactly one owns the pixels on it.
  p.n = n;
  for (int k = 0; k < n; ++k) {
    const int b = (k + 1) % n;
    const std::int64_t dx = X[b] - X[k], dy = Y[b] - Y[k];
    const std::int64_t bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
    const std::int64_t s = -dy * 256;
    Edge& e = p.e[k];
    e.rowStep = dx * 256;
    e.m0 = dx * (128 - Y[k]) - dy * (128 - X[k]) - bias + e.rowStep * p.iy0;
    e.side = s == 0 ? 0 : (s > 0 ? -1 : 1);
    e.t = s > 0 ? s : (s < 0 ? -s : 1);
    e.qs = floorDiv(e.rowStep, e.t);
    e.rs = e.rowStep - e.qs * e.t;
  }

  if (textured) {
    // The texel map is affine over the polygon: taken from its first three corners.
    const double x0 = X[0] / 256.0, y0 = Y[0] / 256.0;
    const double ex1 = X[1] / 256.0 - x0, ey1 = Y[1] / 256.0 - y0;
    const double ex2 = X[2] / 256.0 - x0, ey2 = Y[2] / 256.0 - y0;
    const double det = ex1 * ey2 - ex2 * ey1;
    if (det == 0) return false;
    const double du1 = v[1].u - v[0].u, du2 = v[2].u - v[0].u;
    const double dv1 = v[1].v - v[0].v, dv2 = v[2].v - v[0].v;
    const double dudx = (du1 * ey2 - du2 * ey1) / det, dudy = (du2 * ex1 - du1 * ex2) / det;
    const double dvdx = (dv1 * ey2 - dv2 * ey1) / det, dvdy = (dv2 * ex1 - dv1 * ex2) / det;
    p.u00 = toFixed16(v[0].u + dudx * (0.5 - x0) + dudy * (0.5 - y0));
    p.v00 = toFixed16(v[0].v + dvdx * (0.5 - x0) + dvdy * (0.5 - y0));
    p.du = toFixed16(dudx);
    p.dv = toFixed16(dvdx);
    p.duy = toFixed16(dudy);
    p.dvy = toFixed16(dvdy);
  }
  return true;
}

// Rows j0..j1 of the polygon; the edge bounds floor(m / t) are stepped exactly. The edge
// count is a template argument so the walks stay in registers.
template <int N>
void walkRows(const Prim& p, int j0, int j1, std::uint32_t* buf, int stride, const Paint& paint) {
  struct Walk {
    std::int64_t m, q, r, t, qs, rs;
    int side;
  } w[N > 0 ? N : 1];
  for (int k = 0; k < N; ++k) {
    const Edge& e = p.e[k];
    Walk& x = w[k];
    x.m = e.m0 + e.rowStep * (j0 - p.iy0);
    x.t = e.t;
    x.side = e.side;
    x.q = floorDiv(x.m, x.t);
    x.r = x.m - x.q * x.t;
    x.qs = x.side == 0 ? e.rowStep : e.qs;  // a horizontal edge only steps m
    x.rs = e.rs;
  }
  for (int j = j0; j <= j1; ++j) {
    std::int64_t lo = p.ix0, hi = p.ix1;
    for (int k = 0; k < N; ++k) {
      Walk& x = w[k];
      if (x.side == 0) {
        if (x.m < 0) hi = lo - 1;
        x.m += x.qs;
        continue;
      }
      if (x.side < 0)
        lo = std::max(lo, -x.q);  // the first i with m + s*i >= 0 is ceil(-m / s)
      else
        hi = std::min(hi, x.q);
      x.q += x.qs;
      x.r += x.rs;
      if (x.r >= x.t) {
        x.r -= x.t;
        ++x.q;
      }
    }
    if (lo > hi) continue;
    p.span(buf + static_cast<std::size_t>(j) * stride, static_cast<int>(lo),
           static_cast<int>(hi) + 1, p.u00 + p.du * lo + p.duy * j, p.v00 + p.dv * lo + p.dvy * j,
           p.du, p.dv, paint);
  }
}

void rasterRows(const Prim& p, int j0, int j1, std::uint32_t* buf, int stride, const Paint& paint) {
  switch (p.n) {
    case 3:
      walkRows<3>(p, j0, j1, buf, stride, paint);
      break;
    case 4:
      walkRows<4>(p, j0, j1, buf, stride, paint);
      break;
    default:
      walkRows<0>(p, j0, j1, buf, stride, paint);
  }
}

bool nearlyParallelogram(const Vert (&c)[4]) {
  auto off = [](float a, float b, float cc, float d) { return std::fabs(a + cc - b - d); };
  return off(c[0].x, c[1].x, c[2].x, c[3].x) < 1.f / 512 &&
         off(c[0].y, c[1].y, c[2].y, c[3].y) < 1.f / 512 &&
         off(c[0].u, c[1].u, c[2].u, c[3].u) < 1e-3f && off(c[0].v, c[1].v, c[2].v, c[3].v) < 1e-3f;
}

}  // namespace

struct SoftwareRenderer::State {
  std::vector<std::uint32_t> buf;  // premultiplied
  std::optional<std::uint32_t> clear;
  std::vector<Prim> prims;
  std::vector<DrawPaint> paints;
  std::vector<std::vector<std::uint32_t>> bins;  // prim indices per band, in call order
  std::vector<PixelClip> clips;
  std::unique_ptr<BandPool> pool;
  std::unique_ptr<PngStrips> png;  // kept for the next screenshot
  Image frame;
  bool frameStale = true;

  PixelClip clip(int w, int h) const {
    return clips.empty() ? PixelClip{0, 0, w, h} : clips.back();
  }

  bool wide = wideSpansAvailable();
  bool gathered = false;

  // Returns the paint index, or nothing when the draw cannot show.
  std::optional<std::uint32_t> addPaint(const Texture* tex, Rgba color, BlendMode blend,
                                        SpanFn& span) {
    DrawPaint dp;
    // Held first: the paint samples exactly these pixels until the frame is drawn.
    if (tex) dp.keep = tex->premultipliedShared();
    dp.paint.gathered = gathered;
    span = prepare(tex, color, blend, wide, dp.paint);
    if (!span) return std::nullopt;
    paints.push_back(std::move(dp));
    return static_cast<std::uint32_t>(paints.size() - 1);
  }

  void add(const Prim& p) {
    const auto index = static_cast<std::uint32_t>(prims.size());
    prims.push_back(p);
    for (int b = p.iy0 / kBandRows; b <= p.iy1 / kBandRows; ++b) bins[b].push_back(index);
  }
};

int SoftwareRenderer::defaultThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A web build without threads: every band on the caller.
  return 1;
#endif
  // The processors this process may run on (a pinned run has fewer than the machine). Linux
  // alone says: emscripten declares the call but has no CPU_COUNT behind it.
  unsigned hw = std::thread::hardware_concurrency();
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) hw = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return static_cast<int>(std::clamp(hw, 1u, 4u));
}

SoftwareRenderer::SoftwareRenderer(int width, int height, int threads)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      threads_(std::max(threads, 1)),
      s_(std::make_unique<State>()) {
  s_->buf.assign(static_cast<std::size_t>(width_) * height_, 0xFF000000u);
  s_->bins.resize((height_ + kBandRows - 1) / kBandRows);
}

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::setThreads(int n) {
  n = std::max(n, 1);
  if (n == threads_) return;
  flush();
  threads_ = n;
  s_->pool.reset();
}

bool SoftwareRenderer::wideSpansAvailable() { return raster::wideSpansAvailable(); }
void SoftwareRenderer::setWideSpans(bool on) { s_->wide = on && wideSpansAvailable(); }
bool SoftwareRenderer::wideSpans() const { return s_->wide; }
void SoftwareRenderer::setGatheredSpans(bool on) { s_->gathered = on; }

void SoftwareRenderer::beginFrame(Rgba clear) {
  // Whatever was pending would be painted over.
  s_->prims.clear();
  s_->paints.clear();
  for (auto& bin : s_->bins) bin.clear();
  s_->clips.clear();
  s_->clear = premultiply(clear);
}

void SoftwareRenderer::endFrame() { flush(); }

void SoftwareRenderer::drawTexturedQuad(const Texture* tex, const Quad& quad, Rgba color,
                                        BlendMode blend) {
  if (!tex || tex->empty()) return;
  // Only where the picture has pixels: a trimmed picture's see-through rest is not filled.
  Quad q = quad;
  if (!tex->mapQuad(q)) return;
  SpanFn span;
  const auto paint = s_->addPaint(tex, color, blend, span);
  if (!paint) return;
  const float tw = static_cast<float>(tex->pixelWidth()),
              th = static_cast<float>(tex->pixelHeight());
  const float h = static_cast<float>(height_);
  Vert c[4];
  for (int k = 0; k < 4; ++k) c[k] = {q.pos[k].x, h - q.pos[k].y, q.uv[k].x * tw, q.uv[k].y * th};
  const PixelClip clip = s_->clip(width_, height_);
  Prim p;
  p.span = span;
  p.paint = *paint;
  // Sprites under a flat transform are parallelograms: one polygon, one pass per row.
  if (nearlyParallelogram(c)) {
    if (setupPolygon(c, 4, clip, true, p)) s_->add(p);
    return;
  }
  const Vert t0[3] = {c[0], c[1], c[2]}, t1[3] = {c[0], c[2], c[3]};
  if (setupPolygon(t0, 3, clip, true, p)) s_->add(p);
  if (setupPolygon(t1, 3, clip, true, p)) s_->add(p);
}

void SoftwareRenderer::drawTriangles(const Texture* tex, const RVertex* vertices,
                                     std::size_t vertexCount, const std::uint16_t* indices,
                                     std::size_t indexCount, Rgba color, BlendMode blend) {
  if (!tex || tex->empty() || !vertices || !indices) return;
  SpanFn span;
  const auto paint = s_->addPaint(tex, color, blend, span);
  if (!paint) return;
  const float tw = static_cast<float>(tex->pixelWidth()),
              th = static_cast<float>(tex->pixelHeight());
  const float h = static_cast<float>(height_);
  const PixelClip clip = s_->clip(width_, height_);
  const bool partial = tex->partial();
  for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
    Vert t[3];
    bool ok = true;
    for (int k = 0; k < 3 && ok; ++k) {
      const std::uint16_t idx = indices[i + k];
      ok = idx < vertexCount;
      if (ok) {
        const RVertex& vx = vertices[idx];
        const RVec2 uv = partial ? tex->pixelUv(vx.uv) : vx.uv;
        t[k] = {vx.pos.x, h - vx.pos.y, uv.x * tw, uv.y * th};
      }
    }
    Prim p;
    p.span = span;
    p.paint = *paint;
    if (ok && setupPolygon(t, 3, clip, true, p)) s_->add(p);
  }
}

void SoftwareRenderer::fillQuad(const RVec2 (&c)[4], Rgba color, BlendMode blend) {
  SpanFn span;
  const auto paint = s_->addPaint(nullptr, color, blend, span);
  if (!paint) return;
  const float h = static_cast<float>(height_);
  Vert v[4];
  for (int k = 0; k < 4; ++k) v[k] = {c[k].x, h - c[k].y, 0, 0};
  const PixelClip clip = s_->clip(width_, height_);
  Prim p;
  p.span = span;
  p.paint = *paint;
  if (nearlyParallelogram(v)) {
    if (setupPolygon(v, 4, clip, false, p)) s_->add(p);
    return;
  }
  const Vert t0[3] = {v[0], v[1], v[2]}, t1[3] = {v[0], v[2], v[3]};
  if (setupPolygon(t0, 3, clip, false, p)) s_->add(p);
  if (setupPolygon(t1, 3, clip, false, p)) s_->add(p);
}

void SoftwareRenderer::fillScreen(Rgba color) {
  SpanFn span;
  const auto paint = s_->addPaint(nullptr, color, BlendMode::Normal, span);
  if (!paint) return;
  Prim p;  // no edges: the whole box
  p.ix1 = width_ - 1;
  p.iy1 = height_ - 1;
  p.span = span;
  p.paint = *paint;
  s_->add(p);
}

void SoftwareRenderer::pushClip(float x, float y, float w, float h) {
  // Pixels whose centre lies inside the rectangle; design y is flipped to frame rows.
  const float top = static_cast<float>(height_) - (y + h);
  const float bottom = static_cast<float>(height_) - y;
  auto edge = [](float v, int limit) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::ceil(v - 0.5f), 0.f, static_cast<float>(limit)));
  };
  PixelClip c{edge(x, width_), edge(top, height_), edge(x + w, width_), edge(bottom, height_)};
  const PixelClip outer = s_->clip(width_, height_);
  c.x0 = std::max(c.x0, outer.x0);
  c.y0 = std::max(c.y0, outer.y0);
  c.x1 = std::min(c.x1, outer.x1);
  c.y1 = std::min(c.y1, outer.y1);
  s_->clips.push_back(c);
}

void SoftwareRenderer::popClip() {
  if (!s_->clips.empty()) s_->clips.pop_back();
}

void SoftwareRenderer::rasterBand(int band) {
  const int y0 = band * kBandRows, y1 = std::min(height_, y0 + kBandRows) - 1;
  std::uint32_t* buf = s_->buf.data();
  if (s_->clear)
    fillPixels(buf + static_cast<std::size_t>(y0) * width_,
               static_cast<std::size_t>(y1 + 1 - y0) * width_, *s_->clear);
  for (const std::uint32_t index : s_->bins[band]) {
    const Prim& p = s_->prims[index];
    rasterRows(p, std::max(p.iy0, y0), std::min(p.iy1, y1), buf, width_, s_->paints[p.paint].paint);
  }
}

void SoftwareRenderer::runBands(int bands, void (*job)(void* ctx, int band), void* ctx) {
  if (threads_ > 1) {
    if (!s_->pool) s_->pool = std::make_unique<BandPool>(threads_ - 1);
    s_->pool->run(bands, job, ctx);
  } else {
    for (int b = 0; b < bands; ++b) job(ctx, b);
  }
}

void SoftwareRenderer::flush() {
  if (!s_->clear && s_->prims.empty()) return;
  runBands(
      static_cast<int>(s_->bins.size()),
      [](void* self, int b) { static_cast<SoftwareRenderer*>(self)->rasterBand(b); }, this);
  s_->prims.clear();
  s_->paints.clear();
  for (auto& bin : s_->bins) bin.clear();
  s_->clear.reset();
  s_->frameStale = true;
}

namespace {
// Straight-alpha channel for (alpha, premultiplied channel): rounded c * 255 / a, looked up
// rather than divided for every pixel of a frame read back.
const std::uint8_t* unpremultiplyTable() {
  static const auto table = [] {
    auto t = std::make_unique<std::uint8_t[]>(256 * 256);
    for (std::uint32_t a = 1; a < 256; ++a)
      for (std::uint32_t c = 0; c < 256; ++c)
        t[a * 256 + c] =
            static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    return t;
  }();
  return table.get();
}

// A row of premultiplied pixels as straight-alpha R, G, B, A bytes.
void straightRow(const std::uint32_t* src, int n, std::uint8_t* o) {
  const std::uint8_t* un = unpremultiplyTable();
  for (int i = 0; i < n; ++i) {
    const std::uint32_t p = src[i];
    const std::uint32_t a = p >> 24;
    std::uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    if (a != 255) {
      const std::uint8_t* row = un + a * 256;  // row 0 is all zero: transparent black
      r = row[r];
      g = row[g];
      b = row[b];
    }
    o[0] = static_cast<std::uint8_t>(r);
    o[1] = static_cast<std::uint8_t>(g);
    o[2] = static_cast<std::uint8_t>(b);
    o[3] = static_cast<std::uint8_t>(a);
    o += 4;
  }
}

// What a screenshot's strips read; written to from several threads at once.
struct ShotRows {
  const std::uint32_t* buf;
  int width;
  PngStrips* png;
  PngStrips::RowFill fill;
  mutable std::atomic<bool> seeThrough{false}, failed{false};
};

#if defined(__x86_64__)
// Four pixels at a time, each 16-byte store overwriting the last one's spare four bytes; the
// alpha bytes are ANDed together. Returns how many pixels it packed.
__attribute__((target("ssse3"))) int packRgbSsse3(const std::uint32_t* src, int n, std::uint8_t* o,
                                                  std::uint32_t& all) {
  const __m128i pick = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  __m128i acc = _mm_set1_epi32(-1);
  int i = 0;
  for (; i + 6 <= n; i += 4, o += 12) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    acc = _mm_and_si128(acc, v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, pick));
  }
  alignas(16) std::uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
  all &= lanes[0] & lanes[1] & lanes[2] & lanes[3];
  return i;
}

bool haveSsse3() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return yes;
}

// Byte j of sixteen packed pixels: byte j % 3 of pixel j / 3.
constexpr auto kRgbOrder = [] {
  std::array<std::uint8_t, 64> t{};
  for (int j = 0; j < 48; ++j)
    t[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(j / 3 * 4 + j % 3);
  return t;
}();

// Sixteen pixels at a time: one byte permute and a 48-byte masked store. The packing cost
// half as much as the deflate after it four pixels a step.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int packRgbVbmi(const std::uint32_t* src,
                                                                       int n, std::uint8_t* o,
                                                                       std::uint32_t& all) {
  const __m512i pick = _mm512_loadu_si512(kRgbOrder.data());
  constexpr __mmask64 k48 = (__mmask64{1} << 48) - 1;
  __m512i acc = _mm512_set1_epi32(-1);
  int i = 0;
  for (; i + 16 <= n; i += 16, o += 48) {
    const __m512i v = _mm512_loadu_si512(src + i);
    acc = _mm512_and_si512(acc, v);
    _mm512_mask_storeu_epi8(o, k48, _mm512_permutexvar_epi8(pick, v));
  }
  all &= static_cast<std::uint32_t>(_mm512_reduce_and_epi32(acc));
  return i;
}

bool haveVbmi() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512vbmi") != 0 && __builtin_cpu_supports("avx512bw") != 0;
  }();
  return yes;
}
#endif

// R, G, B of a row; opaque pixels need no unpremultiplying.
void shotRowRgb(const void* ctx, int y, std::uint8_t* o) {
  const auto& r = *static_cast<const ShotRows*>(ctx);
  const std::uint32_t* src = r.buf + static_cast<std::size_t>(y) * r.width;
  std::uint32_t all = 0xFFFFFFFFu;
  int i = 0;
#if defined(__x86_64__)
  if (haveVbmi())
    i = packRgbVbmi(src, r.width, o, all);
  else if (haveSsse3())
    i = packRgbSsse3(src, r.width, o, all);
  o += 3 * i;
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Four bytes stored per pixel, the fourth overwritten by the next pixel's first.
    for (; i + 1 < r.width; ++i, o += 3) {
      all &= src[i];
      std::memcpy(o, &src[i], 4);
    }
  }
  for (; i < r.width; ++i, o += 3) {
    const std::uint32_t p = src[i];
    all &= p;
    o[0] = static_cast<std::uint8_t>(p);
    o[1] = static_cast<std::uint8_t>(p >> 8);
    o[2] = static_cast<std::uint8_t>(p >> 16);
  }
  if ((all >> 24) != 255) r.seeThrough.store(true, std::memory_order_relaxed);
}

void shotRowRgba(const void* ctx, int y, std::uint8_t* o) {
  const auto& r = *static_cast<const ShotRows*>(ctx);
  straightRow(r.buf + static_cast<std::size_t>(y) * r.width, r.width, o);
}
}  // namespace

const std::uint32_t* SoftwareRenderer::pixels() {
  flush();
  return s_->buf.data();
}

const Image& SoftwareRenderer::frame() {
  flush();
  Image& out = s_->frame;
  if (!s_->frameStale) return out;
  if (out.width != width_ || out.height != height_) out = Image(width_, height_);
  straightRow(s_->buf.data(), width_ * height_, out.pixels.data());
  s_->frameStale = false;
  return out;
}

namespace {
// A shot's strips: as many on any machine, since where they start is in the file's bytes;
// enough that the threads share them out, flat and busy parts compressing at different
// speeds and a thread done early taking another.
constexpr int kShotStrips = 16;
}  // namespace

bool SoftwareRenderer::savePng(const std::string& path) {
  flush();
  if (!s_->png) s_->png = std::make_unique<PngStrips>();
  // Straight from the frame buffer, in strips shared by the threads. A frame is nearly always
  // opaque, and three channels are a quarter less to compress; a strip that meets a
  // see-through pixel says so, and the picture is encoded again with alpha.
  ShotRows rows{s_->buf.data(), width_, s_->png.get(), shotRowRgb};
  for (const int channels : {3, 4}) {
    if (channels == 4) rows.fill = shotRowRgba;
    if (!rows.png->begin(width_, height_, channels, kShotStrips)) return false;
    runBands(
        rows.png->strips(),
        [](void* ctx, int strip) {
          const auto& r = *static_cast<const ShotRows*>(ctx);
          if (!r.png->encode(strip, r.fill, &r)) r.failed.store(true, std::memory_order_relaxed);
        },
        &rows);
    if (rows.failed) return false;
    if (!rows.seeThrough) break;
  }
  return rows.png->write(path);
}

}  // namespace eng
