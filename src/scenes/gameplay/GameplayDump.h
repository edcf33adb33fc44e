#pragma once
// The gameplay part of the state dump.
#include <nlohmann/json.hpp>

namespace ew {
class Engine;
}

namespace emberwing {

// In "GamePlay", the dragon in play: {"position": [x, y, z], "speedtemporary", "Speed", "Boost",
// "health"}; null in any other scene or while no dragon is in play.
nlohmann::json dumpGameplay(ew::Engine& engine);

}  // namespace emberwing
