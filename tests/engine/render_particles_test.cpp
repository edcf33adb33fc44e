// Particle emitters, simulated headless with the engine's fixed clock (1/60 s frames).
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/ParticleEmitter.h"

using namespace ew;

namespace {

// The engine must be declared before e, whose initializer creates the emitter in it. Each test
// gets a new engine, so emitters never carry particles over.
struct EmitterFixture : ::testing::Test {
  Engine engine;
  ParticleEmitter& e = engine.create("Fire").add<ParticleEmitter>();
};

TEST_F(EmitterFixture, RateEmitsOverTimeAndLifetimeRetiresThem) {
  e.rate = 30.f;
  e.lifetime = 0.5f;  // each particle lives 0.4 .. 0.6 s
  engine.runFrames(6);  // 0.1 s
  // 30 per second for 0.1 s makes 3, and none can have died because the shortest life is 0.4 s.
  EXPECT_EQ(e.aliveCount(), 3u);
  engine.runFrames(54);  // 1 s in all: steady state of about rate x lifetime
  // If all lives were the shortest, 30 x 0.4 = 12 would be alive, and with the longest 30 x 0.6 =
  // 18. The bounds add one on each side for where emission falls within a frame.
  EXPECT_GE(e.aliveCount(), 11u);
  EXPECT_LE(e.aliveCount(), 19u);
  e.emitting = false;
  engine.runFrames(40);  // 0.67 s: every particle has outlived its longest life
  EXPECT_EQ(e.aliveCount(), 0u);
}

TEST_F(EmitterFixture, BurstIsCappedAndPausedTimeFreezesParticles) {
  e.emitting = false;
  // The cap must be set before the burst, which drops the 30 particles that do not fit.
  e.maxParticles = 50;
  e.burst(80);
  EXPECT_EQ(e.aliveCount(), 50u);
  const Vec3 before = e.particles()[0].position;
  // Frames still run at scale 0 but no scaled time passes, so neither movement nor ageing may
  // show.
  engine.setTimeScale(0.f);
  engine.runFrames(30);
  EXPECT_EQ(e.aliveCount(), 50u);
  EXPECT_EQ(e.particles()[0].position, before);
}

TEST_F(EmitterFixture, ParticlesLeaveAlongTheEmitterDirectionWithinTheSpread) {
  e.emitting = false;
  e.spreadAngle = 10.f;
  e.speed = 5.f;
  e.object().transform().setPositionAndRotation({10, 0, 0}, euler(0.f, 90.f, 0.f));  // local +z now points to world +x
  // The direction is in the emitter's own space, so the rotation above decides where it points in
  // the world.
  e.direction = kForward;
  e.burst(100);
  engine.runFrame();
  for (const Particle& p : e.particles()) {
    const Vec3 d = glm::normalize(p.velocity);
    // The extra 0.01 degree absorbs rounding for a particle right on the edge of the cone.
    EXPECT_GT(glm::dot(d, kRight), std::cos(glm::radians(10.01f)));
    EXPECT_GT(p.position.x, 10.f);
  }
}

TEST_F(EmitterFixture, AccelerationAndDragShapeTheFlight) {
  e.emitting = false;
  e.speed = 0.f;
  e.acceleration = {0.f, -10.f, 0.f};
  e.lifetime = 10.f;
  e.burst(1);
  // Calling simulate directly gives one step of a chosen length, independent of the frame clock:
  // -10 x 0.5 = -5.
  e.simulate(0.5f);
  EXPECT_NEAR(e.particles()[0].velocity.y, -5.f, 1e-4f);
  e.drag = 1.f;
  e.acceleration = Vec3(0.f);
  // Drag takes a linear share per step: -5 x (1 - 1 x 0.5) = -2.5. Exponential decay would leave
  // about -3.03 and fail.
  e.simulate(0.5f);
  EXPECT_NEAR(e.particles()[0].velocity.y, -2.5f, 1e-4f);
}

TEST_F(EmitterFixture, SizeAndColourBlendOverLife) {
  e.startSize = 2.f, e.endSize = 0.f;
  e.startColor = {1, 1, 0, 1}, e.endColor = {1, 0, 0, 0};
  // The argument is the fraction of life that has passed, not seconds: 2 + (0 - 2) x 0.25 = 1.5.
  // Colours blend the same way, alpha included.
  EXPECT_FLOAT_EQ(e.sizeAt(0.25f), 1.5f);
  EXPECT_EQ(e.colorAt(0.5f), Vec4(1.f, 0.5f, 0.f, 0.5f));
}

TEST(Emitters, TwoEmittersOnDifferentObjectsScatterDifferently) {
  Engine engine;
  ParticleEmitter& a = engine.create("A").add<ParticleEmitter>();
  ParticleEmitter& b = engine.create("B").add<ParticleEmitter>();
  // Both emitters have the same settings and burst at the same moment, so only their random
  // sequences can differ.
  a.burst(1), b.burst(1);
  EXPECT_NE(a.particles()[0].velocity, b.particles()[0].velocity);
}

}  // namespace
