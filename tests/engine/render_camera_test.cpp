// Camera matrices and screen mapping in the engine's left-handed, y-up, z-forward frame.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

using namespace ew;

namespace {

// The camera refers to a component created in engine, so engine has to be declared first. The 800
// by 600 screen puts the centre at (400, 300) and the aspect at 4/3.
struct CameraFixture : ::testing::Test {
  Engine engine;
  Camera& cam = engine.create("Camera").add<Camera>();
  const Vec2 screen{800.f, 600.f};
  // Divides by w to get normalized coordinates, where the view's edges lie at -1 and 1. The point
  // must not have w = 0.
  Vec3 ndc(const Vec3& world) {
    const Vec4 clip = cam.viewProjection(screen.x / screen.y) * Vec4(world, 1.f);
    return Vec3(clip) / clip.w;
  }
};

TEST_F(CameraFixture, APointAheadLandsInTheMiddleOfTheScreen) {
  struct Pose { Vec3 position; Quat rotation; };
  for (const Pose& p : {Pose{{0, 0, 0}, Quat(1, 0, 0, 0)}, Pose{{10, 5, -3}, euler(20.f, 130.f, 0.f)}, Pose{{0, 100, 0}, euler(90.f, 0.f, 0.f)}}) {
    cam.object().transform().setPositionAndRotation(p.position, p.rotation);
    const Vec3 ahead = p.position + p.rotation * kForward * 25.f;
    const Vec3 s = cam.worldToScreenPoint(ahead, screen);
    EXPECT_NEAR(s.x, 400.f, 1e-2f);
    EXPECT_NEAR(s.y, 300.f, 1e-2f);
    // z comes back as the distance ahead in world units, not as a depth value, which is why a
    // point behind gives a negative one.
    EXPECT_NEAR(s.z, 25.f, 1e-3f);
    EXPECT_LT(cam.worldToScreenPoint(p.position - p.rotation * kForward * 5.f, screen).z, 0.f) << "behind";
  }
}

TEST_F(CameraFixture, RightIsRightUpIsUpAndNearerIsShallower) {
  EXPECT_GT(cam.worldToScreenPoint({1, 0, 10}, screen).x, 400.f);
  EXPECT_LT(cam.worldToScreenPoint({0, 1, 10}, screen).y, 300.f) << "screen y grows downward";
  const float nearDepth = ndc({0, 0, 5}).z, farDepth = ndc({0, 0, 500}).z;
  EXPECT_LT(nearDepth, farDepth);
  // The near plane maps to -1 and the far plane to 1.
  EXPECT_NEAR(ndc({0, 0, cam.nearPlane}).z, -1.f, 1e-4f);
  EXPECT_NEAR(ndc({0, 0, cam.farPlane}).z, 1.f, 1e-3f);
}

TEST_F(CameraFixture, FieldOfViewIsVerticalAndAspectWidens) {
  cam.fieldOfView = 90.f;
  EXPECT_NEAR(ndc({0, 10, 10}).y, 1.f, 1e-4f);             // 45 degrees up is the top edge
  EXPECT_NEAR(ndc({10.f * 4.f / 3.f, 0, 10}).x, 1.f, 1e-4f);  // the wider axis scales with the aspect
}

TEST_F(CameraFixture, ViewportMapsIntoItsShareOfTheScreen) {
  cam.viewport = {0.5f, 0.f, 0.5f, 0.5f};  // the top-right quarter
  const Rect px = cam.pixelViewport(screen);
  EXPECT_FLOAT_EQ(px.x, 400.f);
  EXPECT_FLOAT_EQ(px.w, 400.f);
  EXPECT_FLOAT_EQ(px.h, 300.f);
  const Vec3 s = cam.worldToScreenPoint({0, 0, 10}, screen);
  // The viewport starts at x = 400 and is 400 wide, so its centre is 400 + 200 = 600; in y it is 0
  // + 150 = 150.
  EXPECT_NEAR(s.x, 600.f, 1e-2f);
  EXPECT_NEAR(s.y, 150.f, 1e-2f);
  cam.viewport = {0.8f, 0.8f, 0.5f, 0.5f};  // partly off screen: clipped to it
  // The left edge is 0.8 * 800 = 640 and the full width would be 400, but only 800 - 640 = 160
  // fits.
  EXPECT_FLOAT_EQ(cam.pixelViewport(screen).w, 160.f);
}

// A zero near plane, negative far plane, zero angle and zero aspect would each upset a plain
// projection formula, by division by zero or an inverted range.
TEST_F(CameraFixture, DegenerateSettingsStillGiveFiniteMatrices) {
  cam.nearPlane = 0.f;
  cam.farPlane = -5.f;
  cam.fieldOfView = 0.f;
  const Mat4 p = cam.projection(0.f);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(p[c][r]));
}

}  // namespace
