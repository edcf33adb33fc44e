#pragma once
// The scenery behind the menus: an ember sky over a basalt plain with lava channels (their glow
// blinks between two textures), a ring of volcanic peaks, floating rocks and glowing crystals
// around a central rock stage where the dragons are shown.
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

// Where the dragon stands sit (the top of the central stage) and the stage's radius.
inline constexpr float kStageTop = 2.f;

// Builds the sky (an Environment) and the scenery under a root object "Enviro", which it returns.
ew::SceneObject& buildMenuBackdrop(ew::Scene& scene, int sky = 5);

// A pedestal for one dragon: a two-tier stone plinth with an ember rim, as a child of `parent`.
void buildPlinth(ew::SceneObject& parent, float radius);

}  // namespace emberwing
