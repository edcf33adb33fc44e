#pragma once
// The look of the pointer that keeps facing the finish: a broad arrow with a dark rim, tipped up
// toward the chase view so it reads from behind the dragon, glowing gold, with a faint spark at
// its tip. It turns with the object it is added to (the pointer's own forward axis) and carries no
// collider or tag.
#include "engine/core/SceneObject.h"

namespace emberwing {

// Adds the arrow as a child "Tip" of `pointer`, pointing along the pointer's +z.
ew::SceneObject& addFinishArrowLook(ew::SceneObject& pointer);

}  // namespace emberwing
