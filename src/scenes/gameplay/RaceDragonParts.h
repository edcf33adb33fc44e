#pragma once
// The race's parts of a player dragon: the fireball hit reaction with its fire effect, the
// distance meter (the player's bar and speed read-out), the fire point ahead of the snout and
// the pointer that faces the finish.
#include "engine/core/SceneObject.h"
#include "scenes/gameplay/RaceReadouts.h"

namespace emberwing {

inline constexpr char kFirePoint[] = "FirePoint";
inline constexpr char kFinishPointer[] = "FinishPointer";

// Adds them to `dragon` and returns its fire point.
ew::SceneObject& addRaceParts(ew::SceneObject& dragon, const RaceReadouts& readouts);
// The frame that marks the way through after a crash, a root object of `scene`, and its marker on
// the dragon.
void addGapMarker(ew::Scene& scene, ew::SceneObject& dragon);

}  // namespace emberwing
