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
  // The shifts stand in for a division by 255. For x = 200 and f = 128, t is 25728, t >> 8 is 100,
  // and 25828 >> 8 gives 100, the rounding of 100.39.
  const std::uint32_t t = x * f + 128;
  return (t + (t >> 8)) >> 8;
}

// All four bytes of c times f / 255, two bytes per multiply.
inline std::uint32_t scale4(std::uint32_t c, std::uint32_t f) {
  // R and B sit in 16-bit fields of one word, each with its own 128 for rounding. A field reaches
  // at most 65025 + 128 + 254 = 65407, so nothing carries into its neighbour.
  std::uint32_t rb = (c & 0x00FF00FFu) * f + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((c >> 8) & 0x00FF00FFu) * f + 0x00800080u;
  // G and A were shifted down before the multiply, so their results already lie in the high byte
  // of each field, where the packed pixel wants them.
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Bytewise a + b, saturating at 255.
inline std::uint32_t addSat4(std::uint32_t a, std::uint32_t b) {
  std::uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
  // Bit 8 of a field is the carry of its sum; times 0xFF it becomes a full byte. 200 + 100 = 300 =
  // 0x12C has the carry set, so the byte turns into 255.
  rb = (rb | ((rb >> 8) & 0x00010001u) * 0xFFu) & 0x00FF00FFu;
  std::uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
  ag = (ag | ((ag >> 8) & 0x00010001u) * 0xFFu) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// Alpha goes in unscaled and no scaled channel can exceed it, which blendPixel needs to add
// without overflow.
inline std::uint32_t premultiply(Rgba c) {
  return mul8(c.r, c.a) | mul8(c.g, c.a) << 8 | mul8(c.b, c.a) << 16 |
         static_cast<std::uint32_t>(c.a) << 24;
}

// Stores one colour n times (the compiler does not widen std::fill at -O2).
inline void fillPixels(std::uint32_t* p, std::size_t n, std::uint32_t c) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(c));
  // Unaligned stores, as a span may start at any pixel. Ten pixels take two stores and leave two
  // for the scalar loop.
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
#endif
  for (; i < n; ++i) p[i] = c;
}

// How a texel is changed before blending: not at all, all four channels by the opacity, or each
// channel by its own multiplier. As a template argument it costs no branch per pixel.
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
    // The multipliers already contain the opacity, because the texel's colour must shrink with its
    // alpha. No colour multiplier exceeds ma, so the result is again premultiplied.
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

// The vector loop keeps texel positions in 32 bits and picture sizes in 16.
inline bool vectorFits(std::int64_t u, std::int64_t du, int n) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 30;
  const std::int64_t end = u + du * n;
  return u > -kLimit && u < kLimit && end > -kLimit && end < kLimit && du > -(kLimit >> 2) &&
         du < (kLimit >> 2);
}

