/*
 * Provides the plain value types for geometry and colour, together with the affine maps that carry
 * points between coordinate spaces. Maps are combined with operator*, undone with inverse() and
 * applied to points with apply(); transformRect() builds on apply() to bound a mapped rectangle.
 * Everything is held by value, with angles converted from degrees by degToRad().
 */
#pragma once
// Small value types of the 2D engine: points, sizes, rectangles, colours, affine maps.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  // Compares floats exactly, so results of different calculations may differ by rounding alone.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  float minX() const { return origin.x; }
  float minY() const { return origin.y; }
  float maxX() const { return origin.x + size.width; }
  float maxY() const { return origin.y + size.height; }
  Vec2 center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
  // Edges count as inside.
  bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // Touching edges count as meeting.
  bool intersectsRect(const Rect& o) const {
    // Two rectangles miss each other just when one ends before the other begins on some axis.
    // Spans 0 to 10 and 10 to 20 meet, as 10 < 10 is false.
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
};

struct Color3B {
  std::uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this ∘ o : apply o first, then this.
  Affine operator*(const Affine& o) const {
    // Order matters: moving by 10 in x times scaling by 2 takes (1, 0) to (2, 0) and then to (12,
    // 0).
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Affine inverse() const {
    const float det = a * d - b * c;
    // A map that flattens the plane, such as a zero scale, has no inverse; the all-zero map avoids
    // dividing by zero and sends every finite point to the origin.
    if (det == 0.f) return Affine{0, 0, 0, 0, 0, 0};
    const float inv = 1.f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
  }
};

// Axis-aligned hull of a rectangle under an affine map.
inline Rect transformRect(const Rect& r, const Affine& m) {
  // All four corners are needed, because after a turn any of them can be the outermost. A 4 by 2
  // rectangle at the origin under x' = -y, y' = x becomes origin (-2, 0), size 2 by 4.
  const Vec2 p[4] = {m.apply({r.minX(), r.minY()}), m.apply({r.maxX(), r.minY()}),
                     m.apply({r.minX(), r.maxY()}), m.apply({r.maxX(), r.maxY()})};
  // Starts from a real corner; starting from zero would stretch the hull to the origin.
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) { return d * kPi / 180.f; }

}  // namespace eng
