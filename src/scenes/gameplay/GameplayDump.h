#pragma once
// The gameplay part of the state dump.
#include <nlohmann/json_fwd.hpp>

namespace ew {
class Engine;
}

namespace emberwing {

// In "GamePlay", the dragon in play: {"position": [x, y, z], "speedtemporary", "Speed", "Boost",
// "health"}; null in any other scene or while no dragon is in play.
nlohmann::json dumpGameplay(ew::Engine& engine);
// In "GamePlay", the level in play: {"level": n, "layout": k, "sky", "panels": visible panels,
// "banners": banner slots shown}; null in any other scene.
nlohmann::json dumpLevel(ew::Engine& engine);

}  // namespace emberwing
