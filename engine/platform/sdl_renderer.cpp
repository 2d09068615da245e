/*
 * Draws the engine's frames through an SDL_Renderer. beginFrame fits the picture into the window
 * and sets the viewport; the draw calls then convert design units with y upwards into viewport
 * pixels with y downwards, and endFrame presents the result. Textures are uploaded at their first
 * use and their handle is kept on the engine's Texture, which gives it back through
 * releaseTexture. Because that can happen on another thread, the file keeps a locked queue that
 * the render thread empties at the start of each frame.
 */
#include "platform/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "core/view.h"
#include "render/texture.h"

namespace eng::platform {
namespace {
// SDL's renderer is called from the thread that drives it only (it batches commands, and a
// call from elsewhere races with the frame). A picture whose last holder is a decoding thread
// gives its texture back here, and the next frame destroys it.
std::mutex gLateMutex;
std::vector<SDL_Texture*> gLate;
// Set by the constructor and compared in releaseTexture, both under gLateMutex.
std::thread::id gRenderThread;
bool gRendererAlive = false;  // under gLateMutex

// The release callback stored on each uploaded texture, callable from any thread. On the render
// thread it destroys the texture at once; elsewhere it only queues it.
void releaseTexture(void* t) {
  std::unique_lock lock(gLateMutex);
  // With the renderer gone its textures went with it.
  if (!gRendererAlive) return;
  if (std::this_thread::get_id() != gRenderThread) {
    gLate.push_back(static_cast<SDL_Texture*>(t));
    return;
  }
  // The lock guards the shared state, not SDL's work, so other threads need not wait for the
  // destruction.
  lock.unlock();
  SDL_DestroyTexture(static_cast<SDL_Texture*>(t));
}

// Must run on the render thread. The queue is swapped into a local list so that the lock is held
// only briefly and no SDL call is made under it.
void destroyLateTextures() {
  std::vector<SDL_Texture*> late;
  {
    std::lock_guard lock(gLateMutex);
    late.swap(gLate);
  }
  for (SDL_Texture* t : late) SDL_DestroyTexture(t);
}
SDL_Color col(Rgba c) { return SDL_Color{c.r, c.g, c.b, c.a}; }
}  // namespace

// Scales to the picture and flips y, as the design's origin is bottom left and SDL's is top left.
// In a 1536x2048 picture the point (100, 924) becomes (200, 200). The bands' offset is not added,
// because the viewport supplies it.
void SdlRenderer::toPixels(RVec2 p, float& x, float& y) const {
  x = p.x * static_cast<float>(w_) / 768.f;
  y = (1024.f - p.y) * static_cast<float>(h_) / 1024.f;
}

// Has to be constructed on the thread that will draw, since that thread is recorded as the render
// thread. The recorded state is shared by the whole file, so it describes one renderer at a time.
SdlRenderer::SdlRenderer(SDL_Renderer* r) : r_(r) {
  std::lock_guard lock(gLateMutex);
  gRenderThread = std::this_thread::get_id();
  gRendererAlive = true;
}

SdlRenderer::~SdlRenderer() {
  // Has to come before the flag is cleared, while the SDL renderer still exists. That renderer is
  // not destroyed here; it stays with whoever passed it in.
  destroyLateTextures();
  std::lock_guard lock(gLateMutex);
  gRendererAlive = false;
}

void SdlRenderer::beginFrame(Rgba clear) {
  destroyLateTextures();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(r_, &ow, &oh);
  // Each frame starts without clips, even if the previous one pushed more than it popped.
  clips_.clear();
  SDL_RenderSetViewport(r_, nullptr);
  SDL_RenderSetClipRect(r_, nullptr);
  // Black bands where the window's shape differs from the frame's, the picture between them.
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_RenderClear(r_);
  const FrameSize f = frameSize();
  picture_ = fitFrame(ow, oh, static_cast<int>(f.width), static_cast<int>(f.height));
  const SDL_Rect vp{picture_.x, picture_.y, picture_.w, picture_.h};
  SDL_RenderSetViewport(r_, &vp);
  // At least 1, so a window with no area still leaves a usable size. These are the picture's
  // dimensions, not the window's, and toPixels depends on them.
  w_ = std::max(picture_.w, 1);
  h_ = std::max(picture_.h, 1);
  // Without blending the clear colour replaces what is there, whatever its alpha. The fill covers
  // the viewport only, so the bands stay black.
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderFillRect(r_, nullptr);
}

void SdlRenderer::endFrame() { SDL_RenderPresent(r_); }

void* SdlRenderer::textureFor(const Texture* tex) {
  if (!tex || tex->empty()) return nullptr;
  // Uploaded earlier: the handle serves every later draw, and the pixels are not needed again.
  if (tex->gpuHandle) return tex->gpuHandle;
  SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                     tex->pixelWidth(), tex->pixelHeight());
  // The handle stays unset after a failure, so this draw is skipped and the next one tries again.
  if (!t) return nullptr;
  // Uploaded once from a copy dropped at once: the texture keeps only its premultiplied pixels.
  const std::vector<std::uint8_t> pixels = tex->straightPixels();
  SDL_UpdateTexture(t, nullptr, pixels.data(), tex->pixelWidth() * 4);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  tex->gpuHandle = t;
  tex->gpuRelease = releaseTexture;
  // The display has the pixels now: the texture's own copy is read again only if needed.
  tex->releasePixels();
  return t;
}

