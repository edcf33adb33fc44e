#pragma once
#include <nlohmann/json_fwd.hpp>

namespace ew {
class Engine;
}

namespace emberwing {

// The --dump-state object: scene, frame, time scale, every stored preference and the game's values.
nlohmann::json dumpState(ew::Engine& engine);

}  // namespace emberwing
