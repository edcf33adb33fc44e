#pragma once
// The race pieces of one course layout: the finish's watch for opponents, the turrets (a
// turning head that shoots at the player's dragon within range) and the fireball launchers.
#include <vector>

#include "course/CourseLayout.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

class LookPlayer;

inline constexpr char kTurretsRoot[] = "Turrets";
inline constexpr char kLaunchersRoot[] = "Launchers";

// Builds them below `layout` (already holding the course pieces). Returns the turrets, whose
// target the level start sets to the dragon in play.
std::vector<ew::Ref<LookPlayer>> buildRaceHazards(ew::SceneObject& layout, const CourseLayout& course);

}  // namespace emberwing
