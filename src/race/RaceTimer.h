#pragma once
// Times the race in play and keeps the best run. The clock starts when the player's dragon is
// calibrated and stops when the hull reports the finish: the frames and the game time between
// (slow motion and boosts included, as the player lives them). At the finish it makes the race's
// record from the input recorded since the scene began, compares it with the best run of this
// layout and dragon and keeps it when it is faster (BestTimes, beside the preference store); a
// run kept goes to the online board's client to be posted as the player's run on the level.
//
// The scene builder adds it to the gameplay scene; it finds the dragon in play itself, and
// without an input recorder it still times the race but keeps no record.
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "race/RaceRecord.h"

namespace emberwing {

class PlayerController;

// The times of the race in play, for the completed panel and the state dump.
struct RaceTimes {
  bool running = false;
  bool finished = false;
  int64_t frames = 0;                  // once finished
  int64_t timeMs = 0;                  // once finished
  std::optional<int64_t> bestMs;       // the best of this layout and dragon before this race
  bool newBest = false;                // this race was kept as the new best
  // This race's time less the earlier best (negative: faster); nothing without an earlier best.
  std::optional<int64_t> differenceMs() const;
};

class RaceTimer : public ew::Component {
 public:
  void start() override;
  void update() override;
  // The hull's finish: stops the clock and keeps the record (the hull calls it through its hook).
  void finish();

  const RaceTimes& times() const { return times_; }
  // Game time since the end of calibration: 0 before it, the race's time once finished.
  double seconds() const;
  // Game time since the end of calibration, running on past the finish (0 before calibration).
  double sinceStart() const;
  // The record of the finished race; nothing before the finish or without a recorder.
  const std::optional<RaceRecord>& record() const { return record_; }
  // {"running", "finished", "frames", "timeMs", "bestMs", "differenceMs", "newBest"}.
  nlohmann::json dump() const;

  // "1:02.345": minutes, seconds and milliseconds of a time; "-0:01.200" for a gain.
  static std::string formatTime(int64_t ms);

 private:
  void watchCalibration();
  std::optional<RaceRecord> makeRecord() const;
  void keepBest();

  int level_ = 1, dragon_ = 1, boosts_ = 0;
  std::uint64_t courseHash_ = 0;  // of the course file as the race began
  int64_t sceneStartFrame_ = 0;
  int64_t startFrame_ = 0;
  double startTime_ = 0.0;
  double finishTime_ = 0.0;
  ew::Vec3 startAccel_{0.f};
  bool haveStartAccel_ = false;
  ew::Ref<PlayerController> player_;
  RaceTimes times_;
  std::optional<RaceRecord> record_;
};

}  // namespace emberwing
