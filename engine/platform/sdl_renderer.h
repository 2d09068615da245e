#pragma once
// The window's renderer: SDL2 geometry calls, design units mapped onto the frame's picture
// (exact fit), which sits in the window with its aspect kept.
#include <vector>

#include "platform/window_fit.h"
#include "render/renderer.h"

struct SDL_Renderer;

namespace eng::platform {

class SdlRenderer : public Renderer {
 public:
  explicit SdlRenderer(SDL_Renderer* r);
  ~SdlRenderer() override;
  void beginFrame(Rgba clear) override;
  void endFrame() override;
  void drawTexturedQuad(const Texture* tex, const Quad& quad, Rgba color, BlendMode blend) override;
  void drawTriangles(const Texture* tex, const RVertex* vertices, std::size_t vertexCount,
                     const std::uint16_t* indices, std::size_t indexCount, Rgba color,
                     BlendMode blend) override;
  void fillQuad(const RVec2 (&corners)[4], Rgba color, BlendMode blend) override;
  void fillScreen(Rgba color) override;
  void pushClip(float x, float y, float w, float h) override;
  void popClip() override;
  int width() const override { return w_; }
  int height() const override { return h_; }
  // Puts a picture on the display ahead of its first draw; true when it is there.
  bool upload(const Texture* tex) { return textureFor(tex) != nullptr; }
  // Where the last frame's picture sits in the output, in output pixels.
  const Viewport& picture() const { return picture_; }

 private:
  void toPixels(RVec2 p, float& x, float& y) const;
  void* textureFor(const Texture* tex);
  // Texture coordinates already across the kept pixels.
  void submit(const Texture* tex, const RVertex* vertices, std::size_t vertexCount,
              const std::uint16_t* indices, std::size_t indexCount, Rgba color, BlendMode blend);
  SDL_Renderer* r_;
  int w_ = 768, h_ = 1024;
  Viewport picture_;
  struct Clip {
    int x, y, w, h;
  };
  std::vector<Clip> clips_;
};

}  // namespace eng::platform