// The four-pixel loops: SSE2 here, NEON in their own file.
#if defined(__SSE2__) || defined(__ARM_NEON)
#define ENG_RENDER_SPANS4 1
#endif
}  // namespace eng::raster
#if defined(__ARM_NEON) && !defined(__SSE2__)
#include "render/span_kernels_neon.h"
#endif
namespace eng::raster {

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

// Lanes follow the byte order of a widened pixel, R G B A, repeated for the two pixels of a
// register. For Mod::None the value goes unused.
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

// Vector counterpart of modulate followed by blendPixel. mul is read only when M asks for
// modulation.
template <Mod M, BlendMode B>
inline void blend4(std::uint32_t* dst, __m128i s, __m128i mul) {
  const __m128i zero = _mm_setzero_si128();
  if (allClear(s)) return;
  // The opaque shortcut is limited to untouched texels, because an opacity applied further down
  // could make them translucent again.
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
  // The sums stay within 255 for premultiplied input, so packing back to bytes loses nothing; the
  // additive case relies on the saturating byte add instead.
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
  // A level row inside the picture (most sprites, scaled): each texel straight from its row,
  // with no clamping and no trip through a vector register for its place.
  if (dv == 0) {
    const int ty = v >> 16, n = (x1 - x) & ~3;
    const std::int64_t first = u >> 16, last = (u + static_cast<std::int64_t>(n - 1) * du) >> 16;
    if (n > 0 && ty >= 0 && ty < p.th && std::min(first, last) >= 0 &&
        std::max(first, last) < p.tw) {
      const std::uint32_t* src = tex + static_cast<std::ptrdiff_t>(ty) * p.tw;
      std::int32_t at = u;
      for (int k = 0; k < n; k += 4, at += 4 * du) {
        const __m128i s = _mm_setr_epi32(
            static_cast<int>(src[at >> 16]), static_cast<int>(src[(at + du) >> 16]),
            static_cast<int>(src[(at + 2 * du) >> 16]), static_cast<int>(src[(at + 3 * du) >> 16]));
        blend4<M, B>(row + x + k, s, mul);
      }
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
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time on machines that have AVX2, sixteen on those with AVX-512.
#define ENG_RENDER_AVX2 1
#define ENG_AVX2 __attribute__((target("avx2")))
#define ENG_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

// The texel multipliers of a paint in the four 16-bit lanes of a pixel.
template <Mod M>
inline std::int64_t multiplierLanes(const Paint& p) {
  const std::uint64_t a = p.ma;
  if constexpr (M == Mod::Tint)
    return static_cast<std::int64_t>(p.mr | std::uint64_t{p.mg} << 16 | std::uint64_t{p.mb} << 32 |
                                     a << 48);
  return static_cast<std::int64_t>(a * 0x0001000100010001u);
}

// x * y / 255 rounded in 16-bit lanes: (t + (t >> 8)) >> 8 with t = x * y + 128 (below
// 65536) is t * 257 >> 16. `Before`: the earlier loops' arithmetic, kept with them.
template <bool Before>
ENG_AVX2 inline __m256i mulx16(__m256i a, __m256i b) {
  const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
  if constexpr (Before) return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Bytes 6 and 14 (the alpha of two pixels widened to 16-bit lanes) into all four lanes of
// their pixel.
inline __m128i alphaLanes() {
  return _mm_setr_epi8(6, -128, 6, -128, 6, -128, 6, -128, 14, -128, 14, -128, 14, -128, 14, -128);
}

template <bool Before>
ENG_AVX2 inline __m256i overx16(__m256i d, __m256i s) {
  if constexpr (Before) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    return _mm256_add_epi16(s, mulx16<true>(d, _mm256_sub_epi16(_mm256_set1_epi16(255), a)));
  }
  const __m256i a = _mm256_shuffle_epi8(s, _mm256_broadcastsi128_si256(alphaLanes()));
  return _mm256_add_epi16(s, mulx16<false>(d, _mm256_xor_si256(a, _mm256_set1_epi16(255))));
}

// Eight texels on eight destination pixels.
template <Mod M, BlendMode B, bool Before>
ENG_AVX2 inline __m256i mix8(__m256i d, __m256i s, __m256i mul) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
  if constexpr (M != Mod::None) {
    slo = mulx16<Before>(slo, mul);
    shi = mulx16<Before>(shi, mul);
  }
  if constexpr (B == BlendMode::Normal) {
    return _mm256_packus_epi16(overx16<Before>(_mm256_unpacklo_epi8(d, zero), slo),
                               overx16<Before>(_mm256_unpackhi_epi8(d, zero), shi));
  } else {
    return _mm256_adds_epu8(d, _mm256_packus_epi16(slo, shi));
  }
}

template <Mod M, BlendMode B, bool Before>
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
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), mix8<M, B, Before>(d, s, mul));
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

// Texels tex[at[0]] .. tex[at[7]], each loaded on its own.
ENG_AVX2 inline __m256i loadEight(const int* tex, const int* at) {
  __m128i lo = _mm_cvtsi32_si128(tex[at[0]]), hi = _mm_cvtsi32_si128(tex[at[4]]);
  lo = _mm_insert_epi32(lo, tex[at[1]], 1);
  hi = _mm_insert_epi32(hi, tex[at[5]], 1);
  lo = _mm_insert_epi32(lo, tex[at[2]], 2);
  hi = _mm_insert_epi32(hi, tex[at[6]], 2);
  lo = _mm_insert_epi32(lo, tex[at[3]], 3);
  hi = _mm_insert_epi32(hi, tex[at[7]], 3);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Any mapping: each texel's address worked out and loaded on its own (faster here than
// the AVX2 gather, which waits on all eight).
struct LoadedTexels {
  const int* tex;
  __m256i U, V, dU, dV, wMax, hMax, stride;
  bool gather;          // the earlier loops' gather
  bool inside = false;  // every pixel of the span samples inside the picture: no clamping
  ENG_AVX2 __m256i next() { return fetch(!inside); }
  ENG_AVX2 __m256i last(__m256i) { return fetch(true); }
  ENG_AVX2 __m256i fetch(bool clamp) {
    __m256i tx = _mm256_srai_epi32(U, 16), ty = _mm256_srai_epi32(V, 16);
    if (clamp) {
      const __m256i zero = _mm256_setzero_si256();
      tx = _mm256_min_epi32(_mm256_max_epi32(tx, zero), wMax);
      ty = _mm256_min_epi32(_mm256_max_epi32(ty, zero), hMax);
    }
    const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(ty, stride), tx);
    U = _mm256_add_epi32(U, dU);
    V = _mm256_add_epi32(V, dV);
    if (gather) return _mm256_i32gather_epi32(tex, idx, 4);
    alignas(32) int at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), idx);
    return loadEight(tex, at);
  }
};

