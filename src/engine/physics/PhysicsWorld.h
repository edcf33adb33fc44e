#pragma once
// The engine's physics world on Bullet: rigid bodies, colliders, solid contacts and trigger volumes.
//
// One PhysicsWorld per Engine, alive as long as the engine (construct it after the engine, destroy it
// before). After the components' fixed step it
//   1. brings in what changed: colliders and bodies switched on or off, objects moved by code,
//   2. runs exactly one Bullet step of time().fixedDeltaTime,
//   3. writes dynamic bodies' new poses back into their objects' transforms,
//   4. sends contact and trigger events (trigger overlaps are judged from where the shapes are now,
//      after the step).
//
// Events (Component hooks) go to both sides of a pair of colliders. On each side the collider's own
// object hears it, and so does its rigid body's object when that is another object (a dragon's root
// hears about the wing collider). The argument is always the other *collider's* object, so a handler
// reads the tag that sits on the obstacle part it touched.
//   onCollisionBegin  two solid colliders start touching, at least one on a dynamic body; once until
//                     they separate
//   onTriggerEnter    a trigger starts overlapping another collider (two static ones never pair); once
//   onTriggerExit     they stop overlapping while both are still in the world
// Statics are colliders without a body that code has never moved; a collider without a body that code
// moves becomes "moved by code" from then on and pairs with statics and triggers.
// Kinematic or moved-by-code solids touching statics or each other send nothing (no dynamic side).
// Events are sent after each step in a fixed order: exits first, then begins and enters, each list
// sorted by the two objects' ids. A handler may destroy or switch off objects: from then on those
// produce no more events, in this dispatch or later. A collider that leaves the world (object switched
// off or destroyed, collider or body disabled) drops its pairs silently: no exit is sent to either
// side. If it comes back still overlapping, it enters again.
#include <cstddef>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace ew {

class Collider;
class RigidBody;

class PhysicsWorld : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Physics; }
  explicit PhysicsWorld(Engine& engine);  // registers itself with the engine
  ~PhysicsWorld() override;               // takes everything out and unregisters itself
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The engine's physics world, or null.
  static PhysicsWorld* of(Engine& engine) { return engine.system<PhysicsWorld>(); }

  void setGravity(const Vec3& g);  // default (0, -9.81, 0)
  Vec3 gravity() const;

  // What is in the world now (diagnostics and tests).
  size_t colliderCount() const;  // colliders in the world, bodies' parts included
  size_t bodyCount() const;
  size_t trackedPairCount() const;  // touching or overlapping pairs at the last step
  // Wall-clock seconds spent in physics steps so far (sync, Bullet, events), and how many ran.
  double stepSeconds() const;
  long stepCount() const;

  void afterFixedUpdate() override;
  void beforeSceneUnload(Scene& scene) override;

  struct Impl;

 private:
  friend class Collider;
  friend class RigidBody;
  void colliderEnabled(Collider& c);
  void colliderDisabled(Collider& c);
  void bodyEnabled(RigidBody& b);
  void bodyDisabled(RigidBody& b);
  void bodyDestroyed(RigidBody& b);

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ew
