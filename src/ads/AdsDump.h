#pragma once
#include <nlohmann/json_fwd.hpp>

namespace ew {
class Engine;
}

namespace emberwing {

// The "ads" object of --dump-state: whether a manager exists and, if so, its slots, interstitial,
// counts and the last lines its handlers logged.
nlohmann::json dumpAds(ew::Engine& engine);

}  // namespace emberwing
