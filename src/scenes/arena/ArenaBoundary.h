#pragma once
// The edge of the arena. Past Radius (horizontal distance from Center) the air burns: the
// player's dragon loses BurnDamage armour every BurnEvery seconds of game time, and the HUD says
// so, with an arrow toward the fight, until it is back inside. Flying off is no way out of a fight.
//
// Scene configures: Player (the player's dragon), Center, Radius, Hud (its mode: the warning shows
// in play only).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

class GameUI;

class ArenaBoundary : public ew::Component {
 public:
  ew::Ref<ew::SceneObject> Player;
  ew::Ref<ew::SceneObject> Center;
  ew::Ref<GameUI> Hud;
  float Radius = 2600.f;
  int BurnDamage = 2;
  float BurnEvery = 0.5f;

  // Horizontal distance of the player past the edge (0 inside, also without a player).
  float outside() const;

  void update() override;
  void onGui() override;

 private:
  double nextBurn_ = 0.0;
};

}  // namespace emberwing
