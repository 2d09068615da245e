/*
 * Paints simple shapes with names lettered on them into an SDL surface and saves the result as
 * PNG. drawShape asks shapeDist how far each pixel lies from the outline and turns that into
 * coverage, while labelBox and captionBox use the same proportions to find room for text.
 * Lettering then looks for the largest point size that fits and blends the text in. Shapes
 * overwrite pixels, so they must be drawn before their lettering. Boxes are in canvas pixels, and
 * `scale` is the number of pixels per unit of the picture's own size. SDL_ttf must be running
 * while a Lettering opens or closes fonts.
 */
#include "paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pack {
namespace {

struct V2 {
  float x = 0, y = 0;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float len(V2 a) { return std::sqrt(dot(a, a)); }

// Signed distances in pixels: negative inside. Exact for boxes and capsules, close enough
// for the rest to give a one-pixel soft edge and an even border.
float boxDist(V2 p, V2 half) {
  // Taking absolute values folds the four quadrants into one, so q is how far the point lies
  // beyond each side. With half {10, 5}, the point {13, 9} gives q {3, 4} and distance 5; the
  // centre gives q {-10, -5} and distance -5.
  const V2 q{std::abs(p.x) - half.x, std::abs(p.y) - half.y};
  const V2 out{std::max(q.x, 0.f), std::max(q.y, 0.f)};
  return len(out) + std::min(std::max(q.x, q.y), 0.f);
}

// Shrinks the box by r and then grows the distance by r, which rounds the corners without changing
// the outer size. r must not exceed half the shorter side.
float roundBoxDist(V2 p, V2 half, float r) { return boxDist(p, {half.x - r, half.y - r}) - r; }

// k is 1 on the outline. Scaling by the smaller radius is exact along the short axis and too small
// along the long one: with radii {20, 10}, the point {30, 0} gives 5, not 10. Both radii must be
// above zero.
float ellipseDist(V2 p, V2 radii) {
  const float k = len({p.x / radii.x, p.y / radii.y});
  return (k - 1.f) * std::min(radii.x, radii.y);
}

float capsuleDist(V2 p, V2 a, V2 b, float r) {
  const V2 pa = p - a, ba = b - a;
  // h is the position along a to b nearest to p; clamping it to 0..1 gives the round ends. The
  // small floor avoids a division by zero when a equals b, and the capsule is then a circle.
  const float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.f, 1.f);
  return len(pa - ba * h) - r;
}

// The result is the largest distance to the edges' lines, which is negative only when the point is
// behind all of them. It holds for convex outlines only, and reads too small beyond a corner.
float convexDist(V2 p, const std::vector<V2>& poly) {
  V2 centre;
  for (const V2& v : poly) centre = centre + v * (1.f / static_cast<float>(poly.size()));
  float d = -1e9f;
  for (size_t i = 0; i < poly.size(); ++i) {
    const V2 a = poly[i], b = poly[(i + 1) % poly.size()];
    V2 n{b.y - a.y, a.x - b.x};
    n = n * (1.f / std::max(len(n), 1e-6f));
    // Turns the normal away from the centre, so the corners may be listed in either direction.
    if (dot(n, centre - a) > 0) n = n * -1.f;
    d = std::max(d, dot(n, p - a));
  }
  return d;
}

// A ring 90 units across gets a band of 10. The floor of 3 keeps small rings visible.
float ringThickness(float w, float h) { return std::max(3.f, std::min(w, h) / 9.f); }
// labelBox uses this too, so that a frame's name sits exactly on its top bar. The floor of 8
// applies while the shorter side is under 112 units.
float frameThickness(float w, float h) { return std::max(8.f, std::min(w, h) / 14.f); }

// Fingertip and palm of a hand whose tip sits at the anchor point `tip`.
struct HandGeometry {
  V2 tip, palm;
  float finger, palmRadius;
};
// Works in the picture's units from the top-left with y down, whereas the anchor's y runs up,
// hence 1 - tip[1]. In a 100 by 100 picture the tip {0.5, 1} starts at {50, 0} and is clamped to
// {50, 12}, leaving room for the finger's radius; the palm lands at {50, 63.3}.
HandGeometry handGeometry(float w, float h, std::array<float, 2> tip) {
  HandGeometry g;
  const float m = std::min(w, h);
  g.finger = 0.12f * m;
  g.palmRadius = 0.33f * m;
  g.tip = {std::clamp(tip[0] * w, g.finger, w - g.finger),
           std::clamp((1.f - tip[1]) * h, g.finger, h - g.finger)};
  const V2 centre{w / 2, h / 2};
  // Places the palm past the centre on the side away from the tip, so the finger points outwards
  // whichever way the tip lies.
  g.palm = centre + (centre - g.tip) * 0.35f;
  g.palm = {std::clamp(g.palm.x, g.palmRadius, w - g.palmRadius),
            std::clamp(g.palm.y, g.palmRadius, h - g.palmRadius)};
  return g;
}

// p is measured from the top-left in the same units as w and h. Parts are joined by taking the
// smaller distance, and a hole is cut by taking the larger of the shape and the negated hole.
float shapeDist(const ShapeStyle& s, V2 p, float w, float h) {
  const V2 half{w / 2, h / 2};
  const V2 c = p - half;
  switch (s.shape) {
    case Shape::Rect:
      return boxDist(c, half);
    case Shape::Round:
      return roundBoxDist(c, half, 0.22f * std::min(w, h));
    case Shape::Ellipse:
      return ellipseDist(c, half);
    case Shape::Ring: {
      const float t = ringThickness(w, h);
      // The ellipse runs along the middle of the band, half a thickness in from the edge, so the
      // band's outer side touches the picture's border.
      return std::abs(ellipseDist(c, {half.x - t / 2, half.y - t / 2})) - t / 2;
    }
    case Shape::Frame: {
      const float t = frameThickness(w, h);
      return std::max(boxDist(c, half), -boxDist(c, {half.x - t, half.y - t}));
    }
    case Shape::Arrow: {
      // Drawn pointing down in (across, along) coordinates, then turned.
      const bool sideways = s.direction == Direction::Left || s.direction == Direction::Right;
      const float across = sideways ? h : w, along = sideways ? w : h;
      // Swapping x and y turns "along" into the horizontal axis for sideways arrows. Up and Left
      // are then mirrored: for Left the point of the arrow, at q.y = along, comes from p.x = 0.
      V2 q = sideways ? V2{p.y, p.x} : p;
      if (s.direction == Direction::Up) q.y = along - q.y;
      if (s.direction == Direction::Left) q.y = along - q.y;
      // The shaft reaches 0.54 of the length while the head starts at 0.45; the overlap leaves no
      // soft seam between them.
      const float shaft =
          boxDist(q - V2{across / 2, along * 0.27f}, {across * 0.18f, along * 0.27f});
      const float head =
          convexDist(q, {{0, along * 0.45f}, {across, along * 0.45f}, {across / 2, along}});
      return std::min(shaft, head);
    }
    case Shape::Hand: {
      const HandGeometry g = handGeometry(w, h, s.tip);
      return std::min(capsuleDist(p, g.tip, g.palm, g.finger), len(p - g.palm) - g.palmRadius);
    }
  }
  return 1.f;
}

// Rounds to the nearest value. Clamping comes first, so the largest input becomes 255.5 and
// truncates to 255 without wrapping.
std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f) + 0.5f);
}

}  // namespace

