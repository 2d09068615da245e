/*
 * Draws a frame into memory with the software renderer and saves it as a PNG. The caller's draw
 * function works in design units; DesignScaler multiplies its positions by the ratio of picture to
 * design and forwards each call to the real renderer. ShotWriter keeps that renderer from one shot
 * to the next, counts the files it managed to write and remembers their folder for the closing
 * message.
 */
#include "platform/screenshots.h"

#include <cstdio>
#include <vector>

#include "core/director.h"
#include "core/trace.h"
#include "core/view.h"
#include "render/software_renderer.h"

namespace fs = std::filesystem;

namespace eng::platform {

// Only positions are scaled; texture coordinates do not depend on the picture's size. At 1536x2048
// both factors are 2, so the corner (100, 50) lands on (200, 100).
void DesignScaler::drawTexturedQuad(const Texture* tex, const Quad& quad, Rgba color,
                                    BlendMode blend) {
  Quad q = quad;
  for (auto& p : q.pos) p = scaled(p);
  out_.drawTexturedQuad(tex, q, color, blend);
}

void DesignScaler::drawTriangles(const Texture* tex, const RVertex* vertices,
                                 std::size_t vertexCount, const std::uint16_t* indices,
                                 std::size_t indexCount, Rgba color, BlendMode blend) {
  // The caller's vertices are const, so the scaling works on a copy that lives for this call.
  std::vector<RVertex> v(vertices, vertices + vertexCount);
  for (auto& x : v) x.pos = scaled(x.pos);
  out_.drawTriangles(tex, v.data(), v.size(), indices, indexCount, color, blend);
}

void DesignScaler::fillQuad(const RVec2 (&corners)[4], Rgba color, BlendMode blend) {
  RVec2 c[4];
  for (int i = 0; i < 4; ++i) c[i] = scaled(corners[i]);
  out_.fillQuad(c, color, blend);
}

// Reports the design size rather than that of the picture, so code that lays itself out by width()
// and height() stays in design units.
int DesignScaler::width() const { return static_cast<int>(kDesignWidth); }
int DesignScaler::height() const { return static_cast<int>(kDesignHeight); }

ShotWriter::ShotWriter(ShotSettings s) : settings_(std::move(s)) {}
// Defined here because the header only forward-declares SoftwareRenderer, and the unique_ptr needs
// the complete type to delete it.
ShotWriter::~ShotWriter() = default;

bool ShotWriter::write(const std::string& name, const std::string& where,
                       const std::function<void(Renderer&)>& draw) {
  const fs::path dir = settings_.folder.empty() ? fs::path(".") : fs::path(settings_.folder);
  std::error_code ec;
  // The error code is not examined: if the folder could not be made, saving the file below fails
  // and reports it.
  fs::create_directories(dir, ec);
  const int w = settings_.width, h = settings_.height;
  // Made at the first shot, with the size from the settings, and reused afterwards.
  if (!renderer_) renderer_ = std::make_unique<SoftwareRenderer>(w, h);
  DesignScaler r(*renderer_, static_cast<float>(w) / kDesignWidth,
                 static_cast<float>(h) / kDesignHeight);
  r.beginFrame(Rgba{0, 0, 0, 255});
  draw(r);
  const fs::path file = dir / (name + ".png");
  if (!renderer_->savePng(file.string())) {
    // A tester would rather know at once than find a gallery with holes.
    std::fprintf(stderr, "%scannot write the screenshot %s\n", where.c_str(),
                 file.string().c_str());
    return false;
  }
  // Counts successful shots only. The folder is taken from the first of them, since the settings
  // give every shot the same one.
  if (written_++ == 0) folder_ = file.parent_path();
  Scene* running = Director::get().getRunningScene();
  trace::emit("shot", {{"name", name}, {"scene", running ? running->screenName() : ""}});
  return true;
}

void ShotWriter::sayWritten() const {
  if (written_ > 0)
    std::printf("%zu screenshots in %s\n", written_, fs::absolute(folder_).string().c_str());
}

}  // namespace eng::platform
