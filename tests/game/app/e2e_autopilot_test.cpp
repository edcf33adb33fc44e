// The autopilot flies every course layout through the player's controls and reaches the finish;
// one ctest case per layout, so they run side by side.
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/autopilot/Autopilot.h"
#include "game/e2e_harness.h"
#include "level/LevelManager.h"
#include "scenes/gameplay/GameplayDump.h"

namespace emberwing {
namespace {

using test::HeadlessGame;

// The int parameter is the level to fly; the fixture base supplies the running game and its
// preferences, so each case starts its own.
class AutopilotRace : public HeadlessGame, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotRace, CalibratesFliesTheLayoutAndIsPaidAtTheFinish) {
  const int level = GetParam();
  // `extra` owns the pilot; `pilot` is only a borrowed, typed view of it for asking about
  // calibration and boosts.
  extra = std::make_unique<Autopilot>(*engine);
  auto* pilot = static_cast<Autopilot*>(extra.get());
  openGamePlay(level);
  ASSERT_NE(course(), nullptr);
  // Levels count from 1 and layouts from 0, so level 1 must load layout 0 and level 15 layout 14.
  ASSERT_EQ(engine->findFirst<LevelManager>()->layout(), level - 1);
  const float finishZ = course()->finish.center.z;
  ASSERT_TRUE(runUntil([&] { return pilot->calibrated(); }, 120));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1.f);
  const int64_t startFrame = engine->time().frameCount;
  const double startTime = engine->time().time;
  float furthest = 0.f;
  bool sawSlowMotionZone = false, struck = false;
  // The flags latch, because a hit effect or a slow zone may be gone by the time the race ends. A
  // failed panel also ends the wait, so a lost race reports at once instead of using up the limit.
  const bool finished = runUntil([&] {
    struck |= engine->findByName("HitEffect") != nullptr;  // spawned by the hull at each obstacle contact
    if (dragon()) furthest = std::max(furthest, dragon()->transform().position().z);
    const ew::SceneObject* zoneCam = engine->activeScene()->find(kZoneCamera);
    sawSlowMotionZone |= zoneCam && zoneCam->activeSelf() && engine->time().timeScale == 0.5f;
    return finishPaid() || failedPanelUp();
  }, 60 * 300);
  const nlohmann::json player = dumpGameplay(*engine);
  // `finished` is also true when the failed panel ended the wait, so the payment is checked again.
  EXPECT_TRUE(finished && finishPaid()) << course()->name << ": reached z " << furthest << " of " << finishZ << "; " << player.dump();
  EXPECT_FALSE(failedPanelUp()) << course()->name;
  // An exact total, such as 3000 for level 15, also catches a reward paid twice.
  EXPECT_EQ(prefs.getInt(prefkey::totalscore), 200 * level);
  EXPECT_FALSE(struck) << course()->name << ": the autopilot struck an obstacle";
  EXPECT_GE(gameState.GameBehaviour.playerhealth, 40) << course()->name << ": turret shots and fireballs cost 2 each, obstacles 6";
  EXPECT_GT(pilot->boostsFired(), 0);
  EXPECT_TRUE(sawSlowMotionZone) << "the extra camera never showed a Cam zone";
  std::printf("%s: finished after %.1f s of game time, %.1f s at 60 fps\n", course()->name.c_str(), engine->time().time - startTime,
              double(engine->time().frameCount - startFrame) / 60.0);
}

// Range leaves out its end, so this makes Level1 to Level15.
INSTANTIATE_TEST_SUITE_P(EveryLayout, AutopilotRace, ::testing::Range(1, 16), [](const auto& caseInfo) {
  return "Level" + std::to_string(caseInfo.param);
});

}  // namespace
}  // namespace emberwing
