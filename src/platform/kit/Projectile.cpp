/*
 * Flies a shot one straight segment per fixed step and tests that whole segment against the
 * crafts, so a fast shot cannot skip over one between steps. A homing shot picks its target once,
 * at start, then bends its nose a limited amount before each move. The lock and the hit test both
 * pass over dead crafts and those isEnemy refuses. Owner, Speed, Lifetime and the homing values
 * must be set before start, which reads them for the lock.
 */
#include "platform/kit/Projectile.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/RigidBody.h"
#include "platform/kit/DamageManager.h"

namespace emberwing::platform {

namespace {

constexpr char kNoSide[] = "Untagged";

// Distance from `c` to the segment a..b.
float segmentDistance(const ew::Vec3& a, const ew::Vec3& b, const ew::Vec3& c) {
  const ew::Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A segment of almost no length would divide by zero, so its start point stands for all of it.
  const float t = len2 > 1e-9f ? std::clamp(glm::dot(c - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::length(a + ab * t - c);
}

}  // namespace

bool Projectile::isEnemy(const ew::SceneObject& craft, const ew::SceneObject* owner) {
  // With no owner, or one already gone, nobody is spared.
  if (!owner) return true;
  if (&craft == owner) return false;
  const bool sided = owner->tag() != kNoSide;  // an untagged shooter has no side
  return !(sided && craft.compareTag(owner->tag()));
}

void Projectile::start() {
  engine().destroy(object(), Lifetime);
  if (Homing) lockTarget();
}

// The live enemy craft closest to the nose within the cone and the projectile's reach.
void Projectile::lockTarget() {
  const ew::Vec3 p = object().transform().position();
  const ew::Vec3 nose = object().transform().forward();
  const float reach = Speed * Lifetime;
  const float minCos = std::cos(glm::radians(HomingCone));
  // A larger cosine means a smaller angle: a 30 degree cone sets the bar near 0.866, and a craft
  // 10 degrees off (0.985) beats a nearer one 20 degrees off (0.940).
  float best = -1.f;
  engine().forEach<DamageManager>([&](DamageManager& dm) {
    if (dm.dead() || !isEnemy(dm.object(), Owner.get())) return;
    const ew::Vec3 to = dm.object().transform().position() - p;
    const float d = glm::length(to);
    if (d < 1e-3f || d > reach) return;
    const float c = glm::dot(to / d, nose);
    if (c >= minCos && c > best) {
      best = c;
      Target = ew::ref(dm.object());
    }
  });
}

void Projectile::steer(float dt) {
  ew::SceneObject* target = Target.get();
  if (!target) return;
  if (const auto* dm = target->get<DamageManager>(); dm && dm->dead()) {
    // No new lock follows: the shot flies straight on.
    Target.reset();
    return;
  }
  ew::Transform& t = object().transform();
  const ew::Vec3 to = target->transform().position() - t.position();
  if (glm::length(to) < 1e-3f) return;
  const ew::Vec3 nose = t.forward();
  const ew::Vec3 want = glm::normalize(to);
  const float angle = std::acos(std::clamp(glm::dot(nose, want), -1.f, 1.f));
  if (angle < 1e-4f) return;
  // At 90 degrees per second and a 0.02 s step the nose may turn 1.8 degrees; 18 degrees off gives
  // a share of 0.1, and under 1.8 the nose lands exactly on the target.
  const float share = std::min(1.f, glm::radians(HomingTurn) * dt / angle);
  const ew::Quat turn = glm::slerp(ew::Quat(1.f, 0.f, 0.f, 0.f), glm::rotation(nose, want), share);
  t.setRotation(glm::normalize(turn * t.rotation()));
}

// The first craft whose centre passes within HitRadius of this step's path, relative to the craft's
// own motion over the step.
DamageManager* Projectile::craftOnPath(const ew::Vec3& from, const ew::Vec3& to, float dt) const {
  DamageManager* hit = nullptr;
  float nearest = HitRadius;
  engine().forEach<DamageManager>([&](DamageManager& dm) {
    if (dm.dead() || !isEnemy(dm.object(), Owner.get())) return;
    const ew::Vec3 c = dm.object().transform().position();
    const auto* body = dm.object().get<ew::RigidBody>();
    const ew::Vec3 moved = body ? body->velocity() * dt : ew::Vec3(0.f);
    // In the craft's own frame it sits at the origin, so its motion is taken off the segment's
    // end.
    const float d = segmentDistance(from - c, to - (c + moved), ew::Vec3(0.f));
    // Of several crafts in reach the closest pass wins, not the earliest along the path.
    if (d <= nearest) {
      nearest = d;
      hit = &dm;
    }
  });
  return hit;
}

void Projectile::fixedUpdate() {
  if (done_) return;
  const float dt = time().fixedDeltaTime;
  if (Homing) steer(dt);
  ew::Transform& t = object().transform();
  const ew::Vec3 from = t.position();
  const ew::Vec3 to = from + t.forward() * (Speed * dt);
  t.setPosition(to);
  DamageManager* hit = craftOnPath(from, to, dt);
  if (!hit) return;
  done_ = true;
  if (Explosion) engine().spawn(Explosion, to, t.rotation());
  engine().destroy(object());
  hit->ApplyDamage(Damage, Owner.get());  // last: the craft's death may end objects
}

}  // namespace emberwing::platform