// The unsigned multiplication is meant to wrap. Reading the bytes as unsigned char gives the same
// hash whether or not plain char is signed.
std::uint32_t nameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The same name gives the same colour on every run, though two names may share one. Separate parts
// of the hash choose the hue, a saturation from 0.45 to 0.74 and a brightness from 0.75 to 0.92,
// which keeps out greys and dark tones.
Rgb colorForName(std::string_view name) {
  const std::uint32_t h = nameHash(name);
  const float hue = static_cast<float>(h % 360);
  const float sat = 0.45f + static_cast<float>((h >> 9) % 30) / 100.f;
  const float val = 0.75f + static_cast<float>((h >> 17) % 18) / 100.f;
  const float c = val * sat;
  // Usual HSV to RGB step: c is the strongest channel, x the second, and m lifts all three. Hue 90
  // gives hue/60 = 1.5 and x = c/2, so case 1 yields a yellowish green.
  const float x = c * (1 - std::abs(std::fmod(hue / 60.f, 2.f) - 1));
  const float m = val - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue / 60)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {channel((r + m) * 255), channel((g + m) * 255), channel((b + m) * 255)};
}

Rgb darker(Rgb c, float f) { return {channel(c.r * f), channel(c.g * f), channel(c.b * f)}; }

// Drops the folder first, so that a dot in a folder name isn't taken for the extension, then the
// last extension, then the prefix. "ui/QRVN_000000_Home.png" becomes "Home". A name that begins
// with its only dot is kept whole.
std::string shortName(std::string_view file) {
  if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  if (const auto dot = file.find_last_of('.'); dot != std::string_view::npos && dot > 0)
    file = file.substr(0, dot);
  // The art's common prefix: "QRVN_" and a six-digit date.
  if (file.size() > 12 && file.substr(0, 5) == "QRVN_" && file[11] == '_' &&
      std::all_of(file.begin() + 5, file.begin() + 11,
                  [](char ch) { return ch >= '0' && ch <= '9'; }))
    file.remove_prefix(12);
  return std::string(file);
}

