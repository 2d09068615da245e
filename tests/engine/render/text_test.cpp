/*
 * Renders short strings with renderText and judges the textures by their size and by counted
 * pixels, not against stored pictures. To learn which font drew a text, a test renders the same
 * string with a known font and compares widths. Tests that need fonts of their own fill a
 * temporary folder and point the process-wide textureCache() at it; since that root is shared,
 * they save the old one and put it back once everything is resolved and rendered.
 */
#include "render/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_dir.h"

namespace eng {
namespace {

// Adds 1 for each pixel with alpha above 128, so the faint edges of smoothed glyphs do not count
// as visible text.
int opaquePixels(const Texture& t) {
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) n += t.image().at(x, y).a > 128;
  return n;
}

TEST(Text, MissingFontFallsBackAndStillShowsText) {
  // Without the fallback font on this machine the checks below would fail for a reason that has
  // nothing to do with the code under test.
  ASSERT_TRUE(std::filesystem::exists(kFallbackFont));
  auto t = renderText("fonts/COOPBL.TTF", 32, "Feed me", {255, 200, 0, 255});
  ASSERT_NE(t, nullptr);
  EXPECT_GT(t->width(), 60);
  EXPECT_GE(t->height(), 30);
  EXPECT_GT(opaquePixels(*t), 50);
  EXPECT_EQ(resolveFontPath("fonts/COOPBL.TTF"), kFallbackFont);
  // No font named means the default one, which is not a missing file.
  EXPECT_GT(opaquePixels(*renderText("", 32, "Feed me", {255, 200, 0, 255})), 50);
  // The missing name must be listed as a fallback, while the empty name rendered just above must
  // not be.
  const auto fb = fontFallbacks();
  EXPECT_NE(std::find(fb.begin(), fb.end(), "fonts/COOPBL.TTF"), fb.end());
  EXPECT_EQ(std::find(fb.begin(), fb.end(), ""), fb.end());
  // Glyph pixels carry the label colour.
  bool coloured = false;
  // Looks for one exact match, alpha included, because a partly covered edge pixel differs from
  // the label colour; both loops stop at the first hit.
  for (int y = 0; y < t->height() && !coloured; ++y)
    for (int x = 0; x < t->width() && !coloured; ++x)
      coloured = t->image().at(x, y) == Rgba{255, 200, 0, 255};
  EXPECT_TRUE(coloured);
}

TEST(Text, FontFileUnderTheAssetRootIsUsedAndABrokenOneFallsBack) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "fonts");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                             dir.file("fonts/Marker Felt.ttf"));
  // This file exists, so looking for a missing path cannot catch it; the fallback has to come from
  // failing to load it.
  std::ofstream(dir.file("fonts/arial.ttf")) << "not a font";
  const std::string oldRoot = textureCache().assetRoot();
  textureCache().setAssetRoot(dir.path().string());
  EXPECT_EQ(resolveFontPath("fonts/Marker Felt.ttf"), dir.file("fonts/Marker Felt.ttf"));
  auto serif = renderText("fonts/Marker Felt.ttf", 24, "Wiggle", {0, 0, 0, 255});
  auto broken = renderText("fonts/arial.ttf", 24, "Wiggle", {0, 0, 0, 255});
  auto sans = renderText(kFallbackFont, 24, "Wiggle", {0, 0, 0, 255});
  textureCache().setAssetRoot(oldRoot);
  EXPECT_GT(opaquePixels(*serif), 0);
  // The two faces give "Wiggle" different widths, so unequal widths show that the font under the
  // asset root was used.
  EXPECT_NE(serif->width(), sans->width());
  EXPECT_EQ(broken->width(), sans->width());
  EXPECT_EQ(broken->height(), sans->height());
}

