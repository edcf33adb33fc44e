#pragma once
// The game's own promotions for the simulated network's banner slots: a dragon for sale, the
// arena, the online board and the courses ahead, each in the game's colours.
#include <vector>

#include "platform/ads/sim/HouseAd.h"

namespace emberwing {

std::vector<platform::ads::HouseAd> gameHouseAds();

}  // namespace emberwing
