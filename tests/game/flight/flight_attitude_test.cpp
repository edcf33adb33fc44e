/*
 * Checks how control input turns into attitude and velocity. Input methods are called directly to
 * read the pitch, roll and yaw rates they leave; then whole frames run so that fixed steps add the
 * rates to mainRot, turn the dragon toward it and set the body's velocity along the nose. Each
 * test calls startAt first, because the input methods scale by a frame time that only exists after
 * a frame has run.
 */
#include <gtest/gtest.h>

#include "flight_fixture.h"

using namespace emberwing;
using emberwing::test::FlightScene;

namespace {

float angleOf(const ew::Quat& a, const ew::Quat& b) { return ew::angleBetween(a, b); }

}  // namespace

TEST(FlightAxes, PitchInputIsClampedScaledAndEasedByFrameTime) {
  FlightScene s;
  s.startAt(20);  // frame time now 0.02
  s.flight.SpeedPitch = 4.f;
  s.flight.AxisControl({0.f, 10.f});  // clamped to 5
  EXPECT_NEAR(s.flight.pitch, 5.f * 4.f * 0.02f, 1e-5);
}

// Above the ceiling the sign of the input decides: 14000 with input 1 eases pitch from 1 to 1.06,
// while input -1 or 0 drops it to 0 without easing. At 13900 neither branch applies, so pitch
// stays 1.
TEST(FlightAxes, AltitudeCeilingStopsClimbingOnly) {
  struct Case {
    float height, input, expected;
  };
  // from pitch 1 with SpeedPitch 4 and frame time 0.02
  const Case cases[] = {
      {13000.f, -1.f, 1.f + (-4.f - 1.f) * 0.02f},  // below: eased
      {14000.f, -1.f, 0.f},                         // above, nose up: stopped at once
      {14000.f, 0.f, 0.f},                          // above, no input: stopped
      {14000.f, 1.f, 1.f + (4.f - 1.f) * 0.02f},    // above, nose down: eased
      {13900.f, 1.f, 1.f},                          // exactly at the ceiling: unchanged
  };
  for (const Case& c : cases) {
    FlightScene s;
    s.startAt(20);
    s.dragon.transform().setPosition({0.f, c.height, 0.f});
    s.flight.SpeedPitch = 4.f;
    s.flight.pitch = 1.f;
    s.flight.AxisControl({0.f, c.input});
    EXPECT_NEAR(s.flight.pitch, c.expected, 1e-5) << c.height << " " << c.input;
  }
}

TEST(FlightAxes, RollInputsAreMirroredAndLimited) {
  FlightScene s;
  s.startAt(20);
  s.flight.SpeedRoll = 5.f;
  s.flight.AxisRotation({1.f, 0.f});  // limited to 0.05
  const float once = 0.05f * 5.f * 0.02f;
  EXPECT_NEAR(s.flight.roll, once, 1e-6);
  // The second call must also start from zero, or the roll left by the first would hide the exact
  // mirror value.
  s.flight.roll = 0.f;
  s.flight.AxisRotation2({1.f, 0.f});
  EXPECT_NEAR(s.flight.roll, -once, 1e-6);
}

TEST(FlightAxes, TurnControlsAddAndSubtractYaw) {
  FlightScene s;
  s.startAt(20);
  s.flight.SpeedYaw = 2.5f;
  s.flight.TurnControl(0.5f);
  EXPECT_NEAR(s.flight.yaw, 0.02f * 0.5f * 2.5f, 1e-6);
  // Yaw is not reset here: the first call left 0.025, and the opposite control must take off just
  // as much.
  s.flight.TurnControl1(0.5f);
  EXPECT_NEAR(s.flight.yaw, 0.f, 1e-6);
}

TEST(FlightAttitude, RatesAccumulatePerFixedStepInTheDragonsFrame) {
  FlightScene s;
  s.startAt(20);
  s.flight.RotationSpeed = 50.f;  // dt × 50 = 1: the body takes the desired attitude at once
  s.flight.pitch = 1.f;
  // Ten steps at a pitch rate of 1 add up to 10 degrees in mainRot.
  s.frames(10);
  EXPECT_LT(angleOf(s.flight.mainRot, ew::euler(10.f, 0.f, 0.f)), 1e-2);
  EXPECT_LT(angleOf(s.dragon.transform().rotation(), s.flight.mainRot), 1e-2);
  // the nose is lowered: the velocity points down and forward
  const ew::Vec3 v = s.body.velocity();
  EXPECT_LT(v.y, 0.f);
  EXPECT_GT(v.z, 0.f);
}

