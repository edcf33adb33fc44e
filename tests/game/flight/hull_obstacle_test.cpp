#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "hull_fixture.h"

using namespace emberwing;
using emberwing::test::HullScene;

TEST(HullObstacle, SolidContactCostsSixLiftsAndFreezesTheDragon) {
  HullScene s;
  ew::Vec3 before{0.f};
  s.injector.queued.push_back([&] { before = s.dragon.transform().position(); });
  s.contact(s.solid);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 94);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 94);
  ASSERT_EQ(s.effects.size(), 1u);
  EXPECT_EQ(s.effects[0]->transform().position(), ew::Vec3(1.f, 2.f, 3.f));
  EXPECT_EQ(s.effects[0]->transform().rotation(), ew::Quat(1.f, 0.f, 0.f, 0.f));
  EXPECT_NEAR(s.dragon.transform().position().y, before.y + 15.f, 1e-3);
  EXPECT_TRUE(s.controlsOff());
  EXPECT_FALSE(s.body.useGravity);
  EXPECT_TRUE(s.body.isKinematic);
  EXPECT_TRUE(s.animator.enabled());
  // the flight model is off, so `hit` waits for it; `drag` was consumed by this frame's step
  EXPECT_TRUE(gameState.GameBehaviour.hit);
  EXPECT_FALSE(s.hull.drag);
}

TEST(HullObstacle, FrameAfterContactSetsSlowMotionOfSevenAndAHalfTimesFrameTime) {
  struct Case {
    double frame;
    float scale;
  };
  for (const Case c : {Case{1.0 / 60.0, 0.125f}, Case{1.0 / 30.0, 0.25f}}) {
    HullScene s(c.frame);
    s.contact(s.solid);
    EXPECT_NEAR(s.engine.time().timeScale, c.scale, 1e-5) << c.frame;
  }
}

// The frame's time is fixed as the frame begins: a hit during a boost (time scale 1.5) computes the
// slow motion from that frame's 1.5 x 1/60 s, so the 0.5 s of game time before the throw-back lasts
// 2.67 s, not the 4 s that a frame time changed by the contact itself would give.
TEST(HullObstacle, AHitDuringABoostTakesTheFrameTimeAsTheFrameBegan) {
  HullScene s;
  s.engine.setTimeScale(1.5f);
  s.contact(s.solid);
  EXPECT_NEAR(s.engine.time().timeScale, 0.5f * 15.f * 1.5f / 60.f, 1e-5);
  const float z = s.dragon.transform().position().z;
  s.engine.runFrames(158);  // 0.5 s at 0.1875: 160 frames
  EXPECT_EQ(s.dragon.transform().position().z, z);
  s.engine.runFrames(3);
  EXPECT_NEAR(s.dragon.transform().position().z, z - 300.f, 1e-3);
}

TEST(HullObstacle, RecoveryThrowsBackThreeHundredThenReturnsControl) {
  HullScene s;
  s.contact(s.solid);
  const ew::Vec3 hanging = s.dragon.transform().position();
  s.dragon.transform().setRotation(ew::euler(20.f, 30.f, 0.f));
  // 0.5 s of game time at 0.125: 4 s, 240 frames at 60 frames per second
  s.engine.runFrames(238);
  EXPECT_EQ(s.dragon.transform().position(), hanging);
  EXPECT_NEAR(s.engine.time().timeScale, 0.125f, 1e-5);
  s.engine.runFrames(3);
  EXPECT_NEAR(s.dragon.transform().position().z, hanging.z - 300.f, 1e-3);
  EXPECT_NEAR(s.dragon.transform().position().x, hanging.x, 1e-3);
  EXPECT_LT(ew::angleBetween(s.dragon.transform().rotation(), ew::Quat(1.f, 0.f, 0.f, 0.f)), 0.01f);
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
  EXPECT_FALSE(s.body.isKinematic);
  EXPECT_FALSE(s.body.useGravity);
  EXPECT_TRUE(s.controlsOff());
  // 0.7 s later at scale 1: 42 frames
  s.engine.runFrames(40);
  EXPECT_TRUE(s.controlsOff());
  s.engine.runFrames(3);
  EXPECT_TRUE(s.controlsOn());
  EXPECT_TRUE(s.body.useGravity);
  EXPECT_FALSE(s.animator.enabled());
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
  // the flight model's first frame back consumed the hit
  s.engine.runFrame();
  EXPECT_FALSE(gameState.GameBehaviour.hit);
  EXPECT_EQ(s.flight.speedtemporary, 20);
}

