#include "render/software_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "png_header.h"
#include "render/texture.h"
#include "temp_dir.h"

namespace eng {
namespace {

// The size a renderer gets when it is built without arguments. at() relies on kH, so a test with a
// smaller renderer has to index the frame itself.
constexpr int kW = 768, kH = 1024;

// Corners of a sprite as the scene graph places it: content size, anchor, scale, then a
// clockwise rotation in degrees about the anchor, at `pos`.
Quad spriteQuad(RVec2 pos, float w, float h, float sx, float sy, float deg,
                RVec2 anchor = {.5f, .5f}) {
  // Corners run bottom left, bottom right, top right, top left. The anchor is subtracted before
  // scaling, so it stays at pos whatever the scale and angle. With 40 x 20 content scaled (2,
  // 0.5), the bottom-left corner is (-40, -5) from the anchor; turned 90 degrees it becomes (-5,
  // 40), which puts the left edge on top.
  const float r = deg * 3.14159265f / 180.f, c = std::cos(r), s = std::sin(r);
  const RVec2 local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  Quad q;
  for (int i = 0; i < 4; ++i) {
    const float x = (local[i].x - anchor.x * w) * sx, y = (local[i].y - anchor.y * h) * sy;
    q.pos[i] = {pos.x + x * c + y * s, pos.y - x * s + y * c};
  }
  return q;
}

// Anchor (0, 0) makes (x, y) the bottom-left corner, with the content reaching up and to the
// right.
Quad rectQuad(float x, float y, float w, float h) {
  return spriteQuad({x, y}, w, h, 1, 1, 0, {0, 0});
}

// Pixel at design point (x, y).
Rgba at(SoftwareRenderer& r, float x, float y) {
  // Design y = 5 gives row 1019, the row between heights 4 and 5. So y has to be above 0 and at
  // most kH: y = 0 would give row 1024, one past the last.
  return r.frame().at(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(kH - y)));
}

// The default tolerance of one step per channel leaves room for the rounding of 8-bit blends.
void expectNear(Rgba got, Rgba want, int tol = 1) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

TEST(SoftwareRenderer, FrameIsTheDesignSizeAndClearsToTheGivenColour) {
  SoftwareRenderer r;
  EXPECT_EQ(r.width(), kW);
  EXPECT_EQ(r.height(), kH);
  r.beginFrame({10, 20, 30, 255});
  EXPECT_EQ(r.frame().width, kW);
  EXPECT_EQ(r.frame().height, kH);
  EXPECT_EQ(r.frame().at(0, 0), (Rgba{10, 20, 30, 255}));
  EXPECT_EQ(r.frame().at(kW - 1, kH - 1), (Rgba{10, 20, 30, 255}));
}

TEST(SoftwareRenderer, RotatedSqueezedSpriteCoversItsTurnedFootprint) {
  // Left half red, right half blue; 40 x 20 content scaled (2, 0.5) to 80 x 10, then turned
  // 90 degrees clockwise about its centre: 10 wide, 80 tall, the left half on top.
  Image img(40, 20, {0, 0, 255, 255});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) img.set(x, y, {255, 0, 0, 255});
  Texture tex("split", img);
  SoftwareRenderer r;
  r.beginFrame({0, 0, 0, 255});
  r.drawTexturedQuad(&tex, spriteQuad({100, 200}, 40, 20, 2.f, .5f, 90));

  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
  EXPECT_EQ(at(r, 100, 230), red);
  // The turned footprint spans x 95 to 105 and y 160 to 240. This probe and the blue one at
  // (104.5, 160.5) sit half a pixel inside two opposite corners, so a small shift of the sprite
  // would show.
  EXPECT_EQ(at(r, 95.5f, 239.5f), red);
  EXPECT_EQ(at(r, 100, 170), blue);
  EXPECT_EQ(at(r, 104.5f, 160.5f), blue);
  // Inside the unturned footprint (80 x 10 across), outside the turned one.
  EXPECT_EQ(at(r, 130, 200), black);
  EXPECT_EQ(at(r, 70, 200), black);
  // This reads the row between 240 and 241, the first one above the sprite's top edge.
  EXPECT_EQ(at(r, 100, 241), black);
  EXPECT_EQ(at(r, 106, 200), black);
}

