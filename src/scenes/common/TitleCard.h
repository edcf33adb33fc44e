#pragma once
// A title card: one line of text on a plain background (the start-up screen).
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

// A camera, a canvas and one centred line of text.
void buildTitleCard(ew::Scene& scene, const std::string& text, float fontSize);

}  // namespace emberwing
