#pragma once
// Marks the object that hears the scene (normally the camera). Sounds are not positioned in space,
// so the listener has no effect on what is heard; the game only switches it on and off with its camera.
#include "engine/core/Component.h"

namespace ew {

class AudioListener : public Component {};

}  // namespace ew
