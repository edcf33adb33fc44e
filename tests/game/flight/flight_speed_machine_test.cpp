/*
 * Checks the speed level held in speedtemporary and what depends on it: the band values, the boost
 * and the reaction to a hit. In each frame the fixed step flies first and the per-frame part then
 * moves the level and applies its band, so a test may see cruise velocity beside band values. The
 * stored boost count, the time scale and the shared gameState flags link the flight model to the
 * rest of the game. Since the first frame also refills the store and kicks the level, tests that
 * need their own values set them after startAt.
 */
#include <gtest/gtest.h>

#include <vector>

#include "flight_fixture.h"
#include "state/Prefs.h"

using namespace emberwing;
using emberwing::test::FlightScene;

TEST(FlightSpeedBands, LevelSelectsTheBandTable) {
  struct Case {
    int level;
    float speed;  // 0: no band, nothing changes
  };
  // Bands are open intervals: 49 and 51 belong to different bands, and 50 between them to none.
  // Levels of 0 or less and of 200 or more have no band either.
  const Case cases[] = {{-5, 0},    {0, 0},     {1, 200},   {25, 200},  {49, 200},  {50, 0},   {51, 400},
                        {99, 400},  {100, 0},   {101, 500}, {149, 500}, {150, 0},   {151, 700}, {199, 700},
                        {200, 0},   {250, 0}};
  for (const Case& c : cases) {
    const SpeedBand* b = speedBandFor(c.level);
    if (c.speed == 0) {
      EXPECT_EQ(b, nullptr) << c.level;
      continue;
    }
    // Must be fatal, because the next line dereferences the pointer.
    ASSERT_NE(b, nullptr) << c.level;
    EXPECT_EQ(b->Speed, c.speed) << c.level;
  }
  const SpeedBand* band4 = speedBandFor(170);
  EXPECT_EQ(band4->animatorSpeed, 2.5f);
  EXPECT_EQ(band4->SpeedPitch, 5.5f);
  EXPECT_EQ(band4->SpeedRoll, 9.0f);
  EXPECT_EQ(band4->SpeedYaw, 3.5f);
  const SpeedBand* band2 = speedBandFor(60);
  EXPECT_EQ(band2->animatorSpeed, 1.75f);
  EXPECT_EQ(band2->SpeedPitch, 4.5f);
  EXPECT_EQ(band2->SpeedRoll, 6.0f);
  EXPECT_EQ(band2->SpeedYaw, 2.8f);
}

TEST(FlightSpeedMachine, HoldingTheSpeedUpControlClimbsTheBandsUpTo170) {
  FlightScene s;
  s.startAt(20);
  gameState.racebtnSpeedup.is_Touched = true;
  // The level climbs 5 per frame from 20. The loop goes on to 180 so that its last two frames show
  // the level being held at 170.
  for (int expected = 25; expected <= 180; expected += 5) {
    s.frames(1);
    const int level = expected > 170 ? 170 : expected;
    ASSERT_EQ(s.flight.speedtemporary, level);
    // exactly 50, 100, 150 keep the previous band's values
    const float speed = level < 55 ? 200.f : level < 105 ? 400.f : level < 155 ? 500.f : 700.f;
    EXPECT_EQ(s.flight.Speed, speed) << level;
  }
  EXPECT_EQ(s.animator.speed, 2.5f);
  EXPECT_EQ(s.flight.SpeedRoll, 9.f);
}

TEST(FlightSpeedMachine, ReleasingDecaysTowardTwenty) {
  struct Case {
    int from;
    std::vector<int> then;
  };
  // Each frame takes off 25 but never goes below 20: 46 gives 21, then 20, while 45 lands on 20
  // directly. A level that starts under 20 is raised to it.
  const Case cases[] = {{170, {145, 120, 95, 70, 45, 20, 20}},
                        {175, {150, 125, 100, 75, 50, 25, 20}},
                        {46, {21, 20}},
                        {45, {20}},
                        {21, {20}},
                        {20, {20}},
                        {0, {20}}};
  for (const Case& c : cases) {
    FlightScene s;
    s.startAt(c.from);
    for (int expected : c.then) {
      s.frames(1);
      EXPECT_EQ(s.flight.speedtemporary, expected) << "from " << c.from;
    }
  }
}

