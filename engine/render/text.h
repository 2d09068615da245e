#pragma once
// Text drawn into pictures with TrueType fonts; labels show the result as a texture.
#include <optional>
#include <string>
#include <vector>

#include "render/image.h"
#include "render/texture.h"

namespace eng {

// The pack's regular font, under the asset root: the default font, and what stands in for a
// font that cannot be opened, so text looks alike wherever the pack goes (a page has no
// system fonts).
inline constexpr const char* kPackFont = "fonts/arial.ttf";
// The last resort, for a pack without that font, so text always shows.
inline constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct TextOutline {
  Rgba color{0, 0, 0, 255};
  int width = 1;  // pixels around each glyph
};

enum class TextAlign { Left, Center, Right };

// The font file is looked up against the texture cache's asset root (absolute paths as they
// are). Lines split on '\n'. The picture is the size of the text plus the outline on every
// side; empty text gives a 0 x 0 texture. Never returns nullptr.
TexturePtr renderText(const std::string& fontFile, float size, const std::string& text, Rgba color,
                      std::optional<TextOutline> outline = std::nullopt,
                      TextAlign align = TextAlign::Left);

// The file renderText would read for this name: the named one when it exists, else the
// pack's font, else the fallback.
std::string resolveFontPath(const std::string& fontFile);
// Font names that could not be opened and were replaced by the fallback, once each.
std::vector<std::string> fontFallbacks();

// Whether a TrueType file opens as a font (the asset check; no fallback).
bool fontFileOpens(const std::string& path);

// Closes every cached font and shuts the font library down; also runs at exit.
void shutdownText();

}  // namespace eng
