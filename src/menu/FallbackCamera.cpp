/*
 * Late in each frame, switches its camera on when the primary is gone or inactive, itself or
 * through a parent.
 */
#include "menu/FallbackCamera.h"

namespace emberwing {

void FallbackCamera::lateUpdate() {
  ew::Camera* c = camera.get();
  if (!c) return;
  const ew::SceneObject* p = primary.get();
  c->setEnabled(!p || !p->activeInHierarchy());
}

}  // namespace emberwing
