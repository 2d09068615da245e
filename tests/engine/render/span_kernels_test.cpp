// The vector span loops (4 pixels with SSE2 or NEON, 8 and 16 with AVX2 and AVX-512, each where
// the machine has it) against the one-pixel-at-a-time loops, pixel for pixel.
#include "render/span_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/texture.h"

namespace eng::raster {
namespace {

// Xorshift generator with a fixed seed, so each run sees the same pixels. The state must not be
// zero, since zero would map to itself for good.
struct Rng {
  std::uint32_t s = 2463534242u;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 24); }
};

// Straight-alpha texels: a third clear, a third opaque, the rest in between.
Image noise(int w, int h, Rng& rng) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t kind = rng.next() % 3;
      const std::uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng.byte();
      // Clear texels get random colour too. Braced initialisers are evaluated left to right, so
      // the order of the draws, and with it the picture, is fixed.
      img.set(x, y, {rng.byte(), rng.byte(), rng.byte(), a});
    }
  return img;
}

// One walk through a picture of tw by th texels: pixel i samples at (u + i * du, v + i * dv).
// Positions may lie outside the picture, which is how clamping at its edges gets tested.
struct Span {
  const char* what;
  int tw, th;
  double u, v;    // texel position of the span's first pixel
  double du, dv;  // texels per pixel
};

// Each span is drawn at every length from 1 to 40 pixels (all the tails of eight and four).
const Span kSpans[] = {
    {"unscaled", 64, 8, 3.5, 2.5, 1, 0},
    {"unscaled, running off the right", 64, 8, 40.5, 2.5, 1, 0},
    {"unscaled, starting left of the picture", 64, 8, -5.5, 2.5, 1, 0},
    {"sub-texel step (scale 3)", 64, 8, 0.2, 7.9, 1.0 / 3, 0},
    {"scale just above 1", 64, 8, 1.0, 1.0, 65535.0 / 65536, 0},
    {"scale just below 1", 64, 8, 1.99995, 1.0, 65537.0 / 65536, 0},
    {"scale 0.6", 64, 8, 0.5, 3.0, 1 / 0.6, 0},
    {"scale exactly 0.5", 64, 8, 0.5, 3.0, 2, 0},
    {"the largest step within sixteen texels", 64, 8, 0.99999, 3.0, 140434.0 / 65536, 0},
    {"just over it", 64, 8, 0.99999, 3.0, 140435.0 / 65536, 0},
    {"the largest step within thirty-two texels", 64, 8, 0.99999, 3.0, 135441.0 / 65536, 0},
    {"just over that", 64, 8, 0.99999, 3.0, 135442.0 / 65536, 0},
    {"scale 0.2", 64, 8, 0.5, 3.0, 5, 0},
    {"to the last texel of the row", 64, 8, 50.0, 3.0, 0.37, 0},
    {"past the last texel, clamped", 64, 8, 60.0, 3.0, 0.8, 0},
    {"left of the picture, clamped", 64, 8, -9.0, 3.0, 0.7, 0},
    {"above and below the picture, clamped", 64, 8, 2.0, -3.0, 1.3, 0},
    {"the picture's last row", 64, 8, 2.0, 7.5, 1.5, 0},
    {"below the last row, clamped", 64, 8, 2.0, 11.0, 0.9, 0},
    {"mirrored unscaled", 64, 8, 63.5, 1.5, -1, 0},
    {"mirrored, scale 2", 64, 8, 63.9, 1.5, -0.5, 0},
    {"mirrored, scale 0.7", 64, 8, 63.9, 1.5, -1 / 0.7, 0},
    {"mirrored, scale exactly 0.5", 64, 8, 63.9, 1.5, -2, 0},
    {"mirrored, just under a texel a pixel", 64, 8, 40.00005, 1.5, -65537.0 / 65536, 0},
    {"mirrored past the left edge", 64, 8, 10.0, 1.5, -0.9, 0},
    {"a picture eight texels wide", 8, 3, 0.5, 2.5, 0.3, 0},
    {"a picture eight wide, scale 0.6", 8, 3, 0.5, 2.5, 1.6, 0},
    {"a picture narrower than eight", 5, 3, 0.5, 1.5, 0.4, 0},
    {"a picture twelve wide, scale 0.6", 12, 3, 0.5, 1.5, 1.6, 0},
    {"a picture sixteen wide, scale 0.5", 16, 3, 15.5, 0.5, -2, 0},
    {"a picture thirty-two wide, scale 0.5", 32, 3, 0.99999, 0.5, 2, 0},
    {"a single texel", 1, 1, 0.5, 0.5, 0.25, 0},
    {"turned 30 degrees", 64, 48, 10.0, 4.0, 0.866, 0.5},
    {"turned and mirrored, leaving the picture", 64, 48, 60.0, 40.0, -1.2, 0.9},
    {"turned nearly flat", 64, 48, 3.0, 20.0, 1.0, 1.0 / 4096},
    {"turned, inside up to the last row", 64, 48, 55.0, 47.5, 1.1, 0.05},
    {"a column", 64, 48, 31.5, -2.0, 0, 1.1},
};

