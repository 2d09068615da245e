#include "render/software_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/texture.h"

namespace eng {
namespace {

// x * f / 255, rounded, for bytes.
inline std::uint32_t mul8(std::uint32_t x, std::uint32_t f) {
  const std::uint32_t t = x * f + 128;
  return (t + (t >> 8)) >> 8;
}

// All four bytes of c times f / 255, two bytes per multiply.
inline std::uint32_t scale4(std::uint32_t c, std::uint32_t f) {
  std::uint32_t rb = (c & 0x00FF00FFu) * f + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((c >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Bytewise a + b, saturating at 255.
inline std::uint32_t addSat4(std::uint32_t a, std::uint32_t b) {
  std::uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
  rb = (rb | ((rb >> 8) & 0x00010001u) * 0xFFu) & 0x00FF00FFu;
  std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
  ag = (ag | ((ag >> 8) & 0x00010001u) * 0xFFu) & 0x00FF00FFu;
  return rb | (ag << 8);
}

inline std::uint32_t premultiply(Rgba c) {
  return mul8(c.r, c.a) | mul8(c.g, c.a) << 8 | mul8(c.b, c.a) << 16 |
         static_cast<std::uint32_t>(c.a) << 24;
}

enum class Mod { None, Alpha, Tint };

struct Paint {
  const std::uint32_t* texels = nullptr;
  int tw = 0, th = 0;
  std::uint32_t flat = 0;  // premultiplied colour of an untextured fill
  // Per-channel multipliers of a premultiplied texel: colour times opacity, and opacity.
  std::uint32_t mr = 255, mg = 255, mb = 255, ma = 255;
};

template <Mod M>
inline std::uint32_t modulate(std::uint32_t s, const Paint& p) {
  if constexpr (M == Mod::None) {
    return s;
  } else if constexpr (M == Mod::Alpha) {
    return scale4(s, p.ma);
  } else {
    return mul8(s & 0xFF, p.mr) | mul8((s >> 8) & 0xFF, p.mg) << 8 |
           mul8((s >> 16) & 0xFF, p.mb) << 16 | mul8(s >> 24, p.ma) << 24;
  }
}

template <BlendMode B>
inline void blendPixel(std::uint32_t& d, std::uint32_t s) {
  if constexpr (B == BlendMode::Normal) {
    const std::uint32_t a = s >> 24;
    if (a == 255)
      d = s;
    else if (s != 0)
      d = s + scale4(d, 255 - a);
  } else {
    if (s != 0) d = addSat4(d, s);
  }
}

#if defined(__SSE2__)
// Four pixels at a time, two per register once widened to 16-bit channels.
inline __m128i div255x8(__m128i t) {  // t = a * b + 128 in each 16-bit lane
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
inline __m128i mulx8(__m128i a, __m128i b) {
  return div255x8(_mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128)));
}
inline __m128i overx8(__m128i d, __m128i s) {  // premultiplied source over destination
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm_add_epi16(s, mulx8(d, _mm_sub_epi16(_mm_set1_epi16(255), a)));
}
inline bool allOpaque(__m128i s) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(s, _mm_set1_epi32(0x00FFFFFF)),
                                          _mm_set1_epi32(-1))) == 0xFFFF;
}
inline bool allClear(__m128i s) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF;
}

template <Mod M>
inline __m128i multipliers(const Paint& p) {
  if constexpr (M == Mod::Tint) {
    const auto r = static_cast<short>(p.mr), g = static_cast<short>(p.mg),
               b = static_cast<short>(p.mb), a = static_cast<short>(p.ma);
    return _mm_setr_epi16(r, g, b, a, r, g, b, a);
  } else {
    return _mm_set1_epi16(static_cast<short>(p.ma));
  }
}

