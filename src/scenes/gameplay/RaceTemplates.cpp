#include "scenes/gameplay/RaceTemplates.h"

#include <map>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "race/EnemyBullets.h"
#include "race/fireforward.h"
#include "race/fireforwardplayer.h"
#include "presentation/HitSpark.h"
#include "state/Names.h"

namespace emberwing {

using ew::Vec3;
using ew::Vec4;

namespace {

// A trigger sphere moved by code: a kinematic body, so it pairs with the course at once. No
// projectile reacts to another, so they are one trigger group: a volley of a thousand turrets
// flying wing to wing costs what each shot costs alone.
void addTriggerBody(ew::SceneObject& o, float radius) {
  auto& body = o.add<ew::RigidBody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& sphere = o.add<ew::SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = radius;
  sphere.triggerGroup = kProjectileTriggerGroup;
}

// Every spawn shares one sphere mesh per size.
ew::MeshPtr sphereOf(float radius) {
  static std::map<float, ew::MeshPtr> made;
  ew::MeshPtr& m = made[radius];
  if (!m) m = ew::meshes::sphere(radius, 10, 8);
  return m;
}

// A glowing core, smaller than the trigger around it, and the trail it leaves behind (particles
// stay where they were born).
void addGlow(ew::SceneObject& o, float radius, const Vec4& core, const Vec3& emission, const Vec4& trailStart, const Vec4& trailEnd) {
  ew::Material m;
  m.color = core;
  m.emission = emission;
  m.unlit = true;
  m.fog = false;
  o.add<ew::MeshRenderer>(sphereOf(radius), m);
  auto& trail = o.add<ew::ParticleEmitter>();
  trail.rate = 60.f;
  trail.lifetime = 0.45f;
  trail.speed = 4.f;
  trail.spreadAngle = 180.f;
  trail.shapeRadius = radius * 0.6f;
  trail.startSize = radius * 1.4f;
  trail.endSize = radius * 0.4f;
  trail.startColor = trailStart;
  trail.endColor = trailEnd;
  trail.maxParticles = 64;
}

}  // namespace

ew::Template playerFireball() {
  return {kPlayerFireball, [](ew::SceneObject& o) {
            o.setTag(tag::firebullet);
            addTriggerBody(o, kFireballRadius);
            addGlow(o, kFireballRadius * 0.5f, {1.f, 0.75f, 0.3f, 1.f}, {1.f, 0.5f, 0.1f}, {1.f, 0.7f, 0.2f, 0.7f}, {1.f, 0.1f, 0.f, 0.f});
            o.add<fireforward>();
          }};
}

ew::Template enemyFireball() {
  return {kEnemyFireball, [](ew::SceneObject& o) {
            o.setTag(tag::firebullet);
            addTriggerBody(o, kChaserReach);
            addGlow(o, 2.5f, {0.6f, 0.4f, 1.f, 1.f}, {0.5f, 0.2f, 1.f}, {0.7f, 0.4f, 1.f, 0.55f}, {0.3f, 0.f, 0.6f, 0.f});
            o.add<fireforwardplayer>();
          }};
}

ew::Template impactFlash() {
  return {kImpactFlash, [](ew::SceneObject& o) {
            auto& e = o.add<ew::ParticleEmitter>();
            e.emitting = false;
            e.lifetime = 0.35f;
            e.speed = 40.f;
            e.spreadAngle = 180.f;
            e.startSize = 9.f;
            e.endSize = 1.f;
            e.drag = 3.f;
            e.startColor = {1.f, 1.f, 0.85f, 1.f};
            e.endColor = {1.f, 0.4f, 0.1f, 0.f};
            auto& spark = o.add<HitSpark>();
            spark.sparks = 40;
            spark.lifetime = 0.6f;
          }};
}

ew::Template turretShot() {
  return {kTurretShot, [](ew::SceneObject& o) {
            addTriggerBody(o, kChaserReach);
            addGlow(o, 2.f, {0.4f, 1.f, 0.9f, 1.f}, {0.2f, 0.9f, 0.8f}, {0.5f, 1.f, 0.9f, 1.f}, {0.f, 0.4f, 0.5f, 0.f});
            auto& shot = o.add<EnemyBullets>();
            shot.speed = kTurretShotSpeed;
            shot.spawnlocation = ew::ref(o);
            shot.whattospawn = impactFlash();
          }};
}

ew::SceneObject& addBurningEffect(ew::SceneObject& parent) {
  ew::SceneObject& fx = parent.addChild("Burning");
  auto& e = fx.add<ew::ParticleEmitter>();
  e.rate = 70.f;
  e.lifetime = 0.6f;
  e.speed = 6.f;
  e.spreadAngle = 40.f;
  e.shapeRadius = 2.5f;
  e.acceleration = {0.f, 12.f, 0.f};
  e.startSize = 3.5f;
  e.endSize = 0.5f;
  e.startColor = {1.f, 0.8f, 0.3f, 1.f};
  e.endColor = {0.9f, 0.15f, 0.f, 0.f};
  fx.setActive(false);
  return fx;
}

}  // namespace emberwing
