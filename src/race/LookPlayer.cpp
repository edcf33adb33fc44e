/*
 * Shooting and turning run apart: update counts the reload and measures the distance from object1
 * to object2, while lateUpdate turns this object toward target.
 */
#include "race/LookPlayer.h"

#include "engine/core/Engine.h"
#include "state/Names.h"

namespace emberwing {

void LookPlayer::start() { object1 = ew::ref(engine().findWithTag(tag::Bullet)); }

void LookPlayer::update() {
  timeDelay += time().deltaTime;
  const ew::SceneObject* player = object1.get();
  const ew::SceneObject* reference = object2.get();
  if (!player || !reference || !player->activeInHierarchy()) return;  // a dragon out of the race draws no fire
  if (glm::length(player->transform().position() - reference->transform().position()) <= kRange) spawn1();
}

void LookPlayer::spawn1() {
  // Called on every frame in range, so this test alone sets the firing rate.
  if (timeDelay < kReload) return;
  if (const ew::SceneObject* muzzle = spawnlocation.get(); muzzle && whattospawn)
    engine().spawn(whattospawn, muzzle->transform().position(), ew::Quat(1.f, 0.f, 0.f, 0.f));
  timeDelay = 0.f;
}

void LookPlayer::lateUpdate() {
  const ew::SceneObject* t = target.get();
  if (!t) return;
  ew::Transform& self = object().transform();
  const ew::Vec3 at = t->transform().position();
  if (!smooth) {
    self.lookAt(at);
    return;
  }
  const ew::Vec3 dir = at - self.position();
  // Too short a vector gives no heading, so the rotation stays.
  if (glm::length(dir) < 1e-4f) return;
  // Covers a share of the remaining angle: damping 3 at 0.02 s turns 6 per cent of it, so the turn
  // slows as it closes.
  self.setRotation(ew::slerp(self.rotation(), ew::lookRotation(dir), time().deltaTime * damping));
}

}  // namespace emberwing