template <Mod M, BlendMode B>
inline void blend4(std::uint32_t* dst, __m128i s, __m128i mul) {
  const __m128i zero = _mm_setzero_si128();
  if (allClear(s)) return;
  if constexpr (M == Mod::None && B == BlendMode::Normal) {
    if (allOpaque(s)) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
      return;
    }
  }
  __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  if constexpr (M != Mod::None) {
    slo = mulx8(slo, mul);
    shi = mulx8(shi, mul);
  }
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  __m128i out;
  if constexpr (B == BlendMode::Normal) {
    out = _mm_packus_epi16(overx8(_mm_unpacklo_epi8(d, zero), slo),
                           overx8(_mm_unpackhi_epi8(d, zero), shi));
  } else {
    out = _mm_adds_epu8(d, _mm_packus_epi16(slo, shi));
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}

// Runs while four pixels fit; returns the first pixel left for the scalar loop.
template <Mod M, BlendMode B>
int spanTextured4(std::uint32_t* __restrict row, int x, int x1, std::int32_t u, std::int32_t v,
                  std::int32_t du, std::int32_t dv, const Paint& p) {
  const std::uint32_t* __restrict tex = p.texels;
  const short stride = static_cast<short>(p.tw);
  const short wMax = static_cast<short>(p.tw - 1), hMax = static_cast<short>(p.th - 1);
  const __m128i limits = _mm_setr_epi16(wMax, wMax, wMax, wMax, hMax, hMax, hMax, hMax);
  const __m128i rowStep = _mm_setr_epi16(1, stride, 1, stride, 1, stride, 1, stride);
  const __m128i mul = multipliers<M>(p);
  __m128i U = _mm_setr_epi32(u, u + du, u + 2 * du, u + 3 * du);
  __m128i V = _mm_setr_epi32(v, v + dv, v + 2 * dv, v + 3 * dv);
  const __m128i dU = _mm_set1_epi32(4 * du), dV = _mm_set1_epi32(4 * dv);
  alignas(16) std::int32_t idx[4];
  for (; x + 4 <= x1; x += 4) {
    // Texel x of the four pixels then their y, clamped to the picture, then row * stride + x.
    __m128i c = _mm_packs_epi32(_mm_srai_epi32(U, 16), _mm_srai_epi32(V, 16));
    c = _mm_min_epi16(_mm_max_epi16(c, _mm_setzero_si128()), limits);
    _mm_store_si128(reinterpret_cast<__m128i*>(idx),
                    _mm_madd_epi16(_mm_unpacklo_epi16(c, _mm_unpackhi_epi64(c, c)), rowStep));
    const __m128i s = _mm_setr_epi32(static_cast<int>(tex[idx[0]]), static_cast<int>(tex[idx[1]]),
                                     static_cast<int>(tex[idx[2]]), static_cast<int>(tex[idx[3]]));
    blend4<M, B>(row + x, s, mul);
    U = _mm_add_epi32(U, dU);
    V = _mm_add_epi32(V, dV);
  }
  return x;
}

template <BlendMode B>
int spanFlat4(std::uint32_t* __restrict row, int x, int x1, std::uint32_t s) {
  const __m128i s4 = _mm_set1_epi32(static_cast<int>(s));
  for (; x + 4 <= x1; x += 4) blend4<Mod::None, B>(row + x, s4, s4);
  return x;
}

// The vector loop keeps texel positions in 32 bits and picture sizes in 16.
inline bool vectorFits(std::int64_t u, std::int64_t du, int n) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  const std::int64_t end = u + du * n;
  return u > -kLimit && u < kLimit && end > -kLimit && end < kLimit && du > -(kLimit >> 2) &&
         du < (kLimit >> 2);
}
#endif

// Texel coordinates in 16.16 fixed point, stepped along the row.
using SpanFn = void (*)(std::uint32_t* row, int x0, int x1, std::int64_t u, std::int64_t v,
                        std::int64_t du, std::int64_t dv, const Paint& p);

