#pragma once
// The three opponent dragons of the gameplay scene. Each is a root object tagged "oppo" with a
// path mover, the hit reaction, a distance meter, a trigger sphere and a fireball launcher that
// drops a fireball behind it every 4 s (where the layout arms it); below it sit the homing target (tagged "dragon1" ..
// "dragon3"), the fire effect and one model per dragon, of which the level start shows the one
// the player is not flying. They wait inactive until the level start gives them their paths.
#include <array>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "scenes/gameplay/RaceReadouts.h"

namespace emberwing {

inline constexpr char kOpponentName[] = "Opponent";  // root objects "Opponent1".."Opponent3"
inline constexpr float kOpponentRadius = 6.f;

struct OpponentRefs {
  ew::SceneObject* root = nullptr;
  std::array<ew::SceneObject*, 4> models{};  // models[n - 1] looks like dragon n
};

std::array<OpponentRefs, 3> buildOpponents(ew::Scene& scene, const RaceReadouts& readouts);

}  // namespace emberwing
