/*
 * Checks that the on-screen button drives the flight model through the shared is_Touched flag
 * alone.
 */
#include <gtest/gtest.h>

#include "flight_fixture.h"
#include "menu/racebtnSpeedup.h"

using namespace emberwing;
using emberwing::test::FlightScene;

TEST(SpeedUpControl, HoldingTheButtonRaisesTheFlagAndClimbsTheBands) {
  FlightScene s;
  auto& button = s.engine.create("speedup").add<racebtnSpeedup>();
  s.startAt(20);
  button.press();
  EXPECT_TRUE(gameState.racebtnSpeedup.is_Touched);
  EXPECT_TRUE(gameState.racebtnSpeedup.is_Touched);
  // Eight frames at 5 each take 20 to 60, inside the second band.
  s.frames(8);
  EXPECT_EQ(s.flight.speedtemporary, 60);
  EXPECT_EQ(s.flight.Speed, 400.f);
  button.release();
  EXPECT_FALSE(gameState.racebtnSpeedup.is_Touched);
  // Released, 60 falls to 35 and then to 20.
  s.frames(2);
  EXPECT_EQ(s.flight.speedtemporary, 20);
}

TEST(SpeedUpControl, ButtonGoingAwayWhileHeldLowersTheFlag) {
  FlightScene s;
  auto& obj = s.engine.create("speedup");
  auto& button = obj.add<racebtnSpeedup>();
  button.press();
  ASSERT_TRUE(gameState.racebtnSpeedup.is_Touched);
  // The flag outlives the button, so without this cleanup the level would keep climbing.
  s.engine.destroy(obj);
  s.frames(1);
  EXPECT_FALSE(gameState.racebtnSpeedup.is_Touched);
}