template <Mod M, BlendMode B>
void spanTextured(std::uint32_t* __restrict row, int x0, int x1, std::int64_t u, std::int64_t v,
                  std::int64_t du, std::int64_t dv, const Paint& p) {
  int x = x0;
#if defined(__SSE2__)
  if (x1 - x0 >= 4 && p.tw < 32768 && p.th < 32768 && vectorFits(u, du, x1 - x0) &&
      vectorFits(v, dv, x1 - x0)) {
    x = spanTextured4<M, B>(row, x0, x1, static_cast<std::int32_t>(u), static_cast<std::int32_t>(v),
                            static_cast<std::int32_t>(du), static_cast<std::int32_t>(dv), p);
    u += du * (x - x0);
    v += dv * (x - x0);
  }
#endif
  const std::uint32_t* __restrict tex = p.texels;
  const std::int64_t wMax = p.tw - 1, hMax = p.th - 1, stride = p.tw;
  for (; x < x1; ++x, u += du, v += dv) {
    const std::int64_t tx = std::clamp<std::int64_t>(u >> 16, 0, wMax);
    const std::int64_t ty = std::clamp<std::int64_t>(v >> 16, 0, hMax);
    blendPixel<B>(row[x], modulate<M>(tex[ty * stride + tx], p));
  }
}

template <BlendMode B>
void spanFlat(std::uint32_t* __restrict row, int x0, int x1, std::int64_t, std::int64_t,
              std::int64_t, std::int64_t, const Paint& p) {
  const std::uint32_t s = p.flat;
  if (B == BlendMode::Normal && (s >> 24) == 255) {
    std::fill(row + x0, row + x1, s);
    return;
  }
  int x = x0;
#if defined(__SSE2__)
  x = spanFlat4<B>(row, x0, x1, s);
#endif
  for (; x < x1; ++x) blendPixel<B>(row[x], s);
}

// Chooses the span loop once per draw and fills in the multipliers; nullptr: nothing shows.
SpanFn prepare(const Texture* tex, Rgba color, BlendMode blend, Paint& p) {
  if (color.a == 0) return nullptr;
  const bool add = blend == BlendMode::Additive;
  if (!tex) {
    p.flat = premultiply(color);
    return add ? spanFlat<BlendMode::Additive> : spanFlat<BlendMode::Normal>;
  }
  if (tex->empty()) return nullptr;
  p.texels = tex->premultiplied().data();
  p.tw = tex->width();
  p.th = tex->height();
  p.ma = color.a;
  if (color.r == 255 && color.g == 255 && color.b == 255) {
    if (color.a == 255)
      return add ? spanTextured<Mod::None, BlendMode::Additive>
                 : spanTextured<Mod::None, BlendMode::Normal>;
    return add ? spanTextured<Mod::Alpha, BlendMode::Additive>
               : spanTextured<Mod::Alpha, BlendMode::Normal>;
  }
  p.mr = mul8(color.r, color.a);
  p.mg = mul8(color.g, color.a);
  p.mb = mul8(color.b, color.a);
  return add ? spanTextured<Mod::Tint, BlendMode::Additive>
             : spanTextured<Mod::Tint, BlendMode::Normal>;
}

// Frame pixels (y down) and texel units.
struct TriIn {
  float x[3], y[3], u[3], v[3];
};

inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

inline std::int64_t toFixed16(double v) {
  constexpr double kLimit = 140737488355328.0;  // 2^47: stepping a row cannot overflow
  return static_cast<std::int64_t>(std::clamp(v * 65536.0, -kLimit, kLimit));
}

