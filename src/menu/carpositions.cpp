/*
 * Resets the time scale to 1 and copies the tagged marker's position and rotation once; without a
 * marker the object stays put.
 */
#include "menu/carpositions.h"

#include "engine/core/Engine.h"
#include "state/Names.h"

namespace emberwing {

void carpositions::start() {
  engine().setTimeScale(1.f);
  carps = ew::ref(engine().findWithTag(tag::carPos));
  if (ew::SceneObject* marker = carps.get()) {
    object().transform().setPosition(marker->transform().position());
    object().transform().setRotation(marker->transform().rotation());
  }
}

}  // namespace emberwing
