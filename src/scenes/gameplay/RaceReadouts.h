#pragma once
// The race read-outs of the in-play panel, in a strip along the top edge: the race position
// ("1" to "4" of 4), the player's speed, and one distance-to-finish bar per racer (the player's
// first, then the three opponents'). A PositionAssigner on the strip reads the four bars. Below
// it, while a ghost flies, the gap to the ghost (GhostGap).
#include <array>

#include "engine/core/SceneObject.h"

namespace ew {
class Slider;
class Text;
}  // namespace ew

namespace emberwing {

inline constexpr char kRaceReadouts[] = "RaceReadouts";
inline constexpr char kPositionText[] = "Position";
inline constexpr char kSpeedText[] = "Speed";
inline constexpr char kSpeedGauge[] = "SpeedGauge";
inline constexpr char kGhostGapPane[] = "GhostGapPane";  // below the strip, while a ghost flies
inline constexpr char kGhostGapText[] = "GhostGap";

struct RaceReadouts {
  ew::SceneObject* root = nullptr;
  ew::Slider* player = nullptr;
  std::array<ew::Slider*, 3> opponents{};
  ew::Text* position = nullptr;
  ew::Text* speed = nullptr;
  ew::Slider* speedGauge = nullptr;  // 0..1: the speed as a share of the boost speed
  ew::Text* ghostGap = nullptr;      // "GHOST +1.2s"
};

// Builds the strip (and the ghost's pane below it) as children of the in-play panel.
RaceReadouts buildRaceReadouts(ew::SceneObject& panel);

}  // namespace emberwing
