#pragma once
// Connects the scene graph's draw pass to a renderer.
#include "core/node.h"
#include "render/renderer.h"

namespace eng {

class RenderContext : public DrawContext {
 public:
  explicit RenderContext(Renderer& r) : renderer(r) {}
  void fillScreen(Color4B c) override { renderer.fillScreen(Rgba{c.r, c.g, c.b, c.a}); }
  Renderer& renderer;
};

inline RVec2 toR(Vec2 p) { return {p.x, p.y}; }
// Node colour and drawn opacity (0..1) as the renderer's multiplier.
inline Rgba tintOf(Color3B c, float opacity) {
  const float o = opacity < 0 ? 0 : (opacity > 1 ? 1 : opacity);
  return Rgba{c.r, c.g, c.b, static_cast<std::uint8_t>(o * 255.f + 0.5f)};
}
// The quad of a w x h rectangle at the origin under a world transform.
inline Quad quadOf(const Affine& world, float x0, float y0, float x1, float y1) {
  Quad q;
  q.pos[0] = toR(world.apply({x0, y0}));
  q.pos[1] = toR(world.apply({x1, y0}));
  q.pos[2] = toR(world.apply({x1, y1}));
  q.pos[3] = toR(world.apply({x0, y1}));
  return q;
}

}  // namespace eng
