#pragma once
// Draws into an in-memory frame: screenshots and headless runs. Design units map 1:1 to
// pixels; row 0 of the frame is the top of the screen. Sampling is nearest-texel.
//
// Draw calls are collected and rasterized at endFrame() (or when the frame is read), band by
// band over a few threads. Each band is drawn by one thread in call order, so the picture
// is the same for any thread count. Textures may be released right after a draw call.
#include <cstdint>
#include <memory>
#include <string>

#include "render/renderer.h"

namespace eng {

class SoftwareRenderer final : public Renderer {
 public:
  explicit SoftwareRenderer(int width = 768, int height = 1024, int threads = defaultThreads());
  ~SoftwareRenderer() override;
  SoftwareRenderer(const SoftwareRenderer&) = delete;
  SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

  void beginFrame(Rgba clear = {0, 0, 0, 255}) override;
  void endFrame() override;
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

  // 1 draws on the calling thread only.
  void setThreads(int n);
  int threads() const { return threads_; }
  // Up to four, fewer on smaller machines.
  static int defaultThreads();

  // Eight-pixel loops on processors with AVX2, sixteen with AVX-512 (the default there);
  // the picture is the same either way.
  static bool wideSpansAvailable();
  void setWideSpans(bool on);
  bool wideSpans() const;
  // The eight-pixel loops as they were, every scaled or turned sprite's texels gathered:
  // kept only so benchmarks can run them beside the current ones. Same picture.
  void setGatheredSpans(bool on);

  // Straight-alpha copy of what was drawn so far (pending draws are done first).
  const Image& frame();
  // What was drawn so far, without a copy: premultiplied, packed R | G<<8 | B<<16 | A<<24,
  // width() per row, row 0 at the top (pending draws are done first).
  const std::uint32_t* pixels();
  // What was drawn so far as a PNG, encoded in strips on the renderer's threads: RGB when
  // every pixel is opaque, RGBA otherwise.
  bool savePng(const std::string& path);

 private:
  struct State;
  void flush();
  void rasterBand(int band);
  // job(ctx, b) for every b in [0, bands), shared out over the renderer's threads.
  void runBands(int bands, void (*job)(void* ctx, int band), void* ctx);

  int width_, height_, threads_;
  std::unique_ptr<State> s_;
};

}  // namespace eng