Rgb letteringFor(const ShapeStyle& style) {
  const Rgb fill = style.fill;
  // A ring's middle is transparent, so the text has no fill behind it and takes the ring's own
  // colour.
  if (style.shape == Shape::Ring) return fill;
  // Weighted brightness from 0 to 255: a fill of {200, 200, 200} gets dark letters, {100, 100,
  // 100} white ones.
  const float lum = 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b;
  return lum > 150 ? Rgb{32, 32, 32} : Rgb{255, 255, 255};
}

// The RGBA32 format means bytes in the order r, g, b, a on either byte order, which put() and
// savePng() rely on. The surface starts fully transparent, and the canvas owns it.
Canvas::Canvas(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) SDL_FillRect(surface_, nullptr, 0);
}

Canvas::~Canvas() {
  if (surface_) SDL_FreeSurface(surface_);
}

// Replaces the pixel, alpha included, without blending. Points outside the canvas are ignored, so
// a box may hang over its edge.
void Canvas::put(int x, int y, Rgb c, int alpha) {
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return;
  auto* px = static_cast<std::uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
  px[0] = c.r;
  px[1] = c.g;
  px[2] = c.b;
  px[3] = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
}

bool Canvas::savePng(const std::string& path, std::string* error) const {
  return savePng(path, eng::PictureCanvas::whole(width(), height()), error);
}

bool Canvas::savePng(const std::string& path, const eng::PictureCanvas& where,
                     std::string* error) const {
  eng::Image img;
  img.width = width();
  img.height = height();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height * 4);
  // Copied row by row because the surface's pitch may be larger than width * 4, while the image's
  // rows are packed tightly.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&img.pixels[static_cast<std::size_t>(y) * img.width * 4],
                static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch,
                static_cast<std::size_t>(img.width) * 4);
  if (eng::savePng(img, where, path)) return true;
  if (error) *error = path + ": cannot write";
  return false;
}

void drawShape(Canvas& canvas, const ShapeStyle& style, Box box, float scale) {
  const auto [bx, by, bw, bh] = box;
  // The shape is measured in the picture's own units, its edges smoothed over one pixel.
  const float w = static_cast<float>(bw) / scale, h = static_cast<float>(bh) / scale;
  // A twentieth of the shorter side, from 1 to 6 units, then in pixels: a 200 by 60 shape at scale
  // 0.5 gets 3 units, or 1.5 pixels.
  const float border = std::clamp(std::min(w, h) / 20.f, 1.f, 6.f) * scale;
  const Rgb edge = darker(style.fill, 0.6f);
  for (int y = 0; y < bh; ++y) {
    for (int x = 0; x < bw; ++x) {
      // Samples the pixel's centre. Multiplying by the scale turns the distance back into pixels,
      // so the soft edge stays one pixel wide at any scale.
      const float d = shapeDist(style, {(x + 0.5f) / scale, (y + 0.5f) / scale}, w, h) * scale;
      // Half a pixel inside the outline is fully covered, on it half, and half a pixel outside not
      // at all. Uncovered pixels are skipped, which leaves the hole of a ring or frame as it was.
      const float cover = std::clamp(0.5f - d, 0.f, 1.f);
      if (cover <= 0) continue;
      // 0 in the border and 1 deeper in, with a one-pixel passage between, so the colour runs
      // smoothly from the darker edge to the fill.
      const float inner = std::clamp(0.5f - (d + border), 0.f, 1.f);
      const Rgb c{channel(edge.r + (style.fill.r - edge.r) * inner),
                  channel(edge.g + (style.fill.g - edge.g) * inner),
                  channel(edge.b + (style.fill.b - edge.b) * inner)};
      canvas.put(bx + x, by + y, c,
                 static_cast<int>(cover * static_cast<float>(style.alpha) + 0.5f));
    }
  }
}

namespace {
// The part of `box` at fractions of its size.
Box boxPart(Box box, float fx, float fy, float fw, float fh) {
  const auto [x, y, w, h] = box;
  return Box{x + static_cast<int>(fx * w), y + static_cast<int>(fy * h), static_cast<int>(fw * w),
             static_cast<int>(fh * h)};
}
}  // namespace