TEST(FlightSpeedMachine, CruiseStepUsesCruiseSpeedWhileTheFrameShowsTheBand) {
  FlightScene s;
  s.startAt(20);
  s.frames(10);
  ASSERT_EQ(s.flight.speedtemporary, 20);
  // the fixed step flew at cruise 100 + 100 + MoveSpeed 20; the frame then applied band 1
  EXPECT_NEAR(glm::length(s.body.velocity()), 220.f, 1e-3);
  EXPECT_EQ(s.flight.Speed, 200.f);
  EXPECT_EQ(s.animator.speed, 1.5f);
}

TEST(FlightSpeedMachine, ExactBandEdgesChangeNothingPerFrame) {
  for (int level : {50, 100, 150}) {
    FlightScene s;
    s.startAt(level);
    s.flight.Speed = 123.f;
    s.animator.speed = 9.f;
    // A whole frame would first let the level decay, 50 to 25 for example, and move it off the
    // edge. The values 123 and 9 occur in no band, so any write would show.
    s.flight.AnimSpeedControl();
    EXPECT_EQ(s.flight.Speed, 123.f) << level;
    EXPECT_EQ(s.animator.speed, 9.f) << level;
  }
}

TEST(FlightStart, LooksUpItsPartsAndTakesTheCurrentAttitude) {
  FlightScene s;
  auto& weapons = s.dragon.add<platform::WeaponController>();
  auto& damage = s.dragon.add<platform::DamageManager>();
  s.dragon.transform().setRotation(ew::euler(0.f, 45.f, 0.f));
  // The parts and the rotation have to be in place before this frame, since start looks them up
  // and copies the attitude into mainRot.
  s.frames(1);
  EXPECT_EQ(s.flight.WeaponControl.get(), &weapons);
  EXPECT_EQ(s.flight.DamageManage.get(), &damage);
  EXPECT_EQ(s.flight.Drago.get(), &s.animator);
  EXPECT_EQ(s.body.mass, 30.f);
  EXPECT_LT(ew::angleBetween(s.flight.mainRot, ew::euler(0.f, 45.f, 0.f)), 0.01f);
}

TEST(FlightBoost, FirstFrameCopiesTheStoreThenStoresExactlyOne) {
  FlightScene s;
  s.store.setInt("boost", 5);
  s.frames(1);
  EXPECT_EQ(gameState.FlightSystem.boost, 5);
  EXPECT_EQ(gameState.FlightSystem.boost, 5);
  // The refill sets the count to 1 and does not add to it, so a player holding 5 ends up with 1 in
  // the store while gameState keeps the 5.
  EXPECT_EQ(s.store.getInt("boost"), 1);
  EXPECT_EQ(s.flight.speedtemporary, 175);  // the speed kick
  s.frames(1);
  EXPECT_EQ(s.label.text, "1");  // the fixed step shows the stored count
}

TEST(FlightBoost, RefillWaitsForGameTimeAndRepeatsEveryFifteenSeconds) {
  FlightScene s;
  s.store.setInt("boost", 4);
  s.engine.setTimeScale(0.f);  // frozen behind the calibration panel
  s.frames(30);
  EXPECT_EQ(s.store.getInt("boost"), 4);
  s.engine.setTimeScale(1.f);
  s.frames(1);
  EXPECT_EQ(s.store.getInt("boost"), 1);
  // Emptied so that the next refill can be seen. At 0.02 s per frame, 15 s are 750 frames: 748
  // stop just short and 3 more pass the mark.
  s.store.setInt("boost", 0);
  s.frames(748);  // 14.96 s later
  EXPECT_EQ(s.store.getInt("boost"), 0);
  s.frames(3);  // 15 s after the first run
  EXPECT_EQ(s.store.getInt("boost"), 1);
}

TEST(FlightBoost, WithNothingStoredTheBoostButtonDoesNothing) {
  FlightScene s;
  s.startAt(20);
  // Has to come after startAt, whose first frame puts a boost into the store.
  s.store.setInt("boost", 0);
  s.flight.boostme();
  EXPECT_FALSE(s.flight.Boost);
  EXPECT_TRUE(s.boostButton.activeSelf());
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
  EXPECT_EQ(s.store.getInt("boost"), 0);
}

TEST(FlightBoost, InactiveDragonCannotBoost) {
  FlightScene s;
  s.startAt(20);
  s.dragon.setActive(false);
  s.flight.boostme();
  EXPECT_FALSE(s.flight.Boost);
  // The count of 1 comes from the first frame's refill and must not be spent.
  EXPECT_EQ(s.store.getInt("boost"), 1);
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
}

