#include "app/Verify.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <optional>

#include "app/AppSystems.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "engine/replay/InputScriptPlayer.h"
#include "engine/io/RegularFile.h"
#include "engine/prefs/AtomicFile.h"
#include "flight/FlightSystem.h"
#include "flight/PlayerController.h"
#include "race/BestTimes.h"
#include "race/DistanceMeasuring.h"
#include "race/GhostPath.h"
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

// The dragon in play as its ghost shows it: the model's pose (it banks into the turns) and the
// dragon's distance to the finish, as the race's own read-out measures it.
void sampleDragon(const ew::Engine& engine, const RaceTimer& timer, GhostPath& path) {
  const PlayerController* player = engine.findFirst<PlayerController>();
  if (!player) return;
  const ew::SceneObject& dragon = player->object();
  const FlightSystem* flight = dragon.get<FlightSystem>();
  const ew::SceneObject* model = flight && flight->Dragon ? flight->Dragon.get() : &dragon;
  const DistanceMeasuring* meter = dragon.get<DistanceMeasuring>();
  const ew::SceneObject* finish = meter ? meter->Dest.get() : nullptr;
  GhostSample s;
  s.seconds = float(timer.seconds());
  s.position = model->transform().position();
  s.rotation = model->transform().rotation();
  s.left = finish ? glm::length(finish->transform().position() - dragon.transform().position()) : 0.f;
  path.add(s);
}

// The frames a replay may take: past the last input, the claimed race and two seconds more.
int64_t frameBound(const RaceRecord& r) {
  const int64_t lastInput = r.input.events.empty() ? 0 : r.input.events.back().frame;
  return lastInput + r.header.frames + 2 * r.header.fps;
}

Replayed replay(const RaceRecord& r, GhostPath* path) {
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
    if (path && timer && (timer->times().running || timer->times().finished)) sampleDragon(engine, *timer, *path);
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
  GhostPath path;
  path.header = GhostPath::headerFor(r);
  const bool wantPath = !options.ghostPathOut.empty();
  const Replayed result = replay(r, wantPath ? &path : nullptr);
  if (!result.times) return report(out, "no-finish", 1);
  out["frames"] = result.times->frames;
  out["timeMs"] = result.times->timeMs;
  const bool same = result.times->frames == h.frames && result.times->timeMs == h.timeMs;
  if (!same) return report(out, "mismatch", 1);
  // Only a run that re-flew as it claims has a path worth showing.
  if (wantPath) {
    const bool written = ew::mayWriteFileAt(options.ghostPathOut) &&
                         ew::writeFileDurably(options.ghostPathOut, path.toText()) == ew::DurableWriteResult::Ok;
    out["ghostPath"] = written ? "written" : "not-written";
    if (!written) return report(out, "verified", 3);
  }
  return report(out, "verified", 0);
}

}  // namespace emberwing