// Whether all n pixels from (u, v) on sample inside the picture (the map is linear: its two
// ends do); lanes past the span's end may not.
inline bool spanInside(std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv, int n,
                       const Paint& p) {
  const std::int64_t ue = u + std::int64_t{du} * (n - 1), ve = v + std::int64_t{dv} * (n - 1);
  const std::int64_t w = std::int64_t{p.tw} << 16, h = std::int64_t{p.th} << 16;
  return u >= 0 && u < w && ue >= 0 && ue < w && v >= 0 && v < h && ve >= 0 && ve < h;
}

// Whole groups of eight, then the rest under a mask when `tail`; returns the first pixel
// left undone.
template <Mod M, BlendMode B, bool Before, class Texels>
ENG_AVX2 int run8(std::uint32_t* __restrict row, int x, int x1, Texels& t, __m256i mul, bool tail) {
  for (; x + 8 <= x1; x += 8) blend8<M, B, Before>(row + x, t.next(), mul);
  if (!tail || x == x1) return x;
  const __m256i mask =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(x1 - x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i s = t.last(mask);
  int* dst = reinterpret_cast<int*>(row + x);
  _mm256_maskstore_epi32(dst, mask, mix8<M, B, Before>(_mm256_maskload_epi32(dst, mask), s, mul));
  return x1;
}

ENG_AVX2 inline __m256i stepped8(std::int32_t u, std::int32_t du) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(du)));
}

// The loops as they were before texel rows were loaded directly, for measuring against:
// texels gathered unless unscaled, the last few pixels left to the narrower loops.
template <Mod M, BlendMode B>
ENG_AVX2 int spanGathered8(std::uint32_t* __restrict row, int x, int x1, std::int32_t u,
                           std::int32_t v, std::int32_t du, std::int32_t dv, const Paint& p) {
  const int* tex = reinterpret_cast<const int*>(p.texels);
  const __m256i mul = _mm256_set1_epi64x(multiplierLanes<M>(p));
  const int tx0 = u >> 16, ty = v >> 16, n = (x1 - x) & ~7;
  if (du == 65536 && dv == 0 && tx0 >= 0 && tx0 + n <= p.tw && ty >= 0 && ty < p.th) {
    RowTexels t{tex + static_cast<std::ptrdiff_t>(ty) * p.tw + tx0};
    return run8<M, B, true>(row, x, x1, t, mul, false);
  }
  LoadedTexels t{tex,
                 stepped8(u, du),
                 stepped8(v, dv),
                 _mm256_set1_epi32(8 * du),
                 _mm256_set1_epi32(8 * dv),
                 _mm256_set1_epi32(p.tw - 1),
                 _mm256_set1_epi32(p.th - 1),
                 _mm256_set1_epi32(p.tw),
                 true};
  return run8<M, B, true>(row, x, x1, t, mul, false);
}

// How a row of texels can be read without a gather: 0 not at all (turned, or too steep a
// step for a picture this wide), 1 as stored (unscaled, inside the picture), otherwise the
// number of neighbouring texels that `lanes` pixels at step du fall within.
inline int rowReach(std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv, int n,
                    int lanes, const Paint& p) {
  if (dv != 0) return 0;
  const int tx0 = u >> 16, ty = v >> 16;
  if (du == 65536 && tx0 >= 0 && tx0 + n <= p.tw && ty >= 0 && ty < p.th) return 1;
  // `lanes` pixels cover at most ceil((lanes - 1) * du) + 1 texels.
  const std::int64_t spread = (lanes - 1) * std::abs(std::int64_t{du});
  const int reach = spread <= (lanes - 1) * std::int64_t{65536}       ? lanes
                    : spread <= (2 * lanes - 1) * std::int64_t{65536} ? 2 * lanes
                                                                      : 0;
  return p.tw >= reach ? reach : 0;
}