TEST(FlightBoost, BoostSpendsOneRunsThreeGameSecondsAtScaleOneAndAHalf) {
  FlightScene s;
  s.startAt(20);
  s.store.setInt("boost", 2);
  s.flight.boostme();
  EXPECT_EQ(s.store.getInt("boost"), 1);
  EXPECT_EQ(s.label.text, "1");
  EXPECT_TRUE(s.flight.Boost);
  EXPECT_EQ(s.flight.Speed, 1700.f);
  EXPECT_EQ(s.flight.timer, 3.f);
  EXPECT_EQ(s.animator.speed, 3.5f);
  EXPECT_FALSE(s.boostButton.activeSelf());
  EXPECT_EQ(s.engine.time().timeScale, 1.5f);
  // 3 s of game time at 0.03 s per frame: 100 frames
  s.frames(99);
  EXPECT_TRUE(s.flight.Boost);
  EXPECT_EQ(s.flight.Speed, 1700.f);
  EXPECT_EQ(s.animator.speed, 3.5f);
  s.frames(2);
  EXPECT_FALSE(s.flight.Boost);
  // The timer is left at 5 when a boost ends, although boostme starts it at 3.
  EXPECT_EQ(s.flight.timer, 5.f);
  EXPECT_TRUE(s.boostButton.activeSelf());
  EXPECT_EQ(s.engine.time().timeScale, 1.f);
}

TEST(FlightBoost, BoostEndSetsWingBeatTwoPointNine) {
  FlightScene s;
  s.startAt(50);  // no band: nothing overwrites the end value this frame
  gameState.racebtnSpeedup.is_Touched = true;
  s.flight.speedtemporary = 45;  // held: 50 after the next step
  s.store.setInt("boost", 1);
  s.flight.boostme();
  // Less than the 0.03 s of one boosted frame, so the very next frame ends the boost.
  s.flight.timer = 0.001f;
  s.frames(1);
  EXPECT_FALSE(s.flight.Boost);
  EXPECT_EQ(s.animator.speed, 2.9f);
}

TEST(FlightBoost, HeldSpeedLevelStaysFrozenDuringABoostAndClimbsAfter) {
  FlightScene s;
  s.startAt(20);
  gameState.racebtnSpeedup.is_Touched = true;
  s.frames(4);
  ASSERT_EQ(s.flight.speedtemporary, 40);
  s.store.setInt("boost", 1);
  s.flight.boostme();
  // These frames use 1.8 s of the 3 s, so the boost is still on; the 41 after them carry it past
  // its end.
  s.frames(60);
  EXPECT_EQ(s.flight.speedtemporary, 40);
  EXPECT_TRUE(s.flight.Boost);
  s.frames(41);
  ASSERT_FALSE(s.flight.Boost);
  s.frames(1);
  EXPECT_EQ(s.flight.speedtemporary, 45);
}

TEST(FlightHit, HitDropsTheLevelToTwentyOnTheNextRunningFrameEvenDuringABoost) {
  FlightScene s;
  s.startAt(150);
  s.store.setInt("boost", 1);
  s.flight.boostme();
  // A disabled flight model gets no updates, so the hit flag, the countdown and the level all have
  // to wait until it is enabled again.
  s.flight.setEnabled(false);  // the hull's recovery
  gameState.GameBehaviour.hit = true;
  const float timer = s.flight.timer;
  s.frames(20);
  EXPECT_TRUE(gameState.GameBehaviour.hit);
  EXPECT_EQ(s.flight.timer, timer);  // the countdown waits too
  EXPECT_EQ(s.flight.speedtemporary, 150);
  s.flight.setEnabled(true);
  s.frames(1);
  EXPECT_FALSE(gameState.GameBehaviour.hit);
  EXPECT_EQ(s.flight.speedtemporary, 20);
  EXPECT_TRUE(s.flight.Boost);
}

TEST(FlightSpeedMachine, WithoutARigidBodyOnlyTheSpeedPhaseRuns) {
  FlightScene s;
  // Removed before the first frame, so the flight model starts without a body.
  s.engine.destroy(s.body);
  s.startAt(20);
  s.label.text = "untouched";
  gameState.racebtnSpeedup.is_Touched = true;
  s.frames(3);
  EXPECT_EQ(s.flight.speedtemporary, 35);
  EXPECT_EQ(s.label.text, "untouched");
  // Easing in fixed steps would have left MoveSpeed at another value than the level.
  EXPECT_EQ(s.flight.MoveSpeed, 35.f);  // only the per-frame copy, no easing
}
