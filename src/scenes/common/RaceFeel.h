#pragma once
// The race's sense of speed and impact, laid over the chase view and the player's dragons: the
// chase camera's tuning, the camera guard, the speed widening of the view, the wind streaks, the
// red flash and shake of a hit, the boost trail and the banking of the model.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

inline constexpr char kHitFlash[] = "HitFlash";
inline constexpr char kWindStreaks[] = "WindStreaks";
inline constexpr char kBoostTrail[] = "BoostTrail";

// The chase camera's tuning and its presenters, on the camera object `cam`; the flash overlay
// and the wind streaks as objects of their own.
void addChaseFeel(ew::Scene& scene, ew::SceneObject& cam);
// The boost contrails at the wing tips and the banking of the model, on player dragon `number`.
void addDragonFeel(ew::SceneObject& d, ew::SceneObject& model, int number);

}  // namespace emberwing
