// The autopilot flies the shipped course through the player's controls and reaches the finish.
#include "app/autopilot/Autopilot.h"
#include "e2e_harness.h"
#include "scenes/gameplay/GameplayDump.h"

namespace emberwing {
namespace {

using test::HeadlessGame;

class AutopilotRace : public HeadlessGame {};

TEST_F(AutopilotRace, CalibratesFliesTheCourseAndRaisesLcom) {
  // Kept in the harness's `extra` so that TearDown destroys it after the scene is unloaded and
  // before the engine goes. It exists before the scene opens, since it has to do the calibration
  // itself.
  extra = std::make_unique<Autopilot>(*engine);
  auto* pilot = static_cast<Autopilot*>(extra.get());
  openGamePlay();
  ASSERT_NE(course(), nullptr);
  const float finishZ = course()->finish.center.z;
  // 120 frames are 2 seconds on the harness's 60 fps clock.
  ASSERT_TRUE(runUntil([&] { return pilot->calibrated(); }, 120));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  float furthest = 0.f;
  bool sawSlowMotionZone = false;
  // The predicate runs before each frame and doubles as a recorder: the zone camera and half speed
  // last only while a zone is active, so the flag has to be latched. The limit of 60 * 300 is
  // 18000 frames.
  const bool finished = runUntil([&] {
    if (dragon()) furthest = std::max(furthest, dragon()->transform().position().z);
    const ew::SceneObject* zoneCam = engine->activeScene()->find(kZoneCamera);
    sawSlowMotionZone |= zoneCam && zoneCam->activeSelf() && engine->time().timeScale == 0.5f;
    return GameBehaviour::Lcom;
  }, 60 * 300);
  const nlohmann::json player = dumpGameplay(*engine);
  EXPECT_TRUE(finished) << "reached z " << furthest << " of " << finishZ << "; " << player.dump();
  EXPECT_FALSE(GameBehaviour::Lfail);
  EXPECT_EQ(GameBehaviour::playerhealth, 100) << "the autopilot struck an obstacle";
  EXPECT_GT(pilot->boostsFired(), 0);
  EXPECT_TRUE(sawSlowMotionZone) << "the extra camera never showed a Cam zone";
  std::printf("finished after %.1f s of game time, %lld frames\n", engine->time().time, (long long)engine->time().frameCount);
}

}  // namespace
}  // namespace emberwing
