#pragma once
// Draws a scene with the software renderer and reads pixels back at design coordinates.
#include "core/scene.h"
#include "render/software_renderer.h"
#include "ui/render_context.h"

inline eng::Image renderScene(eng::Scene* scene) {
  eng::SoftwareRenderer r;
  r.beginFrame(eng::Rgba{0, 0, 0, 255});
  eng::RenderContext ctx(r);
  scene->visit(ctx, eng::Affine{}, 1.f);
  return r.frame();
}

// The frame pixel under design point (x, y); the frame's row 0 is the top of the screen.
inline eng::Rgba probe(const eng::Image& img, float x, float y) {
  return img.at(static_cast<int>(x), static_cast<int>(1024 - y));
}
