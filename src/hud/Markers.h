#pragma once
// Scene markers of the combat scene.
#include "engine/core/Component.h"

namespace emberwing {

// The centre of the battle area; the kit's autopilot driver keeps its crafts around it (and above
// it when FixedFloor holds).
class BattleCenter : public ew::Component {
 public:
  bool FixedFloor = true;
};

// A spawn point. It spawns nothing itself; a visible marker object is hidden in play.
class Spawner : public ew::Component {
 public:
  void start() override;
};

// Marks an AI craft.
class Plane_AI : public ew::Component {};

// Marks the player's craft.
class Plane_Player : public ew::Component {};

}  // namespace emberwing
