/*
 * Places the camera beside its target in lateUpdate and turns it toward the dragon; without a
 * target it stays put. Height is added along ew::kUp, not the dragon's own up axis.
 */
#include "flight/ZoneCamera.h"

#include "engine/core/SceneObject.h"

namespace emberwing {

void ZoneCamera::lateUpdate() {
  const ew::SceneObject* dragon = target.get();
  if (!dragon) return;
  const ew::Transform& d = dragon->transform();
  const ew::Vec3 at = d.position() + d.right() * offset.x + ew::kUp * offset.y + d.forward() * offset.z;
  object().transform().setPosition(at);
  object().transform().lookAt(d.position());
}

}  // namespace emberwing
