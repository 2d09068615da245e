#pragma once
// A track picture with a handle that a finger drags along one axis between two limits.
//
// The screen that owns the slider decides when a drag starts and ends (it tests the grab
// with handleContains and forwards the finger with follow); the slider keeps the handle's
// rules: where a move puts it, when it sits on an end, and the way back to its rest.
// Points are world points (touch locations); the handle's coordinates are the slider's own.
#include <functional>
#include <memory>
#include <string>

#include "ui/sprite.h"

namespace eng::ui {

class Slider : public Sprite {
 public:
  enum class Axis { Horizontal, Vertical };
  // Clamp: the handle follows the finger, held inside [low, high].
  // StopPastEnd: a handle inside the limits follows the finger freely, even past an end; a
  // handle already on or past an end is pinned on that end. So a fast finger carries it
  // beyond an end for one move, and the next move stops it there.
  enum class Ends { Clamp, StopPastEnd };

  static std::shared_ptr<Slider> create(const std::string& track, const std::string& handle);

  void setAxis(Axis axis) { axis_ = axis; }
  Axis getAxis() const { return axis_; }
  void setLimits(float low, float high);
  float lowLimit() const { return low_; }
  float highLimit() const { return high_; }
  void setEnds(Ends ends) { ends_ = ends; }
  // Where the handle rests and returns to, in the slider's space; the handle is put there.
  void setRest(Vec2 p);
  Vec2 rest() const { return rest_; }

  Sprite* handle() const { return handle_.get(); }
  bool handleContains(Vec2 world) const;

  // The finger at `world` moves the handle by the rules; returns the handle's new coordinate
  // along the axis. The other coordinate never changes.
  float follow(Vec2 world);
  float value() const;
  // -1 exactly on the low limit, 1 exactly on the high one, 0 elsewhere.
  int endReached() const;

  // Back to the rest over `seconds` of scene time, then `done` (when given). A second call
  // replaces the first.
  void returnToRest(float seconds, std::function<void()> done = {});
  bool isReturning() const;

 private:
  void place(float v);

  std::shared_ptr<Sprite> handle_;
  Axis axis_ = Axis::Horizontal;
  Ends ends_ = Ends::Clamp;
  float low_ = 0.f, high_ = 0.f;
  Vec2 rest_;
};
using SliderPtr = std::shared_ptr<Slider>;

}  // namespace eng::ui
