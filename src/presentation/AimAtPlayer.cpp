/*
 * Keeps a reference to the tagged target, looking it up again while empty, and eases this object's
 * rotation toward it.
 */
#include "presentation/AimAtPlayer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "state/Names.h"

namespace emberwing {

void AimAtPlayer::start() { player_ = ew::ref(engine().findWithTag(tag::Bullet)); }

void AimAtPlayer::lateUpdate() {
  if (!player_) player_ = ew::ref(engine().findWithTag(tag::Bullet));  // the dragon may come after the launcher
  const ew::SceneObject* player = player_.get();
  if (!player || !player->activeInHierarchy()) return;
  ew::Transform& self = object().transform();
  const ew::Vec3 dir = player->transform().position() - self.position();
  const float d = glm::length(dir);
  // Nearly coincident positions give no usable direction to divide out.
  if (d < 1e-3f || d > range) return;
  // Capped at 1 so long frames cannot overshoot; at turnRate 3, a 0.1 s frame covers 0.3 of the
  // remaining turn.
  self.setRotation(ew::slerp(self.rotation(), ew::lookRotation(dir / d), std::min(1.f, time().deltaTime * turnRate)));
}

}  // namespace emberwing
