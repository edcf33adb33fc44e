/*
 * Recipes for the race's short-lived objects: each template pairs a name with a function that fits
 * out a new object. The projectiles share one trigger-body set-up and differ in radius, look and
 * the component added last. A turret shot also carries the impact flash's template, to be spawned
 * from the shot. The burning effect is no template but a child built at once and left hidden.
 */
#include "scenes/gameplay/RaceTemplates.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "race/EnemyBullets.h"
#include "race/fireforward.h"
#include "race/fireforwardplayer.h"
#include "presentation/HitSpark.h"
#include "presentation/ProjectileLooks.h"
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

}  // namespace

ew::Template playerFireball() {
  return {kPlayerFireball, [](ew::SceneObject& o) {
            o.setTag(tag::firebullet);
            addTriggerBody(o, kFireballRadius);
            addProjectileLook(o, ProjectileKind::PlayerFireball);
            o.add<fireforward>();
          }};
}

ew::Template enemyFireball() {
  return {kEnemyFireball, [](ew::SceneObject& o) {
            o.setTag(tag::firebullet);
            // At 26 units this leaves 6 beyond the 20 a fast dragon may have moved on, as much as
            // the player's own fireball radius.
            addTriggerBody(o, kChaserReach);
            addProjectileLook(o, ProjectileKind::EnemyFireball);
            o.add<fireforwardplayer>();
          }};
}

ew::Template impactFlash() {
  return {kImpactFlash, [](ew::SceneObject& o) {
            auto& e = o.add<ew::ParticleEmitter>();
            // The emitter gives off nothing by itself; HitSpark supplies the burst. Its 0.6 s
            // outlasts the 0.35 s of a spark, so the object stays until the sparks have faded.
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
            addProjectileLook(o, ProjectileKind::TurretShot);
            auto& shot = o.add<EnemyBullets>();
            // Against a dragon fleeing at 1000 units a second, 1100 closes 100 units each second:
            // a gap of 300 takes about 3 s.
            shot.speed = kTurretShotSpeed;
            // The shot names itself as the place for the flash, so the flash needs no separate
            // marker object.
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
  // Over a flame's 0.6 s this adds 7.2 units a second upwards, more than its starting speed of 6,
  // so flames bend up whichever way they leave.
  e.acceleration = {0.f, 12.f, 0.f};
  e.startSize = 3.5f;
  e.endSize = 0.5f;
  e.startColor = {1.f, 0.8f, 0.3f, 1.f};
  e.endColor = {0.9f, 0.15f, 0.f, 0.f};
  fx.setActive(false);
  return fx;
}

}  // namespace emberwing
