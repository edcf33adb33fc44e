#include "app/Verify.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <optional>

#include "app/AppSystems.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/replay/InputScriptPlayer.h"
#include "race/BestTimes.h"
#include "race/RaceRecord.h"
#include "race/RaceStamp.h"
#include "race/RaceTimer.h"
#include "scenes/SceneList.h"
#include "state/GameState.h"
#include "state/Names.h"
#include "state/Prefs.h"
#include "state/Settings.h"

namespace emberwing {

namespace {

struct Replayed {
  std::optional<RaceTimes> times;  // set once the replay crossed the finish
};

// The frames a replay may take: past the last input, the claimed race and two seconds more.
int64_t frameBound(const RaceRecord& r) {
  const int64_t lastInput = r.input.events.empty() ? 0 : r.input.events.back().frame;
  return lastInput + r.header.frames + 2 * r.header.fps;
}

Replayed replay(const RaceRecord& r) {
  const RaceHeader& h = r.header;
  ew::PrefStore prefs;  // in memory
  Settings steering = Settings::read(prefs);  // the defaults, with the player's steering of the race
  steering.tiltSensitivity = h.tiltSensitivity;
  steering.invertTurn = h.invertTurn;
  steering.invertPitch = h.invertPitch;
  steering.write(prefs);
  ew::Engine engine(std::make_unique<ew::FixedClock>(1.0 / h.fps));
  engine.setPrefs(&prefs);
  Options o;
  o.headless = true;
  o.fps = h.fps;
  std::string error;
  int exitCode = 0;
  if (!installSystems(engine, o, nullptr, error, exitCode)) return {};
  engine.adopt(std::make_unique<ew::InputScriptPlayer>(engine, r.input));
  registerScenes(engine);
  // The race begins as the level grid starts it, with the boosts the record began with.
  gameState.GuiManager.dragon = h.dragon;
  gameState.GuiManager.dragonlevel = h.level;
  gameState.FlightSystem.boost = h.boosts;
  setPrefInt(engine, prefkey::boost, h.boosts);
  engine.openScene(engine.buildIndexOf(scene::GamePlay));
  Replayed out;
  const int64_t bound = frameBound(r);
  for (int64_t f = 0; f < bound; ++f) {
    engine.runFrame();
    const RaceTimer* timer = engine.findFirst<RaceTimer>();
    if (timer && timer->times().finished) {
      out.times = timer->times();
      break;
    }
  }
  engine.openEmptyScene();
  return out;
}

int report(nlohmann::json& out, const char* outcome, int code) {
  out["outcome"] = outcome;
  std::cout << out.dump() << std::endl;
  return code;
}

}  // namespace

int runVerify(const Options& options) {
  nlohmann::json out;
  RaceRecord r;
  if (std::string error = RaceRecord::load(options.verifyPath, r); !error.empty()) {
    out["error"] = error;
    return report(out, "unreadable", 2);
  }
  const RaceHeader& h = r.header;
  out = {{"level", h.level}, {"dragon", h.dragon}, {"frames", nullptr}, {"timeMs", nullptr},
         {"claimedFrames", h.frames}, {"claimedTimeMs", h.timeMs}};
  if (h.build != gameBuildId()) return report(out, "foreign-build", 1);
  if (h.course != courseFileHash(layoutOfLevel(h.level))) return report(out, "foreign-course", 1);
  const Replayed result = replay(r);
  if (!result.times) return report(out, "no-finish", 1);
  out["frames"] = result.times->frames;
  out["timeMs"] = result.times->timeMs;
  const bool same = result.times->frames == h.frames && result.times->timeMs == h.timeMs;
  return same ? report(out, "verified", 0) : report(out, "mismatch", 1);
}

}  // namespace emberwing
