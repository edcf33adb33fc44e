#pragma once
// The flight-combat kit's player manager: marks the player's craft. The chase camera follows the
// object that carries the first one in the scene (when it has no target of its own), and the
// dragon hull switches it off during an obstacle recovery. In this game the steering itself is
// the player input's job, so the manager holds no behaviour of its own.
//
// Scene configures: put it on the player's dragon.
#include "engine/core/Component.h"

namespace emberwing::platform {

class PlayerManager : public ew::Component {};

}  // namespace emberwing::platform
