#include "particles/emitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/random.h"

namespace eng::particles {
namespace {

float unitSigned() { return randomUnit() * 2.f - 1.f; }

// Draws only when there is a spread, to take no more from the shared engine than needed.
float spread(float base, float variance) {
  return variance == 0 ? base : base + variance * unitSigned();
}

// In seconds. Births may come this much early, deaths twice as much, so that at the full
// emitter's steady state a death always frees the room for the birth due with it.
constexpr double kBirthSlack = 1e-6;
constexpr double kDeathSlack = 2e-6;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Birth numbers as integers. A config built in code is not range-checked as a file is, so
// out-of-range values are clamped here rather than cast (NaN counts as none).
std::int64_t birthNumber(double n) {
  constexpr double kMost = 4e18;
  if (!(n > -kMost)) return static_cast<std::int64_t>(-kMost);
  if (n > kMost) return static_cast<std::int64_t>(kMost);
  return static_cast<std::int64_t>(n);
}

Color4F lerp(const Color4F& a, const Color4F& b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

Color4F spreadColor(const Color4F& base, const Color4F& variance) {
  auto ch = [](float v, float var) { return std::clamp(spread(v, var), 0.f, 1.f); };
  return {ch(base.r, variance.r), ch(base.g, variance.g), ch(base.b, variance.b),
          ch(base.a, variance.a)};
}

Vec2 polar(float degrees, float length) {
  const float rad = degrees * std::numbers::pi_v<float> / 180.f;
  return {std::cos(rad) * length, std::sin(rad) * length};
}

const EmitterConfig& defaultConfig() {
  static const EmitterConfig config;
  return config;
}

}  // namespace

Emitter::Emitter(EmitterConfig config) : config_(std::move(config)) {
  // The same ceiling as for files, for configs built in code.
  config_->maxParticles = std::clamp(config_->maxParticles, 0, kMaxParticles);
  duration_ = config_->duration;
  restart();
}

Emitter Emitter::fromFile(const std::string& path, std::string* error) {
  auto config = loadEmitterConfig(path, error);
  return config ? Emitter(std::move(*config)) : Emitter();
}

const EmitterConfig& Emitter::config() const { return config_ ? *config_ : defaultConfig(); }

float Emitter::emissionRate() const {
  if (!config_ || config_->maxParticles <= 0 || config_->lifespan <= 0) return 0;
  return static_cast<float>(config_->maxParticles) / config_->lifespan;
}

void Emitter::setPosition(Vec2 p) {
  position_ = p;
  if (type_ == PositionType::Relative)
    for (Particle& particle : particles_) place(particle);
}

void Emitter::setPositionType(PositionType t) {
  type_ = t;
  for (Particle& particle : particles_) place(particle);
}

void Emitter::restart() {
  particles_.clear();
  motion_.clear();
  clock_ = 0;
  emitClock_ = 0;
  births_ = 0;
  // One that can never emit is not kept active for ever.
  emitting_ = emissionRate() > 0;
}

void Emitter::place(Particle& p) const {
  p.position = (type_ == PositionType::Free ? p.origin : position_) + p.offset;
}

void Emitter::spawn(double born) {
  const EmitterConfig& c = *config_;
  Particle p;
  Motion m;
  m.born = born;
  p.life = spread(c.lifespan, c.lifespanVariance);
  if (p.life <= 0) return;  // it would never be seen
  p.origin = position_;
  const Vec2 jitter{spread(0, c.sourcePositionVarianceX), spread(0, c.sourcePositionVarianceY)};

  m.startColor = spreadColor(c.startColor, c.startColorVariance);
  m.endColor = spreadColor(c.finishColor, c.finishColorVariance);
  m.startSize = std::max(0.f, spread(c.startSize, c.startSizeVariance));
  m.endSize = c.finishSize == -1.f ? m.startSize
                                   : std::max(0.f, spread(c.finishSize, c.finishSizeVariance));
  m.startRotation = spread(c.rotationStart, c.rotationStartVariance);
  m.endRotation = spread(c.rotationEnd, c.rotationEndVariance);

  const float angle = spread(c.angle, c.angleVariance);
  if (c.mode == EmitterMode::Gravity) {
    m.velocity = polar(angle, spread(c.speed, c.speedVariance));
    m.radialAccel = spread(c.radialAccel, c.radialAccelVariance);
    m.tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVariance);
    p.offset = jitter;
  } else {
    m.centre = jitter;
    m.angle = angle;
    m.degreesPerSecond = spread(c.rotatePerSecond, c.rotatePerSecondVariance);
    m.startRadius = spread(c.maxRadius, c.maxRadiusVariance);
    m.endRadius = spread(c.minRadius, c.minRadiusVariance);
    p.offset = m.centre + polar(m.angle, m.startRadius);
  }
  p.size = m.startSize;
  p.rotation = m.startRotation;
  p.color = m.startColor;
  const float lateBy = static_cast<float>(clock_ - born);
  if (lateBy > 0 && !advance(p, m, lateBy)) return;
  place(p);
  particles_.push_back(p);
  motion_.push_back(m);
}

bool Emitter::advance(Particle& p, Motion& m, float dt) const {
  const EmitterConfig& c = *config_;
  const double age = clock_ - m.born;
  // A particle due to die in the step its successor is due to be born must make room for
  // it, so it gets more slack than births do.
  if (age >= p.life - kDeathSlack) return false;
  p.age = static_cast<float>(age);
  const float t = std::clamp(p.age / p.life, 0.f, 1.f);
  if (c.mode == EmitterMode::Gravity) {
    const float len = p.offset.length();
    const Vec2 radial = len > 0 ? p.offset * (1.f / len) : Vec2{};
    const Vec2 tangential{-radial.y, radial.x};
    const Vec2 accel =
        radial * m.radialAccel + tangential * m.tangentialAccel + Vec2{c.gravityX, c.gravityY};
    m.velocity += accel * dt;
    p.offset += m.velocity * dt;
  } else {
    m.angle += m.degreesPerSecond * dt;
    p.offset = m.centre + polar(m.angle, lerp(m.startRadius, m.endRadius, t));
  }
  p.size = lerp(m.startSize, m.endSize, t);
  p.rotation = lerp(m.startRotation, m.endRotation, t);
  p.color = lerp(m.startColor, m.endColor, t);
  return true;
}

void Emitter::update(float dt) {
  if (!config_ || !(dt > 0)) return;
  const EmitterConfig& c = *config_;
  const double stepStart = clock_;
  clock_ += dt;

  // Compacted in place so the survivors keep their birth order, which is the draw order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    if (!advance(particles_[i], motion_[i], dt)) continue;
    place(particles_[i]);
    if (kept != i) {
      particles_[kept] = particles_[i];
      motion_[kept] = motion_[i];
    }
    ++kept;
  }
  particles_.resize(kept);
  motion_.resize(kept);