TEST(Text, ThePacksFontIsTheDefaultAndStandsInForAMissingOne) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "fonts");
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                             dir.file(kPackFont));
  const std::string oldRoot = textureCache().assetRoot();
  textureCache().setAssetRoot(dir.path().string());
  // Resolved while the temporary root is set, because the answers depend on it, and compared after
  // the old root is back.
  const std::string packs = resolveFontPath("");
  const std::string missing = resolveFontPath("fonts/Nowhere.ttf");
  auto byDefault = renderText("", 24, "Wiggle", {0, 0, 0, 255});
  auto standIn = renderText("fonts/Nowhere.ttf", 24, "Wiggle", {0, 0, 0, 255});
  auto serif = renderText(dir.file(kPackFont), 24, "Wiggle", {0, 0, 0, 255});
  auto sans = renderText(kFallbackFont, 24, "Wiggle", {0, 0, 0, 255});
  textureCache().setAssetRoot(oldRoot);
  EXPECT_EQ(packs, dir.file(kPackFont));
  EXPECT_EQ(missing, dir.file(kPackFont));
  EXPECT_EQ(byDefault->width(), serif->width());
  EXPECT_EQ(standIn->width(), serif->width());
  EXPECT_NE(serif->width(), sans->width());
}

TEST(Text, OutlineWidensByItsWidthOnEachSideAndUnderliesTheFill) {
  auto plain = renderText(kFallbackFont, 28, "Bath time", {255, 255, 255, 255});
  auto framed = renderText(kFallbackFont, 28, "Bath time", {255, 255, 255, 255},
                           TextOutline{{0, 0, 255, 255}, 3});
  // An outline of 3 adds 3 pixels on each of two opposite sides, hence 6 in both directions.
  EXPECT_EQ(framed->width(), plain->width() + 6);
  EXPECT_EQ(framed->height(), plain->height() + 6);
  int white = 0, blue = 0;
  for (int y = 0; y < framed->height(); ++y)
    for (int x = 0; x < framed->width(); ++x) {
      const Rgba p = framed->image().at(x, y);
      // Counts exact colours only, so blended edge pixels fall in neither sum; enough white shows
      // the outline does not cover the fill.
      white += p == Rgba{255, 255, 255, 255};
      blue += p == Rgba{0, 0, 255, 255};
    }
  EXPECT_GT(white, 50);
  EXPECT_GT(blue, 50);
}

TEST(Text, LinesStackAndEmptyTextIsAnEmptyTexture) {
  auto one = renderText(kFallbackFont, 20, "Hello", {0, 0, 0, 255});
  auto two = renderText(kFallbackFont, 20, "Hello\nHello", {0, 0, 0, 255});
  auto gap = renderText(kFallbackFont, 20, "Hello\n\nHello", {0, 0, 0, 255});
  EXPECT_EQ(two->width(), one->width());
  EXPECT_GT(two->height(), one->height() + 15);
  EXPECT_GT(gap->height(), two->height() + 15);
  for (const char* s : {"", "\n"}) {
    auto e = renderText("fonts/missing.ttf", 20, s, {0, 0, 0, 255});
    ASSERT_NE(e, nullptr);
    // Only the empty string must have width 0; a lone newline may have a size but no visible
    // pixels.
    if (std::string(s).empty()) {
      EXPECT_EQ(e->width(), 0);
    }
    EXPECT_EQ(opaquePixels(*e), 0);
  }
}

TEST(Text, CentredLinesShareAMiddle) {
  auto t =
      renderText(kFallbackFont, 20, "WWWWWW\nii", {0, 0, 0, 255}, std::nullopt, TextAlign::Center);
  // The height of a single line tells how many rows at the bottom belong to "ii", so the wide
  // first line stays out of the measurement.
  const int lineH = renderText(kFallbackFont, 20, "ii", {0, 0, 0, 255})->height();
  // Both bounds start inverted so the first inked pixel sets them; a maxX still at -1 means
  // nothing was drawn.
  int minX = t->width(), maxX = -1;
  for (int y = t->height() - lineH; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x)
      if (t->image().at(x, y).a > 0) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
  ASSERT_GE(maxX, 0);
  EXPECT_NEAR((minX + maxX) / 2.0, t->width() / 2.0, 3);
}

}  // namespace
}  // namespace eng
