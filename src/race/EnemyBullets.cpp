#include "race/EnemyBullets.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "race/RaceCues.h"
#include "state/GameState.h"
#include "state/Names.h"

namespace emberwing {

void EnemyBullets::update() {
  // The shot ends 2 s after its first frame. Asking again every frame could only ask for a later
  // end, so asking once is the same and keeps the delayed-call list short.
  if (!doomed_) {
    doomed_ = true;
    engine().destroy(object(), kLifetime);
  }
  const ew::SceneObject* player = engine().findWithTag(tag::Bullet);
  if (!player) return;
  const ew::Vec3 aim = player->transform().position();
  ew::Transform& self = object().transform();
  const float dt = time().deltaTime;
  const ew::Vec3 dir = aim - self.position();
  if (glm::length(dir) > 1e-4f) targetrotation = ew::lookRotation(dir);
  self.setRotation(ew::slerp(self.rotation(), targetrotation, dt * kTurnRate));
  self.setPosition(ew::moveTowards(self.position(), aim, speed * dt));
  listenForPass(glm::length(aim - self.position()));
}

// Heard once, when a shot that came close falls behind the dragon instead of striking it.
void EnemyBullets::listenForPass(float distance) {
  if (!passed_ && !onetimed && distance < kPassRange && distance > closest_ + 1.f) {
    passed_ = true;
    RaceCues::raise(engine(), RaceCue::ShotPasses);
  }
  closest_ = std::min(closest_, distance);
}

void EnemyBullets::onTriggerEnter(ew::SceneObject& other) {
  if (!other.compareTag(tag::Bullet) || onetimed) return;
  onetimed = true;
  if (const ew::SceneObject* at = spawnlocation.get(); at && whattospawn)
    engine().spawn(whattospawn, at->transform().position(), ew::Quat(1.f, 0.f, 0.f, 0.f));
  gameState.GameBehaviour.playerhealth -= kDamage;
  RaceCues::raise(engine(), RaceCue::ShotHits);
  engine().destroy(object());
}

}  // namespace emberwing
