#include "race/RaceTimer.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/replay/InputRecorder.h"
#include "flight/GameBehaviour.h"
#include "flight/PlayerController.h"
#include "leaderboard/Leaderboard.h"
#include "race/BestTimes.h"
#include "race/RaceStamp.h"
#include "state/GameState.h"
#include "state/RaceTimeText.h"
#include "state/SettingsSystem.h"

namespace emberwing {

namespace {

BestTimes storeOf(ew::Engine& engine) {
  const ew::PrefStore* prefs = engine.prefs();
  if (!prefs || prefs->path().empty()) return BestTimes({});
  return BestTimes(prefs->path().parent_path() / BestTimes::kFolderName, prefs->readOnly());
}

}  // namespace

std::optional<int64_t> RaceTimes::differenceMs() const {
  if (!finished || !bestMs) return std::nullopt;
  return timeMs - *bestMs;
}

void RaceTimer::start() {
  level_ = gameState.GuiManager.dragonlevel >= 1 && gameState.GuiManager.dragonlevel <= 3000 ? gameState.GuiManager.dragonlevel : 1;
  dragon_ = gameState.GuiManager.dragon >= 1 && gameState.GuiManager.dragon <= 4 ? gameState.GuiManager.dragon : 1;
  boosts_ = gameState.FlightSystem.boost;
  sceneStartFrame_ = engine().time().frameCount;
  courseHash_ = courseFileHash(layoutOfLevel(level_));  // the course file is read here, not in the frame of the finish
  if (const ew::Input* in = ew::Input::of(engine())) {
    startAccel_ = in->acceleration();
    haveStartAccel_ = true;
  }
  // Only this race's input is kept; a recording bound for a file (--record) keeps everything.
  if (ew::InputRecorder* rec = ew::InputRecorder::of(engine())) rec->forgetBefore(sceneStartFrame_);
  if (std::optional<RaceRecord> best = storeOf(engine()).best(layoutOfLevel(level_), dragon_)) times_.bestMs = best->header.timeMs;
}

double RaceTimer::seconds() const {
  if (times_.finished) return finishTime_ - startTime_;
  return times_.running ? engine().time().time - startTime_ : 0.0;
}

double RaceTimer::sinceStart() const {
  return times_.running || times_.finished ? engine().time().time - startTime_ : 0.0;
}

void RaceTimer::update() {
  if (!times_.running && !times_.finished) watchCalibration();
}

void RaceTimer::watchCalibration() {
  PlayerController* player = engine().findFirst<PlayerController>();
  if (!player || player->baseMatrix == ew::Mat4(0.f)) return;  // all zeros until the first calibration
  times_.running = true;
  startFrame_ = engine().time().frameCount;
  startTime_ = engine().time().time;
  if (GameBehaviour* hull = player->object().get<GameBehaviour>()) {
    ew::Ref<RaceTimer> self = ew::ref(this);
    hull->finished = [self] {
      if (self) self->finish();
    };
  }
}

void RaceTimer::finish() {
  if (!times_.running) return;
  times_.running = false;
  times_.finished = true;
  times_.frames = engine().time().frameCount - startFrame_;
  finishTime_ = engine().time().time;
  times_.timeMs = std::llround((finishTime_ - startTime_) * 1000.0);
  record_ = makeRecord();
  keepBest();
}

std::optional<RaceRecord> RaceTimer::makeRecord() const {
  const ew::InputRecorder* rec = ew::InputRecorder::of(engine());
  if (!rec) return std::nullopt;
  RaceRecord r;
  r.header = {std::string(gameBuildId()), courseHash_, level_, dragon_,
              engine().time().unscaledDeltaTime > 0.f ? int(std::lround(1.0 / engine().time().unscaledDeltaTime)) : 60,
              boosts_};
  const Settings steering = SettingsSystem::current(engine());
  r.header.tiltSensitivity = steering.tiltSensitivity;
  r.header.invertTurn = steering.invertTurn;
  r.header.invertPitch = steering.invertPitch;
  r.header.frames = times_.frames;
  r.header.timeMs = times_.timeMs;
  // Frames count from the scene's first, as a replay that opens the race at once sees them.
  const auto& events = rec->script().events;
  const bool accelRecordedAtStart = std::any_of(events.begin(), events.end(), [this](const ew::InputEvent& e) {
    return e.frame == sceneStartFrame_ && e.kind == ew::InputEvent::Kind::Accel;
  });
  if (haveStartAccel_ && !accelRecordedAtStart) {  // the tilt held since before the race
    ew::InputEvent accel;
    accel.frame = 1;
    accel.kind = ew::InputEvent::Kind::Accel;
    accel.value = startAccel_;
    r.input.events.push_back(accel);
  }
  // Made in the frame of the finish, so in one pass: the recording is in frame order, and a
  // race's tens of thousands of events are copied once into room made for them.
  const auto first = std::partition_point(events.begin(), events.end(), [this](const ew::InputEvent& e) { return e.frame < sceneStartFrame_; });
  r.input.events.reserve(r.input.events.size() + size_t(events.end() - first));
  for (auto e = first; e != events.end(); ++e) {
    r.input.events.push_back(*e);
    r.input.events.back().frame = e->frame - sceneStartFrame_ + 1;
  }
  return r;
}

void RaceTimer::keepBest() {
  if (!record_) return;
  times_.newBest = storeOf(engine()).offer(*record_);
  // A new best is the player's run on the level's online board too; the board's client keeps it
  // until the service has it (and until the player has a name there).
  if (times_.newBest)
    if (Leaderboard* board = Leaderboard::of(engine()))
      board->client().runKept(record_->toText(), level_, dragon_, times_.timeMs);
}

std::string RaceTimer::formatTime(int64_t ms) { return formatRaceTime(ms); }

nlohmann::json RaceTimer::dump() const {
  const std::optional<int64_t> diff = times_.differenceMs();
  return {{"running", times_.running},
          {"finished", times_.finished},
          {"frames", times_.frames},
          {"timeMs", times_.timeMs},
          {"bestMs", times_.bestMs ? nlohmann::json(*times_.bestMs) : nlohmann::json(nullptr)},
          {"differenceMs", diff ? nlohmann::json(*diff) : nlohmann::json(nullptr)},
          {"newBest", times_.newBest}};
}

}  // namespace emberwing
