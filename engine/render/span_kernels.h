#pragma once
// Pixel loops of the software renderer: one span of a row per call, premultiplied RGBA8
// packed as R | G<<8 | B<<16 | A<<24. Internal to the render area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "render/renderer.h"
#include "render/texture.h"

namespace eng::raster {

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

// Stores one colour n times (the compiler does not widen std::fill at -O2).
inline void fillPixels(std::uint32_t* p, std::size_t n, std::uint32_t c) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(c));
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
  for (; i < n; ++i) p[i] = c;
}

enum class Mod { None, Alpha, Tint };

struct Paint {
  const std::uint32_t* texels = nullptr;
  int tw = 0, th = 0;
  std::uint32_t flat = 0;  // premultiplied colour of an untextured fill
  // Per-channel multipliers of a premultiplied texel: colour times opacity, and opacity.
  std::uint32_t mr = 255, mg = 255, mb = 255, ma = 255;
  bool gathered = false;  // the earlier eight-pixel loops, for measuring against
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
  // Unscaled and unturned (backgrounds, buttons): four neighbouring texels in one load.
  if (du == 65536 && dv == 0) {
    const int tx0 = u >> 16, ty = v >> 16, n = (x1 - x) & ~3;
    if (tx0 >= 0 && tx0 + n <= p.tw && ty >= 0 && ty < p.th) {
      const std::uint32_t* src = tex + static_cast<std::ptrdiff_t>(ty) * p.tw + tx0;
      for (int k = 0; k < n; k += 4)
        blend4<M, B>(row + x + k, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)), mul);
      return x + n;
    }
  }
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

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time on machines that have AVX2.
#define ENG_RENDER_AVX2 1
#define ENG_AVX2 __attribute__((target("avx2")))

ENG_AVX2 inline __m256i mulx16(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}
ENG_AVX2 inline __m256i overx16(__m256i d, __m256i s) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
  return _mm256_add_epi16(s, mulx16(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
}

// Eight texels on eight destination pixels.
template <Mod M, BlendMode B>
ENG_AVX2 inline __m256i mix8(__m256i d, __m256i s, __m256i mul) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
  if constexpr (M != Mod::None) {
    slo = mulx16(slo, mul);
    shi = mulx16(shi, mul);
  }
  if constexpr (B == BlendMode::Normal) {
    return _mm256_packus_epi16(overx16(_mm256_unpacklo_epi8(d, zero), slo),
                               overx16(_mm256_unpackhi_epi8(d, zero), shi));
  } else {
    return _mm256_adds_epu8(d, _mm256_packus_epi16(slo, shi));
  }
}

template <Mod M, BlendMode B>
ENG_AVX2 inline void blend8(std::uint32_t* dst, __m256i s, __m256i mul) {
  if (_mm256_testz_si256(s, s)) return;
  if constexpr (M == Mod::None && B == BlendMode::Normal) {
    const __m256i alpha = _mm256_or_si256(s, _mm256_set1_epi32(0x00FFFFFF));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(alpha, _mm256_set1_epi32(-1))) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), s);
      return;
    }
  }
  const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), mix8<M, B>(d, s, mul));
}

// The lanes below `n` of `mask` only: a span's last few pixels.
template <Mod M, BlendMode B>
ENG_AVX2 inline void blendSome8(std::uint32_t* dst, __m256i s, __m256i mul, __m256i mask) {
  const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(dst), mask);
  _mm256_maskstore_epi32(reinterpret_cast<int*>(dst), mask, mix8<M, B>(d, s, mul));
}

// Texel fetches, eight pixels per next(); last(mask) fetches the final group, where lanes
// off the mask may lie past the span.

// Texels side by side, one per pixel: the picture's row as stored.
struct RowTexels {
  const int* src;
  ENG_AVX2 __m256i next() {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    src += 8;
    return s;
  }
  ENG_AVX2 __m256i last(__m256i mask) const { return _mm256_maskload_epi32(src, mask); }
};

// One row of texels at a fixed step: eight pixels fall within Reach neighbouring texels,
// loaded as they lie and moved into place.
template <int Reach>
struct SteppedTexels {
  const int* src;
  __m256i U, dU, wMax;
  std::int32_t low, lowStep;  // the position of the group's leftmost texel, and its step
  int maxBase;                // tw - Reach, so the loads stay inside the row
  ENG_AVX2 __m256i next() {
    const __m256i tx =
        _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(U, 16), _mm256_setzero_si256()), wMax);
    const int base = std::clamp(low >> 16, 0, maxBase);
    const __m256i idx = _mm256_sub_epi32(tx, _mm256_set1_epi32(base));
    const int* at = src + base;
    __m256i s =
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), idx);
    if constexpr (Reach == 16) {
      const __m256i hi = _mm256_permutevar8x32_epi32(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 8)), idx);
      s = _mm256_blendv_epi8(s, hi, _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7)));
    }
    U = _mm256_add_epi32(U, dU);
    low += lowStep;
    return s;
  }
  ENG_AVX2 __m256i last(__m256i) { return next(); }
};