// The fractions follow the proportions in shapeDist; if a shape changes there, its text area must
// change here. Sizes are converted to units for the geometry helpers and back to pixels for the
// result.
Box labelBox(const ShapeStyle& style, Box box, float scale) {
  const auto [x, y, w, h] = box;
  const float uw = static_cast<float>(w) / scale, uh = static_cast<float>(h) / scale;
  switch (style.shape) {
    case Shape::Rect:
    case Shape::Round:
      return boxPart(box, 0.08f, 0.15f, 0.84f, 0.7f);
    case Shape::Ellipse:
    case Shape::Ring:
      return boxPart(box, 0.18f, 0.3f, 0.64f, 0.4f);
    case Shape::Frame: {
      // The middle is see-through: the name goes on the top bar.
      const int t = static_cast<int>(frameThickness(uw, uh) * scale);
      return {x + t, y, w - 2 * t, t};
    }
    case Shape::Arrow:
      return boxPart(box, 0.1f, 0.3f, 0.8f, 0.4f);
    case Shape::Hand: {
      // The box is 1.6 palm radii wide and one high, centred on the palm. Its corners lie about
      // 0.94 radii from the centre, so the text stays within the circle.
      const HandGeometry g = handGeometry(uw, uh, style.tip);
      const int r = static_cast<int>(g.palmRadius * scale);
      return {x + static_cast<int>(g.palm.x * scale) - r * 4 / 5,
              y + static_cast<int>(g.palm.y * scale) - r / 2, r * 8 / 5, r};
    }
  }
  return box;
}

// Gives captions more room than labelBox does for boxes and ellipses; the other shapes have no
// more to offer and share its result.
Box captionBox(const ShapeStyle& style, Box box, float scale) {
  switch (style.shape) {
    case Shape::Rect:
    case Shape::Round:
      return boxPart(box, 0.07f, 0.1f, 0.86f, 0.8f);
    case Shape::Ellipse:
      // A wide band across the middle: at half its height from the centre an ellipse is
      // still 0.87 of its width wide.
      return boxPart(box, 0.08f, 0.25f, 0.84f, 0.5f);
    default:
      return labelBox(style, box, scale);
  }
}

Lettering::Lettering(std::string fontPath) : path_(std::move(fontPath)) {}

// Must run before TTF_Quit, as fonts can't be closed after the library has shut down.
Lettering::~Lettering() {
  for (auto& [size, f] : fonts_) TTF_CloseFont(f);
}

// Keeps one open font per point size, since the fitting loops ask for the same sizes again and
// again. The Lettering owns the result, so callers must not close it. A failed opening isn't
// stored and is tried again on the next call.
TTF_Font* Lettering::font(int points) {
  auto it = fonts_.find(points);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), points);
  if (f) fonts_.emplace(points, f);
  return f;
}

bool Lettering::usable() { return font(100) != nullptr; }

// Returns a point size no larger than `most` at which the lines, stacked, fit into w by h, or 0 if
// none does.
int Lettering::fit(const std::vector<std::string>& lines, int w, int h, int most) {
  const auto fits = [&](int points) {
    TTF_Font* f = font(points);
    if (!f) return false;
    int height = 0;
    for (const auto& line : lines) {
      int lw = 0, lh = 0;
      if (TTF_SizeUTF8(f, line.c_str(), &lw, &lh) != 0 || lw > w) return false;
      height += lh;
    }
    return height <= h;
  };
  // Size scales with the point size: guess from 100 points, then settle by a point or two.
  int guess = most;
  if (TTF_Font* f = font(100)) {
    int widest = 0, height = 0;
    for (const auto& line : lines) {
      int lw = 0, lh = 0;
      if (TTF_SizeUTF8(f, line.c_str(), &lw, &lh) != 0) return 0;
      widest = std::max(widest, lw);
      height += lh;
    }
    if (widest <= 0 || height <= 0) return 0;
    // If the lines measure 400 by 120 at 100 points and the room is 200 by 90, the ratio is 0.5
    // and the guess 51. The extra point makes up for rounding down; the loop below then steps down
    // until the real measurements fit.
    guess = std::min(most, static_cast<int>(100 * std::min(static_cast<float>(w) / widest,
                                                           static_cast<float>(h) / height)) +
                               1);
  }
  for (int points = guess; points >= 1; --points)
    if (fits(points)) return points;
  return 0;
}

