#pragma once
// Small race scenes built in tests: a real physics world at 60 frames per second, opponents on
// straight paths, probes tagged like fireballs, and helpers to run game time.
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/fresh_state.h"
#include "platform/path/PathMover.h"
#include "race/oppoenemy.h"
#include "state/Names.h"

namespace emberwing::test {

struct RaceScene {
  FreshState fresh;  // first: fresh values before the scene is built
  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  ew::PhysicsWorld physics{engine};

  // A trigger sphere moved by code, as the projectiles have.
  static void addTrigger(ew::SceneObject& o, float radius) {
    auto& body = o.add<ew::RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& s = o.add<ew::SphereCollider>();
    s.isTrigger = true;
    s.radius = radius;
  }

  // An opponent ("oppo") flying +z from `at` on a long straight path, with its hit reaction and
  // a homing target child tagged `targetTag`.
  ew::SceneObject& opponent(const std::string& name, ew::Vec3 at, float speed, const char* targetTag = tag::dragon1) {
    ew::SceneObject& o = engine.create(name);
    o.setTag(tag::oppo);
    auto& mover = o.add<platform::PathMover>();
    mover.setPath({at, at + ew::Vec3(0.f, 0.f, 200000.f)});
    mover.speed = speed;
    auto& s = o.add<ew::SphereCollider>();
    s.isTrigger = true;
    s.radius = 6.f;
    o.addChild("Target").setTag(targetTag);
    ew::SceneObject& fx = o.addChild("Burning");
    fx.setActive(false);
    auto& hit = o.add<oppoenemy>();
    hit.mover = ew::ref(mover);
    hit.explosionfire = ew::ref(fx);
    return o;
  }

  // A fireball stand-in: a "firebullet" trigger placed on `target`; it ends after one frame.
  void fireballOn(const ew::SceneObject& target) {
    ew::SceneObject& probe = engine.create("Probe");
    probe.setTag(tag::firebullet);
    addTrigger(probe, 4.f);
    probe.transform().setPosition(target.transform().position());
    engine.runFrame();
    engine.destroy(probe);
  }

  double now() const { return engine.time().time; }
  // Runs frames until `seconds` of game time have passed since `from`.
  void runUntilTime(double t) {
    while (now() < t - 1e-9) engine.runFrame();
  }
  void runSeconds(double s) { runUntilTime(now() + s); }
};

}  // namespace emberwing::test
