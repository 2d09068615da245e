#pragma once
// Drawing the placeholder pictures: anti-aliased shapes with a darker border, and their
// names lettered on them.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "manifest.h"
#include "render/image.h"

namespace pack {

using Box = std::array<int, 4>;  // x, y, width, height in pixels from the top-left

// Stable per name, so a picture keeps its colour from one build to the next.
Rgb colorForName(std::string_view name);
Rgb darker(Rgb c, float factor);
// "QRVN_031020_LVL_Box.png" -> "LVL_Box"; folders and the extension go too.
std::string shortName(std::string_view file);
std::uint32_t nameHash(std::string_view name);

// A transparent RGBA picture.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool valid() const { return surface_ != nullptr; }
  SDL_Surface* surface() const { return surface_; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  // Overwrites one pixel; alpha 0 to 255.
  void put(int x, int y, Rgb c, int alpha);
  bool savePng(const std::string& path, std::string* error) const;
  // The picture is the part `where` of a larger one (a "canvas" chunk says so).
  bool savePng(const std::string& path, const eng::PictureCanvas& where, std::string* error) const;

 private:
  SDL_Surface* surface_ = nullptr;
};

struct ShapeStyle {
  Shape shape = Shape::Rect;
  Rgb fill;
  int alpha = 255;
  Direction direction = Direction::Down;
  std::array<float, 2> tip{0.5f, 1.f};
};

// `box` is in the canvas's pixels, `scale` its pixels per unit of the picture (below 1 for a
// picture kept at a lower resolution): borders and rings keep their size in the picture.
void drawShape(Canvas& canvas, const ShapeStyle& style, Box box, float scale = 1.f);
// The part of a shape drawn in `box` that a label can cover without leaving it.
Box labelBox(const ShapeStyle& style, Box box, float scale = 1.f);
// The room a caption takes: as much of the shape as stays inside it, so words come out large.
Box captionBox(const ShapeStyle& style, Box box, float scale = 1.f);
// Dark lettering on light fills, white on dark ones; a ring's name sits in its see-through
// middle, so it takes the ring's own colour.
Rgb letteringFor(const ShapeStyle& style);

// TrueType lettering with one font file opened at the sizes it needs.
class Lettering {
 public:
  explicit Lettering(std::string fontPath);
  ~Lettering();
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;

  bool usable();
  // Centred in `box`, shrunk to fit it; false when it would come out too small to read.
  // `scale` as for drawShape: the largest lettering keeps its size in the picture.
  bool draw(Canvas& canvas, std::string_view text, Box box, Rgb color, float scale = 1.f);
  // `caption` as large as `box` allows, on one line or broken into two at a space, with `stem`
  // in small letters under it where there is room. False when the caption would come out
  // smaller than a child's eye reads on a phone. Without a canvas it only measures.
  bool drawCaption(Canvas* canvas, std::string_view caption, std::string_view stem, Box box,
                   Rgb color, float scale = 1.f);

 private:
  TTF_Font* font(int points);
  // The largest point size, up to `most`, at which `lines` stacked fit w x h; 0 when none does.
  int fit(const std::vector<std::string>& lines, int w, int h, int most);
  bool blit(Canvas* canvas, const std::string& line, int points, int x, int y, Rgb color);
  std::string path_;
  std::map<int, TTF_Font*> fonts_;
};

}  // namespace pack