// x is the middle of the line and y its top. With a null canvas nothing is drawn and the result
// only tells whether the font opens, so drawCaption can be used as a trial run.
bool Lettering::blit(Canvas* canvas, const std::string& line, int points, int x, int y, Rgb color) {
  if (!canvas) return font(points) != nullptr;
  SDL_Surface* t =
      TTF_RenderUTF8_Blended(font(points), line.c_str(), {color.r, color.g, color.b, 255});
  if (!t) return false;
  SDL_Rect dst{x - t->w / 2, y, t->w, t->h};
  SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
  const bool ok = SDL_BlitSurface(t, nullptr, canvas->surface(), &dst) == 0;
  SDL_FreeSurface(t);
  return ok;
}

// Returns false without drawing when even the best layout would be below the readable size, so the
// caller can still choose another lettering. The text is expected to be UTF-8.
bool Lettering::drawCaption(Canvas* canvas, std::string_view caption, std::string_view stem,
                            Box box, Rgb color, float scale) {
  // Readable on a phone held at arm's length: about 12 design units tall.
  const int readable = std::max(1, static_cast<int>(std::lround(12 * scale)));
  const int largest = static_cast<int>(96 * scale);
  const std::string text(caption);
  if (text.empty() || box[2] <= 0 || box[3] <= 0) return false;
  // The stem takes a strip at the bottom, a fifth of the room, if it can be lettered there.
  const std::vector<std::string> stemLine{std::string(stem)};
  const int strip = box[3] / 5;
  // Small, but never below what the file's pixels can letter (7 points, also at half size).
  const int stemPoints =
      stem.empty() ? 0 : fit(stemLine, box[2], strip, std::max(7, static_cast<int>(16 * scale)));
  // If the stem can't reach 7 points it is left out, and the caption gets the strip's height as
  // well.
  const bool withStem = stemPoints >= 7;
  const int room = withStem ? box[3] - strip : box[3];
  // One line, or two broken at whichever space gives the largest letters.
  std::vector<std::string> best{text};
  int bestPoints = fit(best, box[2], room, largest);
  for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
    const std::vector<std::string> two{text.substr(0, at), text.substr(at + 1)};
    const int points = fit(two, box[2], room, largest);
    // Strictly larger, so a tie keeps the single line, or the earlier break.
    if (points > bestPoints) {
      best = two;
      bestPoints = points;
    }
  }
  if (bestPoints < readable) return false;
  const int lineHeight = TTF_FontHeight(font(bestPoints));
  // Centres the block of lines in the room above the strip.
  int y = box[1] + (room - lineHeight * static_cast<int>(best.size())) / 2;
  const int centre = box[0] + box[2] / 2;
  for (const auto& line : best) {
    if (!blit(canvas, line, bestPoints, centre, y, color)) return false;
    y += lineHeight;
  }
  return !withStem || blit(canvas, stemLine[0], stemPoints, centre,
                           box[1] + room + (strip - TTF_FontHeight(font(stemPoints))) / 2, color);
}

// Letters the text on one line, centred in the box, at up to 160 points times the scale. Returns
// false, with nothing drawn, if it doesn't fit at 7 points.
bool Lettering::draw(Canvas& canvas, std::string_view text, Box box, Rgb color, float scale) {
  constexpr int kSmallest = 7;
  const std::string s(text);
  if (s.empty() || box[2] <= 0 || box[3] <= 0) return false;
  // Size scales with the point size: measure once large, then settle by a point or two.
  int w = 0, h = 0;
  if (!font(100) || TTF_SizeUTF8(font(100), s.c_str(), &w, &h) != 0 || w <= 0 || h <= 0)
    return false;
  // A text of 500 by 120 at 100 points in a box of 200 by 60 gives 0.4, so the search starts at 40
  // points. Glyph widths don't scale quite evenly, hence the measuring at each size below.
  const float k = std::min(static_cast<float>(box[2]) / w, static_cast<float>(box[3]) / h);
  int points = std::min(static_cast<int>(160 * scale), static_cast<int>(100 * k));
  while (points >= kSmallest) {
    TTF_Font* f = font(points);
    if (f && TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0 && w <= box[2] && h <= box[3]) break;
    --points;
  }
  if (points < kSmallest) return false;
  SDL_Surface* t =
      TTF_RenderUTF8_Blended(font(points), s.c_str(), {color.r, color.g, color.b, 255});
  if (!t) return false;
  SDL_Rect dst{box[0] + (box[2] - t->w) / 2, box[1] + (box[3] - t->h) / 2, t->w, t->h};
  // Blending lets the shape show through around the letters instead of being overwritten by the
  // text's transparent pixels.
  SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
  const bool ok = SDL_BlitSurface(t, nullptr, canvas.surface(), &dst) == 0;
  SDL_FreeSurface(t);
  return ok;
}

}  // namespace pack
