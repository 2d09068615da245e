/*
 * Drives an Emitter by hand through update(), so time is only what the tests pass in, and reads
 * back counts, ages, positions and looks. Most tests build their emitter with fivePerSecond() or
 * single() and advance it with run(), which cuts a span into equal steps. They rely on particles()
 * being ordered by birth, oldest at the front and newest at the back. One test seeds the random
 * generator to compare exact results; the others that set a variance check bounds, signs or
 * counts.
 */
#include "particles/emitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/random.h"

namespace eng::particles {
namespace {

// Not exact in binary, so sums of it drift slightly from whole seconds. Many checks therefore
// sample between two births or deaths, such as at 3.1 s, not on one.
constexpr float kFrame = 1.f / 60;

// 10 at most, living 2 s: 5 births a second.
EmitterConfig fivePerSecond() {
  // A birth is due every 0.2 s, the first at 0.2 s and the tenth at 2 s. The eleventh, at 2.2 s,
  // takes the place of the first, which dies just then.
  EmitterConfig c;
  c.maxParticles = 10;
  c.lifespan = 2;
  return c;
}

void run(Emitter& e, float seconds, float step = kFrame) {
  // Rounded, as the quotient may fall just under a whole number and truncating would lose a step.
  // A span below half a step runs no update at all, and the radial test uses that to look at time
  // 0.
  const int steps = static_cast<int>(std::lround(seconds / step));
  for (int i = 0; i < steps; ++i) e.update(step);
}

// One particle, born at age 0 by the first update, living `life` seconds.
Emitter single(EmitterConfig c, float life = 4) {
  // The rate becomes 1 / life, so the first birth falls exactly at the end of the update below.
  // With life 4 the particle is born at 4 s and the next is due at 8 s, which leaves a test 4 s to
  // watch the one. The config is a copy, so the caller's stays as it was.
  c.maxParticles = 1;
  c.lifespan = life;
  Emitter e(c);
  e.update(life);
  return e;
}

TEST(Emitter, EmitsAtMaxParticlesOverLifespan) {
  Emitter e(fivePerSecond());
  EXPECT_FLOAT_EQ(e.emissionRate(), 5);
  EXPECT_TRUE(e.active());
  EXPECT_EQ(e.liveCount(), 0);  // nothing before time passes
  // At 0.5 s the births of 0.2 and 0.4 s have happened. At 3.1 s 15 have been born and the first 5
  // have died; at 10.1 s it is 50 and 40, so the count stays at 10.
  struct Case {
    float until;
    int live;
  } cases[] = {{0.5f, 2}, {1.f, 5}, {1.9f, 9}, {3.1f, 10}, {10.1f, 10}};
  float now = 0;
  for (const Case& k : cases) {
    run(e, k.until - now);
    now = k.until;
    EXPECT_EQ(e.liveCount(), k.live) << "at " << k.until << " s";
  }
}

// The fraction of a birth left after a step has to carry over: a 0.25 s step owes 1.25 births, and
// dropping the quarter each time would give 4 after a second, not 5.
TEST(Emitter, FrameRateDoesNotChangeHowManyAreBorn) {
  for (float step : {1.f / 120, kFrame, 1.f / 30, 0.25f, 1.f}) {
    Emitter e(fivePerSecond());
    run(e, 1, step);
    EXPECT_EQ(e.liveCount(), 5) << "step " << step;
  }
}

TEST(Emitter, AFullEmitterStaysFullAtAnyFrameRate) {
  // Each death is due in the very step its successor is due; neither may lose the tie.
  struct Case {
    int maxParticles;
    float lifespan, step;
  } cases[] = {{10, 2, kFrame}, {10, 2, 1.f / 45}, {7, 1, kFrame}, {7, 1, 0.013f}, {3, 0.7f, 0.1f}};
  for (const Case& k : cases) {
    EmitterConfig c;
    c.maxParticles = k.maxParticles;
    c.lifespan = k.lifespan;
    Emitter e(c);
    // Three lifespans fill the emitter and take it through several rounds of replacement before
    // counting starts.
    run(e, 3 * k.lifespan, k.step);
    // Starts at the cap, so a dip in any single step is remembered.
    int fewest = k.maxParticles;
    for (int i = 0; i < 500; ++i) {
      e.update(k.step);
      fewest = std::min(fewest, e.liveCount());
    }
    EXPECT_EQ(fewest, k.maxParticles)
        << k.maxParticles << " over " << k.lifespan << " s, step " << k.step;
  }
}

TEST(Emitter, AFrameEndingAHairBeforeABirthStillMakesRoomForIt) {
  // The 11th birth is due at 2.2 s and counts as due a hair early; the 1st particle, born
  // at 0.2 s, must then be gone too or the full emitter drops the newcomer.
  Emitter e(fivePerSecond());
  e.update(0.2f);
  // Births 2 to 11 all fall in this one step, along with the death of the first particle.
  e.update(2.f - 5e-7f);
  ASSERT_EQ(e.liveCount(), 10);
  EXPECT_NEAR(e.particles().front().age, 1.8f, 1e-3) << "the one born at 0.4 s is the oldest";
  EXPECT_NEAR(e.particles().back().age, 0, 1e-3) << "the one due at 2.2 s is the newest";
}

TEST(Emitter, BirthsDueWithinAStepAreSpreadAlongIt) {
  EmitterConfig c = fivePerSecond();
  c.speed = 100;  // along +x
  Emitter e(c);
  // Births fall at 0.2, 0.4, 0.6, 0.8 and 1 s, so the ages run 0.8, 0.6, 0.4, 0.2, 0 and the
  // offsets 80, 60, 40, 20, 0. Were all five born at the end of the step, a slow frame would show
  // them as one clump.
  e.update(1);
  ASSERT_EQ(e.liveCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const Particle& p = e.particles()[i];  // oldest first
    const float age = 0.8f - 0.2f * static_cast<float>(i);
    EXPECT_NEAR(p.age, age, 1e-5) << i;
    EXPECT_NEAR(p.offset.x, 100 * age, 1e-3) << i;
  }
}

TEST(Emitter, NeverHoldsMoreThanMaxParticles) {
  EmitterConfig c = fivePerSecond();
  c.lifespanVariance = 1.5f;  // many outlive the 2 s the rate is built on
  Emitter e(c);
  int most = 0;
  for (int i = 0; i < 600; ++i) {
    e.update(kFrame);
    most = std::max(most, e.liveCount());
  }
  // Equality checks both sides: the cap is never passed, and it is reached.
  EXPECT_EQ(most, 10);

  // A long stall owes hundreds of births; only the free room is filled.
  Emitter stalled(fivePerSecond());
  stalled.update(100);
  EXPECT_EQ(stalled.liveCount(), 10);
}

TEST(Emitter, StopEmittingLetsLiveParticlesFinish) {
  Emitter e(fivePerSecond());
  run(e, 1);
  ASSERT_EQ(e.liveCount(), 5);
  e.stopEmitting();
  EXPECT_FALSE(e.emitting());
  // Still active with emission over, so whoever drops emitters by active() keeps this one until
  // its last particle is gone.
  EXPECT_TRUE(e.active());

  // The last one was born at 1 s and lives until 3 s; none is born meanwhile.
  int previous = e.liveCount();
  for (int i = 0; i < 114; ++i) {  // to 2.9 s
    e.update(kFrame);
    EXPECT_LE(e.liveCount(), previous);
    previous = e.liveCount();
  }
  // The other four, born at 0.2 to 0.8 s, died between 2.2 and 2.8 s.
  EXPECT_EQ(e.liveCount(), 1);
  EXPECT_TRUE(e.active());
  // Nine steps, to 3.05 s, just past the last death.
  run(e, 0.15f);
  EXPECT_EQ(e.liveCount(), 0);
  EXPECT_FALSE(e.active());
}

// The duration can come from the config or from setDuration(), and both must behave alike.
// Pointers let the loop drive the two emitters themselves, not copies.
TEST(Emitter, DurationEndsEmission) {
  EmitterConfig fromFile = fivePerSecond();
  fromFile.duration = 1;
  Emitter configured(fromFile);
  Emitter set(fivePerSecond());
  set.setDuration(1);
  for (Emitter* e : {&configured, &set}) {
    run(*e, 0.5f);
    EXPECT_TRUE(e->emitting());
    run(*e, 0.6f);
    EXPECT_FALSE(e->emitting());
    // 1.1 s have passed, but the emission clock stops at the duration.
    EXPECT_NEAR(e->emissionTime(), 1.0, 1e-6);
    // None has died yet: the first goes at 2.2 s.
    EXPECT_EQ(e->liveCount(), 5);
    run(*e, 2);
    EXPECT_EQ(e->liveCount(), 0);
    EXPECT_FALSE(e->active());

    // A restart emits again, for the same duration.
    e->restart();
    EXPECT_TRUE(e->active());
    // Emission ended at 1 s and the first death is due at 2.2 s, so all five are alive in between.
    run(*e, 2);
    EXPECT_EQ(e->liveCount(), 5);
    EXPECT_FALSE(e->emitting());
  }
}

TEST(Emitter, RestartDropsLiveParticles) {
  Emitter e(fivePerSecond());
  run(e, 1.5f);
  ASSERT_GT(e.liveCount(), 0);
  e.restart();
  EXPECT_EQ(e.liveCount(), 0);
  EXPECT_TRUE(e.emitting());
  run(e, 1);
  // The count of a new emitter: none of the seven alive before the restart is among them.
  EXPECT_EQ(e.liveCount(), 5);
}

TEST(Emitter, AConfigThatCannotEmitIsNotActive) {
  // No particles allowed, then no life to live. The second would make the rate, maxParticles over
  // lifespan, a division by zero.
  for (auto [maxParticles, lifespan] : {std::pair{0, 1.f}, {10, 0.f}}) {
    EmitterConfig c;
    c.maxParticles = maxParticles;
    c.lifespan = lifespan;
    Emitter e(c);
    // empty() speaks of a config that failed to load; this one is present but yields nothing,
    // which only active() tells.
    EXPECT_FALSE(e.empty());
    run(e, 1);
    EXPECT_EQ(e.liveCount(), 0);
    EXPECT_FALSE(e.active());
  }
}

TEST(Emitter, PositionTypeDecidesWhetherParticlesFollowTheEmitter) {
  struct Case {
    PositionType type;
    Vec2 afterMove;
  } cases[] = {{PositionType::Free, {10, 20}}, {PositionType::Relative, {110, 70}}};
  for (const Case& k : cases) {
    EmitterConfig c;
    c.speed = 0;
    c.sourcePositionVarianceX = 0;
    Emitter e(c);
    e.setPositionType(k.type);
    e.setPosition(10, 20);
    e.update(0.01f);  // the first birth
    ASSERT_EQ(e.liveCount(), 1);
    // No update runs before the checks below, so the move alone must bring position up to date.
    // Free gives origin + offset, still (10, 20); Relative gives emitter + offset, (110, 70). The
    // origin is the birth point in both.
    e.setPosition(110, 70);
    const Particle& p = e.particles().front();
    EXPECT_EQ(p.origin, (Vec2{10, 20}));
    EXPECT_EQ(p.offset, (Vec2{0, 0}));
    EXPECT_EQ(p.position, k.afterMove);
    e.update(0.01f);
    ASSERT_EQ(e.liveCount(), 2);
    EXPECT_EQ(e.particles().back().position, (Vec2{110, 70})) << "new ones are born here";
  }
}

TEST(Emitter, SwitchingPositionTypeMovesLiveParticlesAtOnce) {
  Emitter e(fivePerSecond());
  e.update(0.2f);
  ASSERT_EQ(e.liveCount(), 1);
  e.setPosition(50, 0);
  EXPECT_EQ(e.particles()[0].position, (Vec2{0, 0}));
  e.setPositionType(PositionType::Relative);
  EXPECT_EQ(e.particles()[0].position, (Vec2{50, 0}));
  // Going back works because the birth point is kept while the type is Relative.
  e.setPositionType(PositionType::Free);
  EXPECT_EQ(e.particles()[0].position, (Vec2{0, 0}));
}

TEST(Emitter, GravityModeThrowsParticlesAlongTheAngle) {
  EmitterConfig c;
  c.angle = 90;
  c.speed = 100;
  c.gravityY = -50;
  Emitter e = single(c);
  e.setPosition(300, 300);  // free particles keep their birth point
  // Fine steps keep the error small: plain Euler integration would be off by about 50 * 0.01 / 2 =
  // 0.25 after a second, inside the 0.5 allowed below.
  run(e, 1, 0.01f);
  ASSERT_EQ(e.liveCount(), 1);
  const Particle& p = e.particles()[0];
  // y = v t - g t^2 / 2 = 75, within the step's integration error.
  EXPECT_NEAR(p.position.x, 0, 1e-3);
  EXPECT_NEAR(p.position.y, 75, 0.5);
  EXPECT_NEAR(p.age, 1, 1e-4);
}

TEST(Emitter, RadialAndTangentialAccelerationsPointFromTheBirthPoint) {
  EmitterConfig c;
  c.sourcePositionVarianceX = 10;  // born somewhere on the x axis, off the centre
  c.radialAccel = 100;
  Emitter outward = single(c);
  const float x0 = outward.particles()[0].offset.x;
  // At exactly the birth point there is no outward direction to test.
  ASSERT_NE(x0, 0);
  run(outward, 0.5f);
  const Vec2 out = outward.particles()[0].offset;
  // Half a second at 100 adds about 100 * 0.25 / 2 = 12.5, so 5 leaves a wide margin.
  EXPECT_GT(std::abs(out.x), std::abs(x0) + 5);
  EXPECT_EQ(std::signbit(out.x), std::signbit(x0));
  EXPECT_FLOAT_EQ(out.y, 0);

  c.radialAccel = 0;
  c.tangentialAccel = 100;
  Emitter around = single(c);
  const float x1 = around.particles()[0].offset.x;
  run(around, 0.2f);
  // Counter-clockwise: from +x it turns towards +y, from -x towards -y.
  EXPECT_GT(around.particles()[0].offset.y * x1, 0);
}

TEST(Emitter, RadialModeCirclesWhileTheRadiusShrinks) {
  EmitterConfig c;
  c.mode = EmitterMode::Radial;
  c.maxRadius = 100;
  c.minRadius = 0;
  c.rotatePerSecond = 90;
  Emitter e = single(c, 4);  // the radius loses 25 a second
  e.setPositionType(PositionType::Relative);
  e.setPosition(500, 400);
  struct Case {
    float at;
    Vec2 offset;
  } cases[] = {{0, {100, 0}}, {1, {0, 75}}, {2, {-50, 0}}, {3, {0, -25}}};
  float now = 0;
  for (const Case& k : cases) {
    run(e, k.at - now, 0.05f);
    now = k.at;
    const Particle& p = e.particles()[0];
    EXPECT_NEAR(p.offset.x, k.offset.x, 1e-3) << "at " << k.at;
    EXPECT_NEAR(p.offset.y, k.offset.y, 1e-3) << "at " << k.at;
    EXPECT_NEAR(p.position.x, 500 + k.offset.x, 1e-3) << "at " << k.at;
  }
}

TEST(Emitter, LooksChangeFromStartToFinishOverLife) {
  EmitterConfig c;
  c.startColor = {1, 0, 0, 1};
  c.finishColor = {0, 0, 1, 0};
  c.startSize = 10;
  c.finishSize = 30;
  c.rotationStart = 0;
  c.rotationEnd = 90;
  Emitter e = single(c, 4);
  const Particle& born = e.particles()[0];
  EXPECT_EQ(born.color, c.startColor);
  EXPECT_FLOAT_EQ(born.size, 10);
  // A quarter of the life: red falls from 1 to 0.75, size is 10 + 20 / 4 = 15 and rotation 90 / 4
  // = 22.5.
  run(e, 1, 0.25f);
  const Particle& p = e.particles()[0];
  EXPECT_NEAR(p.color.r, 0.75f, 1e-5);
  EXPECT_NEAR(p.color.b, 0.25f, 1e-5);
  EXPECT_NEAR(p.color.a, 0.75f, 1e-5);
  EXPECT_NEAR(p.size, 15, 1e-4);
  EXPECT_NEAR(p.rotation, 22.5f, 1e-4);

  c.finishSize = -1;  // keeps the start size
  // Makes the drawn size differ from c.startSize, so the finish has to follow the particle's own
  // start, not the config's.
  c.startSizeVariance = 4;
  Emitter same = single(c, 4);
  const float start = same.particles()[0].size;
  run(same, 3, 0.25f);
  EXPECT_FLOAT_EQ(same.particles()[0].size, start);
}

TEST(Emitter, VariancesStayInRangeAndColoursInZeroToOne) {
  EmitterConfig c = fivePerSecond();
  c.lifespanVariance = 0.5f;
  c.startSize = 20;
  c.startSizeVariance = 5;
  c.startColor = {0.9f, 0.5f, 0.1f, 1};
  // Red is drawn from 0.6 to 1.2 and blue from -0.2 to 0.4, so each can leave the range on one
  // side and needs clamping.
  c.startColorVariance = {0.3f, 0, 0.3f, 0};
  c.sourcePositionVarianceX = 8;
  Emitter e(c);
  float lowR = 1, highR = 0;
  for (int i = 0; i < 60 * 6; ++i) {
    e.update(kFrame);
    for (const Particle& p : e.particles()) {
      if (p.age >= kFrame) continue;  // looks at each one as it is born
      EXPECT_GE(p.life, 1.5f);
      EXPECT_LE(p.life, 2.5f);
      EXPECT_GE(p.size, 15);
      EXPECT_LE(p.size, 25);
      EXPECT_LE(std::abs(p.offset.x), 8);
      EXPECT_GE(p.color.b, 0);
      EXPECT_LE(p.color.r, 1);
      lowR = std::min(lowR, p.color.r);
      highR = std::max(highR, p.color.r);
    }
  }
  EXPECT_LT(lowR, 0.8f);      // the spread is really drawn
  EXPECT_FLOAT_EQ(highR, 1);  // and clamped, as 0.9 + 0.3 often passes 1
}

std::vector<Vec2> positionsAfterTwoSeconds(std::uint32_t seed) {
  // Seeded before the emitter exists, so that every draw it makes comes from this seed.
  setRandomSeed(seed);
  EmitterConfig c = fivePerSecond();
  c.angleVariance = 180;
  c.speed = 50;
  c.speedVariance = 20;
  c.sourcePositionVarianceX = c.sourcePositionVarianceY = 5;
  Emitter e(c);
  run(e, 2);
  std::vector<Vec2> out;
  for (const Particle& p : e.particles()) out.push_back(p.position);
  return out;
}

TEST(Emitter, TheSameSeedReplaysTheSameEffect) {
  const auto first = positionsAfterTwoSeconds(42);
  // Born at 0.2 to 2 s, with the first death not due until 2.2 s.
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(positionsAfterTwoSeconds(42), first);
  // Without this the match above would also hold if the variances were ignored.
  EXPECT_NE(positionsAfterTwoSeconds(43), first);
}

// The parser refuses such values with an error. A constructor has none to return, so the emitter
// brings them into range and goes on.
TEST(Emitter, AConfigBuiltInCodeIsHeldToTheSameLimits) {
  EmitterConfig c;
  c.maxParticles = 1000000000;
  c.lifespan = 1e-30f;
  c.lifespanVariance = 3e38f;
  Emitter e(c);
  EXPECT_EQ(e.config().maxParticles, kMaxParticles);
  for (int i = 0; i < 3; ++i) e.update(kFrame);
  EXPECT_LE(e.liveCount(), kMaxParticles);
  EXPECT_GT(e.liveCount(), 0);  // it still emits
}

TEST(Emitter, NonPositiveStepsChangeNothing) {
  Emitter e(fivePerSecond());
  run(e, 1);
  const auto before = e.particles();
  // NaN compares false with everything, so a guard written as dt <= 0 would let it through and
  // spoil every age it touched.
  for (float dt : {0.f, -1.f, std::nanf("")}) e.update(dt);
  ASSERT_EQ(e.particles().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(e.particles()[i].age, before[i].age);
  EXPECT_NEAR(e.emissionTime(), 1.0, 1e-5);
}

}  // namespace
}  // namespace eng::particles
