/*
 * Steps FlightView on a fixed clock and checks the camera it drives. The view eases its trailing
 * direction, positionTargetUp, toward the dragon's, moves the camera toward ten times that
 * direction from the dragon, and aims it ahead of the nose. Cases that check a single step set
 * Target, and where needed the trail, before running a frame, so the outcome can be worked out by
 * hand; others let the view look up the object holding a PlayerManager.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "flight/FlightView.h"
#include "platform/kit/PlayerManager.h"

using namespace emberwing;

namespace {

// A dragon at the origin facing +z and a chase camera; one frame of 0.02 s is one fixed step.
struct ChaseScene {
  // Members are built in declaration order, so the engine must stay first: the references below
  // are bound to objects it creates.
  ew::Engine engine{std::make_unique<ew::FixedClock>(0.02)};
  ew::SceneObject& dragon = engine.create("dragon");
  ew::SceneObject& cameraObject = engine.create("camera");
  ew::Camera& camera = cameraObject.add<ew::Camera>();
  FlightView& view = cameraObject.add<FlightView>();
  const ew::Vec3 rest{0.f, 0.5f, -1.f};  // trailing direction of a level dragon: -F + 0.5 U

  ChaseScene() { dragon.add<platform::PlayerManager>(); }
  ew::Vec3 cam() const { return cameraObject.transform().position(); }
};

}  // namespace

TEST(CameraFollow, FindsThePlayerManagersObjectWhenNoTargetIsSet) {
  ChaseScene s;
  s.engine.runFrame();
  EXPECT_EQ(s.view.Target.get(), &s.dragon);
}

TEST(CameraFollow, WithoutTargetOrPlayerManagerTheCameraStaysAndKeepsLooking) {
  ew::Engine engine{std::make_unique<ew::FixedClock>(0.02)};
  auto& camObj = engine.create("camera");
  auto& view = camObj.add<FlightView>();
  camObj.transform().setPosition({5.f, 5.f, 5.f});
  engine.runFrames(5);
  EXPECT_EQ(camObj.transform().position(), ew::Vec3(5.f, 5.f, 5.f));
  // Five frames without a PlayerManager leave Target empty, and the missing target must not end
  // the search.
  EXPECT_FALSE(view.Target);
  auto& dragon = engine.create("dragon");
  dragon.add<platform::PlayerManager>();
  engine.runFrame();  // the per-frame lookup finds it
  EXPECT_EQ(view.Target.get(), &dragon);
}

TEST(CameraFollow, FractionGrowsWithDistanceAndJumpsAtOne) {
  struct Case {
    float behind;      // units from the desired position, straight back
    float expectedGap; // after one step
  };
  // fraction = 0.02 × distance × 0.5: 100 units → 1 (lands on it), 10 units → 0.1
  for (const Case c : {Case{100.f, 0.f}, Case{10.f, 9.f}, Case{200.f, 0.f}}) {
    ChaseScene s;
    s.view.Target = ew::ref(s.dragon);
    // Starts the trail where a level dragon would have it, so it does not move during the frame
    // and the desired position stays fixed.
    s.view.positionTargetUp = s.rest;
    const ew::Vec3 desired = s.rest * 10.f;
    s.cameraObject.transform().setPosition(desired + ew::Vec3(0.f, 0.f, -c.behind));
    s.engine.runFrame();
    // At 10 units the step covers a tenth, 1 unit, and leaves 9. At 200 units the fraction works
    // out as 2 and has to be held at 1, or the camera would overshoot by 200.
    EXPECT_NEAR(glm::length(s.cam() - desired), c.expectedGap, 1e-3) << c.behind;
  }
}

TEST(CameraFollow, AimsTenUnitsAheadOfTheNoseFromWhereTheCameraWas) {
  ChaseScene s;
  s.view.Target = ew::ref(s.dragon);
  s.dragon.transform().setPosition({0.f, 50.f, 0.f});
  const ew::Vec3 start{30.f, 60.f, -40.f};
  s.cameraObject.transform().setPosition(start);
  s.engine.runFrame();
  // The dragon faces +z at height 50, so the aim point is (0, 50, 10). The direction is taken from
  // the position before the frame's move; aiming after moving would give a different one and fail.
  const ew::Vec3 aimDir = glm::normalize(ew::Vec3(0.f, 50.f, 10.f) - start);
  EXPECT_NEAR(glm::dot(s.cameraObject.transform().forward(), aimDir), 1.f, 1e-5);
}

TEST(CameraFollow, SettlesBehindAndAboveAtTheArmLength) {
  ChaseScene s;
  // the gap closes ever more softly (fraction 0.01 × gap): about 100 / steps units remain
  s.engine.runFrames(5000);
  const ew::Vec3 c = s.cam();
  // The resting place is 10 times (0, 0.5, -1), that is (0, 5, -10), about 11.18 from the dragon.
  // After 5000 steps roughly 0.02 of the gap is left, inside the 0.05 tolerance.
  EXPECT_NEAR(glm::length(c), 10.f * std::sqrt(1.25f), 0.05f);
  EXPECT_NEAR(c.z, -2.f * c.y, 0.05f);
  EXPECT_LT(c.z, 0.f);
}

TEST(CameraFollow, TurningDragonSweepsTheTrailingDirectionAtTurnSpeed) {
  ChaseScene s;
  s.view.Target = ew::ref(s.dragon);
  s.view.positionTargetUp = s.rest;
  s.dragon.transform().setRotation(ew::euler(0.f, 90.f, 0.f));  // now facing +x
  s.engine.runFrame();
  const ew::Vec3 turned{-1.f, 0.5f, 0.f};
  // One step covers a tenth of the way from (0, 0.5, -1) to (-1, 0.5, 0), which gives (-0.1, 0.5,
  // -0.9).
  const ew::Vec3 expected = s.rest + (turned - s.rest) * 0.1f;  // fraction 0.02 × 5
  EXPECT_LT(glm::length(s.view.positionTargetUp - expected), 1e-4);
}

TEST(CameraFollow, SwitchingCamerasChangesNothingAndTheCameraIsKeptOn) {
  ChaseScene s;
  auto& listener = s.cameraObject.add<ew::AudioListener>();
  s.camera.setEnabled(false);
  listener.setEnabled(false);
  s.engine.runFrame();
  // Both were switched off before the frame, so the view itself has to turn them back on.
  EXPECT_TRUE(s.camera.enabled());
  EXPECT_TRUE(listener.enabled());
  const ew::Vec3 before = s.cam();
  const ew::Vec3 trail = s.view.positionTargetUp;
  // No frame runs between these calls and the checks, so any difference would come from the calls
  // themselves.
  s.view.SwitchCameras();
  s.view.AddCamera(&s.camera);
  EXPECT_EQ(s.cam(), before);
  EXPECT_EQ(s.view.positionTargetUp, trail);
  EXPECT_EQ(s.view.Target.get(), &s.dragon);
}
