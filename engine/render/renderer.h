#pragma once
// What a 2D scene draws with. Positions are design units: origin bottom-left, y up.
// Texture coordinates are 0..1 across the picture with v = 0 at its top row.
#include <cstddef>
#include <cstdint>

#include "render/image.h"

namespace eng {

class Texture;

struct RVec2 {
  float x = 0, y = 0;
};

enum class BlendMode { Normal, Additive };

struct RVertex {
  RVec2 pos;
  RVec2 uv;
};

// Corner order everywhere: bottom-left, bottom-right, top-right, top-left of the content.
struct Quad {
  RVec2 pos[4];
  RVec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual void beginFrame(Rgba clear = {0, 0, 0, 255}) = 0;
  virtual void endFrame() = 0;

  // Two triangles (0,1,2) and (0,2,3). `color` multiplies the picture; its alpha is the
  // opacity. A null or empty texture draws nothing. The texture is read during the call.
  virtual void drawTexturedQuad(const Texture* tex, const Quad& quad, Rgba color = {},
                                BlendMode blend = BlendMode::Normal) = 0;
  // Indexed triangle list (skeleton meshes, particles in bulk).
  virtual void drawTriangles(const Texture* tex, const RVertex* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount, Rgba color = {},
                             BlendMode blend = BlendMode::Normal) = 0;
  // Untextured, corners in the same order as a Quad.
  virtual void fillQuad(const RVec2 (&corners)[4], Rgba color,
                        BlendMode blend = BlendMode::Normal) = 0;
  void fillRect(float x, float y, float w, float h, Rgba color) {
    const RVec2 c[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    fillQuad(c, color);
  }
  // Whole screen, under any clip: fades through black use it with a growing alpha.
  virtual void fillScreen(Rgba color) = 0;

  // Axis-aligned scissor in design units, nested clips intersect.
  virtual void pushClip(float x, float y, float w, float h) = 0;
  virtual void popClip() = 0;

  virtual int width() const = 0;
  virtual int height() const = 0;
};

}  // namespace eng
