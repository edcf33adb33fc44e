/*
 * Orbits the object around Target's current position on each update, and leaves it where it is
 * without a Target.
 */
#include "presentation/Cameramove.h"

namespace emberwing {

void Cameramove::update() {
  if (ew::SceneObject* t = Target.get()) object().transform().rotateAround(t->transform().position(), ew::Vec3(0.f, 1.f, 0.f), rotationangle);
}

}  // namespace emberwing