// Pixel centres inside the triangle, by exact edge functions on 1/256-pixel vertices and a
// top-left rule, so two triangles sharing an edge never both cover a pixel on it.
void rasterTriangle(std::uint32_t* buf, int stride, const SoftwareRenderer::PixelClip& clip,
                    TriIn t, SpanFn span, const Paint& paint) {
  constexpr float kMaxCoord = 1 << 20;
  std::int64_t X[3], Y[3];
  for (int k = 0; k < 3; ++k) {
    if (!std::isfinite(t.x[k]) || !std::isfinite(t.y[k])) return;
    X[k] = std::lrint(std::clamp(t.x[k], -kMaxCoord, kMaxCoord) * 256.f);
    Y[k] = std::lrint(std::clamp(t.y[k], -kMaxCoord, kMaxCoord) * 256.f);
  }
  std::int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(X[1], X[2]);
    std::swap(Y[1], Y[2]);
    std::swap(t.u[1], t.u[2]);
    std::swap(t.v[1], t.v[2]);
    area = -area;
  }
  const std::int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
  const std::int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  // Pixel i has its centre at i * 256 + 128.
  const int ix0 = static_cast<int>(std::max<std::int64_t>(clip.x0, -floorDiv(128 - minX, 256)));
  const int ix1 = static_cast<int>(std::min<std::int64_t>(clip.x1 - 1, floorDiv(maxX - 128, 256)));
  const int iy0 = static_cast<int>(std::max<std::int64_t>(clip.y0, -floorDiv(128 - minY, 256)));
  const int iy1 = static_cast<int>(std::min<std::int64_t>(clip.y1 - 1, floorDiv(maxY - 128, 256)));
  if (ix0 > ix1 || iy0 > iy1) return;

  // Edge k runs from vertex k to k+1; pixel (i, j) is inside when M + S*i >= 0 with
  // M = C + R*j. Each row's bound floor(M / |S|) is stepped exactly as M grows by R.
  struct Walk {
    std::int64_t m, q, r, t, qs, rs;
    int side;  // 0: horizontal edge, rows pass or fail whole; -1: bounds the left; +1: right
  } walk[3];
  for (int k = 0; k < 3; ++k) {
    const int b = (k + 1) % 3;
    const std::int64_t dx = X[b] - X[k], dy = Y[b] - Y[k];
    const std::int64_t bias = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
    const std::int64_t S = -dy * 256, R = dx * 256;
    Walk& w = walk[k];
    w.m = dx * (128 - Y[k]) - dy * (128 - X[k]) - bias + R * iy0;
    w.side = S == 0 ? 0 : (S > 0 ? -1 : 1);
    w.t = S > 0 ? S : (S < 0 ? -S : 1);
    w.q = floorDiv(w.m, w.t);
    w.r = w.m - w.q * w.t;
    w.qs = floorDiv(R, w.t);
    w.rs = R - w.qs * w.t;
    w.qs = S == 0 ? R : w.qs;  // a horizontal edge only steps m
  }

  double dudx = 0, dudy = 0, dvdx = 0, dvdy = 0, uc = 0, vc = 0;
  if (paint.texels) {
    const double x0 = X[0] / 256.0, y0 = Y[0] / 256.0;
    const double ex1 = X[1] / 256.0 - x0, ey1 = Y[1] / 256.0 - y0;
    const double ex2 = X[2] / 256.0 - x0, ey2 = Y[2] / 256.0 - y0;
    const double det = static_cast<double>(area) / 65536.0;
    const double du1 = t.u[1] - t.u[0], du2 = t.u[2] - t.u[0];
    const double dv1 = t.v[1] - t.v[0], dv2 = t.v[2] - t.v[0];
    dudx = (du1 * ey2 - du2 * ey1) / det;
    dudy = (du2 * ex1 - du1 * ex2) / det;
    dvdx = (dv1 * ey2 - dv2 * ey1) / det;
    dvdy = (dv2 * ex1 - dv1 * ex2) / det;
    uc = t.u[0] - dudx * x0 - dudy * y0;
    vc = t.v[0] - dvdx * x0 - dvdy * y0;
  }
  const std::int64_t du = toFixed16(dudx), dv = toFixed16(dvdx);

  for (int j = iy0; j <= iy1; ++j) {
    std::int64_t lo = ix0, hi = ix1;
    for (Walk& w : walk) {
      if (w.side == 0) {
        if (w.m < 0) hi = lo - 1;
        w.m += w.qs;
        continue;
      }
      if (w.side < 0)
        lo = std::max(lo, -w.q);  // first i with M + S*i >= 0 is ceil(-M / S)
      else
        hi = std::min(hi, w.q);
      w.q += w.qs;
      w.r += w.rs;
      if (w.r >= w.t) {
        w.r -= w.t;
        ++w.q;
      }
    }
    if (lo > hi) continue;
    const double px = lo + 0.5, py = j + 0.5;
    span(buf + static_cast<std::size_t>(j) * stride, static_cast<int>(lo), static_cast<int>(hi) + 1,
         toFixed16(uc + dudx * px + dudy * py), toFixed16(vc + dvdx * px + dvdy * py), du, dv,
         paint);
  }
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      buf_(static_cast<std::size_t>(width_) * height_, 0xFF000000u) {}

