#pragma once
// The on-screen fire control: every press spawns one player fireball at the fire point of the
// dragon in play. No cooldown, no ammunition.
//
// Scene configures: projectile (the player's fireball template), point (the fire points of
// dragons 1 to 4; entry n - 1 serves dragon n).
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace emberwing {

class firebtn : public ew::Component {
 public:
  ew::Template projectile;
  std::array<ew::Ref<ew::SceneObject>, 4> point;

  void fire();
};

}  // namespace emberwing