// Any mapping: each texel's address worked out and loaded on its own (faster here than
// the AVX2 gather, which waits on all eight).
struct LoadedTexels {
  const int* tex;
  __m256i U, V, dU, dV, wMax, hMax, stride;
  bool gather;  // the earlier loop's gather, kept to measure the loads against
  ENG_AVX2 __m256i next() {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tx = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(U, 16), zero), wMax);
    const __m256i ty = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(V, 16), zero), hMax);
    const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(ty, stride), tx);
    U = _mm256_add_epi32(U, dU);
    V = _mm256_add_epi32(V, dV);
    if (gather) return _mm256_i32gather_epi32(tex, idx, 4);
    alignas(32) int at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), idx);
    __m128i lo = _mm_cvtsi32_si128(tex[at[0]]), hi = _mm_cvtsi32_si128(tex[at[4]]);
    lo = _mm_insert_epi32(lo, tex[at[1]], 1);
    hi = _mm_insert_epi32(hi, tex[at[5]], 1);
    lo = _mm_insert_epi32(lo, tex[at[2]], 2);
    hi = _mm_insert_epi32(hi, tex[at[6]], 2);
    lo = _mm_insert_epi32(lo, tex[at[3]], 3);
    hi = _mm_insert_epi32(hi, tex[at[7]], 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
  }
  ENG_AVX2 __m256i last(__m256i) { return next(); }
};

// Whole groups of eight, then the rest under a mask when `tail`; returns the first pixel
// left undone.
template <Mod M, BlendMode B, class Texels>
ENG_AVX2 int run8(std::uint32_t* __restrict row, int x, int x1, Texels& t, __m256i mul, bool tail) {
  for (; x + 8 <= x1; x += 8) blend8<M, B>(row + x, t.next(), mul);
  if (!tail || x == x1) return x;
  const __m256i mask =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(x1 - x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  blendSome8<M, B>(row + x, t.last(mask), mul, mask);
  return x1;
}

// With `p.gathered` the earlier loops: texels gathered unless unscaled, and the last few
// pixels left to the narrower loops.
template <Mod M, BlendMode B>
ENG_AVX2 int spanTextured8(std::uint32_t* __restrict row, int x, int x1, std::int32_t u,
                           std::int32_t v, std::int32_t du, std::int32_t dv, const Paint& p) {
  const int* tex = reinterpret_cast<const int*>(p.texels);
  __m256i mul;
  if constexpr (M == Mod::Tint) {
    const auto r = static_cast<short>(p.mr), g = static_cast<short>(p.mg),
               b = static_cast<short>(p.mb), a = static_cast<short>(p.ma);
    mul = _mm256_setr_epi16(r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a);
  } else {
    mul = _mm256_set1_epi16(static_cast<short>(p.ma));
  }
  const bool tail = !p.gathered;
  if (dv == 0) {
    const int n = p.gathered ? (x1 - x) & ~7 : x1 - x;
    const int tx0 = u >> 16, ty = v >> 16;
    const int* src = tex + static_cast<std::ptrdiff_t>(std::clamp(ty, 0, p.th - 1)) * p.tw;
    if (du == 65536 && tx0 >= 0 && tx0 + n <= p.tw && ty >= 0 && ty < p.th) {
      RowTexels t{src + tx0};
      return run8<M, B>(row, x, x1, t, mul, tail);
    }
    // Eight pixels cover at most ceil(7 * du) + 1 texels of the row.
    const std::int64_t spread = 7 * std::abs(std::int64_t{du});
    const int reach = spread <= 7 * 65536 ? 8 : spread <= 15 * 65536 ? 16 : 0;
    if (!p.gathered && reach != 0 && p.tw >= reach) {
      const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
      const __m256i U =
          _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(du)));
      const std::int32_t low = du < 0 ? u + 7 * du : u;
      if (reach == 8) {
        SteppedTexels<8> t{
            src, U, _mm256_set1_epi32(8 * du), _mm256_set1_epi32(p.tw - 1), low, 8 * du, p.tw - 8};
        return run8<M, B>(row, x, x1, t, mul, tail);
      }
      SteppedTexels<16> t{
          src, U, _mm256_set1_epi32(8 * du), _mm256_set1_epi32(p.tw - 1), low, 8 * du, p.tw - 16};
      return run8<M, B>(row, x, x1, t, mul, tail);
    }
  }
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  LoadedTexels t{
      tex,
      _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(du))),
      _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv))),
      _mm256_set1_epi32(8 * du),
      _mm256_set1_epi32(8 * dv),
      _mm256_set1_epi32(p.tw - 1),
      _mm256_set1_epi32(p.th - 1),
      _mm256_set1_epi32(p.tw),
      p.gathered};
  return run8<M, B>(row, x, x1, t, mul, tail);
}
#endif