TEST(SoftwareRenderer, OpacityTintAndAdditiveBlend) {
  Texture white("w", Image(8, 8, {255, 255, 255, 255}));
  Texture brown("b", Image(8, 8, {200, 100, 50, 255}));
  Texture grey("g", Image(8, 8, {100, 100, 100, 255}));
  SoftwareRenderer r;
  r.beginFrame({0, 0, 200, 255});
  r.drawTexturedQuad(&white, rectQuad(0, 0, 8, 8), {255, 255, 255, 128});
  r.drawTexturedQuad(&brown, rectQuad(20, 0, 8, 8), {128, 255, 0, 255});
  r.drawTexturedQuad(&grey, rectQuad(40, 0, 8, 8), {}, BlendMode::Additive);
  r.drawTexturedQuad(&grey, rectQuad(40, 0, 8, 8), {}, BlendMode::Additive);
  r.drawTexturedQuad(&white, rectQuad(60, 0, 8, 8), {255, 255, 255, 0});

  // White at alpha 128 adds 128 to each channel, and the blue below keeps 200 * 127 / 255, about
  // 100, which makes 228.
  expectNear(at(r, 4, 4), {128, 128, 228, 255});   // half white over blue
  // The tint scales the texel: 200 * 128 / 255 is about 100, 100 * 255 / 255 stays 100, and 50 * 0
  // is 0.
  expectNear(at(r, 24, 4), {100, 100, 0, 255});    // multiplied channel by channel
  expectNear(at(r, 44, 4), {200, 200, 255, 255});  // added twice, blue saturates
  // A tint with alpha 0 must leave the background exactly as it was, hence no tolerance here.
  EXPECT_EQ(at(r, 64, 4), (Rgba{0, 0, 200, 255}));
}

TEST(SoftwareRenderer, TransparentTexelsLeaveTheBackgroundAndPartialOnesBlend) {
  // Two texels stretched over 20 units take 10 each, so x = 5 and x = 15 probe the middle of the
  // one and of the other, away from their common edge.
  Image img(2, 1, {0, 0, 0, 0});
  img.set(1, 0, {255, 0, 0, 64});
  Texture tex("edge", img);
  SoftwareRenderer r;
  r.beginFrame({0, 255, 0, 255});
  r.drawTexturedQuad(&tex, rectQuad(0, 0, 20, 10));
  EXPECT_EQ(at(r, 5, 5), (Rgba{0, 255, 0, 255}));
  // Alpha 64 gives 64 of red and leaves 255 * 191 / 255 = 191 of the green.
  expectNear(at(r, 15, 5), {64, 191, 0, 255});
}

TEST(SoftwareRenderer, ThePixelsAreTheFramePremultipliedWithoutACopy) {
  Texture red("red", Image(4, 4, {255, 0, 0, 255}));
  SoftwareRenderer r(16, 8, 2);
  r.beginFrame({0, 0, 0, 0});  // a see-through frame shows where straight and packed differ
  r.drawTexturedQuad(&red, rectQuad(0, 0, 4, 4), {255, 255, 255, 128});
  const std::uint32_t* p = r.pixels();
  ASSERT_NE(p, nullptr);
  // The buffer is 16 pixels wide with rows from the top down. Row 6 of 8 lies between heights 1
  // and 2, which is inside the sprites standing on the bottom edge.
  const auto packed = [&](int x, int y) { return p[static_cast<std::size_t>(y) * 16 + x]; };
  const std::uint32_t half = packed(1, 6);
  EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 1);  // red times its alpha, low byte
  // The middle two bytes are green and blue, both zero for a red sprite.
  EXPECT_EQ(half & 0x00FFFF00u, 0u);
  EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
  EXPECT_EQ(packed(9, 6), 0u);  // untouched: transparent black
  EXPECT_EQ(r.frame().at(1, 6).r, 255) << "the copy is straight";
  // A draw after the read is done before the next one, in the same buffer.
  r.drawTexturedQuad(&red, rectQuad(8, 0, 4, 4));
  EXPECT_EQ(r.pixels(), p);
  // Opaque red has 0xFF in the alpha byte on top and 0xFF in the red byte at the bottom.
  EXPECT_EQ(packed(9, 6), 0xFF0000FFu);
}

