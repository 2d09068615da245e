#pragma once
// Bar-type progress node: shows the part of a picture that the percentage uncovers.
#include "ui/sprite.h"

namespace eng {

class ProgressTimer : public Node {
 public:
  ProgressTimer() { anchor_ = {0.5f, 0.5f}; }
  static std::shared_ptr<ProgressTimer> create(SpritePtr sprite);

  // Where the bar grows from (0..1 each) and which axes it grows along.
  void setMidpoint(Vec2 m) { midpoint_ = m; }
  Vec2 getMidpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 r) { rate_ = r; }
  Vec2 getBarChangeRate() const { return rate_; }
  void setPercentage(float p) { percentage_ = p < 0 ? 0 : (p > 100 ? 100 : p); }
  float getPercentage() const { return percentage_; }
  Sprite* getSprite() const { return sprite_.get(); }
  std::string pictureName() const override { return sprite_ ? sprite_->pictureName() : ""; }

  // The uncovered part as fractions of the picture (x0, y0, x1, y1), y up.
  Rect visibleFraction() const;
  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  SpritePtr sprite_;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 1};
  float percentage_ = 0;
};

IntervalPtr progressFromTo(float duration, float from, float to);
IntervalPtr progressTo(float duration, float to);

}  // namespace eng