// The row a span with dv == 0 reads, clamped to the picture.
inline const int* texelRow(std::int32_t v, const Paint& p) {
  return reinterpret_cast<const int*>(p.texels) +
         static_cast<std::ptrdiff_t>(std::clamp(v >> 16, 0, p.th - 1)) * p.tw;
}

template <Mod M, BlendMode B>
ENG_AVX2 int spanTextured8(std::uint32_t* __restrict row, int x, int x1, std::int32_t u,
                           std::int32_t v, std::int32_t du, std::int32_t dv, const Paint& p) {
  if (p.gathered) return spanGathered8<M, B>(row, x, x1, u, v, du, dv, p);
  const __m256i mul = _mm256_set1_epi64x(multiplierLanes<M>(p));
  const int reach = rowReach(u, v, du, dv, x1 - x, 8, p);
  if (reach == 1) {
    RowTexels t{texelRow(v, p) + (u >> 16)};
    return run8<M, B, false>(row, x, x1, t, mul, true);
  }
  // The position of a group's leftmost texel (stepped rows have a small du: no overflow).
  const auto left = [&](int lanes) { return du < 0 ? u + (lanes - 1) * du : u; };
  if (reach == 8) {
    SteppedTexels<8> t{texelRow(v, p),
                       stepped8(u, du),
                       _mm256_set1_epi32(8 * du),
                       _mm256_set1_epi32(p.tw - 1),
                       left(8),
                       8 * du,
                       p.tw - 8};
    return run8<M, B, false>(row, x, x1, t, mul, true);
  }
  if (reach == 16) {
    SteppedTexels<16> t{texelRow(v, p),
                        stepped8(u, du),
                        _mm256_set1_epi32(8 * du),
                        _mm256_set1_epi32(p.tw - 1),
                        left(8),
                        8 * du,
                        p.tw - 16};
    return run8<M, B, false>(row, x, x1, t, mul, true);
  }
  LoadedTexels t{reinterpret_cast<const int*>(p.texels),
                 stepped8(u, du),
                 stepped8(v, dv),
                 _mm256_set1_epi32(8 * du),
                 _mm256_set1_epi32(8 * dv),
                 _mm256_set1_epi32(p.tw - 1),
                 _mm256_set1_epi32(p.th - 1),
                 _mm256_set1_epi32(p.tw),
                 false,
                 spanInside(u, v, du, dv, x1 - x, p)};
  return run8<M, B, false>(row, x, x1, t, mul, true);
}

// The same sixteen pixels at a time, with AVX-512's masks for the last few.
ENG_AVX512 inline __m512i mulx32(__m512i a, __m512i b) {
  const __m512i t = _mm512_add_epi16(_mm512_mullo_epi16(a, b), _mm512_set1_epi16(128));
  return _mm512_mulhi_epu16(t, _mm512_set1_epi16(257));
}

ENG_AVX512 inline __m512i overx32(__m512i d, __m512i s) {
  const __m512i a = _mm512_shuffle_epi8(s, _mm512_broadcast_i32x4(alphaLanes()));
  return _mm512_add_epi16(s, mulx32(d, _mm512_xor_si512(a, _mm512_set1_epi16(255))));
}

template <Mod M, BlendMode B>
ENG_AVX512 inline __m512i mix16(__m512i d, __m512i s, __m512i mul) {
  const __m512i zero = _mm512_setzero_si512();
  __m512i slo = _mm512_unpacklo_epi8(s, zero), shi = _mm512_unpackhi_epi8(s, zero);
  if constexpr (M != Mod::None) {
    slo = mulx32(slo, mul);
    shi = mulx32(shi, mul);
  }
  if constexpr (B == BlendMode::Normal) {
    return _mm512_packus_epi16(overx32(_mm512_unpacklo_epi8(d, zero), slo),
                               overx32(_mm512_unpackhi_epi8(d, zero), shi));
  } else {
    return _mm512_adds_epu8(d, _mm512_packus_epi16(slo, shi));
  }
}

