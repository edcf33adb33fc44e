/*
 * Homes on one tagged target by a fixed step per update, and removes itself through a timer set at
 * the start.
 */
#include "race/fireforwardplayer.h"

#include "engine/core/Engine.h"
#include "state/Names.h"

namespace emberwing {

void fireforwardplayer::start() {
  invoke(&fireforwardplayer::diss, kLifetime);
  playerzz = ew::ref(engine().findWithTag(tag::players));
}

void fireforwardplayer::diss() { engine().destroy(object()); }

void fireforwardplayer::update() {
  ew::SceneObject* target = playerzz.get();
  if (!target) {
    // The result is used from the next update on, so the frame that searches neither measures nor
    // moves.
    playerzz = ew::ref(engine().findWithTag(tag::players));
    return;
  }
  ew::Transform& self = object().transform();
  const ew::Vec3 at = target->transform().position();
  distanceBetweenObjects = glm::length(at - self.position());
  // Exactly 500 already homes; beyond it the fireball keeps its place.
  if (distanceBetweenObjects <= kHomingRange) self.setPosition(ew::moveTowards(self.position(), at, kHomingStep));
}

}  // namespace emberwing
