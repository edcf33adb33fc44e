// The race clock runs from the end of calibration to the finish: a player who looks longer at
// the calibration panel (the scene frozen behind it) flies the same race in the same time, and
// the race's record counts its frames from the scene's first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/autopilot/Autopilot.h"
#include "game/e2e_harness.h"
#include "race/RaceTimer.h"

namespace emberwing {
namespace {

class RaceTimerRace : public test::HeadlessGame {
 protected:
  // Races level 4 on the autopilot, calibrating after `wait` frames; the timer at the finish.
  RaceTimes raceWithCalibrationAfter(int wait, std::optional<RaceRecord>& record) {
    Autopilot::Options o;
    o.calibrateAfterFrames = wait;
    extra = std::make_unique<Autopilot>(*engine, o);
    openGamePlay(4);
    const RaceTimer* timer = engine->findFirst<RaceTimer>();
    EXPECT_NE(timer, nullptr);
    if (!timer) return {};
    EXPECT_FALSE(timer->times().running) << "the clock ran before calibration";
    EXPECT_TRUE(runUntil([&] { return timer->times().finished; }, 60 * 200)) << timer->dump().dump();
    if (timer->record()) record = *timer->record();
    return timer->times();
  }
};

TEST_F(RaceTimerRace, TheClockStartsAtCalibrationAndTheRecordCountsFromTheScenesFirstFrame) {
  std::optional<RaceRecord> early, late;
  const RaceTimes a = raceWithCalibrationAfter(30, early);
  TearDown();
  SetUp();
  const RaceTimes b = raceWithCalibrationAfter(75, late);
  ASSERT_TRUE(a.finished && b.finished);
  EXPECT_GT(a.frames, 60 * 30) << "a race of under half a minute";
  EXPECT_EQ(a.frames, b.frames) << "the wait at the calibration panel was timed";
  EXPECT_EQ(a.timeMs, b.timeMs);
  ASSERT_TRUE(early && late);
  auto calibrationFrame = [](const RaceRecord& r) {
    auto it = std::find_if(r.input.events.begin(), r.input.events.end(), [](const ew::InputEvent& e) { return e.name == "CalibrateButton"; });
    return it == r.input.events.end() ? int64_t(-1) : it->frame;
  };
  EXPECT_EQ(calibrationFrame(*late) - calibrationFrame(*early), 45);
  EXPECT_EQ(early->header.level, 4);
  EXPECT_EQ(early->header.frames, a.frames);
  EXPECT_EQ(early->header.fps, 60);
  EXPECT_FALSE(a.newBest) << "a store in memory keeps no best run";
}

}  // namespace
}  // namespace emberwing