void SoftwareRenderer::beginFrame(Rgba clear) {
  std::fill(buf_.begin(), buf_.end(), premultiply(clear));
  clips_.clear();
  frameStale_ = true;
}

void SoftwareRenderer::drawTexturedQuad(const Texture* tex, const Quad& q, Rgba color,
                                        BlendMode blend) {
  if (!tex) return;
  const RVertex v[4] = {
      {q.pos[0], q.uv[0]}, {q.pos[1], q.uv[1]}, {q.pos[2], q.uv[2]}, {q.pos[3], q.uv[3]}};
  static constexpr std::uint16_t kIdx[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(tex, v, 4, kIdx, 6, color, blend);
}

void SoftwareRenderer::drawTriangles(const Texture* tex, const RVertex* vertices,
                                     std::size_t vertexCount, const std::uint16_t* indices,
                                     std::size_t indexCount, Rgba color, BlendMode blend) {
  if (!tex || !vertices || !indices) return;
  Paint paint;
  const SpanFn span = prepare(tex, color, blend, paint);
  if (!span) return;
  const PixelClip clip = clips_.empty() ? PixelClip{0, 0, width_, height_} : clips_.back();
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  const float h = static_cast<float>(height_);
  frameStale_ = true;
  for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
    TriIn t;
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t idx = indices[i + k];
      if (idx >= vertexCount) {
        ok = false;
        break;
      }
      const RVertex& vx = vertices[idx];
      t.x[k] = vx.pos.x;
      t.y[k] = h - vx.pos.y;
      t.u[k] = vx.uv.x * tw;
      t.v[k] = vx.uv.y * th;
    }
    if (ok) rasterTriangle(buf_.data(), width_, clip, t, span, paint);
  }
}

void SoftwareRenderer::fillQuad(const RVec2 (&c)[4], Rgba color, BlendMode blend) {
  Paint paint;
  const SpanFn span = prepare(nullptr, color, blend, paint);
  if (!span) return;
  const PixelClip clip = clips_.empty() ? PixelClip{0, 0, width_, height_} : clips_.back();
  const float h = static_cast<float>(height_);
  frameStale_ = true;
  for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
    TriIn t{};
    for (int k = 0; k < 3; ++k) {
      t.x[k] = c[tri[k]].x;
      t.y[k] = h - c[tri[k]].y;
    }
    rasterTriangle(buf_.data(), width_, clip, t, span, paint);
  }
}

void SoftwareRenderer::fillScreen(Rgba color) {
  Paint paint;
  const SpanFn span = prepare(nullptr, color, BlendMode::Normal, paint);
  if (!span) return;
  frameStale_ = true;
  for (int j = 0; j < height_; ++j)
    span(buf_.data() + static_cast<std::size_t>(j) * width_, 0, width_, 0, 0, 0, 0, paint);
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
  const PixelClip outer = clips_.empty() ? PixelClip{0, 0, width_, height_} : clips_.back();
  c.x0 = std::max(c.x0, outer.x0);
  c.y0 = std::max(c.y0, outer.y0);
  c.x1 = std::min(c.x1, outer.x1);
  c.y1 = std::min(c.y1, outer.y1);
  clips_.push_back(c);
}

void SoftwareRenderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

const Image& SoftwareRenderer::frame() const {
  if (!frameStale_) return frame_;
  if (frame_.width != width_ || frame_.height != height_) frame_ = Image(width_, height_);
  std::uint8_t* out = frame_.pixels.data();
  for (const std::uint32_t p : buf_) {
    const std::uint32_t a = p >> 24;
    std::uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    if (a != 255) {
      auto un = [a](std::uint32_t c) {
        return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0;
      };
      r = un(r);
      g = un(g);
      b = un(b);
    }
    out[0] = static_cast<std::uint8_t>(r);
    out[1] = static_cast<std::uint8_t>(g);
    out[2] = static_cast<std::uint8_t>(b);
    out[3] = static_cast<std::uint8_t>(a);
    out += 4;
  }
  frameStale_ = false;
  return frame_;
}

bool SoftwareRenderer::savePng(const std::string& path) const {
  return eng::savePng(frame(), path);
}

}  // namespace eng
