#pragma once
// Draws into an in-memory frame: screenshots and headless runs. Design units map 1:1 to
// pixels; row 0 of the frame is the top of the screen. Sampling is nearest-texel.
#include <cstdint>
#include <string>
#include <vector>

#include "render/renderer.h"

namespace eng {

class SoftwareRenderer final : public Renderer {
 public:
  explicit SoftwareRenderer(int width = 768, int height = 1024);

  void beginFrame(Rgba clear = {0, 0, 0, 255}) override;
  void endFrame() override {}
  void drawTexturedQuad(const Texture* tex, const Quad& quad, Rgba color = {},
                        BlendMode blend = BlendMode::Normal) override;
  void drawTriangles(const Texture* tex, const RVertex* vertices, std::size_t vertexCount,
                     const std::uint16_t* indices, std::size_t indexCount, Rgba color = {},
                     BlendMode blend = BlendMode::Normal) override;
  void fillQuad(const RVec2 (&corners)[4], Rgba color,
                BlendMode blend = BlendMode::Normal) override;
  void fillScreen(Rgba color) override;
  void pushClip(float x, float y, float w, float h) override;
  void popClip() override;
  int width() const override { return width_; }
  int height() const override { return height_; }

  // Straight-alpha copy of what was drawn so far.
  const Image& frame() const;
  bool savePng(const std::string& path) const;

  struct PixelClip {
    int x0, y0, x1, y1;  // half-open, in frame pixels
  };

 private:
  int width_, height_;
  std::vector<std::uint32_t> buf_;  // premultiplied, R | G<<8 | B<<16 | A<<24
  std::vector<PixelClip> clips_;
  mutable Image frame_;
  mutable bool frameStale_ = true;
};

}  // namespace eng
