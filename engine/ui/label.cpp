/*
 * Renders a string into a texture and draws that texture as a single quad. Changes to text, text
 * colour or outline go through rebuild, which also resets the content size, so drawing only places
 * and tints the finished picture.
 */
#include "ui/label.h"

#include "core/trace.h"
#include "ui/render_context.h"

namespace eng {

std::shared_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float size) {
  auto l = std::make_shared<Label>();
  l->font_ = fontFile;
  l->size_ = size;
  l->text_ = text;
  l->rebuild();
  return l;
}

std::shared_ptr<Label> Label::createWithSystemFont(const std::string& text,
                                                   const std::string& fontName, float size) {
  return createWithTTF(text, fontName, size);
}

void Label::setString(const std::string& text) {
  // Unchanged text skips both the new rendering and the trace entry.
  if (text == text_) return;
  text_ = text;
  rebuild();
  // Counts, readings and scores: what a child would read on screen.
  if (trace::enabled()) trace::emit("label", {{"text", text_}});
}

// The text colour is rendered into the texture; displayedColor_ is applied separately as a tint in
// draw.
void Label::setTextColor(Color4B c) {
  textColor_ = c;
  rebuild();
}

void Label::enableOutline(Color4B c, int width) {
  outline_ = TextOutline{Rgba{c.r, c.g, c.b, c.a}, width};
  rebuild();
}

// Without a texture the size falls to 0 x 0, and draw skips the label.
void Label::rebuild() {
  tex_ = renderText(font_, size_, text_,
                    Rgba{textColor_.r, textColor_.g, textColor_.b, textColor_.a}, outline_);
  setContentSize(tex_ ? Size(static_cast<float>(tex_->width()), static_cast<float>(tex_->height()))
                      : Size());
}

void Label::draw(DrawContext& ctx, const Affine& world, float opacity) {
  if (!tex_ || tex_->empty() || opacity <= 0.f) return;
  static_cast<RenderContext&>(ctx).renderer.drawTexturedQuad(
      tex_.get(), quadOf(world, 0, 0, contentSize_.width, contentSize_.height),
      tintOf(displayedColor_, opacity));
}

}  // namespace eng