template <Mod M, BlendMode B>
ENG_AVX512 inline void blend16(std::uint32_t* dst, __m512i s, __m512i mul) {
  if (_mm512_test_epi32_mask(s, s) == 0) return;
  if constexpr (M == Mod::None && B == BlendMode::Normal) {
    if (_mm512_cmpge_epu32_mask(s, _mm512_set1_epi32(static_cast<int>(0xFF000000u))) == 0xFFFF) {
      _mm512_storeu_si512(dst, s);
      return;
    }
  }
  _mm512_storeu_si512(dst, mix16<M, B>(_mm512_loadu_si512(dst), s, mul));
}

struct RowTexels16 {
  const int* src;
  ENG_AVX512 __m512i next() {
    const __m512i s = _mm512_loadu_si512(src);
    src += 16;
    return s;
  }
  ENG_AVX512 __m512i last(__mmask16 k) const { return _mm512_maskz_loadu_epi32(k, src); }
};

template <int Reach>
struct SteppedTexels16 {
  const int* src;
  __m512i U, dU, wMax;
  std::int32_t low, lowStep;
  int maxBase;
  ENG_AVX512 __m512i next() {
    const __m512i tx =
        _mm512_min_epi32(_mm512_max_epi32(_mm512_srai_epi32(U, 16), _mm512_setzero_si512()), wMax);
    const int base = std::clamp(low >> 16, 0, maxBase);
    const __m512i idx = _mm512_sub_epi32(tx, _mm512_set1_epi32(base));
    const int* at = src + base;
    __m512i s;
    if constexpr (Reach == 16)
      s = _mm512_permutexvar_epi32(idx, _mm512_loadu_si512(at));
    else
      s = _mm512_permutex2var_epi32(_mm512_loadu_si512(at), idx, _mm512_loadu_si512(at + 16));
    U = _mm512_add_epi32(U, dU);
    low += lowStep;
    return s;
  }
  ENG_AVX512 __m512i last(__mmask16) { return next(); }
};

struct LoadedTexels16 {
  const int* tex;
  __m512i U, V, dU, dV, wMax, hMax, stride;
  bool inside;
  ENG_AVX512 __m512i next() { return fetch(!inside); }
  ENG_AVX512 __m512i last(__mmask16) { return fetch(true); }
  ENG_AVX512 __m512i fetch(bool clamp) {
    __m512i tx = _mm512_srai_epi32(U, 16), ty = _mm512_srai_epi32(V, 16);
    if (clamp) {
      const __m512i zero = _mm512_setzero_si512();
      tx = _mm512_min_epi32(_mm512_max_epi32(tx, zero), wMax);
      ty = _mm512_min_epi32(_mm512_max_epi32(ty, zero), hMax);
    }
    alignas(64) int at[16];
    _mm512_store_si512(at, _mm512_add_epi32(_mm512_mullo_epi32(ty, stride), tx));
    U = _mm512_add_epi32(U, dU);
    V = _mm512_add_epi32(V, dV);
    return _mm512_inserti64x4(_mm512_castsi256_si512(loadEight(tex, at)), loadEight(tex, at + 8),
                              1);
  }
};

template <Mod M, BlendMode B, class Texels>
ENG_AVX512 int run16(std::uint32_t* __restrict row, int x, int x1, Texels& t, __m512i mul) {
  for (; x + 16 <= x1; x += 16) blend16<M, B>(row + x, t.next(), mul);
  if (x == x1) return x;
  const auto k = static_cast<__mmask16>((1u << (x1 - x)) - 1);
  const __m512i s = t.last(k);
  std::uint32_t* dst = row + x;
  _mm512_mask_storeu_epi32(dst, k, mix16<M, B>(_mm512_maskz_loadu_epi32(k, dst), s, mul));
  return x1;
}

// Lane i at u + i * du, wrapping as the loops' 32-bit steps do (lanes past a span's end
// may).
ENG_AVX512 inline __m512i stepped16(std::int32_t u, std::int32_t du) {
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm512_add_epi32(_mm512_set1_epi32(u), _mm512_mullo_epi32(lane, _mm512_set1_epi32(du)));
}
inline std::int32_t times16(std::int32_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(d) * 16u);
}