TEST(SoftwareRenderer, HalfTransparentSpritesBlendEachPixelExactlyOnce) {
  // The diagonal of a quad, and the edge two tiles share, must neither double up nor gap.
  Texture white("w", Image(4, 4, {255, 255, 255, 255}));
  // Quads to draw over black and the range of design points to probe. The mirrored case has a
  // negative x scale, which turns the order of the corners round, so coverage must not depend on
  // winding.
  struct Case {
    const char* name;
    std::vector<Quad> quads;
    RVec2 probeMin, probeMax;
  };
  const Case cases[] = {
      {"turned quad", {spriteQuad({300, 300}, 100, 60, 1.3f, .7f, 33)}, {240, 240}, {360, 360}},
      {"mirrored quad", {spriteQuad({300, 300}, 100, 60, -1.f, 1.f, 17)}, {240, 240}, {360, 360}},
      // The shared edge runs through pixel centres.
      {"tiles",
       {rectQuad(100.25f, 100, 50.25f, 40), rectQuad(150.5f, 100, 50, 40)},
       {90, 90},
       {210, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftwareRenderer r;
    r.beginFrame({0, 0, 0, 255});
    for (const Quad& q : c.quads) r.drawTexturedQuad(&white, q, {255, 255, 255, 100});
    int covered = 0, other = 0;
    for (float y = c.probeMin.y; y < c.probeMax.y; ++y)
      for (float x = c.probeMin.x; x < c.probeMax.x; ++x) {
        const Rgba p = at(r, x, y);
        // White at alpha 100 over black gives 100 when blended once. A second blend would give 100
        // + 100 * 155 / 255, about 161, and be counted in `other`.
        if (p.r == 100)
          ++covered;
        else if (p.r != 0)
          ++other;
      }
    // Guards against a pass with next to nothing drawn: the three cases cover roughly 4000 to 6000
    // pixels.
    EXPECT_GT(covered, 1000);
    EXPECT_EQ(other, 0);
  }
}

TEST(SoftwareRenderer, DrawsOffTheImageAreClippedWithoutHarm) {
  Texture tex("w", Image(16, 16, {255, 255, 255, 255}));
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SoftwareRenderer r;
  r.beginFrame({0, 0, 0, 255});
  r.drawTexturedQuad(&tex, rectQuad(-5000, -5000, 100, 100));    // wholly outside
  r.drawTexturedQuad(&tex, rectQuad(kW + 10, kH + 10, 50, 50));  // wholly outside
  // The corners land hundreds of millions of units away, so clipping has to come before any walk
  // over pixels. The sprite is centred on (0, 0) and still covers the screen.
  r.drawTexturedQuad(&tex, spriteQuad({0, 0}, 1e9f, 1e9f, 1, 1, 10));
  Quad bad = rectQuad(10, 10, 10, 10);
  // Comparisons with NaN are false, so a plain range check on this corner could let it through.
  bad.pos[2] = {nan, inf};
  r.drawTexturedQuad(&tex, bad);
  r.drawTexturedQuad(nullptr, rectQuad(0, 0, 10, 10));
  Texture empty("none", Image());
  r.drawTexturedQuad(&empty, rectQuad(0, 0, 10, 10));
  EXPECT_EQ(at(r, 384, 512), (Rgba{255, 255, 255, 255}));  // the huge one covers the screen

  r.beginFrame({0, 0, 0, 255});
  // The quad spans x -50 to 50 and y 974 to 1074. What is left on the image is columns 0 to 49 and
  // rows 0 to 49, so (49, 49) is its last pixel and (50, 50) lies just outside.
  r.drawTexturedQuad(&tex, rectQuad(-50, kH - 50, 100, 100));  // straddles the top-left corner
  EXPECT_EQ(r.frame().at(0, 0), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(r.frame().at(49, 49), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(r.frame().at(50, 50), (Rgba{0, 0, 0, 255}));
}

TEST(SoftwareRenderer, ClipsNestAndPopAndFillScreenIgnoresThem) {
  SoftwareRenderer r;
  r.beginFrame({0, 0, 0, 255});
  r.pushClip(10, 10, 100, 100);
  r.pushClip(50, 50, 100, 100);  // intersection: 50..110
  r.fillRect(0, 0, kW, kH, {255, 0, 0, 255});
  r.popClip();
  // After one pop the outer clip, 10 to 110, is in force again, so the green runs from 10 to 30:
  // (15, 15) shows it and (5, 5) stays black.
  r.fillRect(0, 0, 30, 30, {0, 255, 0, 255});  // inside the outer clip only from 10
  r.popClip();
  r.popClip();  // one too many is ignored
  EXPECT_EQ(at(r, 60, 60), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(r, 109.5f, 109.5f), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(r, 110.5f, 60), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(at(r, 40, 60), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(at(r, 15, 15), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(at(r, 5, 5), (Rgba{0, 0, 0, 255}));

  // A clip of one unit stays in force during the fade. Both probes lie far outside it, and the red
  // at (60, 60) must still fall to 255 * 127 / 255 = 127.
  r.pushClip(0, 0, 1, 1);
  r.fillScreen({0, 0, 0, 128});  // half way through a fade to black
  expectNear(at(r, 60, 60), {127, 0, 0, 255});
  expectNear(at(r, 500, 500), {0, 0, 0, 255});
}

TEST(SoftwareRenderer, TrianglesSkipBadIndicesAndTransparentFramesStayStraight) {
  Texture tex("red", Image(2, 2, {255, 0, 0, 255}));
  const RVertex v[3] = {{{0, 0}, {0, 0}}, {{40, 0}, {1, 0}}, {{0, 40}, {0, 1}}};
  // The second triangle names vertex 7 while there are three vertices. It has to be dropped
  // without reading past the array, and the first one still drawn.
  const std::uint16_t idx[] = {0, 1, 2, 0, 1, 7};
  SoftwareRenderer r(64, 64);
  r.beginFrame({0, 0, 0, 0});
  r.drawTriangles(&tex, v, 3, idx, 6, {255, 255, 255, 128});
  const Rgba p = r.frame().at(5, 63 - 5);
  // A half-transparent red over an empty frame is held as about 128 when multiplied by its alpha.
  // frame() has to divide that out again to give 255.
  EXPECT_EQ(p.r, 255);
  EXPECT_NEAR(p.a, 128, 1);
  EXPECT_EQ(r.frame().at(50, 10).a, 0);
}

// Overlapping turned, squeezed, tinted, half-transparent and additive sprites.
void drawBusyScene(SoftwareRenderer& r) {
  Image art(16, 16, {0, 0, 0, 0});
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 50)
        art.set(x, y,
                {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 90,
                 static_cast<std::uint8_t>(120 + x * 8)});
  // The one fully opaque texel; the rest of the disc has alpha 128 to 240 and the corners are
  // empty, so spans mix the three kinds.
  art.set(8, 8, {255, 255, 255, 255});
  Texture tex("dot", art);
  r.beginFrame({30, 40, 50, 255});
  for (int i = 0; i < 60; ++i) {
    // Sprites whose index divides by 3 get the default tint, the others a changing green and
    // alpha. The casts stay in range: at i = 59 green is 78 and alpha 208.
    const Rgba c = i % 3 ? Rgba{255, static_cast<std::uint8_t>(255 - i * 3), 255,
                                static_cast<std::uint8_t>(90 + i * 2)}
                         : Rgba{};
    r.drawTexturedQuad(&tex, spriteQuad({i * 13.f, i * 17.f}, 16, 16, 4, 6, i * 7.f), c,
                       i % 4 ? BlendMode::Normal : BlendMode::Additive);
  }
  r.drawTexturedQuad(&tex, rectQuad(100.5f, 700, 300, 16));  // unscaled rows of texels
  r.fillScreen({0, 0, 0, 60});
  r.endFrame();
}

TEST(SoftwareRenderer, ThreadsAndVectorWidthDoNotChangeThePicture) {
  SoftwareRenderer reference(kW, kH, 1);
  reference.setWideSpans(false);
  drawBusyScene(reference);
  struct Case {
    int threads;
    bool wide, gathered;
  };
  for (const Case c :
       {Case{3, false, false}, Case{1, true, false}, Case{4, true, false}, Case{1, true, true}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.threads << " threads, wide " << c.wide << ", gathered " << c.gathered);
    if (c.wide && !SoftwareRenderer::wideSpansAvailable()) continue;
    SoftwareRenderer r(kW, kH, c.threads);
    r.setWideSpans(c.wide);
    r.setGatheredSpans(c.gathered);
    EXPECT_EQ(r.threads(), c.threads);
    EXPECT_EQ(r.wideSpans(), c.wide);
    drawBusyScene(r);
    EXPECT_TRUE(r.frame().pixels == reference.frame().pixels);
  }
}

TEST(SoftwareRenderer, TextureMayGoAwayRightAfterItsDraw) {
  SoftwareRenderer r;
  r.beginFrame({0, 0, 0, 255});
  {
    // The pointer goes out of scope before endFrame(). A draw that is still waiting at that point
    // must not depend on the caller keeping the texture.
    auto label = std::make_shared<Texture>("label", Image(10, 10, {9, 99, 199, 255}));
    r.drawTexturedQuad(label.get(), rectQuad(0, 0, 10, 10));
  }
  r.endFrame();
  EXPECT_EQ(at(r, 5, 5), (Rgba{9, 99, 199, 255}));
}

TEST(SoftwareRenderer, ProjectedQuadKeepsItsTaperedShape) {
  // A card tipped back in 3D: the top edge is shorter than the bottom one.
  Texture tex("w", Image(4, 4, {255, 255, 255, 255}));
  Quad q;
  q.pos[0] = {100, 100};
  q.pos[1] = {300, 100};
  q.pos[2] = {240, 200};
  q.pos[3] = {160, 200};
  SoftwareRenderer r;
  r.beginFrame({0, 0, 0, 255});
  r.drawTexturedQuad(&tex, q);
  EXPECT_EQ(at(r, 105, 102).r, 255);
  EXPECT_EQ(at(r, 295, 102).r, 255);
  EXPECT_EQ(at(r, 200, 195).r, 255);
  // The top edge runs from x = 160 to 240. At this height x = 110 and x = 290 lie inside the
  // quad's bounding box but beyond its slanted sides, so filling the box would show here.
  EXPECT_EQ(at(r, 110, 195).r, 0);
  EXPECT_EQ(at(r, 290, 195).r, 0);
}

TEST(SoftwareRenderer, APictureKeptInPartOrAtHalfResolutionDrawsAsTheWholeOne) {
  // The whole picture: 2 x 2 blocks of colour inside (16, 8)-(48, 40), see-through around.
  const int W = 80, H = 60, X = 16, Y = 8, PW = 32, PH = 32;
  Image whole(W, H);
  for (int y = Y; y < Y + PH; ++y)
    for (int x = X; x < X + PW; ++x)
      whole.set(
          x, y,
          {static_cast<std::uint8_t>(40 + 6 * (x / 2)), static_cast<std::uint8_t>((y / 2) * 8),
           static_cast<std::uint8_t>((x / 2 + y / 2) % 2 ? 255 : 60),
           static_cast<std::uint8_t>(y < Y + 4 ? 128 : 255)});
  // What a trimmed file keeps: the part with a see-through edge, and the same at half size.
  Image part(PW + 4, PH + 4), half((PW + 4) / 2, (PH + 4) / 2);
  // The kept part starts at (14, 6) and is 36 x 36, which leaves a see-through border of two
  // pixels round the coloured blocks.
  for (int y = 0; y < part.height; ++y)
    for (int x = 0; x < part.width; ++x) part.set(x, y, whole.at(X - 2 + x, Y - 2 + y));
  // Taking one texel out of four loses nothing, because the blocks are 2 x 2 and start on even
  // coordinates.
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) half.set(x, y, part.at(2 * x, 2 * y));
  // Whole size first, then the place and size of the kept part, in pixels of the whole picture.
  // The half-size image of 18 x 18 therefore uses the same canvas, with 36 x 36 as its extent.
  const PictureCanvas where{W, H, X - 2, Y - 2, PW + 4, PH + 4};
  const Texture full("whole", whole), trimmed("part", part, where), reduced("half", half, where);
  EXPECT_EQ(trimmed.width(), W);
  EXPECT_EQ(reduced.height(), H);
  EXPECT_TRUE(reduced.partial());
  // Size reports the whole picture, but memory counts what is kept: 18 * 18 * 4 = 1296 bytes.
  EXPECT_EQ(reduced.bytes(), half.pixels.size());

  Quad flipped = spriteQuad({300, 300}, W, H, 3, 3, 0);
  for (auto& uv : flipped.uv) uv.x = 1 - uv.x;
  Quad region = rectQuad(100, 500, 120, 60);  // the picture's right half only, drawn wide
  region.uv[0] = region.uv[3] = {0.5f, 0};
  region.uv[0].y = 1;
  region.uv[1] = {1, 1};
  region.uv[2] = {1, 0};
  const Quad draws[] = {rectQuad(10, 10, W * 4.f, H * 4.f), spriteQuad({400, 700}, W, H, 5, 4, 30),
                        flipped, region};
  for (const Quad& q : draws) {
    SoftwareRenderer a(kW, kH, 1), b(kW, kH, 1), c(kW, kH, 1);
    for (auto* r : {&a, &b, &c}) r->beginFrame({20, 30, 40, 255});
    a.drawTexturedQuad(&full, q);
    b.drawTexturedQuad(&trimmed, q);
    c.drawTexturedQuad(&reduced, q);
    // The same quad as two triangles, as skeleton meshes draw.
    const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    RVertex v[4];
    // Moved 300 to the right, with the texture coordinates unchanged, so this path shows beside
    // the quad drawn above.
    for (int k = 0; k < 4; ++k) v[k] = {{q.pos[k].x + 300, q.pos[k].y}, q.uv[k]};
    a.drawTriangles(&full, v, 4, idx, 6);
    b.drawTriangles(&trimmed, v, 4, idx, 6);
    c.drawTriangles(&reduced, v, 4, idx, 6);
    const Image &fa = a.frame(), &fb = b.frame(), &fc = c.frame();
    // Nearest texels: a pixel on a texel's very edge may take what its neighbour shows in the
    // whole picture's frame, never anything else.
    auto nearby = [&fa](int x, int y, Rgba p) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (fa.at(x + dx, y + dy) == p) return true;
      return false;
    };
    int shown = 0, exact = 0, wrong = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // Pixels where the full texture changed the background; they set the scale for the
        // mismatches allowed below.
        shown += !(fa.at(x, y) == Rgba{20, 30, 40, 255});
        for (const Image* f : {&fb, &fc}) {
          exact += f->at(x, y) == fa.at(x, y);
          wrong += !nearby(x, y, f->at(x, y));
        }
      }
    EXPECT_GT(shown, 1000);
    EXPECT_EQ(wrong, 0);
    // Two frames are compared, so a perfect match gives 2 * kW * kH. The allowance is 2 percent of
    // the shown pixels, for texel edges that round the other way.
    EXPECT_GE(exact, 2 * kW * kH - shown / 50);
  }
  // A part of the picture outside what is kept draws nothing at all.
  Quad corner = rectQuad(0, 0, 100, 100);
  // A tenth of the picture is 8 x 6 pixels, which ends before the kept part begins at (14, 6).
  for (auto& uv : corner.uv) uv = {uv.x * 0.1f, uv.y * 0.1f};
  Quad mapped = corner;
  EXPECT_FALSE(trimmed.mapQuad(mapped));
}

TEST(SoftwareRenderer, SavedScreenshotReadsBack) {
  testing::TempDir dir;
  SoftwareRenderer r;
  r.beginFrame({0, 0, 0, 255});
  r.fillRect(0, 0, 10, 10, {255, 128, 0, 255});
  ASSERT_TRUE(r.savePng(dir.file("shot.png")));
  auto img = loadImageFile(dir.file("shot.png"));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, kW);
  EXPECT_EQ(img->height, kH);
  // The filled square is at the bottom in design coordinates, so it must be in the file's last
  // rows. The black pixel at (5, 5) shows the picture was not saved upside down.
  EXPECT_EQ(img->at(5, kH - 5), (Rgba{255, 128, 0, 255}));
  EXPECT_EQ(img->at(5, 5), (Rgba{0, 0, 0, 255}));
}

TEST(SoftwareRenderer, ScreenshotIsTheFrameOnAnyThreadCountWithAlphaOnlyWhenSeeThrough) {
  testing::TempDir dir;
  Texture tex("t", Image(2, 2, {200, 40, 90, 128}));
  // Where the frame is see-through: nowhere, the bottom row (the last strip), or a single
  // pixel of that row clear of the drawing over it, or its very last one.
  struct Hole {
    const char* name;
    int x0, x1;
  };
  const Hole holes[] = {
      {"none", 0, 0}, {"bottom row", 0, 97}, {"pixel 45", 45, 46}, {"last", 96, 97}};
  for (const int threads : {1, 3}) {
    for (const Hole& hole : holes) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, see-through " << hole.name);
      const bool opaque = hole.x0 == hole.x1;
      SoftwareRenderer r(97, 61, threads);
      r.beginFrame({10, 20, 30, static_cast<std::uint8_t>(opaque ? 255 : 0)});
      r.fillRect(0, 1, 97, 60, {10, 20, 30, 255});
      r.fillRect(0, 0, static_cast<float>(hole.x0), 1, {10, 20, 30, 255});
      r.fillRect(static_cast<float>(hole.x1), 0, static_cast<float>(97 - hole.x1), 1,
                 {10, 20, 30, 255});
      r.fillRect(0, 0, 40, 30, {255, 128, 0, 255});
      r.drawTexturedQuad(&tex, rectQuad(20, 10, 50, 40));
      const std::string file = dir.file("s.png");
      ASSERT_TRUE(r.savePng(file));
      EXPECT_EQ(testing::pngColourType(file), opaque ? 2 : 6);
      const PictureResult back = decodePictureFile(file);
      ASSERT_TRUE(back) << back.error;
      EXPECT_EQ(back.image->pixels, r.frame().pixels);
    }
  }
}

}  // namespace
}  // namespace eng
