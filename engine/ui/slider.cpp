/*
 * Moves a handle along one axis in answer to world touch points. The handle is a child sprite and
 * its position is the only record of the current value, so follow reads it back before choosing
 * where place puts it. The way back to the rest is a tagged action on the handle, and that tag is
 * how the other methods stop it or see it running.
 */
#include "ui/slider.h"

#include <algorithm>

#include "core/action.h"

namespace eng::ui {
namespace {
constexpr int kReturnTag = 0x511de;
}  // namespace

std::shared_ptr<Slider> Slider::create(const std::string& track, const std::string& handle) {
  auto s = std::make_shared<Slider>();
  s->setTexture(track);
  s->handle_ = Sprite::create(handle);
  s->addChild(s->handle_);
  return s;
}

// The limits may come in either order: 300, 100 is stored as 100, 300. std::clamp in follow needs
// low_ <= high_.
void Slider::setLimits(float low, float high) {
  low_ = std::min(low, high);
  high_ = std::max(low, high);
}

void Slider::setRest(Vec2 p) {
  rest_ = p;
  // The return has to stop first, or it would go on moving the handle away from the new rest.
  handle_->stopActionByTag(kReturnTag);
  handle_->setPosition(p);
}

bool Slider::handleContains(Vec2 world) const {
  return handle_->getBoundingBox().containsPoint(convertToNodeSpace(world));
}

float Slider::value() const {
  return axis_ == Axis::Horizontal ? handle_->getPositionX() : handle_->getPositionY();
}

void Slider::place(float v) {
  if (axis_ == Axis::Horizontal)
    handle_->setPositionX(v);
  else
    handle_->setPositionY(v);
}

float Slider::follow(Vec2 world) {
  const Vec2 p = convertToNodeSpace(world);
  const float finger = axis_ == Axis::Horizontal ? p.x : p.y;
  float v = finger;
  if (ends_ == Ends::Clamp) {
    v = std::clamp(finger, low_, high_);
  } else {
    // Decided by where the handle is, not the finger. With limits 0 and 100, a handle at 90 and a
    // finger at 130 gives 130; the next call gives 100 even if the finger is back at 50.
    const float now = value();
    if (now <= low_)
      v = low_;
    else if (now >= high_)
      v = high_;
  }
  place(v);
  return v;
}

// Exact comparison works because follow stores the limit values themselves. A handle carried past
// an end gives 0 until the next follow pins it.
int Slider::endReached() const {
  const float v = value();
  if (v == low_) return -1;
  if (v == high_) return 1;
  return 0;
}

void Slider::returnToRest(float seconds, std::function<void()> done) {
  handle_->stopActionByTag(kReturnTag);
  auto back = seq(moveTo(seconds, rest_), callFunc([done = std::move(done)] {
                    if (done) done();
                  }));
  back->setTag(kReturnTag);
  handle_->runAction(back);
}

bool Slider::isReturning() const { return handle_->getActionByTag(kReturnTag) != nullptr; }

}  // namespace eng::ui