  if (!emitting_) return;
  const double rate = static_cast<double>(c.maxParticles) / c.lifespan;
  const double emitStart = emitClock_;
  double step = dt;
  if (duration_ >= 0) step = std::min(step, std::max(0.0, duration_ - emitClock_));
  emitClock_ += step;
  // Birth n is due at emission time n / rate. Counting from the total rather than summing
  // per frame keeps float steps from drifting; the slack takes a birth due a hair after
  // the step's end as due now.
  const std::int64_t owed = birthNumber(std::floor(rate * (emitClock_ + kBirthSlack)));
  // Those due so long ago that they would already be dead are not made at all, so a long
  // stall costs nothing.
  const double longestLife = c.lifespan + std::abs(c.lifespanVariance);
  const std::int64_t oldestAlive = birthNumber(std::ceil(rate * (emitClock_ - longestLife)));
  for (std::int64_t n = std::max(births_ + 1, oldestAlive); n <= owed; ++n) {
    // Births that find the emitter full are dropped, not saved up for a burst later.
    if (liveCount() >= c.maxParticles) break;
    const double due = stepStart + (static_cast<double>(n) / rate - emitStart);
    spawn(std::min(due, clock_));
  }
  births_ = std::max(births_, owed);
  if (duration_ >= 0 && emitClock_ >= duration_) emitting_ = false;
}

}  // namespace eng::particles
