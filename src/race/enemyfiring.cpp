/*
 * stayfired() sets its own timer again after each try, so a missing point or projectile skips a
 * shot without ending the cycle.
 */
#include "race/enemyfiring.h"

#include "engine/core/Engine.h"

namespace emberwing {

void enemyfiring::start() { invoke(&enemyfiring::stayfired, kInterval); }

void enemyfiring::stayfired() {
  if (ew::SceneObject* p = point.get(); p && projectile)
    engine().spawn(projectile, p->transform().position(), p->transform().rotation());
  invoke(&enemyfiring::stayfired, kInterval);
}

}  // namespace emberwing
