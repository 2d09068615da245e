// One full software frame of a busy room: background, 200 sprites, two labels, a skeleton's
// parts and a particle system.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/software_renderer.h"
#include "render/text.h"
#include "render/texture.h"

namespace {
using namespace eng;

// A small generator with a fixed seed, so repeated runs of one build draw the same scene and their
// times can be compared.
struct Rng {
  std::uint32_t s = 12345;
  float next() {  // 0..1
    // Unsigned arithmetic wraps at 2^32, which serves as the modulus.
    s = s * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly; dividing by 2^24 then gives
    // a value from 0 to just under 1.
    return static_cast<float>(s >> 8) / 16777216.f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

// A soft disc on a transparent square, like most sprite art.
Image disc(int size, Rgba c) {
  Image img(size, size, {0, 0, 0, 0});
  const float r = size / 2.f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measures from the pixel's centre, as a fraction of the radius. Up to 0.9 the disc is
      // opaque; from there alpha falls to 0 at the rim, so 0.95 gives about 127.
      const float d = std::hypot(x + .5f - r, y + .5f - r) / r;
      if (d < 1)
        img.set(x, y, {c.r, c.g, c.b, static_cast<std::uint8_t>(d < .9f ? 255 : (1 - d) * 2550)});
    }
  return img;
}

// Scales the corners about the centre, rotates them and then moves them to pos. The corners run
// around the rectangle, so neighbours in the array share an edge.
Quad place(RVec2 pos, float w, float h, float sx, float sy, float deg) {
  const float r = deg * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
  const RVec2 local[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
  Quad q;
  for (int i = 0; i < 4; ++i) {
    const float x = local[i].x * sx, y = local[i].y * sy;
    // Positive angles turn clockwise where y points up: at 90 degrees a corner offset of (10, 0)
    // becomes (0, -10).
    q.pos[i] = {pos.x + x * c + y * s, pos.y - x * s + y * c};
  }
  return q;
}

// One prepared draw call. The texture is borrowed, so its owner must live as long as the list is
// replayed.
struct Draw {
  const Texture* tex;
  Quad quad;
  Rgba color;
  BlendMode blend;
};

// Prepares the textures and the full draw list first, so that the timed loop only replays it. For
// an argument of 200 the list holds 200 quads with the background, 30 parts, 100 sparks and 2
// labels: 332 draws.
void renderFrame(benchmark::State& state, int threads) {
  const int sprites = static_cast<int>(state.range(0));
  Rng rng;
  Image bgImg(768, 1024);
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 768; ++x)
      bgImg.set(x, y,
                {static_cast<std::uint8_t>(x / 3), static_cast<std::uint8_t>(y / 4), 160, 255});
  Texture bg("bg", bgImg);
  // Held by pointer, so the addresses stored in the draw list do not depend on where the vector
  // keeps its elements.
  std::vector<std::unique_ptr<Texture>> art;
  for (int i = 0; i < 4; ++i)
    art.push_back(std::make_unique<Texture>(
        "art", disc(128, {static_cast<std::uint8_t>(60 * i), 180, 90, 255})));
  Texture part("part", disc(32, {220, 160, 120, 255}));
  Texture spark("spark", disc(8, {255, 240, 160, 255}));
  TexturePtr title = renderText("fonts/COOPBL.TTF", 40, "Time for a bath!", {255, 255, 255, 255},
                                TextOutline{{40, 20, 0, 255}, 3});
  TexturePtr score = renderText("fonts/arial.ttf", 24, "Coins: 1250", {255, 220, 0, 255});

  std::vector<Draw> draws;
  draws.push_back({&bg, place({384, 512}, 768, 1024, 1, 1, 0), {}, BlendMode::Normal});
  // Starts at 1 because the background already counts as one of the sprites.
  for (int i = 1; i < sprites; ++i) {
    // The first match wins: 15 divides by both 5 and 3 and gets the tint, not the random alpha.
    // Only the alpha case draws a random number here, so changing these rules shifts the placement
    // of later quads too.
    const Rgba col = i % 5 == 0 ? Rgba{255, 200, 200, 255}
                     : i % 3 == 0
                         ? Rgba{255, 255, 255, static_cast<std::uint8_t>(rng.range(100, 250))}
                         : Rgba{};
    draws.push_back({art[i % 4].get(),
                     place({rng.range(0, 768), rng.range(0, 1024)}, 128, 128, rng.range(.5f, 1.5f),
                           rng.range(.5f, 1.5f), rng.range(0, 360)),
                     col, BlendMode::Normal});
  }
  for (int i = 0; i < 30; ++i)  // skeleton parts around one body
    draws.push_back({&part,
                     place({384 + rng.range(-80, 80), 300 + rng.range(-120, 120)}, 32, 32,
                           rng.range(1, 2.5f), rng.range(.5f, 1.5f), rng.range(0, 360)),
                     {},
                     BlendMode::Normal});
  // These go after the sprites and parts, since additive blending brightens what is already in the
  // frame.
  for (int i = 0; i < 100; ++i)
    draws.push_back({&spark,
                     place({600 + rng.range(-60, 60), 700 + rng.range(-60, 60)}, 8, 8,
                           rng.range(.5f, 2), rng.range(.5f, 2), 0),
                     {255, 255, 255, static_cast<std::uint8_t>(rng.range(60, 255))},
                     BlendMode::Additive});
  // The quad has the texture's own size at scale 1, so the text is not stretched.
  draws.push_back({title.get(),
                   place({384, 900}, static_cast<float>(title->width()),
                         static_cast<float>(title->height()), 1, 1, 0),
                   {},
                   BlendMode::Normal});
  draws.push_back({score.get(),
                   place({650, 990}, static_cast<float>(score->width()),
                         static_cast<float>(score->height()), 1, 1, 0),
                   {},
                   BlendMode::Normal});

  // Made once, so that its construction stays out of the measured time.
  SoftwareRenderer r(768, 1024, threads);
  for (auto _ : state) {
    r.beginFrame();
    for (const Draw& d : draws) r.drawTexturedQuad(d.tex, d.quad, d.color, d.blend);
    r.endFrame();
    // Makes the compiler assume the pixels are read, so it cannot drop the writes.
    benchmark::ClobberMemory();
  }
  state.counters["draws"] = static_cast<double>(draws.size());
  // Reports the renderer's own count, not the number asked for.
  state.counters["threads"] = r.threads();
  shutdownText();
}

void BM_RenderQuads(benchmark::State& state) {
  renderFrame(state, SoftwareRenderer::defaultThreads());
}
// The same scene on one thread, as a baseline for what the extra threads gain.
void BM_RenderQuadsOneThread(benchmark::State& state) { renderFrame(state, 1); }
BENCHMARK(BM_RenderQuads)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderQuadsOneThread)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
