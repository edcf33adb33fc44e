/*
 * Takes health from the shared game state when a fireball touches, and shows an effect whose end
 * reopens the guard.
 */
#include "race/oppoplayer.h"

#include "engine/core/SceneObject.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

void oppoplayer::start() { onetimed = false; }

void oppoplayer::onTriggerEnter(ew::SceneObject& other) {
  if (!other.compareTag(tag::firebullet) || onetimed) return;
  onetimed = true;
  if (ew::SceneObject* fx = explosionfire.get()) fx->setActive(true);
  invoke(&oppoplayer::firefalse, kShowFor);
  // Reached only past the guard, so two fireballs within the second take 100 to 98, not 96.
  gameState.GameBehaviour.playerhealth -= kDamage;
}

void oppoplayer::firefalse() {
  if (ew::SceneObject* fx = explosionfire.get()) fx->setActive(false);
  onetimed = false;
}

}  // namespace emberwing