template <Mod M, BlendMode B>
ENG_AVX512 int spanTextured16(std::uint32_t* __restrict row, int x, int x1, std::int32_t u,
                              std::int32_t v, std::int32_t du, std::int32_t dv, const Paint& p) {
  const __m512i mul = _mm512_set1_epi64(multiplierLanes<M>(p));
  const int reach = rowReach(u, v, du, dv, x1 - x, 16, p);
  if (reach == 1) {
    RowTexels16 t{texelRow(v, p) + (u >> 16)};
    return run16<M, B>(row, x, x1, t, mul);
  }
  const auto left = [&](int lanes) { return du < 0 ? u + (lanes - 1) * du : u; };
  if (reach == 16) {
    SteppedTexels16<16> t{texelRow(v, p),
                          stepped16(u, du),
                          _mm512_set1_epi32(16 * du),
                          _mm512_set1_epi32(p.tw - 1),
                          left(16),
                          16 * du,
                          p.tw - 16};
    return run16<M, B>(row, x, x1, t, mul);
  }
  if (reach == 32) {
    SteppedTexels16<32> t{texelRow(v, p),
                          stepped16(u, du),
                          _mm512_set1_epi32(16 * du),
                          _mm512_set1_epi32(p.tw - 1),
                          left(16),
                          16 * du,
                          p.tw - 32};
    return run16<M, B>(row, x, x1, t, mul);
  }
  LoadedTexels16 t{reinterpret_cast<const int*>(p.texels),
                   stepped16(u, du),
                   stepped16(v, dv),
                   _mm512_set1_epi32(times16(du)),
                   _mm512_set1_epi32(times16(dv)),
                   _mm512_set1_epi32(p.tw - 1),
                   _mm512_set1_epi32(p.th - 1),
                   _mm512_set1_epi32(p.tw),
                   spanInside(u, v, du, dv, x1 - x, p)};
  return run16<M, B>(row, x, x1, t, mul);
}

inline bool avx512Available() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  }();
  return yes;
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

template <BlendMode B>
void spanFlatScalar(std::uint32_t* __restrict row, int x, int x1, std::int64_t, std::int64_t,
                    std::int64_t, std::int64_t, const Paint& p) {
  for (; x < x1; ++x) blendPixel<B>(row[x], p.flat);
}

template <Mod M, BlendMode B, bool Wide = false>
void spanTextured(std::uint32_t* __restrict row, int x0, int x1, std::int64_t u, std::int64_t v,
                  std::int64_t du, std::int64_t dv, const Paint& p) {
  int x = x0;
#if defined(ENG_RENDER_SPANS4)
  if (x1 - x0 >= 4 && p.tw < 32768 && p.th < 32768 && vectorFits(u, du, x1 - x0) &&
      vectorFits(v, dv, x1 - x0)) {
#if defined(ENG_RENDER_AVX2)
    if constexpr (Wide) {
      const auto u32 = static_cast<std::int32_t>(u), v32 = static_cast<std::int32_t>(v),
                 du32 = static_cast<std::int32_t>(du), dv32 = static_cast<std::int32_t>(dv);
      x = avx512Available() && !p.gathered
              ? spanTextured16<M, B>(row, x, x1, u32, v32, du32, dv32, p)
              : spanTextured8<M, B>(row, x, x1, u32, v32, du32, dv32, p);
      if (x == x1) return;
    }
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
#if defined(ENG_RENDER_SPANS4)
  x = spanFlat4<B>(row, x0, x1, s);
#endif
  spanFlatScalar<B>(row, x, x1, 0, 0, 0, 0, p);
}

// Asks the processor once and remembers the answer.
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

// Turns the run-time choices into one of four instantiations. Passing wide requires the AVX2
// check, which prepare makes.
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
  // With zero opacity the premultiplied source is all zero, which changes nothing in either blend
  // mode.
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
  // White leaves the channels in proportion, so the cheaper opacity-only loop, or none, gives the
  // same result as a tint.
  if (color.r == 255 && color.g == 255 && color.b == 255)
    return color.a == 255 ? pickTextured<Mod::None>(add, wide)
                          : pickTextured<Mod::Alpha>(add, wide);
  // Colour 128 at opacity 128 gives 64, so a full texel channel of 255 ends up as 64.
  p.mr = mul8(color.r, color.a);
  p.mg = mul8(color.g, color.a);
  p.mb = mul8(color.b, color.a);
  return pickTextured<Mod::Tint>(add, wide);
}

}  // namespace eng::raster
