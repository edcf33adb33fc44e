/*
 * Gathers the running game into one JSON object. Scene, frame, time scale, prefs, state and ads
 * are always written; the other sections appear only when their object is found or their dump is
 * not null, so a reader must test for the key.
 */
#include "app/StateDump.h"

#include <nlohmann/json.hpp>

#include "ads/AdsDump.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefStore.h"
#include "menu/MenuDump.h"
#include "scenes/arena/ArenaDump.h"
#include "hud/GhostGap.h"
#include "presentation/RaceGhost.h"
#include "race/RaceTimer.h"
#include "scenes/gameplay/GameplayDump.h"
#include "scenes/gameplay/RaceDump.h"
#include "state/GameState.h"

namespace emberwing {

nlohmann::json dumpState(ew::Engine& engine) {
  nlohmann::json out;
  out["scene"] = engine.activeScene() ? engine.activeScene()->name() : "";
  out["frame"] = engine.time().frameCount;
  out["timeScale"] = engine.time().timeScale;
  // An explicit object: with no store or no entries it dumps as {} and not as null.
  nlohmann::json prefs = nlohmann::json::object();
  if (engine.prefs())
    for (auto& [key, value] : engine.prefs()->all()) prefs[key] = value;
  out["prefs"] = prefs;
  out["state"] = dumpGameState();
  if (auto player = dumpGameplay(engine); !player.is_null()) out["player"] = player;
  if (auto race = dumpRace(engine); !race.is_null()) out["race"] = race;
  if (const RaceTimer* timer = engine.findFirst<RaceTimer>()) out["times"] = timer->dump();
  if (const RaceGhost* ghost = engine.findFirst<RaceGhost>()) {
    out["ghost"] = ghost->dump();
    const GhostGap* gap = engine.findFirst<GhostGap>();
    // The key stays beside a ghost even with no gap to show; its value is then null.
    out["ghost"]["gap"] = gap && gap->shownGap() ? nlohmann::json(*gap->shownGap()) : nlohmann::json(nullptr);
  }
  out["ads"] = dumpAds(engine);
  if (auto level = dumpLevel(engine); !level.is_null()) out["level"] = level;
  if (auto arena = dumpArena(engine); !arena.is_null()) out["arena"] = arena;
  if (auto menu = dumpMenu(engine); !menu.is_null()) out["menu"] = menu;
  return out;
}

}  // namespace emberwing
