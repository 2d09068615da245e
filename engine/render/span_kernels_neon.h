#pragma once
// The four-pixel span loops on ARM's NEON (every 64-bit ARM processor has it), the same
// arithmetic as the scalar loops to the bit. Included by span_kernels.h, after its Paint, Mod and
// BlendMode, in place of the SSE2 loops.
#include <arm_neon.h>

#include <cstddef>
#include <cstdint>

namespace eng::raster {

// x * f / 255 rounded, bytewise: t = x * f + 128, then (t + (t >> 8)) >> 8, as mul8 does.
inline uint8x8_t mulNeon(uint8x8_t x, uint8x8_t f) {
  const uint16x8_t p = vmull_u8(x, f);
  return vraddhn_u16(p, vrshrq_n_u16(p, 8));
}
inline uint8x16_t mulNeon(uint8x16_t x, uint8x16_t f) {
  return vcombine_u8(mulNeon(vget_low_u8(x), vget_low_u8(f)),
                     mulNeon(vget_high_u8(x), vget_high_u8(f)));
}

// The per-channel multipliers of four pixels: opacity alone, or colour and opacity.
template <Mod M>
inline uint8x16_t multipliersNeon(const Paint& p) {
  if constexpr (M == Mod::Tint) {
    const std::uint32_t m = p.mr | p.mg << 8 | p.mb << 16 | p.ma << 24;
    return vreinterpretq_u8_u32(vdupq_n_u32(m));
  } else {
    return vdupq_n_u8(static_cast<std::uint8_t>(p.ma));
  }
}

template <Mod M, BlendMode B>
inline void blend4(std::uint32_t* dst, uint32x4_t src, uint8x16_t mul) {
  if (vmaxvq_u32(src) == 0) return;
  if constexpr (M == Mod::None && B == BlendMode::Normal) {
    if (vminvq_u32(src) >= 0xFF000000u) {  // every alpha 255
      vst1q_u32(dst, src);
      return;
    }
  }
  uint8x16_t s = vreinterpretq_u8_u32(src);
  if constexpr (M != Mod::None) s = mulNeon(s, mul);
  const uint8x16_t d = vreinterpretq_u8_u32(vld1q_u32(dst));
  uint8x16_t out;
  if constexpr (B == BlendMode::Normal) {
    // Each pixel's alpha in its four bytes, then source over destination.
    static constexpr std::uint8_t kAlpha[16] = {3,  3,  3,  3,  7,  7,  7,  7,
                                                11, 11, 11, 11, 15, 15, 15, 15};
    const uint8x16_t a = vqtbl1q_u8(s, vld1q_u8(kAlpha));
    out = vqaddq_u8(s, mulNeon(d, vmvnq_u8(a)));
  } else {
    out = vqaddq_u8(d, s);
  }
  vst1q_u32(dst, vreinterpretq_u32_u8(out));
}

// Runs while four pixels fit; returns the first pixel left for the scalar loop.
template <Mod M, BlendMode B>
int spanTextured4(std::uint32_t* __restrict row, int x, int x1, std::int32_t u, std::int32_t v,
                  std::int32_t du, std::int32_t dv, const Paint& p) {
  const std::uint32_t* __restrict tex = p.texels;
  const uint8x16_t mul = multipliersNeon<M>(p);
  // Unscaled and unturned (backgrounds, buttons): four neighbouring texels in one load.
  if (du == 65536 && dv == 0) {
    const int tx0 = u >> 16, ty = v >> 16, n = (x1 - x) & ~3;
    if (tx0 >= 0 && tx0 + n <= p.tw && ty >= 0 && ty < p.th) {
      const std::uint32_t* src = tex + static_cast<std::ptrdiff_t>(ty) * p.tw + tx0;
      for (int k = 0; k < n; k += 4) blend4<M, B>(row + x + k, vld1q_u32(src + k), mul);
      return x + n;
    }
  }
  const std::int32_t lanes[4] = {0, 1, 2, 3};
  const int32x4_t lane = vld1q_s32(lanes);
  int32x4_t U = vmlaq_n_s32(vdupq_n_s32(u), lane, du);
  int32x4_t V = vmlaq_n_s32(vdupq_n_s32(v), lane, dv);
  const int32x4_t dU = vdupq_n_s32(4 * du), dV = vdupq_n_s32(4 * dv);
  const int32x4_t zero = vdupq_n_s32(0), wMax = vdupq_n_s32(p.tw - 1), hMax = vdupq_n_s32(p.th - 1);
  for (; x + 4 <= x1; x += 4) {
    // Texel x and y of the four pixels, clamped to the picture, then row * stride + x.
    const int32x4_t tx = vminq_s32(vmaxq_s32(vshrq_n_s32(U, 16), zero), wMax);
    const int32x4_t ty = vminq_s32(vmaxq_s32(vshrq_n_s32(V, 16), zero), hMax);
    const int32x4_t idx = vmlaq_n_s32(tx, ty, p.tw);
    const std::uint32_t texels[4] = {tex[vgetq_lane_s32(idx, 0)], tex[vgetq_lane_s32(idx, 1)],
                                     tex[vgetq_lane_s32(idx, 2)], tex[vgetq_lane_s32(idx, 3)]};
    blend4<M, B>(row + x, vld1q_u32(texels), mul);
    U = vaddq_s32(U, dU);
    V = vaddq_s32(V, dV);
  }
  return x;
}

template <BlendMode B>
int spanFlat4(std::uint32_t* __restrict row, int x, int x1, std::uint32_t s) {
  const uint32x4_t s4 = vdupq_n_u32(s);
  const uint8x16_t none = vdupq_n_u8(255);
  for (; x + 4 <= x1; x += 4) blend4<Mod::None, B>(row + x, s4, none);
  return x;
}

}  // namespace eng::raster
