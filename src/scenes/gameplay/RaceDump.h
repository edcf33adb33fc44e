#pragma once
// The race part of the state dump.
#include <nlohmann/json_fwd.hpp>

namespace ew {
class Engine;
}

namespace emberwing {

// In "GamePlay": {"opponents": [{"name", "position", "progress", "speed", "arrived"}...],
// "distances": {"player", "opponents": [...]}, "position" (the shown race position),
// "fireballs": {"player", "enemy", "turretShots"} (alive now)}; null in any other scene.
nlohmann::json dumpRace(ew::Engine& engine);

}  // namespace emberwing
