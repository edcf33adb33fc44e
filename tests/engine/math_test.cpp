/*
 * Checks rotations, interpolation, look-at and the transform hierarchy against values worked out
 * by hand. Rotations are compared by the angle between them or by where they send an axis, because
 * a quaternion and its negative are the same rotation and their components would not match. The
 * transform tests each build their own Engine, write local or world values, then read back world
 * values that have to follow the parent.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

using namespace ew;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerTurnsForwardAsTheGameExpects) {
  struct Case {
    Vec3 euler, forward;
  };
  // Angles are in degrees and unturned forward is +z, which a pure roll leaves alone, so the last
  // case must return it unchanged.
  for (const Case c : {Case{{90, 0, 0}, {0, -1, 0}},   // positive x lowers the nose
                       Case{{0, 90, 0}, {1, 0, 0}},    // positive y turns right
                       Case{{-90, 0, 0}, {0, 1, 0}},
                       Case{{0, 0, 90}, {0, 0, 1}}}) {
    expectNear(euler(c.euler) * kForward, c.forward);
  }
  // positive z rolls about forward raising the right wing
  EXPECT_GT((euler(0, 0, 30) * kRight).y, 0.4f);
  // z is applied first, then x, then y
  const Quat q = euler(30, 40, 50);
  const Quat manual = angleAxis(40, kUp) * angleAxis(30, kRight) * angleAxis(50, kForward);
  EXPECT_NEAR(angleBetween(q, manual), 0.f, 1e-3f);
}

TEST(Math, EulerAnglesRoundTripIntoZeroTo360) {
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 270, 5}, Vec3{-20, -45, -10}, Vec3{0, 180, 0}, Vec3{89.5f, 10, 0}}) {
    const Vec3 back = eulerAngles(euler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
    // Different angle triples can describe one rotation, so this compares the rotations and not
    // the numbers.
    EXPECT_NEAR(angleBetween(euler(back), euler(e)), 0.f, 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  expectNear(eulerAngles(euler(-20, -45, -10)), {340, 315, 350}, 1e-3f);
  // looking straight down locks the gimbal: still the same rotation
  EXPECT_NEAR(angleBetween(euler(eulerAngles(euler(90, 30, 20))), euler(90, 30, 20)), 0.f, 0.05f);
}

TEST(Math, LerpClampsAndMoveTowardsStopsOnTheTarget) {
  // ew:: because the C library's <math.h> puts std::lerp in the global namespace too.
  EXPECT_FLOAT_EQ(ew::lerp(0.f, 10.f, 1.5f), 10.f);
  EXPECT_FLOAT_EQ(ew::lerp(0.f, 10.f, -1.f), 0.f);
  expectNear(lerp(Vec3(0), Vec3(10, 0, 0), 0.25f), {2.5f, 0, 0});
  expectNear(moveTowards(Vec3(0), Vec3(0, 0, 10), 4.f), {0, 0, 4});
  expectNear(moveTowards(Vec3(0), Vec3(0, 0, 10), 40.f), {0, 0, 10});
  // The step is a size without a direction: 3 is only 2 away from 1, so a step of 5 goes down and
  // stops at 1.
  EXPECT_FLOAT_EQ(moveTowards(3.f, 1.f, 5.f), 1.f);
  // normalised lerp of rotations takes the short way and clamps
  const Quat a = euler(0, 0, 0), b = euler(0, 90, 0);
  EXPECT_NEAR(angleBetween(lerp(a, b, 0.5f), euler(0, 45, 0)), 0.f, 1e-2f);
  EXPECT_NEAR(angleBetween(lerp(a, b, 2.f), b), 0.f, 1e-2f);
  // Negating a quaternion leaves its rotation unchanged, so the result has to match b whichever
  // sign comes back.
  EXPECT_NEAR(angleBetween(lerp(a, -b, 1.f), b), 0.f, 1e-2f);
  EXPECT_NEAR(angleBetween(slerp(a, b, 0.5f), euler(0, 45, 0)), 0.f, 1e-2f);
}

TEST(Math, LookRotationPointsForwardAtTheTarget) {
  // The directions need not have unit length, and the last one is parallel to up, where up cannot
  // settle the roll.
  for (Vec3 dir : {Vec3{0, 0, 1}, Vec3{1, 0, 0}, Vec3{0, -1, 1}, Vec3{-3, 2, -5}, Vec3{0, 1, 0}}) {
    const Quat q = lookRotation(dir);
    expectNear(q * kForward, glm::normalize(dir));
  }
  EXPECT_GT((lookRotation({1, 0, 0}) * kUp).y, 0.99f);  // keeps up
}

TEST(Transform, WorldValuesFollowTheParentAndCacheUntilChanged) {
  Engine engine;
  auto& parent = engine.create("dragon");
  auto& wing = parent.addChild("wing");
  wing.transform().setLocalPosition({2, 0, 0});
  parent.transform().setPosition({0, 10, 0});
  parent.transform().setRotation(euler(0, 90, 0));
  expectNear(wing.transform().position(), {0, 10, -2});  // the right side now points to -z
  expectNear(wing.transform().forward(), {1, 0, 0});
  // Only the parent is written between the two version reads, so the child's version must rise
  // through the hierarchy.
  const auto v = wing.transform().version();
  parent.transform().translate({0, 0, 5});
  EXPECT_GT(wing.transform().version(), v);
  expectNear(wing.transform().position(), {0, 10, 3});
  wing.transform().setPosition({1, 1, 1});  // world write through a rotated parent
  expectNear(wing.transform().position(), {1, 1, 1});
  // (1, 1, 1) less the parent's position (0, 10, 5) is (1, -9, -4), which the inverse turn takes
  // to (4, -9, 1).
  expectNear(parent.transform().inverseTransformPoint({1, 1, 1}), wing.transform().localPosition());
}

TEST(Transform, LookAtAndRotateAround) {
  Engine engine;
  auto& cam = engine.create("cam");
  cam.transform().setPosition({0, 5, -10});
  cam.transform().lookAt({0, 5, 0});
  expectNear(cam.transform().forward(), {0, 0, 1});
  cam.transform().lookAt({10, 5, -10});
  expectNear(cam.transform().forward(), {1, 0, 0});
  expectNear(cam.transform().up(), {0, 1, 0});
  auto& o = engine.create("o");
  o.transform().setPosition({1, 0, 0});
  o.transform().rotateAround({0, 0, 0}, kUp, 90);
  expectNear(o.transform().position(), {0, 0, -1});
  expectNear(o.transform().forward(), {1, 0, 0});
}

TEST(Transform, ReparentingKeepsTheWorldPose) {
  Engine engine;
  auto& a = engine.create("a");
  a.transform().setPosition({5, 0, 0});
  a.transform().setRotation(euler(0, 45, 0));
  auto& b = engine.create("b");
  b.transform().setPosition({1, 2, 3});
  // Parenting keeps the world position, so the local one has to be worked out anew from the pose
  // of a.
  b.setParent(&a);
  expectNear(b.transform().position(), {1, 2, 3});
  b.setParent(nullptr);
  expectNear(b.transform().position(), {1, 2, 3});
  EXPECT_EQ(engine.activeScene()->roots().size(), 2u);
  a.setParent(&b);
  b.setParent(&a);  // would make a cycle: refused
  EXPECT_EQ(b.parent(), nullptr);
}
