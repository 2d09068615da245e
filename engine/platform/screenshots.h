#pragma once
// Screenshots of the frame as PNG files, and the renderer that draws the design picture at any
// size (the window's software drawing uses it too).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "render/renderer.h"

namespace eng {
class SoftwareRenderer;
}

namespace eng::platform {

// Draws in design units onto a picture of any size: the frame as a device of that size shows it.
class DesignScaler : public Renderer {
 public:
  DesignScaler(Renderer& out, float sx, float sy) : out_(out), sx_(sx), sy_(sy) {}
  void beginFrame(Rgba clear) override { out_.beginFrame(clear); }
  void endFrame() override { out_.endFrame(); }
  void drawTexturedQuad(const Texture* tex, const Quad& quad, Rgba color, BlendMode blend) override;
  void drawTriangles(const Texture* tex, const RVertex* vertices, std::size_t vertexCount,
                     const std::uint16_t* indices, std::size_t indexCount, Rgba color,
                     BlendMode blend) override;
  void fillQuad(const RVec2 (&corners)[4], Rgba color, BlendMode blend) override;
  void fillScreen(Rgba color) override { out_.fillScreen(color); }
  void pushClip(float x, float y, float w, float h) override {
    out_.pushClip(x * sx_, y * sy_, w * sx_, h * sy_);
  }
  void popClip() override { out_.popClip(); }
  int width() const override;
  int height() const override;

 private:
  RVec2 scaled(RVec2 p) const { return {p.x * sx_, p.y * sy_}; }
  Renderer& out_;
  float sx_, sy_;
};

struct ShotSettings {
  std::string folder;  // "" for the current folder
  // The picture: the design's 768 x 1024, or the device frame when one was asked for.
  int width = 768, height = 1024;
};

class ShotWriter {
 public:
  explicit ShotWriter(ShotSettings s);
  ~ShotWriter();
  // Draws the frame with `draw` (in design units) and writes it as NAME.png, traced; false,
  // with one line on stderr beginning with `where`, when the file cannot be written.
  bool write(const std::string& name, const std::string& where,
             const std::function<void(Renderer&)>& draw);
  // "N screenshots in FOLDER" on stdout, when any were written.
  void sayWritten() const;

 private:
  ShotSettings settings_;
  // One renderer for every shot of the session: its buffers and threads are made once.
  std::unique_ptr<SoftwareRenderer> renderer_;
  // A count and the folder, not every name: a session may run for hours.
  std::size_t written_ = 0;
  std::filesystem::path folder_;
};

}  // namespace eng::platform
