#pragma once
// Sprites show one picture; a missing picture gives an empty sprite (0 x 0) that still works.
#include <memory>
#include <string>
#include <vector>

#include "core/action.h"
#include "core/node.h"
#include "render/renderer.h"
#include "render/texture.h"

namespace eng {

class Sprite : public Node {
 public:
  Sprite() { anchor_ = {0.5f, 0.5f}; }
  static std::shared_ptr<Sprite> create() { return std::make_shared<Sprite>(); }
  static std::shared_ptr<Sprite> create(const std::string& file);

  // Re-textures by name; the content size becomes the new picture's (0 x 0 when missing).
  void setTexture(const std::string& file);
  void setTexture(TexturePtr tex, const std::string& name);
  const Texture* texture() const { return tex_.get(); }
  std::string pictureName() const override { return file_; }

  void setFlippedX(bool f) override { flipX_ = f; }
  void setFlippedY(bool f) override { flipY_ = f; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setBlendMode(BlendMode b) { blend_ = b; }

  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 protected:
  TexturePtr tex_;
  std::string file_;
  bool flipX_ = false, flipY_ = false;
  BlendMode blend_ = BlendMode::Normal;
};
using SpritePtr = std::shared_ptr<Sprite>;

// Frame animation: shows each picture for `delay` seconds, in order.
IntervalPtr animateFrames(std::vector<std::string> pictures, float delay);

}  // namespace eng
