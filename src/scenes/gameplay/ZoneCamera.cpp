/*
 * Holds two unrelated components: one fires its sparks and books its own removal as soon as it
 * starts, the other places a camera beside a moving dragon.
 */
#include "scenes/gameplay/ZoneCamera.h"

#include "engine/core/Engine.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/core/SceneObject.h"

namespace emberwing {

void HitSpark::start() {
  if (auto* e = object().get<ew::ParticleEmitter>()) e->burst(sparks);
  engine().destroy(object(), lifetime);
}

void ZoneCamera::lateUpdate() {
  const ew::SceneObject* dragon = target.get();
  if (!dragon) return;
  const ew::Transform& d = dragon->transform();
  // The height is measured along the world's up, not the dragon's, so a banking dragon does not
  // tilt this part of the offset.
  const ew::Vec3 at = d.position() + d.right() * offset.x + ew::kUp * offset.y + d.forward() * offset.z;
  object().transform().setPosition(at);
  object().transform().lookAt(d.position());
}

}  // namespace emberwing
