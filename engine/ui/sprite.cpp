/*
 * Draws a picture as a tinted quad and steps a sprite through a list of pictures. Setting a
 * texture by name or by pointer ends in the same method, which keeps texture, name and content
 * size in step, and draw builds its quad from that size. Frame animation changes pictures by name
 * too, so the size follows each frame.
 */
#include "ui/sprite.h"

#include <cmath>

#include "ui/render_context.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
  auto s = std::make_shared<Sprite>();
  s->setTexture(file);
  return s;
}

void Sprite::setTexture(const std::string& file) { setTexture(textureCache().get(file), file); }

void Sprite::setTexture(TexturePtr tex, const std::string& name) {
  tex_ = std::move(tex);
  file_ = name;
  if (tex_)
    setContentSize({static_cast<float>(tex_->width()), static_cast<float>(tex_->height())});
  else
    setContentSize({0, 0});
}

void Sprite::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (!tex_ || tex_->empty() || opacity <= 0.f) return;
  Quad q = quadOf(world, 0, 0, contentSize_.width, contentSize_.height);
  // Flips exchange texture corners and leave the positions alone, so the sprite covers the same
  // area. With both set, each corner gets the opposite corner's coordinates, a half turn.
  if (flipX_) {
    std::swap(q.uv[0], q.uv[1]);
    std::swap(q.uv[2], q.uv[3]);
  }
  if (flipY_) {
    std::swap(q.uv[0], q.uv[3]);
    std::swap(q.uv[1], q.uv[2]);
  }
  static_cast<RenderContext&>(ctx).renderer.drawTexturedQuad(
      tex_.get(), q, tintOf(displayedColor_, opacity), blend_);
}

namespace {
class FrameAnimation final : public IntervalAction {
 public:
  // The base is initialised before pics_, so the picture count is read before the list is moved
  // away.
  FrameAnimation(std::vector<std::string> pics, float delay)
      : IntervalAction(static_cast<double>(sanitizeDuration(delay)) * pics.size()),
        pics_(std::move(pics)) {}
  void update(float t) override {
    auto* s = dynamic_cast<Sprite*>(target_);
    if (!s || pics_.empty()) return;
    // With 4 pictures, t = 0.6 gives index 2; t = 1 gives 4, which the next line brings back to 3.
    auto i = static_cast<std::size_t>(std::floor(t * static_cast<float>(pics_.size())));
    if (i >= pics_.size()) i = pics_.size() - 1;
    // The texture is looked up only when the frame changes, not on each update.
    if (s->pictureName() != pics_[i]) s->setTexture(pics_[i]);
  }

 private:
  std::vector<std::string> pics_;
};
}  // namespace

IntervalPtr animateFrames(std::vector<std::string> pictures, float delay) {
  return std::make_shared<FrameAnimation>(std::move(pictures), delay);
}

}  // namespace eng
