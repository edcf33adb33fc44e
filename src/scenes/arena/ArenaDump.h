#pragma once
// The arena part of the state dump.
#include <nlohmann/json.hpp>

namespace ew {
class Engine;
}

namespace emberwing {

// In "Arena": {"mode": "play" | "game over" | "pause", "score", "kills", "best", "wave", "alive",
// "armour", "weapon": {"index", "ammo", "infinite", "reloading"}, "buttons": {name: [x, y, w, h]}
// (the on-screen controls shown, in pixels)}; null in any other scene.
nlohmann::json dumpArena(ew::Engine& engine);

}  // namespace emberwing
