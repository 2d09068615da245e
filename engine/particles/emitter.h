#pragma once
// Particle simulation on its own, outside the scene graph: a wrapper node feeds it the
// emitter position and frame time, then draws particles() as they are after update().
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/math.h"
#include "particles/config.h"

namespace eng::particles {

enum class PositionType {
  Free,      // a live particle stays where it was born when the emitter moves
  Relative,  // live particles move with the emitter
};

struct Particle {
  Vec2 position;       // where to draw it, in the emitter's parent space, for the position type
  Vec2 offset;         // from `origin`, the same for both position types
  Vec2 origin;         // the emitter position when the particle was born
  float size = 0;      // diameter in points
  float rotation = 0;  // degrees, clockwise
  Color4F color;       // straight alpha, each channel in [0, 1]
  float age = 0;       // seconds lived
  float life = 0;      // seconds it lives in all
};

class Emitter {
 public:
  // Empty: emits nothing and is never active; what a bad or missing file gives.
  Emitter() = default;
  explicit Emitter(EmitterConfig config);
  // Empty when the file is missing or bad; the reason goes to *error.
  static Emitter fromFile(const std::string& path, std::string* error = nullptr);

  bool empty() const { return !config_.has_value(); }
  // Defaults when empty.
  const EmitterConfig& config() const;

  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  void setPosition(Vec2 p);
  Vec2 position() const { return position_; }

  // Seconds of emission counted from the (re)start; -1 for ever. Takes effect from the
  // next update; it does not bring back an emitter that has already stopped.
  void setDuration(float seconds) { duration_ = seconds; }
  float duration() const { return duration_; }

  void setPositionType(PositionType t);
  PositionType positionType() const { return type_; }

  // Drops every live particle and emits again from time 0.
  void restart();
  // No new particles; the live ones finish their life.
  void stopEmitting() { emitting_ = false; }

  // Ages and moves the live particles by dt seconds and removes those that have lived their
  // life, then emits what the rate owes for dt. A particle owed part-way through the step
  // is born at the emitter's current position but already aged and moved for the rest of
  // the step, so emission stays even at any frame rate. A dt of 0 or less changes nothing.
  void update(float dt);

  bool emitting() const { return emitting_; }
  // Still emitting or still showing a particle.
  bool active() const { return emitting_ || !particles_.empty(); }
  // maxParticles / particleLifespan per second; 0 when either is not positive.
  float emissionRate() const;
  // Seconds of emission so far.
  double emissionTime() const { return emitClock_; }

  const std::vector<Particle>& particles() const { return particles_; }
  int liveCount() const { return static_cast<int>(particles_.size()); }

 private:
  // Per-particle motion the output does not need; parallel to particles_.
  struct Motion {
    double born = 0;  // on clock_
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    Vec2 centre;  // radial mode: the point it circles, relative to the origin
    float angle = 0, degreesPerSecond = 0;
    float startRadius = 0, endRadius = 0;
    float startSize = 0, endSize = 0;
    float startRotation = 0, endRotation = 0;
    Color4F startColor, endColor;
  };

  void spawn(double born);
  // Ages and moves by dt; false once its life is over.
  bool advance(Particle& p, Motion& m, float dt) const;
  void place(Particle& p) const;

  std::optional<EmitterConfig> config_;
  std::vector<Particle> particles_;
  std::vector<Motion> motion_;
  Vec2 position_;
  PositionType type_ = PositionType::Free;
  float duration_ = -1;
  bool emitting_ = false;
  double clock_ = 0;         // seconds simulated since the (re)start
  double emitClock_ = 0;     // seconds of those spent emitting
  std::int64_t births_ = 0;  // births owed so far, including those skipped at the cap
};

}  // namespace eng::particles
