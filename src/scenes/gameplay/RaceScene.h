#pragma once
// The race in the gameplay scene: the read-outs on the in-play panel, the race parts of the four
// player dragons, the fire control, the three opponents, each layout's turrets, launchers and
// finish watch, and the RaceStart that the level start calls.
#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "scenes/common/GameplayUi.h"

namespace emberwing {

class RaceStart;

// `layouts` are the built course layouts (each carrying its CourseInfo); `dragons` the four
// player dragons, index n - 1 for dragon n.
RaceStart& buildRace(ew::Scene& scene, const GameplayUi& ui, const std::array<ew::Ref<ew::SceneObject>, 4>& dragons,
                     const std::vector<ew::Ref<ew::SceneObject>>& layouts);

}  // namespace emberwing