void SdlRenderer::drawTexturedQuad(const Texture* tex, const Quad& quad, Rgba color,
                                   BlendMode blend) {
  if (!tex) return;
  Quad q = quad;
  // Works on a copy because mapQuad may alter the quad; false means there is nothing to draw.
  if (!tex->mapQuad(q)) return;
  // Two triangles that share the diagonal from corner 0 to corner 2, so the corners must follow
  // one another round the quad.
  const std::uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  RVertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = RVertex{q.pos[i], q.uv[i]};
  submit(tex, v, 4, idx, 6, color, blend);
}

void SdlRenderer::drawTriangles(const Texture* tex, const RVertex* vertices,
                                std::size_t vertexCount, const std::uint16_t* indices,
                                std::size_t indexCount, Rgba color, BlendMode blend) {
  if (!tex || !tex->partial()) {
    submit(tex, vertices, vertexCount, indices, indexCount, color, blend);
    return;
  }
  std::vector<RVertex> mapped(vertices, vertices + vertexCount);
  // A partial texture needs its coordinates converted to those of the pixels it really holds.
  // Other textures take the branch above and avoid the copy.
  for (RVertex& v : mapped) v.uv = tex->pixelUv(v.uv);
  submit(tex, mapped.data(), vertexCount, indices, indexCount, color, blend);
}

void SdlRenderer::submit(const Texture* tex, const RVertex* vertices, std::size_t vertexCount,
                         const std::uint16_t* indices, std::size_t indexCount, Rgba color,
                         BlendMode blend) {
  auto* t = static_cast<SDL_Texture*>(textureFor(tex));
  // Without a texture nothing is drawn; plain colour goes through fillQuad instead.
  if (!t || vertexCount == 0) return;
  // Set at every draw, because the same SDL texture may be drawn additively once and normally the
  // next time.
  SDL_SetTextureBlendMode(t,
                          blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> sv(vertexCount);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    toPixels(vertices[i].pos, sv[i].position.x, sv[i].position.y);
    sv[i].color = col(color);
    sv[i].tex_coord = SDL_FPoint{vertices[i].uv.x, vertices[i].uv.y};
  }
  // SDL_RenderGeometry is given int indices here, so the 16-bit ones are widened.
  std::vector<int> idx(indices, indices + indexCount);
  SDL_RenderGeometry(r_, t, sv.data(), static_cast<int>(sv.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void SdlRenderer::fillQuad(const RVec2 (&c)[4], Rgba color, BlendMode blend) {
  // Geometry without a texture takes its blend mode from the renderer, not from a texture as in
  // submit.
  SDL_SetRenderDrawBlendMode(
      r_, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  SDL_Vertex sv[4];
  for (int i = 0; i < 4; ++i) {
    toPixels(c[i], sv[i].position.x, sv[i].position.y);
    sv[i].color = col(color);
    sv[i].tex_coord = SDL_FPoint{0, 0};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r_, nullptr, sv, 4, idx, 6);
}

// Covers the whole picture even inside a clip: the clip is lifted for the fill and the innermost
// one is put back afterwards.
void SdlRenderer::fillScreen(Rgba color) {
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(r_, nullptr);
  if (!clips_.empty()) {
    const SDL_Rect rc{clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h};
    SDL_RenderSetClipRect(r_, &rc);
  }
}

void SdlRenderer::pushClip(float x, float y, float w, float h) {
  float x0, y0, x1, y1;
  // The flip of y makes the upper edge, y + h, the rectangle's top in pixels, so the two opposite
  // corners passed are top left and bottom right.
  toPixels({x, y + h}, x0, y0);
  toPixels({x + w, y}, x1, y1);
  Clip c{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
         static_cast<int>(y1 - y0)};
  if (!clips_.empty()) {
    const Clip& p = clips_.back();
    // The enclosing clip is already cut to those around it, so meeting the top of the stack is
    // enough. A parent of 0 to 100 and a child of 80 to 130 leave 80 to 100, a width of 20; when
    // they do not overlap the negative width becomes 0.
    const int nx = std::max(c.x, p.x), ny = std::max(c.y, p.y);
    const int nx1 = std::min(c.x + c.w, p.x + p.w), ny1 = std::min(c.y + c.h, p.y + p.h);
    c = Clip{nx, ny, std::max(0, nx1 - nx), std::max(0, ny1 - ny)};
  }
  clips_.push_back(c);
  const SDL_Rect rc{c.x, c.y, c.w, c.h};
  SDL_RenderSetClipRect(r_, &rc);
}

void SdlRenderer::popClip() {
  // A pop on an empty stack is harmless and leaves clipping off.
  if (!clips_.empty()) clips_.pop_back();
  if (clips_.empty()) {
    SDL_RenderSetClipRect(r_, nullptr);
  } else {
    const SDL_Rect rc{clips_.back().x, clips_.back().y, clips_.back().w, clips_.back().h};
    SDL_RenderSetClipRect(r_, &rc);
  }
}

}  // namespace eng::platform
