/*
 * Draws the uncovered window of a sprite's texture and provides actions that animate the
 * percentage. The window is worked out as fractions of the picture, which draw uses for both the
 * quad's corners and its texture coordinates, so the picture is cropped and not squeezed.
 */
#include "ui/progress.h"

#include "ui/render_context.h"

namespace eng {

std::shared_ptr<ProgressTimer> ProgressTimer::create(SpritePtr sprite) {
  auto p = std::make_shared<ProgressTimer>();
  p->sprite_ = std::move(sprite);
  if (p->sprite_) p->setContentSize(p->sprite_->getContentSize());
  return p;
}

// An axis with rate 0 stays fully shown, and one with rate 1 follows the percentage. With midpoint
// (0, 0.5), rate (1, 0) and 25 percent, x first spans -0.125 to 0.125, then slides to 0 to 0.25:
// the left quarter at full height.
Rect ProgressTimer::visibleFraction() const {
  const float a = percentage_ / 100.f;
  const Vec2 half{((1 - rate_.x) + a * rate_.x) / 2, ((1 - rate_.y) + a * rate_.y) / 2};
  Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
  // Slide the window back inside the picture, keeping its size.
  if (lo.x < 0) {
    hi.x -= lo.x;
    lo.x = 0;
  }
  if (hi.x > 1) {
    lo.x -= hi.x - 1;
    hi.x = 1;
  }
  if (lo.y < 0) {
    hi.y -= lo.y;
    lo.y = 0;
  }
  if (hi.y > 1) {
    lo.y -= hi.y - 1;
    hi.y = 1;
  }
  return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

void ProgressTimer::draw(DrawContext& ctx, const Affine& world, float opacity) {
  const Texture* tex = sprite_ ? sprite_->texture() : nullptr;
  if (!tex || tex->empty() || opacity <= 0.f) return;
  const Rect f = visibleFraction();
  if (f.size.width <= 0 || f.size.height <= 0) return;
  const float w = contentSize_.width, h = contentSize_.height;
  Quad q = quadOf(world, f.minX() * w, f.minY() * h, f.maxX() * w, f.maxY() * h);
  // v runs from the top of the picture down.
  q.uv[0] = {f.minX(), 1 - f.minY()};
  q.uv[1] = {f.maxX(), 1 - f.minY()};
  q.uv[2] = {f.maxX(), 1 - f.maxY()};
  q.uv[3] = {f.minX(), 1 - f.maxY()};
  static_cast<RenderContext&>(ctx).renderer.drawTexturedQuad(tex, q,
                                                             tintOf(displayedColor_, opacity));
}

IntervalPtr progressFromTo(float duration, float from, float to) {
  // A target that is not a ProgressTimer is left untouched.
  return tween(duration, from, to, [](Node* n, float v) {
    if (auto* p = dynamic_cast<ProgressTimer*>(n)) p->setPercentage(v);
  });
}

IntervalPtr progressTo(float duration, float to) {
  // Reads the start when it starts, like every "to" action.
  struct ProgressToAction final : IntervalAction {
    ProgressToAction(float d, float to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
      IntervalAction::start(t);
      auto* p = dynamic_cast<ProgressTimer*>(t);
      from_ = p ? p->getPercentage() : 0;
    }
    void update(float t) override {
      // At the end to_ is set directly, free of rounding. Starting from 20 with a goal of 80, t =
      // 0.5 gives 50.
      if (auto* p = dynamic_cast<ProgressTimer*>(target_))
        p->setPercentage(t >= 1.f ? to_ : from_ + (to_ - from_) * t);
    }
    float to_, from_ = 0;
  };
  return std::make_shared<ProgressToAction>(duration, to);
}

}  // namespace eng