// Texel coordinates in 16.16 fixed point, stepped along the row.
using SpanFn = void (*)(std::uint32_t* row, int x0, int x1, std::int64_t u, std::int64_t v,
                        std::int64_t du, std::int64_t dv, const Paint& p);

// One pixel at a time: the reference the vector loops must match exactly.
template <Mod M, BlendMode B>
void spanTexturedScalar(std::uint32_t* __restrict row, int x, int x1, std::int64_t u,
                        std::int64_t v, std::int64_t du, std::int64_t dv, const Paint& p) {
  const std::uint32_t* __restrict tex = p.texels;
  const std::int64_t wMax = p.tw - 1, hMax = p.th - 1, stride = p.tw;
  for (; x < x1; ++x, u += du, v += dv) {
    const std::int64_t tx = std::clamp<std::int64_t>(u >> 16, 0, wMax);
    const std::int64_t ty = std::clamp<std::int64_t>(v >> 16, 0, hMax);
    blendPixel<B>(row[x], modulate<M>(tex[ty * stride + tx], p));
  }
}

template <Mod M, BlendMode B, bool Wide = false>
void spanTextured(std::uint32_t* __restrict row, int x0, int x1, std::int64_t u, std::int64_t v,
                  std::int64_t du, std::int64_t dv, const Paint& p) {
  int x = x0;
#if defined(__SSE2__)
  if (x1 - x0 >= 4 && p.tw < 32768 && p.th < 32768 && vectorFits(u, du, x1 - x0) &&
      vectorFits(v, dv, x1 - x0)) {
#if defined(ENG_RENDER_AVX2)
    if constexpr (Wide)
      x = spanTextured8<M, B>(row, x, x1, static_cast<std::int32_t>(u),
                              static_cast<std::int32_t>(v), static_cast<std::int32_t>(du),
                              static_cast<std::int32_t>(dv), p);
#endif
    u += du * (x - x0);
    v += dv * (x - x0);
    const int x4 = x;
    x = spanTextured4<M, B>(row, x, x1, static_cast<std::int32_t>(u), static_cast<std::int32_t>(v),
                            static_cast<std::int32_t>(du), static_cast<std::int32_t>(dv), p);
    u += du * (x - x4);
    v += dv * (x - x4);
  }
#endif
  spanTexturedScalar<M, B>(row, x, x1, u, v, du, dv, p);
}

template <BlendMode B>
void spanFlat(std::uint32_t* __restrict row, int x0, int x1, std::int64_t, std::int64_t,
              std::int64_t, std::int64_t, const Paint& p) {
  const std::uint32_t s = p.flat;
  if (B == BlendMode::Normal && (s >> 24) == 255) {
    fillPixels(row + x0, static_cast<std::size_t>(x1 - x0), s);
    return;
  }
  int x = x0;
#if defined(__SSE2__)
  x = spanFlat4<B>(row, x0, x1, s);
#endif
  for (; x < x1; ++x) blendPixel<B>(row[x], s);
}

inline bool wideSpansAvailable() {
#if defined(ENG_RENDER_AVX2)
  static const bool yes = [] {
    __builtin_cpu_init();  // may run before the runtime's own set-up in static constructors
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
#else
  return false;
#endif
}

template <Mod M>
SpanFn pickTextured(bool add, bool wide) {
  if (wide)
    return add ? spanTextured<M, BlendMode::Additive, true>
               : spanTextured<M, BlendMode::Normal, true>;
  return add ? spanTextured<M, BlendMode::Additive> : spanTextured<M, BlendMode::Normal>;
}

// Chooses the span loop once per draw and fills in the multipliers; nullptr: nothing shows.
// `wide` takes the eight-pixel loops, only where the processor has them.
inline SpanFn prepare(const Texture* tex, Rgba color, BlendMode blend, bool wide, Paint& p) {
  if (color.a == 0) return nullptr;
  const bool add = blend == BlendMode::Additive;
  if (!tex) {
    p.flat = premultiply(color);
    return add ? spanFlat<BlendMode::Additive> : spanFlat<BlendMode::Normal>;
  }
  if (tex->empty()) return nullptr;
  p.texels = tex->premultiplied().data();
  p.tw = tex->pixelWidth();
  p.th = tex->pixelHeight();
  p.ma = color.a;
  wide = wide && wideSpansAvailable();
  if (color.r == 255 && color.g == 255 && color.b == 255)
    return color.a == 255 ? pickTextured<Mod::None>(add, wide)
                          : pickTextured<Mod::Alpha>(add, wide);
  p.mr = mul8(color.r, color.a);
  p.mg = mul8(color.g, color.a);
  p.mb = mul8(color.b, color.a);
  return pickTextured<Mod::Tint>(add, wide);
}

}  // namespace eng::raster
