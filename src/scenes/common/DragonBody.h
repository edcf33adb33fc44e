#pragma once
// What every flying dragon is made of, player's or AI: the model with its wing-beat animator, the
// solid hit box, a rigid body the flight model drives (gravity off, no tumbling), an audio source,
// a blob shadow on the floor, and the combat kit's damage manager and weapon controller. The caller adds the flight model,
// the controls and the weapons.
#include <string>

#include "engine/core/SceneObject.h"

namespace emberwing {

inline constexpr char kDragonHitBox[] = "HitBox";  // the solid collider

// Builds dragon `number`'s body on `d`; the hit box child gets `hitBoxTag`. Returns the model.
ew::SceneObject& buildDragonBody(ew::SceneObject& d, int number, const std::string& hitBoxTag);

}  // namespace emberwing