TEST(HullObstacle, ContactsWithOtherTagsAreIgnored) {
  HullScene s;
  ew::SceneObject& cloud = s.engine.create("cloud");
  s.contact(cloud);
  s.contact(s.finish);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 100);
  EXPECT_TRUE(s.effects.empty());
  EXPECT_TRUE(s.controlsOn());
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
}

TEST(HullHealth, SixteenContactsLeaveFourTheSeventeenthFails) {
  HullScene s;
  for (int i = 0; i < 16; ++i) s.hull.onCollisionBegin(s.solid);
  s.engine.runFrame();
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 4);
  EXPECT_FALSE(gameState.GameBehaviour.Lfail);
  s.hull.onCollisionBegin(s.solid);
  s.engine.runFrame();
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, -2);
  EXPECT_TRUE(gameState.GameBehaviour.Lfail);
}

TEST(HullHealth, ExactlyZeroFailsAndTheBarFollowsEveryFrame) {
  HullScene s;
  gameState.GameBehaviour.playerhealth = 37;
  s.engine.runFrame();
  EXPECT_EQ(s.healthBar.value(), 37.f);
  gameState.GameBehaviour.playerhealth = 0;
  s.engine.runFrame();
  EXPECT_TRUE(gameState.GameBehaviour.Lfail);
  gameState.GameBehaviour.Lfail = false;  // the level controller handles it but the health stays at 0
  s.engine.runFrame();
  EXPECT_TRUE(gameState.GameBehaviour.Lfail);
  gameState.GameBehaviour.Lfail = false;
  gameState.GameBehaviour.playerhealth = 200;  // what the level controller sets when it handles a failure
  s.engine.runFrame();
  EXPECT_FALSE(gameState.GameBehaviour.Lfail);
  EXPECT_EQ(s.healthBar.value(), 200.f);
}

TEST(HullTriggers, HurdlesTriggerFailsWithoutCostAndBlocksTheFinish) {
  HullScene s;
  ew::LogCapture log;
  s.enter(s.gate);
  EXPECT_TRUE(gameState.GameBehaviour.Lfail);
  EXPECT_EQ(gameState.GameBehaviour.playerhealth, 100);
  EXPECT_TRUE(s.hull.onetime);
  EXPECT_TRUE(s.controlsOn());
  gameState.GameBehaviour.Lfail = false;
  s.enter(s.finish);
  EXPECT_FALSE(gameState.GameBehaviour.Lcom);
  EXPECT_FALSE(log.contains("LevelComplete"));
  s.enter(s.gate);
  EXPECT_FALSE(gameState.GameBehaviour.Lfail);
}

TEST(HullTriggers, FinishCompletesOnceLogsAndBlocksALaterFail) {
  HullScene s;
  ew::LogCapture log;
  s.enter(s.finish);
  EXPECT_TRUE(gameState.GameBehaviour.Lcom);
  EXPECT_EQ(log.count("LevelComplete"), 1u);
  gameState.GameBehaviour.Lcom = false;
  s.enter(s.finish);
  s.enter(s.gate);
  EXPECT_FALSE(gameState.GameBehaviour.Lcom);
  EXPECT_FALSE(gameState.GameBehaviour.Lfail);
  EXPECT_EQ(log.count("LevelComplete"), 1u);
}

TEST(HullTriggers, CamZoneSlowsToHalfAndShowsTheExtraCameraWhileInside) {
  HullScene s;
  s.enter(s.camZone);
  EXPECT_TRUE(s.extraCamera.activeSelf());
  EXPECT_EQ(s.engine.time().timeScale, 0.5f);
  s.leave(s.camZone);
  EXPECT_FALSE(s.extraCamera.activeSelf());
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
  s.leave(s.gate);  // leaving anything else changes nothing
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
}

TEST(HullTriggers, CamZoneOverridesABoostAndLeavingSetsOneWhileItRuns) {
  HullScene s;
  s.store.setInt("boost", 1);
  s.flight.boostme();
  ASSERT_EQ(s.engine.time().timeScale, 1.5f);
  s.enter(s.camZone);
  EXPECT_EQ(s.engine.time().timeScale, 0.5f);
  s.leave(s.camZone);
  EXPECT_TRUE(s.flight.Boost);
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
}
