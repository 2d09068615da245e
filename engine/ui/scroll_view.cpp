/*
 * Moves an inner container along one axis behind a clipped window, by finger or by timed action.
 * Touches arrive from the view's own listener or from a button inside, and both take the same
 * intercept calls, with tracking_ and touchId_ keeping to one finger. The content position runs
 * from lowEnd() to 0; a bouncing drag may leave that range, and finishTouch brings it back.
 * Automatic moves share one action tag, so a new touch, layout or jump can stop whichever is
 * running.
 */
#include "ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "core/action.h"
#include "core/director.h"
#include "ui/button.h"
#include "ui/render_context.h"

namespace eng::ui {
namespace {
constexpr int kAutoScrollTag = 0x5c011;
constexpr float kBarThickness = 6.f;
constexpr float kBarMinLength = 20.f;
const Rgba kBarColor{80, 80, 80, 150};
}  // namespace

ScrollView::ScrollView() : inner_(Node::create()) {
  // Qualified because this class's own addChild would put the container into itself.
  Node::addChild(inner_);
  listener_ = TouchListener::create();
  listener_->onTouchBegan = [this](Touch* t, Event*) {
    // Already handed on by a widget inside that did not swallow it.
    if (tracking_ && touchId_ == t->getId()) return false;
    if (!shownWithAncestors(this) || !viewContains(t->getLocation())) return false;
    interceptTouchBegan(*t);
    return true;
  };
  listener_->onTouchMoved = [this](Touch* t, Event*) { interceptTouchMoved(*t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { interceptTouchEnded(*t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { interceptTouchCancelled(*t); };
  Director::get().events().addEventListenerWithSceneGraphPriority(listener_, this);
}

std::shared_ptr<ScrollView> ScrollView::create() { return std::make_shared<ScrollView>(); }

void ScrollView::setDirection(Direction d) {
  direction_ = d;
  layoutInner();
}

void ScrollView::setContentSize(Size viewSize) {
  Node::setContentSize(viewSize);
  layoutInner();
}

void ScrollView::setInnerContainerSize(Size size) {
  requestedInner_ = size;
  layoutInner();
}

// A running scroll is stopped first, since its target was computed from the old sizes. The
// requested size is kept apart from the raised one, so a later, smaller view can use it again. A
// view 300 high over an inner height of 1000 puts the container at y = -700, with its top in
// sight.
void ScrollView::layoutInner() {
  stopAutoScroll();
  inner_->setContentSize({std::max(requestedInner_.width, contentSize_.width),
                          std::max(requestedInner_.height, contentSize_.height)});
  // Top-left corner in view: the cross-axis coordinate never changes after this.
  inner_->setPosition(0, contentSize_.height - inner_->getContentSize().height);
}

void ScrollView::setBounceEnabled(bool on) {
  bounce_ = on;
  if (!on) place(std::clamp(along(), lowEnd(), 0.f));
}

float ScrollView::extent() const { return vertical() ? contentSize_.height : contentSize_.width; }

// Never above 0, because layoutInner makes the container at least as large as the view; the
// std::clamp calls with 0 as upper bound depend on that.
float ScrollView::lowEnd() const {
  const Size in = inner_->getContentSize();
  return vertical() ? contentSize_.height - in.height : contentSize_.width - in.width;
}

float ScrollView::along() const {
  const Vec2 p = inner_->getPosition();
  return vertical() ? p.y : p.x;
}

float ScrollView::alongOf(Vec2 world) const {
  const Vec2 p = convertToNodeSpace(world);
  return vertical() ? p.y : p.x;
}

void ScrollView::place(float v) {
  if (vertical())
    inner_->setPositionY(v);
  else
    inner_->setPositionX(v);
}

// Past an end the content moves less and less, never more than half the view beyond it.
float ScrollView::rubberBand(float raw) const {
  const float lo = lowEnd(), l = extent() * 0.5f;
  if (l <= 0.f) return std::clamp(raw, lo, 0.f);
  // With a view of 400, l is 200: a raw pull of 200 shows as 100, and larger pulls approach 200
  // without reaching it.
  if (raw > 0.f) return l * raw / (raw + l);
  if (raw < lo) {
    const float o = lo - raw;
    return lo - l * o / (o + l);
  }
  return raw;
}

// The inverse of rubberBand: with l = 200, a shown offset of 100 gives back a raw 200. The cap
// keeps the offset below l, where the divisor would become zero.
float ScrollView::unband(float shown) const {
  const float lo = lowEnd(), l = extent() * 0.5f;
  if (l <= 0.f) return shown;
  const float cap = l * 0.999f;
  if (shown > 0.f) {
    const float o = std::min(shown, cap);
    return l * o / (l - o);
  }
  if (shown < lo) {
    const float o = std::min(lo - shown, cap);
    return lo - l * o / (l - o);
  }
  return shown;
}

void ScrollView::setInnerContainerPosition(Vec2 p) {
  stopAutoScroll();
  place(std::clamp(vertical() ? p.y : p.x, lowEnd(), 0.f));
}

void ScrollView::jumpToTop() {
  if (!vertical()) return;
  stopAutoScroll();
  place(lowEnd());
}
void ScrollView::jumpToBottom() {
  if (!vertical()) return;
  stopAutoScroll();
  place(0.f);
}
void ScrollView::jumpToLeft() {
  if (vertical()) return;
  stopAutoScroll();
  place(0.f);
}
void ScrollView::jumpToRight() {
  if (vertical()) return;
  stopAutoScroll();
  place(lowEnd());
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
  if (vertical()) scrollAlongTo(lowEnd(), seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
  if (vertical()) scrollAlongTo(0.f, seconds, attenuated);
}
void ScrollView::scrollToLeft(float seconds, bool attenuated) {
  if (!vertical()) scrollAlongTo(0.f, seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
  if (!vertical()) scrollAlongTo(lowEnd(), seconds, attenuated);
}

void ScrollView::scrollAlongTo(float target, float seconds, bool attenuated) {
  stopAutoScroll();
  // Written as a negation so that NaN also takes the immediate path.
  if (!(seconds > 0.f)) {
    place(target);
    return;
  }
  const float from = along();
  auto move = tween(seconds, 0.f, 1.f, [this, from, target, attenuated](Node*, float t) {
    if (t >= 1.f) {
      place(target);  // exactly, whatever the float sum of the steps
      return;
    }
    // Cubic slowing: at half the time the content has covered 0.875 of the way.
    const float k = attenuated ? 1.f - (1.f - t) * (1.f - t) * (1.f - t) : t;
    place(from + (target - from) * k);
  });
  move->setTag(kAutoScrollTag);
  inner_->runAction(move);
}

bool ScrollView::isAutoScrolling() const {
  return inner_->getActionByTag(kAutoScrollTag) != nullptr;
}

void ScrollView::stopAutoScroll() { inner_->stopActionByTag(kAutoScrollTag); }

bool ScrollView::viewContains(Vec2 world) const {
  return Rect(0, 0, contentSize_.width, contentSize_.height)
      .containsPoint(convertToNodeSpace(world));
}

void ScrollView::interceptTouchBegan(const Touch& t) {
  // The finger catches the content wherever it is, even mid spring-back.
  stopAutoScroll();
  tracking_ = true;
  scrolling_ = false;
  touchId_ = t.getId();
  startAlong_ = alongOf(t.getLocation());
  // While bouncing, content caught past an end is already banded. Undoing that here means the
  // first drag step puts it back where it was instead of making it jump.
  rawStart_ = bounce_ ? unband(along()) : along();
}

void ScrollView::interceptTouchMoved(const Touch& t) {
  if (!tracking_ || t.getId() != touchId_) return;
  const float moved = alongOf(t.getLocation()) - startAlong_;
  // Stays set until the touch finishes, so bringing the finger back within the threshold does not
  // turn the drag into a press again.
  if (!scrolling_ && std::fabs(moved) > kScrollThreshold) scrolling_ = true;
  if (!scrolling_) return;
  const float raw = rawStart_ + moved;
  if (bounce_) {
    place(rubberBand(raw));
    return;
  }
  const float v = std::clamp(raw, lowEnd(), 0.f);
  // Pinned at an end: turning back moves the content at once.
  rawStart_ += v - raw;
  place(v);
}

void ScrollView::interceptTouchEnded(const Touch& t) {
  if (!tracking_ || t.getId() != touchId_) return;
  finishTouch();
}

void ScrollView::interceptTouchCancelled(const Touch& t) {
  if (!tracking_ || t.getId() != touchId_) return;
  finishTouch();
}

// Clearing tracking_ makes a second end or cancel for the same touch do nothing. Only content
// outside its range springs back.
void ScrollView::finishTouch() {
  tracking_ = false;
  scrolling_ = false;
  const float v = along(), end = std::clamp(v, lowEnd(), 0.f);
  if (v != end) scrollAlongTo(end, kBounceBackSeconds, true);
}

void ScrollView::visit(DrawContext& ctx, const Affine& parentWorld, float parentOpacity) {
  auto* rc = dynamic_cast<RenderContext*>(&ctx);
  if (!visible_ || !rc) {
    Node::visit(ctx, parentWorld, parentOpacity);
    return;
  }
  // Needed here for the clip and the bar only; Node::visit is still handed the parent's transform.
  const Affine world = parentWorld * nodeToParentTransform();
  const Rect clip = transformRect(Rect(0, 0, contentSize_.width, contentSize_.height), world);
  rc->renderer.pushClip(clip.minX(), clip.minY(), clip.size.width, clip.size.height);
  Node::visit(ctx, parentWorld, parentOpacity);
  // Drawn after the children so that it lies on top of them, and before popClip so that it stays
  // inside the view.
  if (scrollBar_)
    drawBar(rc->renderer, world, parentOpacity * static_cast<float>(opacity_) / 255.f);
  rc->renderer.popClip();
}

void ScrollView::drawBar(Renderer& r, const Affine& world, float opacity) const {
  const float view = extent(), lo = lowEnd();
  if (lo >= 0.f || opacity <= 0.f) return;  // nothing to scroll
  const float inner = view - lo;
  // The bar's share of the view equals the view's share of the content: a view of 300 over 1000
  // gives length 90. At the top, along() is -700, so f is 1 and the bar spans 210 to 300. The
  // minimum length keeps it visible on very long content.
  const float len = std::max(kBarMinLength, view * view / inner);
  // 0 at the bottom or left end, 1 at the top or right end.
  const float f = std::clamp(along() / lo, 0.f, 1.f);
  const float from = f * (view - len);
  float x0, y0, x1, y1;
  if (vertical()) {
    x1 = contentSize_.width;
    x0 = x1 - kBarThickness;
    y0 = from;
    y1 = from + len;
  } else {
    x0 = from;
    x1 = from + len;
    y0 = 0.f;
    y1 = kBarThickness;
  }
  const RVec2 c[4] = {toR(world.apply({x0, y0})), toR(world.apply({x1, y0})),
                      toR(world.apply({x1, y1})), toR(world.apply({x0, y1}))};
  Rgba col = kBarColor;
  col.a = static_cast<std::uint8_t>(static_cast<float>(col.a) * std::min(opacity, 1.f) + 0.5f);
  r.fillQuad(c, col);
}

}  // namespace eng::ui
