#pragma once
// Text labels from TrueType files; the content size follows the rendered text.
#include <optional>
#include <string>

#include "core/node.h"
#include "render/text.h"

namespace eng {

class Label : public Node {
 public:
  Label() { anchor_ = {0.5f, 0.5f}; }
  static std::shared_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                              float size);
  // System fonts are looked up by name like files; unknown names use the fallback font.
  static std::shared_ptr<Label> createWithSystemFont(const std::string& text,
                                                     const std::string& fontName, float size);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setTextColor(Color4B c);
  void enableOutline(Color4B c, int width);
  std::string pictureName() const override { return "label:" + text_; }

  void draw(DrawContext& ctx, const Affine& world, float opacity) override;

 private:
  void rebuild();
  std::string text_, font_;
  float size_ = 12;
  Color4B textColor_{255, 255, 255, 255};
  std::optional<TextOutline> outline_;
  TexturePtr tex_;
};
using LabelPtr = std::shared_ptr<Label>;

}  // namespace eng
