#pragma once
// A race time as the game writes it everywhere (the completed panel, the level boards):
// "1:02.345", minutes, seconds and milliseconds; "-0:01.200" for a gain.
#include <cstdint>
#include <string>

namespace emberwing {

std::string formatRaceTime(std::int64_t ms);

}  // namespace emberwing