TEST(FlightAttitude, BodyTurnsTowardTheDesiredAttitudeAtRotationSpeed) {
  FlightScene s;
  s.startAt(20);
  s.flight.RotationSpeed = 10.f;  // fraction 0.2 per step
  s.flight.mainRot = ew::euler(0.f, 40.f, 0.f);
  s.frames(1);
  // One step covers 0.2 of the 40 degrees, about 8, so the bounds 5 and 12 leave room on both
  // sides.
  const float turned = ew::eulerAngles(s.dragon.transform().rotation()).y;
  EXPECT_GT(turned, 5.f);
  EXPECT_LT(turned, 12.f);
}

TEST(FlightAttitude, YawRateDecaysEveryStep) {
  FlightScene s;
  s.startAt(20);
  s.flight.yaw = 1.f;
  s.frames(1);
  EXPECT_NEAR(s.flight.yaw, 0.98f, 1e-5);
}

TEST(FlightAttitude, SelfLevellingPullsTheFixedAngleTowardOneDegree) {
  FlightScene s;
  s.startAt(20);
  s.flight.SimpleControl = true;
  s.flight.FixedZ = true;
  s.flight.mainRot = ew::euler(0.f, 0.f, 30.f);
  s.frames(1);
  EXPECT_NEAR(ew::eulerAngles(s.flight.mainRot).z, 30.f - 29.f * 0.02f, 0.05f);
  // Each step removes 0.02 of the distance to 1, so after 600 more steps the remaining 29 degrees
  // have shrunk far below the tolerance.
  s.frames(600);
  const float z = ew::eulerAngles(s.flight.mainRot).z;
  EXPECT_NEAR(z, 1.f, 0.05f);
}

TEST(FlightVelocity, ManualAddsOneHundredAutopilotDoesNot) {
  for (bool autopilot : {false, true}) {
    FlightScene s;
    s.startAt(20);
    s.flight.AutoPilot = autopilot;
    s.frames(10);
    // Autopilot flies at cruise 100 plus MoveSpeed 20; manual flight adds 100 to that.
    EXPECT_NEAR(glm::length(s.body.velocity()), autopilot ? 120.f : 220.f, 1e-3) << autopilot;
    EXPECT_NEAR(glm::dot(glm::normalize(s.body.velocity()), s.dragon.transform().forward()), 1.f, 1e-5);
  }
}

TEST(FlightVelocity, IndirectVelocityEasesTowardTheTarget) {
  FlightScene s;
  s.startAt(20);
  s.frames(10);
  s.flight.DirectVelocity = false;
  s.body.setVelocity({0.f, 0.f, 0.f});
  s.frames(1);
  // fraction dt × DampingVelocity = 0.1 of 220
  EXPECT_NEAR(s.body.velocity().z, 22.f, 1e-3);
}

TEST(FlightVelocity, MoveSpeedEasesTowardSpeedEachStep) {
  FlightScene s;
  s.startAt(20);
  s.frames(10);
  s.flight.MoveSpeed = 0.f;
  // Called directly, because a whole frame would go on to copy the speed level into MoveSpeed and
  // hide the easing from 0 toward 100.
  s.flight.fixedUpdate();  // cruise: Speed 100
  EXPECT_NEAR(s.flight.MoveSpeed, 2.f, 1e-4);
}

TEST(FlightAutopilot, FollowingTurnsTheNoseTowardTheTarget) {
  FlightScene s;
  s.startAt(20);
  s.flight.AutoPilot = true;
  s.flight.FollowTarget = true;
  s.flight.PositionTarget = {500.f, 0.f, 500.f};
  s.flight.positionTarget = s.flight.PositionTarget;
  const ew::Vec3 dir = glm::normalize(ew::Vec3(500.f, 0.f, 500.f));
  const float before = glm::dot(s.dragon.transform().forward(), dir);
  s.frames(20);
  // The direction is taken again from the new position, since the dragon has moved during the 20
  // frames. The dot product starts near 0.71, as the target lies 45 degrees off the nose.
  EXPECT_GT(glm::dot(s.dragon.transform().forward(), glm::normalize(s.flight.PositionTarget - s.dragon.transform().position())), before + 0.05f);
}