// 16.16 fixed point, cut toward zero. The limit cases depend on it: 0.99999 becomes 65535, and
// seven steps of 140434 lead to 1048573, still below 16 * 65536 = 1048576, while steps of 140435
// lead to 1048580. Fifteen steps of 135441 reach 2097150, just under 32 * 65536 = 2097152.
std::int64_t fixed(double t) { return static_cast<std::int64_t>(t * 65536.0); }

// Draws every span with the scalar loop and with the vector loops for the same Mod and blend, each
// on its own copy of one background row, and demands equal rows. The loops are called directly, so
// prepare is needed here just to fill in the Paint.
template <Mod M, BlendMode B>
void expectSameAsScalar(Rgba color) {
  SCOPED_TRACE(::testing::Message()
               << "mod " << static_cast<int>(M) << ", blend " << static_cast<int>(B));
  Rng rng;
  // The span starts at pixel 5 and its last pixel is 44 at most, inside a row of 64. Whole rows
  // are compared, so a loop that writes before or after its span in the row fails as well.
  constexpr int kRow = 64, kX0 = 5;
  for (const Span& s : kSpans) {
    SCOPED_TRACE(s.what);
    const Texture tex("noise", noise(s.tw, s.th, rng));
    std::vector<std::uint32_t> start(kRow);
    for (auto& px : start) {  // premultiplied, some of it see-through
      const std::uint32_t a = rng.next() % 2 ? 255 : rng.byte();
      px = premultiply({rng.byte(), rng.byte(), rng.byte(), static_cast<std::uint8_t>(a)});
    }
    for (const bool gathered : {false, true}) {
      Paint p;
      p.gathered = gathered;
      ASSERT_NE(prepare(&tex, color, B, false, p), nullptr);
      // Lengths up to 40 also give the sixteen-pixel loop each tail from 1 to 15, both alone and
      // after a full step, as 17 to 31 do.
      for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(::testing::Message() << n << " pixels, gathered " << gathered);
        const std::int64_t u = fixed(s.u), v = fixed(s.v), du = fixed(s.du), dv = fixed(s.dv);
        auto want = start;
        spanTexturedScalar<M, B>(want.data(), kX0, kX0 + n, u, v, du, dv, p);
        auto narrow = start;
        spanTextured<M, B, false>(narrow.data(), kX0, kX0 + n, u, v, du, dv, p);
        EXPECT_EQ(narrow, want);
#if defined(ENG_RENDER_AVX2)
        if (!wideSpansAvailable()) continue;
        auto wide = start;  // the widest loop this machine has
        spanTextured<M, B, true>(wide.data(), kX0, kX0 + n, u, v, du, dv, p);
        EXPECT_EQ(wide, want);
        // Skipping here also leaves out the sixteen-pixel check, so with gathered set the wide
        // loop above is the last one compared.
        if (gathered) continue;  // the earlier eight-pixel loop leaves its tail to the others
        // These loops take 16.16 positions in 32 bits, which reach about 32768 texels either way.
        // The farthest sample here, 0.5 + 39 * 5 = 195.5 texels, fits easily.
        const auto u32 = static_cast<std::int32_t>(u), v32 = static_cast<std::int32_t>(v),
                   du32 = static_cast<std::int32_t>(du), dv32 = static_cast<std::int32_t>(dv);
        auto eight = start;
        const int end8 = spanTextured8<M, B>(eight.data(), kX0, kX0 + n, u32, v32, du32, dv32, p);
        // The return value is the pixel where the loop stopped; reaching the end shows that it
        // drew the tail itself.
        EXPECT_EQ(end8, kX0 + n);
        EXPECT_EQ(eight, want);
        if (!avx512Available()) continue;
        auto sixteen = start;
        const int end16 =
            spanTextured16<M, B>(sixteen.data(), kX0, kX0 + n, u32, v32, du32, dv32, p);
        EXPECT_EQ(end16, kX0 + n);
        EXPECT_EQ(sixteen, want);
#endif
      }
    }
  }
}

