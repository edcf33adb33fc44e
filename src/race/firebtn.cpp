/*
 * Spawns a fireball at the fire point picked by the dragon number, and raises the launch cue only
 * after a spawn.
 */
#include "race/firebtn.h"

#include "race/RaceCues.h"
#include "engine/core/Engine.h"
#include "state/GameState.h"

namespace emberwing {

void firebtn::fire() {
  const int n = gameState.GuiManager.dragon;
  // Dragon 4 reads entry 3; 0 or 5 would index outside the array, so nothing is fired.
  if (n < 1 || n > int(point.size()) || !projectile) return;
  ew::SceneObject* at = point[size_t(n - 1)].get();
  if (!at) return;
  engine().spawn(projectile, at->transform().position(), at->transform().rotation());
  RaceCues::raise(engine(), RaceCue::FireballLaunch);
}

}  // namespace emberwing