TEST(SpanKernels, VectorLoopsMatchTheScalarLoopPixelForPixel) {
  // The colour has to suit the Mod: opaque white for None, white with a lower alpha for Alpha, a
  // coloured one for Tint.
  expectSameAsScalar<Mod::None, BlendMode::Normal>({255, 255, 255, 255});
  expectSameAsScalar<Mod::Alpha, BlendMode::Normal>({255, 255, 255, 170});
  expectSameAsScalar<Mod::Tint, BlendMode::Normal>({250, 120, 30, 200});
  expectSameAsScalar<Mod::None, BlendMode::Additive>({255, 255, 255, 255});
  expectSameAsScalar<Mod::Alpha, BlendMode::Additive>({255, 255, 255, 90});
  expectSameAsScalar<Mod::Tint, BlendMode::Additive>({40, 255, 200, 255});
}

TEST(SpanKernels, FlatSpansMatchTheScalarLoop) {
  Rng rng;
  const Rgba colors[] = {{255, 0, 0, 255}, {30, 200, 90, 128}, {255, 255, 255, 1}, {0, 0, 0, 60}};
  for (const Rgba c : colors) {
    for (const BlendMode b : {BlendMode::Normal, BlendMode::Additive}) {
      Paint p;
      // Without a texture, prepare hands back a loop for flat colour, and that chosen loop is what
      // gets compared.
      const SpanFn fn = prepare(nullptr, c, b, false, p);
      ASSERT_NE(fn, nullptr);
      // The blend is a template argument, so the run-time value has to pick between two
      // instantiations.
      const SpanFn scalar = b == BlendMode::Normal ? spanFlatScalar<BlendMode::Normal>
                                                   : spanFlatScalar<BlendMode::Additive>;
      for (int n = 1; n <= 40; ++n) {
        SCOPED_TRACE(::testing::Message() << "alpha " << int{c.a} << ", additive "
                                          << (b == BlendMode::Additive) << ", " << n << " pixels");
        std::vector<std::uint32_t> got(64);
        for (auto& px : got)
          px = premultiply({rng.byte(), rng.byte(), rng.byte(),
                            static_cast<std::uint8_t>(rng.next() % 2 ? 255 : rng.byte())});
        // Copied before either loop draws, since blending reads the row it writes to.
        auto want = got;
        fn(got.data(), 5, 5 + n, 0, 0, 0, 0, p);
        scalar(want.data(), 5, 5 + n, 0, 0, 0, 0, p);
        EXPECT_EQ(got, want);
      }
    }
  }
}

}  // namespace
}  // namespace eng::raster
